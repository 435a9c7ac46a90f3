/*
 * Writes a little-endian TIFF as a header, one pixel strip at offset 8, the BitsPerSample array,
 * and a single IFD at the end. All offsets are worked out from the pixel size before writing, so
 * the header can point at the IFD first.
 */
#include "builder/tiff_writer.h"

#include "builder/byte_writer.h"

namespace {

enum TiffType : uint16_t { kShort = 3, kLong = 4 };

}  // namespace

std::vector<uint8_t> TiffWriter::Write(const ImageRgba& image) const {
  if (image.width <= 0 || image.height <= 0) return {};
  const uint16_t samples = alpha_ ? 4 : 3;
  const uint32_t dataSize = static_cast<uint32_t>(image.width) * image.height * samples;
  constexpr uint32_t kHeader = 8;
  // The BitsPerSample values and the IFD start on word boundaries.
  const uint32_t bitsOffset = (kHeader + dataSize + 1) & ~1u;
  const uint32_t ifdOffset = bitsOffset + samples * 2u;
  ByteWriter w;
  w.Text("II");
  w.U16(42);
  w.U32(ifdOffset);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const ColourRgba c = PixelAt(image, x, y);
      w.U8(c.r);
      w.U8(c.g);
      w.U8(c.b);
      if (alpha_) w.U8(c.a);
    }
  }
  while (w.Size() < bitsOffset) w.U8(0);
  for (int i = 0; i < samples; ++i) w.U16(8);  // BitsPerSample values
  struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
  };
  // Tags stay in ascending order as TIFF requires. Tag 258 counts several shorts, so its field
  // holds the array's offset rather than a value.
  std::vector<Entry> entries = {
      {256, kLong, 1, static_cast<uint32_t>(image.width)},
      {257, kLong, 1, static_cast<uint32_t>(image.height)},
      {258, kShort, samples, bitsOffset},
      {259, kShort, 1, 1},  // no compression
      {262, kShort, 1, 2},  // RGB
      {273, kLong, 1, kHeader},
      {277, kShort, 1, samples},
      {278, kLong, 1, static_cast<uint32_t>(image.height)},
      {279, kLong, 1, dataSize},
      {284, kShort, 1, 1},  // chunky
  };
  if (alpha_) entries.push_back({338, kShort, 1, 2});  // unassociated alpha
  w.U16(static_cast<uint16_t>(entries.size()));
  for (const Entry& e : entries) {
    w.U16(e.tag);
    w.U16(e.type);
    w.U32(e.count);
    // A single short fills the first two bytes of the four-byte value field; the rest is zero.
    if (e.type == kShort && e.count == 1) {
      w.U16(static_cast<uint16_t>(e.value));
      w.U16(0);
    } else {
      w.U32(e.value);
    }
  }
  w.U32(0);  // no next IFD
  return w.Take();
}
