/*
 * Builds the scene's sound controls: StartSoundShowcase loads the blip and the tune once, from the
 * demo files or from WAV bytes made here, and SoundShowcaseOnKey maps keys 1 to 4 onto play,
 * toggle, MIDI and movie actions. All handles and on/off flags live in one Showcase held by State,
 * which DrawSoundShowcase reads to draw the movie.
 */
#include "sound_showcase.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "kit/audio/kit_midi.h"
#include "kit/audio/kit_sound.h"
#include "kit/kit.h"
#include "kit/movie/kit_movie.h"
#include "kit/render/kit_render.h"

namespace {

constexpr int kKey1 = 2;
constexpr int kKey4 = 5;
constexpr int kMidiKey = 1;
// The movie's left edge sits 64 + 8 pixels in from the right of the 640-pixel scene, so at 568.
constexpr int kMovieX = 640 - 64 - 8;
constexpr int kMovieY = 8;

// Handles stay -1 until loaded; the flags decide whether the next press of a key starts or stops
// its sound or movie.
struct Showcase {
  int blip = -1;
  int tune = -1;
  bool tunePlaying = false;
  bool midiListed = false;
  bool midiPlaying = false;
  int movie = -1;
  bool moviePlaying = false;
};

Showcase& State() {
  static Showcase state;
  return state;
}

// Appends the low bytes of v, least significant first, as WAV fields need.
void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A mono 16-bit WAV of tones played one after another, with a smpl loop
// over the second when asked: the scene's stand-in for missing files.
std::vector<uint8_t> ToneWav(int rate, const std::vector<std::pair<double, int>>& tones, bool loopSecond) {
  std::vector<int16_t> samples;
  for (const auto& [hz, frames] : tones) {
    for (int i = 0; i < frames; ++i) {
      // Each tone restarts its sine at phase 0; the amplitude of 12000 stays inside the 16-bit
      // range.
      samples.push_back(static_cast<int16_t>(12000 * std::sin(2 * std::numbers::pi * hz * i / rate)));
    }
  }
  std::vector<uint8_t> out;
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  // The smpl chunk is its 8-byte header, 36 bytes of fixed fields and 24 bytes for one loop; the
  // RIFF size adds 4 for WAVE, 24 for the fmt chunk and 8 for the data header.
  const uint32_t smpl = loopSecond ? 8 + 36 + 24 : 0;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  PutLe(out, 4 + 24 + 8 + data + smpl, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<uint32_t>(rate), 4);
  PutLe(out, static_cast<uint32_t>(rate) * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLe(out, data, 4);
  for (int16_t s : samples) PutLe(out, static_cast<uint16_t>(s), 2);
  if (loopSecond) {
    out.insert(out.end(), {'s', 'm', 'p', 'l'});
    PutLe(out, 36 + 24, 4);
    for (int i = 0; i < 7; ++i) PutLe(out, 0, 4);
    PutLe(out, 1, 4);  // one loop
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);  // its id and type
    // The loop starts at the first frame of the second tone and needs tones[1]; with the demo tune
    // it runs from frame 22050 to 66149.
    PutLe(out, static_cast<uint32_t>(tones[0].second), 4);
    PutLe(out, static_cast<uint32_t>(tones[0].second + tones[1].second - 1), 4);  // the last frame played
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
  }
  return out;
}

int LoadSound(const char* path, const std::vector<uint8_t>& fallback) {
  std::vector<uint8_t> bytes;
  // A missing or unreadable file falls back to the generated bytes, so the load always gets bytes
  // to decode.
  if (!KitGetFileSource().ReadWholeFile(path, bytes)) bytes = fallback;
  return KitLoadSoundFromMemory(bytes.data(), bytes.size(), 3, -1);
}

void ToggleMidi(Showcase& s) {
  if (s.midiPlaying) {
    KitMidiStop(0);
    s.midiPlaying = false;
    return;
  }
  std::string reason;
  if (KitMidiStart(&reason) != 0) {
    KitLogLine("test scene: no MIDI: " + reason);
    return;
  }
  // The list loads once; if the file is missing, midiListed stays false and the next press tries
  // again, with the MIDI output already started.
  if (!s.midiListed) {
    std::vector<uint8_t> bytes;
    if (!KitGetFileSource().ReadWholeFile(kDemoMidiPath, bytes)) return;
    s.midiListed = KitMidiAddListFromMemory(bytes.data(), bytes.size(), 1, kMidiKey) == 0;
  }
  if (s.midiListed && KitMidiPlay(1, kMidiKey, 0, 0, 0) == 0) s.midiPlaying = true;
}

void ToggleMovie(Showcase& s) {
  // The movie loads on the first press; a failed load leaves a handle of 0 or below, so later
  // presses retry.
  if (s.movie <= 0) s.movie = KitLoadImage(kDemoMoviePath, 0);
  if (s.movie <= 0) return;
  if (s.moviePlaying) {
    KitPauseMovie(s.movie);
  } else {
    KitStartMovie(s.movie, 1, 0);
  }
  s.moviePlaying = !s.moviePlaying;
}

}  // namespace

void StartSoundShowcase() {
  Showcase& s = State();
  // SEs decode at once and ignore loop points; the tune stays compressed
  // and takes the loop points of its file.
  KitSetSoundLoadFlag(1);
  KitSetSoundLoadType(0);
  // At 48 kHz the fallback blip is 48000 * 120 / 1000 = 5760 frames, 11520 data bytes.
  s.blip = LoadSound(kDemoBlipPath, ToneWav(48000, {{kDemoBlipHz, 48000 * kDemoBlipMs / 1000}}, false));
  KitSetSoundLoadFlag(0);
  KitSetSoundLoadType(2);
  s.tune = LoadSound(kDemoTunePath, ToneWav(kDemoTuneRate,
                                            {{kDemoTuneIntroHz, kDemoTuneIntroFrames},
                                             {kDemoTuneBodyHz, kDemoTuneBodyFrames},
                                             {kDemoTuneTailHz, kDemoTuneTailFrames}},
                                            true));
}

void SoundShowcaseOnKey(int code) {
  if (code < kKey1 || code > kKey4) return;
  Showcase& s = State();
  switch (code - kKey1 + 1) {
    case 1:
      KitPlaySoundHandle(s.blip, 1, 1);
      break;
    case 2:
      if (s.tunePlaying) {
        KitStopSoundHandle(s.tune, 0);
      } else {
        KitPlaySoundHandle(s.tune, 3, 1);
      }
      // The flag flips whether or not the play call succeeded.
      s.tunePlaying = !s.tunePlaying;
      break;
    case 3:
      ToggleMidi(s);
      break;
    case 4:
      ToggleMovie(s);
      break;
    default:
      break;
  }
}

void DrawSoundShowcase() {
  const Showcase& s = State();
  if (s.movie > 0) KitDrawImage(kMovieX, kMovieY, s.movie, 0);
}
