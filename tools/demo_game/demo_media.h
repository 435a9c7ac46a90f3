// The demo's sounds and movie: the test scene plays them on keys 1 to 4, and
// the game's System DB sound rows name them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "builder/game_folder_builder.h"

// The game's own sounds beside the test scene's, relative to the game folder.
inline constexpr const char* kDemoWindPath = "Data/Sound/wind.ogg";
inline constexpr const char* kDemoBlopPath = "Data/Sound/blop.wav";

// Writes Data/Sound/blip.wav, blop.wav, tune.ogg, tune.mid and wind.ogg (an
// Ogg Opus loop) and Data/Movie/clip.mp4 into folder; false with the reason.
bool WriteDemoMedia(const std::string& folder, std::string* error);

// The rows of System DB types 1-3 (BGM, BGS, SE) that name the demo's
// sounds: the looping Vorbis tune and the MIDI tune, the Opus wind, the two
// WAV blips.
std::array<std::vector<SoundRowEntry>, 3> DemoSoundRows();
