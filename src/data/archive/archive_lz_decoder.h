// The archive's LZ stream: a 9-byte header (u32 decoded size, u32 packed size
// counting the header, escape byte E), then literals and E-led matches.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kArchiveLzHeaderSize = 9;
inline constexpr uint64_t kArchiveLzMinMatch = 4;
inline constexpr uint64_t kArchiveLzMaxMatch = 8195;
inline constexpr uint64_t kArchiveLzMaxDistance = 16777216;
// The most output one packed byte can give: a 4-byte match code of the
// longest length.
inline constexpr uint64_t kArchiveLzMaxExpansion = 2049;

// The decoded size in the header, or -1 when the stream is shorter than its
// header.
int64_t ArchiveLzDecodedSize(const uint8_t* in, size_t inSize);

// Decodes the stream into out, which holds outCapacity bytes. With out null,
// returns the decoded size like ArchiveLzDecodedSize. Returns the decoded
// size, or -1 when the stream is damaged: a packed size beyond the input or
// below the header, a decoded size above the capacity, an invalid match code,
// a distance reaching before the output, a code cut short, or output that
// does not come to the decoded size exactly. Never reads or writes outside
// the two buffers.
int64_t ArchiveLzDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outCapacity);
