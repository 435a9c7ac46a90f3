/*
 * Decodes the archive's LZ stream into a caller buffer of known size. ArchiveLzDecode finds each
 * run of literals with memchr and copies it up to the next escape byte. A second escape after the
 * first stands for a literal escape byte. Any other byte after the escape is a match code: it
 * gives a length and a distance field, and CopyMatch then copies that many bytes from earlier
 * output. Each read and write is checked against the packed size and the declared size before it
 * happens.
 */
#include "data/archive/archive_lz_decoder.h"

#include <cstring>

#include "data/archive/archive_format.h"

namespace {

// Match code bits, once the escape value is taken out: bits 0-1 are the distance field size minus
// one, bit 2 flags an extra length byte, and bits 3-7 are the length.
inline constexpr unsigned kExtraLengthBit = 4;
inline constexpr unsigned kDistanceSizeMask = 3;
inline constexpr unsigned kInvalidDistanceSize = 3;

// Copies a match; the source may overlap the destination, which repeats the
// last `distance` bytes. Overlapping copies grow by doubling so that runs of
// a short pattern still move in large pieces.
inline void CopyMatch(uint8_t* out, size_t at, size_t distance, size_t length) {
  uint8_t* dst = out + at;
  const uint8_t* src = dst - distance;
  if (distance >= length) {
    std::memcpy(dst, src, length);
  } else if (distance == 1) {
    std::memset(dst, src[0], length);
  } else {
    size_t done = 0;
    while (done < length) {
      // Each pass copies all the match bytes written so far plus the pattern. With distance 3 and
      // length 10 the pieces are 3, 6 and then the last 1.
      size_t piece = done + distance;
      if (piece > length - done) piece = length - done;
      std::memcpy(dst + done, src, piece);
      done += piece;
    }
  }
}

}  // namespace

int64_t ArchiveLzDecodedSize(const uint8_t* in, size_t inSize) {
  if (in == nullptr || inSize < kArchiveLzHeaderSize) return -1;
  return ArchiveLoadU32(in);
}

int64_t ArchiveLzDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outCapacity) {
  int64_t declared = ArchiveLzDecodedSize(in, inSize);
  if (declared < 0 || out == nullptr) return declared;
  const size_t decodedSize = static_cast<size_t>(declared);
  const size_t packedSize = ArchiveLoadU32(in + 4);
  if (packedSize < kArchiveLzHeaderSize || packedSize > inSize) return -1;
  if (decodedSize > outCapacity) return -1;
  const uint8_t escape = in[8];

  size_t p = kArchiveLzHeaderSize;
  size_t o = 0;
  while (p < packedSize) {
    // A run of literals up to the next escape byte moves in one copy.
    const void* hit = std::memchr(in + p, escape, packedSize - p);
    size_t runEnd = hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - in) : packedSize;
    size_t run = runEnd - p;
    if (run > decodedSize - o) return -1;
    std::memcpy(out + o, in + p, run);
    o += run;
    p = runEnd;
    if (p >= packedSize) break;

    ++p;  // the escape byte
    if (p >= packedSize) return -1;
    unsigned c = in[p++];
    if (c == escape) {
      if (o >= decodedSize) return -1;
      out[o++] = escape;
      continue;
    }
    // Codes above the escape are shifted down by one, because the escape value itself marks a
    // literal escape.
    unsigned code = c > escape ? c - 1 : c;
    size_t length = code >> 3;
    if (code & kExtraLengthBit) {
      if (p >= packedSize) return -1;
      // Example: code 44 with an extra byte of 2 gives length (5 | 64) + 4 = 73. The longest match
      // is 31 + 255 * 32 + 4 = 8195.
      length |= size_t{in[p++]} << 5;
    }
    length += kArchiveLzMinMatch;
    unsigned distanceSize = code & kDistanceSizeMask;
    if (distanceSize == kInvalidDistanceSize) return -1;
    size_t fieldBytes = distanceSize + 1;
    if (fieldBytes > packedSize - p) return -1;
    size_t distance = 0;
    for (size_t i = 0; i < fieldBytes; ++i) distance |= size_t{in[p + i]} << (8 * i);
    p += fieldBytes;
    distance += 1;
    // The distance must reach only bytes already written, and the match must not run past the
    // declared size.
    if (distance > o || length > decodedSize - o) return -1;
    CopyMatch(out, o, distance, length);
    o += length;
  }
  if (o != decodedSize) return -1;
  return declared;
}
