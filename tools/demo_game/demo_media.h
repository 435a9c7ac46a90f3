// The demo's sounds and movie, which the test scene plays on keys 1 to 4.
#pragma once

#include <string>

// Writes Data/Sound/blip.wav, Data/Sound/tune.ogg, Data/Sound/tune.mid and
// Data/Movie/clip.mp4 into folder; false with the reason.
bool WriteDemoMedia(const std::string& folder, std::string* error);
