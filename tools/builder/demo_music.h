// The demo's title and town tune, synthesised in code: a lead melody over
// a plucked bass line, a bell arpeggio and soft off-beat hats, in A minor
// at 150 beats a minute. A short pickup (the intro) sounds once, then four
// bars loop (the body, between the LOOPSTART and LOOPLENGTH tags), and a
// closing bar (the tail) after the loop's end never sounds in a game. Each
// part carries its own soft low pedal tone, so a listener (or a test)
// tells which part plays from one frequency: the intro's, the body's or
// the tail's.
#pragma once

#include <cstdint>
#include <vector>

// Where the tune goes, relative to the game folder, and its sample rate.
inline constexpr const char* kDemoTownTunePath = "Data/Sound/town.ogg";
inline constexpr int kDemoTownTuneRate = 44100;
// The parts' pedal tones, below the music (which is filtered above 80 Hz
// so nothing of it reaches them); 14 Hz apart, so over half a second each
// holds a whole number of cycles more than the next and none leaks into
// another; the body's holds a whole number of cycles in its 6.4 s.
inline constexpr double kDemoTownIntroPedalHz = 21.0;
inline constexpr double kDemoTownBodyPedalHz = 35.0;
inline constexpr double kDemoTownTailPedalHz = 49.0;
// The loudness the tune is mastered to: its body's RMS level in dBFS.
inline constexpr double kDemoTownTuneRmsDb = -12.5;

struct DemoTune {
  std::vector<int16_t> samples;  // mono
  int introFrames = 0;
  int bodyFrames = 0;
  int tailFrames = 0;
};

DemoTune MakeDemoTownTune();
