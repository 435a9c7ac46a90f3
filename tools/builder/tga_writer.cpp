/*
 * Encodes an RGBA image as an 18-byte TGA header followed by pixels in BGR or BGRA order, rows
 * from the top. Without run-length coding each pixel is copied as is. With it, each row is split
 * into run packets of equal pixels and raw packets of differing ones. Each packet holds at most
 * 128 pixels and never spans rows.
 */
#include "builder/tga_writer.h"

#include <cstring>

#include "builder/byte_writer.h"

namespace {

constexpr uint8_t kTypeTrueColour = 2;
constexpr uint8_t kTypeTrueColourRle = 10;
constexpr uint8_t kOriginTopLeft = 0x20;
constexpr int kMaxPacket = 128;

}  // namespace

std::vector<uint8_t> TgaWriter::Write(const ImageRgba& image) const {
  // Width and height are 16-bit header fields.
  if (image.width <= 0 || image.height <= 0 || image.width > 65535 || image.height > 65535) return {};
  const int bpp = bits_ / 8;
  ByteWriter w;
  w.U8(0);  // no image id
  w.U8(0);  // no colour map
  w.U8(runLength_ ? kTypeTrueColourRle : kTypeTrueColour);
  w.Zeros(5);  // colour map fields (no colour map)
  w.U16(0);
  w.U16(0);
  w.U16(static_cast<uint16_t>(image.width));
  w.U16(static_cast<uint16_t>(image.height));
  w.U8(static_cast<uint8_t>(bits_));
  // The descriptor's low bits give the alpha bit count: 8 for 32-bit, 0 for 24-bit.
  w.U8(static_cast<uint8_t>(kOriginTopLeft | (bpp == 4 ? 8 : 0)));
  auto pixel = [&](int x, int y, uint8_t* out) {
    const ColourRgba c = PixelAt(image, x, y);
    // Only the first bpp bytes are ever written, so a 24-bit file drops alpha.
    out[0] = c.b;
    out[1] = c.g;
    out[2] = c.r;
    out[3] = c.a;
  };
  for (int y = 0; y < image.height; ++y) {
    int x = 0;
    while (x < image.width) {
      uint8_t p[4];
      pixel(x, y, p);
      if (!runLength_) {
        w.Bytes(p, static_cast<size_t>(bpp));
        ++x;
        continue;
      }
      // A run of equal pixels, or a raw packet up to the next run.
      int run = 1;
      uint8_t q[4];
      while (x + run < image.width && run < kMaxPacket) {
        pixel(x + run, y, q);
        if (std::memcmp(p, q, static_cast<size_t>(bpp)) != 0) break;
        ++run;
      }
      if (run > 1) {
        // The header stores the count less one with the top bit set: a run of 3 writes 0x82.
        w.U8(static_cast<uint8_t>(0x80 | (run - 1)));
        w.Bytes(p, static_cast<size_t>(bpp));
        x += run;
        continue;
      }
      int raw = 1;
      // A raw packet stops before a pixel that equals its right neighbour, leaving that pair to
      // start a run. The row A A A B C C writes run 0x82 A, raw 0x00 B, run 0x81 C.
      while (x + raw < image.width && raw < kMaxPacket) {
        uint8_t a[4], b[4];
        pixel(x + raw, y, a);
        if (x + raw + 1 < image.width) {
          pixel(x + raw + 1, y, b);
          if (std::memcmp(a, b, static_cast<size_t>(bpp)) == 0) break;
        }
        ++raw;
      }
      w.U8(static_cast<uint8_t>(raw - 1));
      for (int i = 0; i < raw; ++i) {
        pixel(x + i, y, q);
        w.Bytes(q, static_cast<size_t>(bpp));
      }
      x += raw;
    }
  }
  return w.Take();
}
