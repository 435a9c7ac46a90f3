// The test scene's sound: key 1 plays a blip (pressed fast, the plays
// overlap), key 2 toggles a looping tune with an intro, key 3 toggles a
// MIDI tune, key 4 toggles a movie with sound in the top right corner.
// The files come from the demo folder (vesk-demo-game writes them); when a
// sound file is absent the scene plays tones it makes itself.
#pragma once

// The demo's media, relative to the game folder.
inline constexpr const char* kDemoBlipPath = "Data/Sound/blip.wav";
inline constexpr const char* kDemoTunePath = "Data/Sound/tune.ogg";
inline constexpr const char* kDemoMidiPath = "Data/Sound/tune.mid";
inline constexpr const char* kDemoMoviePath = "Data/Movie/clip.mp4";

// The blip: a short high tone.
inline constexpr double kDemoBlipHz = 2000.0;
inline constexpr int kDemoBlipMs = 120;
// The tune: an intro, a loop body and a tail of three tones; its loop
// points (LOOPSTART and LOOPLENGTH) cover the body, so the intro sounds
// once, the body repeats and the tail never sounds.
inline constexpr int kDemoTuneRate = 44100;
inline constexpr double kDemoTuneIntroHz = 300.0;
inline constexpr double kDemoTuneBodyHz = 600.0;
inline constexpr double kDemoTuneTailHz = 1200.0;
inline constexpr int kDemoTuneIntroFrames = kDemoTuneRate / 2;
inline constexpr int kDemoTuneBodyFrames = kDemoTuneRate;
inline constexpr int kDemoTuneTailFrames = kDemoTuneRate / 2;

void StartSoundShowcase();
// Key presses (DirectInput codes 2 to 5 are the keys 1 to 4).
void SoundShowcaseOnKey(int code);
void DrawSoundShowcase();
