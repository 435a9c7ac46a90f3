// The sound fixture with the state playback and the fades read: the master
// volumes at 100, no current BGM or BGS, data version 211 (kit volumes at
// 2.5 per percent), a frame step of 1, and the kit's MIDI player bound. The
// call trace reads with file images as <bytes>.
#pragma once

#include <string>
#include <vector>

#include "support/sound_fixture.h"

class SoundPlayFixture : public SoundFixture {
 public:
  // The call trace since the last take, file images shown as <bytes>.
  static std::vector<std::string> Trace();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Setting value 15 of Game.dat: 210 and below sets kit volumes at 1 per
  // percent and halves the MIDI volumes.
  static void SetDataVersion(int version);
  // UpdateFades `count` times.
  static void Step(int count = 1);
  // False when the kit's MIDI player could not start (no SoundFont).
  bool midiStarted = false;
};
