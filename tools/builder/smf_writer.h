// Standard MIDI Files of formats 0 and 1: division, tempo meta events,
// program changes, notes and control changes (111, the loop point,
// included), with running status on request.
#pragma once

#include <cstdint>
#include <vector>

class SmfWriter {
 public:
  // format 0 or 1; division in ticks per quarter note, or an SMPTE division
  // given as its raw 16-bit value (high bit set).
  SmfWriter(int format, int division);
  // A new track; format 0 files keep one.
  int AddTrack();
  void Tempo(int track, uint32_t tick, uint32_t microsPerQuarter);
  void Program(int track, uint32_t tick, int channel, int program);
  void Note(int track, uint32_t tick, uint32_t length, int channel, int key, int velocity);
  void Control(int track, uint32_t tick, int channel, int controller, int value);
  // Writes repeated status bytes only once in a row (note offs stay 0x80).
  void SetRunningStatus(bool on) { running_ = on; }
  std::vector<uint8_t> Write() const;

 private:
  struct Event {
    uint32_t tick;
    int order;  // insertion order, for events at one tick
    std::vector<uint8_t> bytes;
  };
  void Add(int track, uint32_t tick, std::vector<uint8_t> bytes);
  int format_;
  int division_;
  bool running_ = false;
  int order_ = 0;
  std::vector<std::vector<Event>> tracks_;
};

// The builder's benchmark song: 60 s, 8 channels, at most 16 notes at once.
std::vector<uint8_t> MakeBenchmarkSong();
