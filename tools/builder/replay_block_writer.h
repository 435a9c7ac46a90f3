// Replay blocks as save data carries them: marker 1, a u32 entry count,
// then per entry a run byte and its value (one byte below run byte 250,
// else four), little-endian.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

std::vector<uint8_t> ReplayBlockBytes(const std::vector<std::pair<uint8_t, int32_t>>& log);
