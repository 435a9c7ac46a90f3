/*
 * Serializes an RGBA image as an uncompressed BMP. It writes a 14-byte file header and a 40-byte
 * info header, then the pixel rows from the bottom one up. Each pixel goes out as blue, green,
 * red, plus alpha at 32 bits. Each row is zero-padded to a multiple of four bytes.
 */
#include "builder/bmp_writer.h"

#include "builder/byte_writer.h"

std::vector<uint8_t> BmpWriter::Write(const ImageRgba& image) const {
  if (image.width <= 0 || image.height <= 0) return {};
  const int bytesPerPixel = bits_ / 8;
  // Rounds each row up to four bytes: a 3-pixel row at 24 bits holds 9 bytes, which become 12.
  const uint32_t rowBytes = (static_cast<uint32_t>(image.width) * bytesPerPixel + 3) & ~3u;
  const uint32_t dataSize = rowBytes * static_cast<uint32_t>(image.height);
  constexpr uint32_t kHeaderSize = 14 + 40;
  ByteWriter w;
  w.Text("BM");
  w.U32(kHeaderSize + dataSize);
  w.U32(0);
  w.U32(kHeaderSize);
  w.U32(40);  // BITMAPINFOHEADER
  w.I32(image.width);
  w.I32(image.height);  // positive: bottom-up rows
  w.U16(1);
  w.U16(static_cast<uint16_t>(bits_));
  w.U32(0);  // no compression
  w.U32(dataSize);
  w.U32(2835);  // 72 dpi
  w.U32(2835);
  w.U32(0);
  w.U32(0);
  // The height is written positive, so the first row stored is the image's last.
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const ColourRgba c = PixelAt(image, x, y);
      w.U8(c.b);
      w.U8(c.g);
      w.U8(c.r);
      if (bytesPerPixel == 4) w.U8(c.a);
    }
    w.Zeros(rowBytes - static_cast<uint32_t>(image.width) * bytesPerPixel);
  }
  return w.Take();
}
