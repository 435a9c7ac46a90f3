// Our reader of Standard MIDI Files: it validates a file before it is
// listed and gives what the player needs beside the synthesizer's own
// parser: the tempo map (ticks to file milliseconds and back), the length,
// the total ticks and the tick of the first control change 111 (the loop
// point).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SmfTempoPoint {
  int64_t tick = 0;
  int64_t microsAtTick = 0;   // file time at this tick
  int64_t microsPerQuarter = 500000;
};

struct SmfInfo {
  int format = 0;
  int trackCount = 0;
  int division = 0;       // the header's raw 16-bit division
  int64_t totalTicks = 0;  // the last event's tick, saturated at 2^31 - 1
  int64_t lengthMs = 0;    // its file time, saturated likewise
  int64_t loopTick = -1;   // first control change 111, -1 none
  std::vector<SmfTempoPoint> tempo;  // sorted by tick, first at tick 0
  bool smpte = false;
  double ticksPerSecond = 0;  // SMPTE divisions only
};

// False with a reason when the bytes are no playable SMF. Every length is
// checked against the bytes left before it is used.
bool ReadSmf(const uint8_t* bytes, size_t count, SmfInfo* info, std::string* reason);
// File time of a tick and the tick of a file time (both saturated).
int64_t SmfTickToMs(const SmfInfo& info, int64_t tick);
int64_t SmfMsToTick(const SmfInfo& info, int64_t ms);
