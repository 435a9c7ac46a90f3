// The call trace of sound, movie and MIDI operations, for golden tests:
//   KitSetSoundVolume(250, #2)
//   KitLoadSoundFromMemory(<1234 bytes>, 3, -1) = #1
// Handles are renumbered #1, #2, ... in order of first appearance; 0 and
// -1 stand as they are. File operations are not traced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

bool KitAudioTraceOn();

class KitTraceLine {
 public:
  explicit KitTraceLine(const char* name);
  KitTraceLine& Int(int64_t v);
  KitTraceLine& Real(double v);
  KitTraceLine& Handle(int h);
  KitTraceLine& Bytes(size_t count);
  KitTraceLine& Text(std::string_view text);
  // Records the line without a result, or with one.
  void Done();
  int64_t Result(int64_t r);
  int HandleResult(int h);

 private:
  void Arg();
  bool on_;
  bool first_ = true;
  std::string line_;
};
