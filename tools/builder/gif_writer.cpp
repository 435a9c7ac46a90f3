/*
 * Encodes an RGBA image as a single-frame GIF89a. Write builds a palette of at most 256 colours
 * and one index per pixel, then writes the header, a global colour table, an optional transparency
 * extension and the image descriptor. EncodeLzw then compresses the indices into variable-width
 * codes, which CodeSink packs into length-prefixed sub-blocks.
 */
#include "builder/gif_writer.h"

#include <map>
#include <unordered_map>

#include "builder/byte_writer.h"

namespace {

// The codes are capped at 12 bits.
constexpr int kMaxCodes = 4096;

// Packs variable-width codes least significant bit first into sub-blocks
// of at most 255 bytes.
class CodeSink {
 public:
  // Puts the code above any pending bits. For example, with 3 bits pending, a 9-bit code makes 12
  // bits; one byte goes out and 4 bits remain.
  void Put(int code, int width) {
    bits_ |= static_cast<uint32_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<uint8_t>(bits_));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  // The last partial byte goes out zero-padded. Each sub-block is prefixed by its length, so 600
  // bytes become blocks of 255, 255 and 90, followed by a zero terminator.
  void Finish(ByteWriter& w) {
    if (count_ > 0) bytes_.push_back(static_cast<uint8_t>(bits_));
    for (size_t i = 0; i < bytes_.size(); i += 255) {
      const size_t n = std::min<size_t>(255, bytes_.size() - i);
      w.U8(static_cast<uint8_t>(n));
      w.Bytes(bytes_.data() + i, n);
    }
    w.U8(0);
  }

 private:
  uint32_t bits_ = 0;
  int count_ = 0;
  std::vector<uint8_t> bytes_;
};

void EncodeLzw(const std::vector<uint8_t>& indices, int minCodeSize, ByteWriter& w) {
  // With minCodeSize 2, clear is 4, end is 5, the first new code is 6 and codes start 3 bits wide.
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  CodeSink sink;
  std::unordered_map<uint32_t, int> table;
  int next = end + 1;
  int width = minCodeSize + 1;
  sink.Put(clear, width);
  // Reads the first index unchecked; Write rejects images of zero width or height, so at least one
  // index exists.
  int prefix = indices[0];
  for (size_t i = 1; i < indices.size(); ++i) {
    // Shifting the prefix by 8 keeps keys unique, because each index fits in 8 bits.
    const uint32_t key = (static_cast<uint32_t>(prefix) << 8) | indices[i];
    auto it = table.find(key);
    if (it != table.end()) {
      prefix = it->second;
      continue;
    }
    sink.Put(prefix, width);
    // Once all 4096 codes are used, a clear code is sent and the table starts over at the initial
    // width.
    if (next < kMaxCodes) {
      table.emplace(key, next);
      // The decoder widens its codes once the code it would add next no
      // longer fits, so the encoder widens after adding code 2^width.
      if (next == (1 << width) && width < 12) ++width;
      ++next;
    } else {
      sink.Put(clear, width);
      table.clear();
      next = end + 1;
      width = minCodeSize + 1;
    }
    prefix = indices[i];
  }
  // The pending prefix is flushed, then the end code is written at the current width.
  sink.Put(prefix, width);
  sink.Put(end, width);
  sink.Finish(w);
}

}  // namespace

std::vector<uint8_t> GifWriter::Write(const ImageRgba& image) const {
  // Rejects empty images and sizes that do not fit the 16-bit fields.
  if (image.width <= 0 || image.height <= 0 || image.width > 65535 || image.height > 65535) return {};
  // Palette in order of first appearance; transparent pixels share one entry.
  std::map<uint32_t, int> colours;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indices;
  int transparent = -1;
  constexpr uint32_t kTransparentKey = 0xFFFFFFFFu;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const ColourRgba c = PixelAt(image, x, y);
      // Every pixel with alpha below 128 maps to one key that no 24-bit colour can equal.
      const uint32_t key = c.a < 128 ? kTransparentKey : (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
      auto it = colours.find(key);
      if (it == colours.end()) {
        // A 257th distinct key makes the whole result empty.
        if (palette.size() == 256) return {};
        it = colours.emplace(key, static_cast<int>(palette.size())).first;
        if (key == kTransparentKey) transparent = it->second;
        palette.push_back(key == kTransparentKey ? 0 : key);
      }
      indices.push_back(static_cast<uint8_t>(it->second));
    }
  }
  int sizeBits = 1;  // the table holds 2^(sizeBits) entries
  while ((1u << sizeBits) < palette.size()) ++sizeBits;
  ByteWriter w;
  w.Text("GIF89a");
  w.U16(static_cast<uint16_t>(image.width));
  w.U16(static_cast<uint16_t>(image.height));
  // The flags mark a global table present, colour resolution 7, and a table size of sizeBits minus
  // 1.
  w.U8(static_cast<uint8_t>(0x80 | (7 << 4) | (sizeBits - 1)));  // global table
  w.U8(0);
  w.U8(0);
  for (int i = 0; i < (1 << sizeBits); ++i) {
    const uint32_t c = i < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(i)] : 0;
    w.U8(static_cast<uint8_t>(c >> 16));
    w.U8(static_cast<uint8_t>(c >> 8));
    w.U8(static_cast<uint8_t>(c));
  }
  if (transparent >= 0) {
    w.U8(0x21);  // graphic control extension
    w.U8(0xF9);
    w.U8(4);
    w.U8(1);  // transparent index present
    w.U16(0);
    w.U8(static_cast<uint8_t>(transparent));
    w.U8(0);
  }
  w.U8(0x2C);  // image descriptor
  w.U16(0);
  w.U16(0);
  w.U16(static_cast<uint16_t>(image.width));
  w.U16(static_cast<uint16_t>(image.height));
  w.U8(0);
  // The minimum code size is never below 2, so a two-colour image also uses 2.
  const int minCodeSize = sizeBits < 2 ? 2 : sizeBits;
  w.U8(static_cast<uint8_t>(minCodeSize));
  EncodeLzw(indices, minCodeSize, w);
  // Writes the GIF trailer byte.
  w.U8(0x3B);
  return w.Take();
}
