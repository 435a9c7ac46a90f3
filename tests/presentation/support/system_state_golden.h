// The system-state part of a fresh record of a 640 × 480 game with 32-pixel
// tiles, data version 300 and 20 BGM and BGS rows, made by hand from the
// part's layout table (never by the writer under test).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace system_state_golden {

// Appends literal bytes, or one byte repeated.
inline void Add(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes) { out.insert(out.end(), bytes); }
inline void Repeat(std::vector<uint8_t>& out, uint8_t byte, size_t count) { out.insert(out.end(), count, byte); }

inline std::vector<uint8_t> DefaultGoldenSystemStatePart() {
  std::vector<uint8_t> b;
  Repeat(b, 0x00, 10);                                // spare bytes, play seconds, spare int
  Repeat(b, 0xFF, 8);                                 // BGM and BGS entries
  Add(b, {0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0});       // draw factor 1.0f, frame-skip mode
  Add(b, {0, 0, 0, 0});                               // window settings
  Repeat(b, 0xFF, 28);
  Add(b, {0, 0, 0, 0});
  Repeat(b, 0x00, 18);                                // tone
  Add(b, {0xFF, 0xFF, 0xFF, 0xFF});
  Repeat(b, 0x00, 6);                                 // flash
  Add(b, {0xFF, 0xFF, 0xFF, 0xFF});
  Add(b, {0x16, 0, 0, 0});                            // default font size 22
  Add(b, {0xFF, 0xFF, 0xFF, 0xFF});                   // panorama
  Repeat(b, 0x00, 8);
  Add(b, {0xFF, 0xFF, 0xFF, 0xFF});                   // fog
  Repeat(b, 0x00, 12);
  Add(b, {0xFF, 0, 0, 0});
  Add(b, {0x00, 0x00, 0x00, 0x10, 0, 0, 0, 0x05, 0, 0, 0});  // event flag, SV 36, 15, 16
  Add(b, {0x40, 0x01, 0x89, 0x00, 0x96, 0x00, 0x90, 0x01});  // SV 5, 6, 40, 41
  Add(b, {0x78, 0, 0, 0, 0x40, 0x42, 0x0F, 0x00, 0x01, 0, 0, 0, 0x01});  // SV 9, 11, 10, 14
  Repeat(b, 0x00, 12);                                // scroll flag, shadow, SV 73
  Add(b, {0xFF, 0xFF, 0xFF, 0xFF, 0x14, 0, 0, 0, 0x00});  // transition rule, frames, flag
  Add(b, {0, 0, 0, 0});                               // party strings
  Add(b, {0x05, 0, 0, 0});                            // party values
  Repeat(b, 0xFF, 20);
  Repeat(b, 0x00, 20);                                // layer values
  Add(b, {0x90, 0, 0, 0, 0x10, 0, 0, 0, 0x91, 0, 0, 0, 0x20, 0, 0, 0, 0x92, 0, 0, 0, 0x40, 0, 0, 0});
  Add(b, {0x02, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0, 0, 0, 0});  // SV 37, strings, SV 28
  for (int i = 0; i < 3; ++i) Add(b, {0x64, 0, 0, 0});  // volumes
  Add(b, {0x01, 0x00, 0x00});                         // BGM name and state
  Repeat(b, 0x00, 12);
  Add(b, {0x01, 0x00, 0x00});                         // BGS name and state
  Repeat(b, 0x00, 12);
  Add(b, {0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x01});  // code texts 1, 2, cursor, followers
  for (int i = 0; i < 3; ++i) Add(b, {0x01, 0x00, 0x00});    // code texts 3, 5, 4
  Add(b, {0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0, 0, 0});  // SV 49, 42, 50, ruby, 121
  Add(b, {0, 0, 0, 0, 0x05, 0, 0, 0});                // SV 123, 125
  Repeat(b, 0x00, 8);                                 // SV 122, 127
  Add(b, {0x64, 0, 0, 0, 0x64, 0, 0, 0});             // SV 129-132
  Repeat(b, 0x00, 8);
  Add(b, {0x01, 0x01});                               // SV 134, 135
  Repeat(b, 0x00, 112);                               // tile draw value, filters
  Add(b, {0, 0, 0, 0, 0x0E, 0, 0, 0, 0x0E, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  Add(b, {0x01, 0, 0, 0, 0x00, 0x05, 0, 0, 0});       // font setting text, slot count
  for (int i = 0; i < 5; ++i) Add(b, {0x01, 0, 0, 0, 0x00});
  Repeat(b, 0x01, 272);                               // input permissions
  Add(b, {0x01, 0, 0, 0});                            // SV 146
  return b;
}

}  // namespace system_state_golden

using system_state_golden::DefaultGoldenSystemStatePart;
