// LZ encoder for the archive's LZ streams: hash chains with one lazy step,
// matches of 4 to 8,195 bytes at distances up to 16,777,216, distance fields
// of 1 to 3 bytes. The escape byte is the input's least frequent byte (the
// lowest value on ties), so escapes of literal bytes are rare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Inputs must be shorter than 2 GiB (the stream's sizes are 32-bit).
inline constexpr uint64_t kLzEncoderMaxInput = uint64_t{1} << 31;

std::vector<uint8_t> LzEncode(const uint8_t* data, size_t size);
inline std::vector<uint8_t> LzEncode(const std::vector<uint8_t>& data) { return LzEncode(data.data(), data.size()); }
