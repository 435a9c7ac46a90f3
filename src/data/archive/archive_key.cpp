/*
 * Builds the archive's 7-byte XOR keys and applies them. ArchiveMakeKey turns a key source into a
 * key through two CRC-32s from ArchiveCrc32, which wraps zlib. ArchiveApplyKey XORs a buffer with
 * that key starting at any stream position, so the same call both adds and removes a key.
 * ArchiveEffectiveKeyString picks and trims the key string that key sources start with.
 */
#include "data/archive/archive_key.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/archive/archive_key_strings.h"

uint32_t ArchiveCrc32(const uint8_t* data, size_t size) {
  // crc32 with a null buffer returns zlib's initial value, and each later call continues the
  // running CRC, so feeding pieces gives the same result as one pass.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes a 32-bit length; feed long inputs in pieces.
  while (size > 0) {
    uInt piece = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
    crc = crc32(crc, data, piece);
    data += piece;
    size -= piece;
  }
  return static_cast<uint32_t>(crc);
}

ArchiveKey ArchiveMakeKey(std::string_view source) {
  std::string joined(source);
  if (joined.size() < kArchiveKeySourceMin) joined += kArchiveDefaultKeyString;
  std::vector<uint8_t> even;
  std::vector<uint8_t> odd;
  even.reserve(joined.size() / 2 + 1);
  odd.reserve(joined.size() / 2 + 1);
  for (size_t i = 0; i < joined.size(); ++i) {
    (i % 2 == 0 ? even : odd).push_back(static_cast<uint8_t>(joined[i]));
  }
  uint32_t c = ArchiveCrc32(even.data(), even.size());
  uint32_t d = ArchiveCrc32(odd.data(), odd.size());
  ArchiveKey key;
  for (int i = 0; i < 4; ++i) key.bytes[i] = static_cast<uint8_t>(c >> (8 * i));
  for (int i = 0; i < 3; ++i) key.bytes[4 + i] = static_cast<uint8_t>(d >> (8 * i));
  return key;
}

void ArchiveApplyKey(uint8_t* buffer, size_t count, uint64_t position, const ArchiveKey& key) {
  // 56 bytes hold the key eight times, whole: XOR in such blocks so the inner
  // loop has no modulo and vectorises.
  constexpr size_t kBlock = kArchiveKeyLength * 8;
  uint8_t pattern[kBlock];
  // Example: position 10 gives phase 3, so the pattern runs key[3], key[4], key[5], key[6], key[0]
  // and so on.
  size_t phase = static_cast<size_t>(position % kArchiveKeyLength);
  for (size_t i = 0; i < kBlock; ++i) pattern[i] = key.bytes[(phase + i) % kArchiveKeyLength];
  size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    for (size_t j = 0; j < kBlock; ++j) buffer[i + j] ^= pattern[j];
  }
  // The tail reads the pattern from index 0 again: i is a multiple of 56, and 56 is a multiple of
  // 7, so the phase still lines up.
  for (size_t j = 0; i < count; ++i, ++j) buffer[i] ^= pattern[j];
}

std::string_view ArchiveEffectiveKeyString(const char* keyString) {
  std::string_view s = keyString ? std::string_view(keyString) : std::string_view(kArchiveDefaultKeyString);
  return s.substr(0, std::min(s.size(), kArchiveKeyStringMax));
}
