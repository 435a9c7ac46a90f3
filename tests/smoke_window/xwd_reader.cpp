#include "xwd_reader.h"

#include <fstream>

namespace {

// XWDFileHeader: 25 CARD32 fields, then the window name up to header_size.
enum Field {
  kHeaderSize = 0,
  kFileVersion = 1,
  kPixmapDepth = 3,
  kPixmapWidth = 4,
  kPixmapHeight = 5,
  kByteOrder = 7,
  kBitsPerPixel = 11,
  kBytesPerLine = 12,
  kRedMask = 14,
  kGreenMask = 15,
  kBlueMask = 16,
  kColourCount = 19,
  kFieldCount = 25,
};
constexpr uint32_t kXwdVersion = 7;
constexpr size_t kXwdColourSize = 12;

// The four bytes at b (the caller has checked they are there).
uint32_t Read32(const uint8_t* b, bool bigEndian) {
  if (bigEndian) {
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
  }
  return (uint32_t{b[3]} << 24) | (uint32_t{b[2]} << 16) | (uint32_t{b[1]} << 8) | uint32_t{b[0]};
}

int Shift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1u)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

}  // namespace

bool ReadXwd(const std::string& path, XwdImage* image, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + " cannot be read";
    return false;
  }
  // In blocks: the screens are megabytes, and the tests read them again
  // and again while they wait for a window to show.
  std::vector<uint8_t> bytes;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    bytes.insert(bytes.end(), block, block + in.gcount());
  }
  if (bytes.size() < kFieldCount * 4) {
    *error = path + " is too short for an XWD header";
    return false;
  }
  // The header is written in the server's byte order: the version tells.
  bool bigEndian = Read32(&bytes[kFileVersion * 4], true) == kXwdVersion;
  if (!bigEndian && Read32(&bytes[kFileVersion * 4], false) != kXwdVersion) {
    *error = path + " is not an XWD version 7 file";
    return false;
  }
  uint32_t h[kFieldCount];
  for (int i = 0; i < kFieldCount; ++i) h[i] = Read32(&bytes[static_cast<size_t>(i) * 4], bigEndian);
  if (h[kBitsPerPixel] != 32 || (h[kPixmapDepth] != 24 && h[kPixmapDepth] != 32)) {
    *error = path + ": only 24-bit screens at 32 bits per pixel are read";
    return false;
  }
  size_t offset = h[kHeaderSize] + static_cast<size_t>(h[kColourCount]) * kXwdColourSize;
  size_t width = h[kPixmapWidth], height = h[kPixmapHeight], stride = h[kBytesPerLine];
  if (width == 0 || height == 0 || width > 16384 || height > 16384 || stride < width * 4 ||
      offset + stride * height > bytes.size()) {
    *error = path + ": the image does not fit the file";
    return false;
  }
  bool pixelsBigEndian = h[kByteOrder] != 0;  // MSBFirst
  int rs = Shift(h[kRedMask]), gs = Shift(h[kGreenMask]), bs = Shift(h[kBlueMask]);
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  image->rgb.resize(width * height);
  uint32_t* out = image->rgb.data();
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* row = bytes.data() + offset + y * stride;
    for (size_t x = 0; x < width; ++x) {
      uint32_t p = Read32(row + x * 4, pixelsBigEndian);
      uint32_t r = (p & h[kRedMask]) >> rs, g = (p & h[kGreenMask]) >> gs, b = (p & h[kBlueMask]) >> bs;
      *out++ = (r << 16) | (g << 8) | b;
    }
  }
  return true;
}
