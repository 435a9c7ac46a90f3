/*
 * Compresses a buffer in the archive LZ format. The least frequent byte value becomes the escape
 * that starts every match code, and literals equal to it are doubled. A hash-chain MatchFinder
 * proposes the longest profitable match at each position. The main loop takes it, or emits a
 * literal when a clearly longer match starts one byte later. Each position must be inserted into
 * the finder only after Find has looked at it, so a position never matches itself. The header is
 * filled in last, once the packed size is known.
 */
#include "builder/lz_encoder.h"

#include <array>
#include <cstring>

#include "data/archive/archive_lz_decoder.h"

namespace {

inline constexpr int kHashBits = 16;
// Marks an empty chain. Positions are stored as uint32_t, so inputs must stay below this.
inline constexpr uint32_t kNoPosition = 0xFFFFFFFFu;
inline constexpr int kMaxChain = 48;
// A match this long is taken without looking further down the chain.
inline constexpr size_t kGoodEnough = 1024;
inline constexpr size_t kShortLengthLimit = 31;  // lengths - 4 that need no extra byte

// Multiplies the four bytes by a constant and keeps the top 16 bits. memcpy avoids an unaligned
// load, and the host byte order only changes which bucket is used.
uint32_t Hash4(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return (v * 2654435761u) >> (32 - kHashBits);
}

// Stores distance - 1, so a distance of 256 fits in 1 byte and 257 needs 2.
size_t DistanceFieldBytes(size_t distance) {
  size_t value = distance - 1;
  if (value < 0x100) return 1;
  if (value < 0x10000) return 2;
  return 3;
}

// Bytes a match code takes.
size_t MatchCost(size_t length, size_t distance) {
  // The cost is the escape, the code byte, an optional extra length byte and the distance field.
  // At distance 300 with a short length the cost is 4, so only matches of 5 or more bytes are
  // kept.
  return 2 + (length - kArchiveLzMinMatch > kShortLengthLimit ? 1 : 0) + DistanceFieldBytes(distance);
}

class MatchFinder {
 public:
  MatchFinder(const uint8_t* data, size_t size) : data_(data), size_(size), head_(size_t{1} << kHashBits, kNoPosition), prev_(size, kNoPosition) {}

  // Positions with fewer than 4 bytes left are never inserted. Chains run from the newest position
  // to the oldest.
  void Insert(size_t pos) {
    if (pos + 4 > size_) return;
    uint32_t h = Hash4(data_ + pos);
    prev_[pos] = head_[h];
    head_[h] = static_cast<uint32_t>(pos);
  }

  // The longest match at pos that pays for its code; length 0 when none.
  void Find(size_t pos, size_t& bestLength, size_t& bestDistance) const {
    bestLength = 0;
    bestDistance = 0;
    if (pos + kArchiveLzMinMatch > size_) return;
    const size_t limit = std::min<size_t>(kArchiveLzMaxMatch, size_ - pos);
    uint32_t candidate = head_[Hash4(data_ + pos)];
    for (int chain = 0; candidate != kNoPosition && chain < kMaxChain; ++chain) {
      size_t distance = pos - candidate;
      if (distance > kArchiveLzMaxDistance) break;
      const uint8_t* a = data_ + candidate;
      const uint8_t* b = data_ + pos;
      if (bestLength < limit && a[bestLength] == b[bestLength]) {
        size_t length = 0;
        while (length < limit && a[length] == b[length]) ++length;
        if (length >= kArchiveLzMinMatch && length > MatchCost(length, distance) &&
            (length > bestLength || (length == bestLength && distance < bestDistance))) {
          bestLength = length;
          bestDistance = distance;
          if (length >= kGoodEnough || length == limit) break;
        }
      }
      candidate = prev_[candidate];
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  std::vector<uint32_t> head_;
  std::vector<uint32_t> prev_;
};

}  // namespace

// The lowest value wins ties for the escape, so an empty input uses escape 0.
std::vector<uint8_t> LzEncode(const uint8_t* data, size_t size) {
  std::array<uint64_t, 256> counts{};
  for (size_t i = 0; i < size; ++i) ++counts[data[i]];
  uint8_t escape = 0;
  for (int v = 1; v < 256; ++v) {
    if (counts[static_cast<size_t>(v)] < counts[escape]) escape = static_cast<uint8_t>(v);
  }

  std::vector<uint8_t> out(kArchiveLzHeaderSize, 0);
  out.reserve(size / 2 + 64);
  auto literal = [&](uint8_t b) {
    out.push_back(b);
    if (b == escape) out.push_back(escape);
  };
  auto match = [&](size_t length, size_t distance) {
    size_t lengthCode = length - kArchiveLzMinMatch;
    size_t fieldBytes = DistanceFieldBytes(distance);
    // Low 2 bits hold the field bytes - 1, bit 2 flags an extra length byte, and bits 3 to 7 hold
    // the low 5 bits of the length code.
    unsigned code = static_cast<unsigned>(((lengthCode & 31) << 3) | (fieldBytes - 1));
    if (lengthCode > kShortLengthLimit) code |= 4;
    out.push_back(escape);
    // The code is raised by one from the escape upward, so it never equals the escape and
    // escape-escape stays a literal. With escape 16, length code 2 and a 1-byte distance, code 16
    // is written as 17.
    out.push_back(static_cast<uint8_t>(code >= escape ? code + 1 : code));
    // The rest of the length code: 100 is sent as low bits 4 in the code byte and 3 here, since
    // 3*32+4 = 100.
    if (lengthCode > kShortLengthLimit) out.push_back(static_cast<uint8_t>(lengthCode >> 5));
    size_t value = distance - 1;
    for (size_t i = 0; i < fieldBytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };

  MatchFinder finder(data, size);
  size_t pos = 0;
  while (pos < size) {
    size_t length = 0;
    size_t distance = 0;
    finder.Find(pos, length, distance);
    if (length > 0 && length < kGoodEnough) {
      // Lazy step: a longer match one byte on is worth a literal first.
      finder.Insert(pos);
      size_t nextLength = 0;
      size_t nextDistance = 0;
      finder.Find(pos + 1, nextLength, nextDistance);
      // A literal first is taken only when the next match is at least 2 bytes longer.
      if (nextLength > length + 1) {
        literal(data[pos]);
        ++pos;
        continue;
      }
      match(length, distance);
      // Starts at 1 because pos was already inserted.
      for (size_t i = 1; i < length; ++i) finder.Insert(pos + i);
      pos += length;
      continue;
    }
    // A match of kGoodEnough or more is taken at once, without the lazy check.
    if (length > 0) {
      match(length, distance);
      for (size_t i = 0; i < length; ++i) finder.Insert(pos + i);
      pos += length;
      continue;
    }
    finder.Insert(pos);
    literal(data[pos]);
    ++pos;
  }
  // Both sizes are stored as 32-bit little-endian values, in bytes 0 to 3 and 4 to 7. The packed
  // size includes the header, and byte 8 holds the escape.
  const uint32_t decoded = static_cast<uint32_t>(size);
  const uint32_t packed = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) {
    out[static_cast<size_t>(i)] = static_cast<uint8_t>(decoded >> (8 * i));
    out[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(packed >> (8 * i));
  }
  out[8] = escape;
  return out;
}
