// Writes scrambled data files in every header variant, plain or scrambled,
// so that the bytes are reproducible: golden files depend on nothing but the
// inputs.
//
// Header rule: the seeds at their places; the check byte = the byte sum of
// the plain body bytes the reader will parse (0 for Game.dat); in plain form
// the letters at their places, in scrambled form the letter slots that hold
// no seed are 0 (so a Game.dat whose second seed is 0x4D still reads as
// scrambled); the UTF-8 mark "U" or 0; every other header byte 0. The
// scrambled form XORs the whole body with the three passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/scramble_header.h"

inline constexpr size_t kWholeBody = static_cast<size_t>(-1);

struct ScrambledFileOptions {
  ScrambledFileKind kind = ScrambledFileKind::kDatabase;
  // Passes 1, 2, 3 (stored at bytes 0, 3, 9; for Game.dat at 0, 8, 6).
  uint8_t seeds[3] = {0, 0, 0};
  bool scrambled = true;
  bool utf8 = true;
  // How many body bytes the reader parses (the check covers exactly those);
  // bytes after them are junk the reader never looks at.
  size_t parsedEnd = kWholeBody;
};

// The header followed by the (scrambled) body. kind must not be kSave.
std::vector<uint8_t> WriteScrambledFile(const std::vector<uint8_t>& body,
                                        const ScrambledFileOptions& options);

// A save: a 20-byte header followed by the body, scrambled and headed by
// the save writer's own routine seeded with timeSeconds.
std::vector<uint8_t> WriteScrambledSave(const std::vector<uint8_t>& body, uint32_t timeSeconds);
