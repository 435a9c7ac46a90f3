/*
 * Builds PNG files in memory from raw pixel bytes. The rows, or the seven Adam7 sub-images when
 * interlacing is asked for, are laid out with a filter byte of 0 before each row. The result is
 * compressed in one zlib call at the level fixed by the constructor, then wrapped in IHDR,
 * optional PLTE and tRNS, IDAT and IEND chunks, each with its CRC. The pixel kind decides bytes
 * per pixel, colour type and bit depth. An invalid size or palette makes Write return an empty
 * vector.
 */
#include "builder/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kBitDepth8 = 8;
constexpr uint8_t kBitDepth16 = 16;
constexpr uint8_t kColourTypeGrey = 0;
constexpr uint8_t kColourTypeRgb = 2;
constexpr uint8_t kColourTypePalette = 3;
constexpr uint8_t kColourTypeGreyAlpha = 4;
constexpr uint8_t kColourTypeRgba = 6;
constexpr uint8_t kInterlaceAdam7 = 1;
// Adam7's seven passes: first column, first row, column step, row step.
constexpr int kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr uint8_t kCompressionDeflate = 0;
constexpr uint8_t kFilterMethodAdaptive = 0;
constexpr uint8_t kInterlaceNone = 0;
constexpr uint8_t kRowFilterNone = 0;
// The PNG format caps both sizes at 2^31 - 1.
constexpr int64_t kMaxDimension = 0x7FFFFFFF;

void PutU32BigEndian(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// Length, type, data, then the CRC over type and data.
void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
  PutU32BigEndian(out, static_cast<uint32_t>(data.size()));
  size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // zlib's crc32 with a null buffer returns the starting value; the CRC covers the four type bytes
  // and the data, but not the length.
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  PutU32BigEndian(out, static_cast<uint32_t>(crc));
}

int BytesPerPixel(PngPixelKind kind) {
  switch (kind) {
    case PngPixelKind::kRgba8: return 4;
    case PngPixelKind::kRgb8: return 3;
    case PngPixelKind::kGrey8: return 1;
    case PngPixelKind::kGreyAlpha8: return 2;
    // Four 16-bit samples per pixel; the bytes are copied unchanged, so each sample must already
    // be big-endian, as PNG stores it.
    case PngPixelKind::kRgba16: return 8;
    case PngPixelKind::kPalette8: return 1;
  }
  // Reached only for a value outside the enumerators, which falls back to RGBA8 sizes.
  return 4;
}

uint8_t ColourType(PngPixelKind kind) {
  switch (kind) {
    case PngPixelKind::kRgba8: return kColourTypeRgba;
    case PngPixelKind::kRgb8: return kColourTypeRgb;
    case PngPixelKind::kGrey8: return kColourTypeGrey;
    case PngPixelKind::kGreyAlpha8: return kColourTypeGreyAlpha;
    case PngPixelKind::kRgba16: return kColourTypeRgba;
    case PngPixelKind::kPalette8: return kColourTypePalette;
  }
  return kColourTypeRgba;
}

// Appends the rows of the sub-image that starts at (x0, y0) and takes every
// stepX-th column and stepY-th row, each row behind the filter byte "none".
void AppendRows(std::vector<uint8_t>& raw, const std::vector<uint8_t>& pixels, int width, int height,
                size_t pixelBytes, int x0, int y0, int stepX, int stepY) {
  // A pass that starts past the image adds no rows and not even a filter byte, as Adam7 requires
  // for empty passes; a 3 x 1 image gets bytes from passes 1, 4 and 6 only.
  if (x0 >= width || y0 >= height) return;
  for (int y = y0; y < height; y += stepY) {
    raw.push_back(kRowFilterNone);
    for (int x = x0; x < width; x += stepX) {
      // Pixels are row-major with no row padding, pixelBytes per pixel.
      const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * pixelBytes;
      raw.insert(raw.end(), p, p + pixelBytes);
    }
  }
}

}  // namespace

// Levels outside zlib's 0..9 are clamped: 12 becomes 9 and -1 becomes 0, so zlib's default level
// is never chosen.
PngWriter::PngWriter(int deflateLevel) : deflateLevel_(std::clamp(deflateLevel, 0, 9)) {}

std::vector<uint8_t> PngWriter::Write(const std::vector<uint8_t>& pixels, int width, int height,
                                      PngPixelKind kind) const {
  return Write(pixels, width, height, kind, PngLayout{});
}

std::vector<uint8_t> PngWriter::Write(const std::vector<uint8_t>& pixels, int width, int height, PngPixelKind kind,
                                      const PngLayout& layout) const {
  if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension) return {};
  const size_t pixelBytes = static_cast<size_t>(BytesPerPixel(kind));
  const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
  // The buffer must hold exactly width × height pixels; a 2 x 2 RGB8 image needs 12 bytes.
  if (pixels.size() != rowBytes * static_cast<size_t>(height)) return {};
  const bool palette = kind == PngPixelKind::kPalette8;
  // A palette needs 1 to 256 RGB triples, and tRNS may hold at most one alpha value per entry.
  if (palette && (layout.palette.empty() || layout.palette.size() % 3 != 0 || layout.palette.size() > 256 * 3 ||
                  layout.paletteAlpha.size() > layout.palette.size() / 3)) {
    return {};
  }

  std::vector<uint8_t> raw;
  // This is exact for a plain image, which has one filter byte per row; interlaced passes add more
  // filter bytes and may grow the buffer.
  raw.reserve((rowBytes + 1) * static_cast<size_t>(height));
  if (layout.interlaced) {
    for (const auto& pass : kAdam7) AppendRows(raw, pixels, width, height, pixelBytes, pass[0], pass[1], pass[2], pass[3]);
  } else {
    AppendRows(raw, pixels, width, height, pixelBytes, 0, 0, 1, 1);
  }

  // compressBound is zlib's worst case, so compress2 cannot run out of room; packed is then cut to
  // the size it reports.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), deflateLevel_) != Z_OK)
    return {};
  packed.resize(packedSize);

  std::vector<uint8_t> header;
  PutU32BigEndian(header, static_cast<uint32_t>(width));
  PutU32BigEndian(header, static_cast<uint32_t>(height));
  // Bit depth is 16 only for kRgba16; every other kind uses 8, palette indices included.
  header.push_back(kind == PngPixelKind::kRgba16 ? kBitDepth16 : kBitDepth8);
  header.push_back(ColourType(kind));
  header.push_back(kCompressionDeflate);
  header.push_back(kFilterMethodAdaptive);
  header.push_back(layout.interlaced ? kInterlaceAdam7 : kInterlaceNone);

  std::vector<uint8_t> out(std::begin(kPngSignature), std::end(kPngSignature));
  PutChunk(out, "IHDR", header);
  // PLTE and tRNS must come between IHDR and IDAT, with tRNS after PLTE.
  if (palette) {
    PutChunk(out, "PLTE", layout.palette);
    if (!layout.paletteAlpha.empty()) PutChunk(out, "tRNS", layout.paletteAlpha);
  }
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

// The image's pixels are taken as RGBA8, four bytes per pixel.
std::vector<uint8_t> PngWriter::Write(const ImageRgba& image) const {
  return Write(image.pixels, image.width, image.height, PngPixelKind::kRgba8);
}
