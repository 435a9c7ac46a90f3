// The 7-byte XOR keys of an archive: made from a key source by two CRC-32s,
// applied at a stream position so any slice of a stream can be unkeyed alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr size_t kArchiveKeyLength = 7;
inline constexpr size_t kArchiveKeyStringMax = 63;
// Longest key source: the key string and the upper-cased names of a file and
// its folders.
inline constexpr size_t kArchiveKeySourceMax = 2040;
// Sources shorter than this get the default key string appended.
inline constexpr size_t kArchiveKeySourceMin = 4;

struct ArchiveKey {
  std::array<uint8_t, kArchiveKeyLength> bytes{};
};

// The standard CRC-32 (reflected, initial value and result inverted), as zlib
// computes it.
uint32_t ArchiveCrc32(const uint8_t* data, size_t size);

// The key of a source: CRC-32 of its bytes at even positions (4 bytes LE),
// then the low 3 bytes of the CRC-32 of its bytes at odd positions. A source
// shorter than 4 bytes is first extended with the default key string.
ArchiveKey ArchiveMakeKey(std::string_view source);

// XORs byte i of the buffer with key[(position + i) mod 7]. Applying it twice
// restores the bytes.
void ArchiveApplyKey(uint8_t* buffer, size_t count, uint64_t position, const ArchiveKey& key);

// A key string as the reader keeps it: the default one when none is given,
// cut to its first 63 bytes.
std::string_view ArchiveEffectiveKeyString(const char* keyString);
