// Scrambling a save and writing its 20-byte header.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Seeds the generator with timeSeconds and draws the three seeds ((rand >>
// 4) & 0xFF; drawn once more when all three are 0), checksums and scrambles
// buffer[20, dataEnd), fills bytes 0-19 with (rand >> 8) & 0xFF from where
// the passes left the generator, then stores the seeds at 0, 3, 9, the check
// at 2, 0 at 8 and the UTF-8 mark at 6. buffer must hold dataEnd >= 20 bytes.
void WriteSaveScrambleHeader(uint8_t* buffer, int dataEnd, uint32_t timeSeconds,
                             std::string_view fileName);

// The same seeded from the current time (CurrentTimeSeconds).
void WriteSaveScrambleHeader(std::vector<uint8_t>& buffer, int dataEnd, std::string_view fileName);
