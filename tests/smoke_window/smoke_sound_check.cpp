// smoke_sound_check <capture.wav>: checks what the test scene mixed in the
// smoke run of smoke_scene_sound.sh (keys 1 and 2 at presents 30 and 60):
// silence before the first key, sound after it, the tune's intro tone in
// one stretch, its loop body repeating and its tail never sounding.
//
// The capture is cut into 20 ms windows; a window that sounds is named by
// its zero-crossing rate when that lies within 12 % of one of the tones.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound_showcase.h"

namespace {

constexpr int kRate = 48000;
constexpr int kWindow = kRate / 50;  // 20 ms
constexpr double kWindowSeconds = 0.02;
constexpr double kSilentRms = 50.0;   // in 16-bit steps
constexpr double kFirstKeySeconds = 0.45;  // present 30 at 60 frames a second, less a margin

int Fail(const std::string& why) {
  std::fprintf(stderr, "smoke_sound_check: FAIL: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: smoke_sound_check <capture.wav>");
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 44 || std::string(file.begin(), file.begin() + 4) != "RIFF") return Fail("no WAV capture");
  std::vector<int16_t> left;
  for (size_t i = 44; i + 3 < file.size(); i += 4) left.push_back(static_cast<int16_t>(file[i] | (file[i + 1] << 8)));
  const double tones[] = {kDemoBlipHz, kDemoTuneIntroHz, kDemoTuneBodyHz, kDemoTuneTailHz};
  double seconds[4] = {};
  int introRuns = 0;
  bool inIntro = false;
  bool soundBeforeKey = false;
  bool soundAfterKey = false;
  for (size_t w = 0; (w + 1) * kWindow <= left.size(); ++w) {
    const int16_t* s = left.data() + w * kWindow;
    double energy = 0;
    int crossings = 0;
    for (int i = 0; i < kWindow; ++i) {
      energy += static_cast<double>(s[i]) * s[i];
      if (i > 0 && (s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    }
    const bool sounds = std::sqrt(energy / kWindow) > kSilentRms;
    const double at = static_cast<double>(w) * kWindowSeconds;
    if (sounds && at < kFirstKeySeconds) soundBeforeKey = true;
    if (sounds && at >= kFirstKeySeconds) soundAfterKey = true;
    int tone = -1;
    const double hz = crossings / 2.0 / kWindowSeconds;
    for (int t = 0; t < 4 && sounds; ++t) {
      if (std::fabs(hz - tones[t]) < tones[t] * 0.12) tone = t;
    }
    if (tone >= 0) seconds[tone] += kWindowSeconds;
    if (tone == 1 && !inIntro) ++introRuns;
    if (tone >= 0) inIntro = tone == 1;
  }
  std::printf("capture %.2f s: blip %.2f s, intro %.2f s in %d stretch(es), body %.2f s, tail %.2f s\n",
              static_cast<double>(left.size()) / kRate, seconds[0], seconds[1], introRuns, seconds[2], seconds[3]);
  if (soundBeforeKey) return Fail("sound before the first key");
  if (!soundAfterKey) return Fail("silence after the keys");
  if (seconds[0] <= 0) return Fail("the blip never sounded");
  if (introRuns != 1 || seconds[1] < 0.3) return Fail("the intro must sound once");
  if (seconds[2] < 1.6) return Fail("the loop body must repeat");
  if (seconds[3] > 0) return Fail("the tail sounded");
  std::printf("smoke_sound_check: ok\n");
  return 0;
}
