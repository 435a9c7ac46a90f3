// The seed-and-XOR scrambler of data files and saves, with its 8-bit
// byte-sum check.
//
// Each pass seeds the C library generator with one seed and XORs every
// visited byte with (rand() >> 12) & 0xFF (so only the three low bits
// change); pass 1 visits every byte, pass 2 every second, pass 3 every
// fifth, from start. XOR undoes itself, so one call scrambles and
// descrambles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kScramblePassSteps[3] = {1, 2, 5};
// The XOR value is taken from these bits of each rand result.
inline constexpr int kScrambleRandomShift = 12;
// A check failure renames the file to name + ".broken", then with one more
// "x" each time that fails, this many names in all.
inline constexpr int kBrokenRenameAttempts = 10;

// Processes buffer[start, end) in place.
// - seedCount >= 1 and the first seedCount seeds all 0: nothing at all
//   happens (no XOR, no sum, no comparison).
// - mode < 0: *checkByte = the byte sum of the range before the passes.
// - mode > 0: the byte sum after the passes is compared with *checkByte; on
//   a mismatch the file at fileName is renamed ".broken", reported, and the
//   program ends (ExitProgram(1)).
// - mode 0: the passes only.
// Returns false only when the check failed (which returns at all only when
// the exit handler returns, in tests).
bool DescrambleDataFile(uint8_t* buffer, int start, int end, int seedCount, const uint8_t* seeds,
                        int mode, uint8_t* checkByte, std::string_view fileName);

// The byte sum of buffer[start, end) modulo 256; 0 when start >= end.
uint8_t SumBytes(const uint8_t* buffer, int start, int end);

// Gives the file the name path + ".broken", or with one more "x" for each
// name that is already taken, never replacing an existing file; at most
// kBrokenRenameAttempts names are tried. Returns the new name, or "" when no
// rename succeeded (or the path is not a plain file that can be renamed).
std::string RenameBrokenFile(std::string_view path);
// The same with another suffix (".anotherGame" for saves of other games).
std::string RenameFileAside(std::string_view path, std::string_view suffix);

// What a failed check does: rename, report (with the name the file had
// before), then ExitProgram(1).
void HandleFailedCheck(std::string_view fileName);
