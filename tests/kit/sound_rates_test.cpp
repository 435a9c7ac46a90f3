// Changing a playing sound's rate: the rate it has changes nothing, and a
// real change goes on from the sample reached without a click, whether the
// sound was decoded at load (and resampled there to the mix rate) or is
// decoded while it plays.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "builder/ogg_sound_writer.h"
#include "sound_test_support.h"

namespace {

class kit_sound_rates : public SoundKitTest {};

constexpr int kRate = 44100;
constexpr int kFrameMs = 16;  // about one game frame
constexpr int kSameRateFrames = 20;
constexpr int kRampFrames = 40;
constexpr int kRampStep = 50;  // Hz a frame

// The largest step between neighbouring frames of the left channel, past
// the start ramp.
float LargestStep(const std::vector<float>& out) {
  float worst = 0.0f;
  for (size_t i = 1000; i + 1 < out.size() / 2; ++i) worst = std::max(worst, std::fabs(Left(out, i + 1) - Left(out, i)));
  return worst;
}

// Plays the 441 Hz sine looped for every frame; setRates: the rate is set
// every frame, first to the rate it has, then up a ramp.
std::vector<float> PlayTone(const std::vector<uint8_t>& file, int loadType, bool setRates) {
  KitSetSoundLoadFlag(1);
  KitSetSoundLoadType(loadType);
  const int h = KitLoadSoundFromMemory(file.data(), file.size(), 3, -1);
  EXPECT_GT(h, 0);
  KitHeadlessTakeAudioCapture();
  KitPlaySoundHandle(h, 3, 1);
  for (int frame = 0; frame < kSameRateFrames + kRampFrames; ++frame) {
    if (setRates) {
      const int ramp = frame < kSameRateFrames ? 0 : (frame - kSameRateFrames + 1) * kRampStep;
      KitSetSoundFrequency(kRate + ramp, h);
    }
    KitHeadlessAdvanceClock(kFrameMs * 1000);
  }
  std::vector<float> out = KitHeadlessTakeAudioCapture();
  KitDeleteHandle(h);
  return out;
}

TEST_F(kit_sound_rates, SettingTheRateEveryFrameNeverClicks) {
  const std::vector<int16_t> tone = MakeSineWave(kRate * 2, 1, kRate, 441.0, 16000);
  const std::vector<uint8_t> wav = WavWriter(1, kRate, WavSampleFormat::kSigned16).Write(tone);
  const std::vector<uint8_t> vorbis = WriteOggVorbis(tone, 1, kRate, {}, 0.9f);
  struct Case {
    const char* name;
    const std::vector<uint8_t>& file;
    int loadType;
  };
  const Case cases[] = {
      {"WAV decoded at load", wav, 0},
      {"WAV decoded while playing", wav, 2},
      {"Vorbis decoded while playing", vorbis, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> untouched = PlayTone(c.file, c.loadType, false);
    const std::vector<float> changed = PlayTone(c.file, c.loadType, true);
    ASSERT_EQ(untouched.size(), changed.size());
    // The rate it has: nothing changes, to the bit.
    const size_t sameFrames = static_cast<size_t>(kSameRateFrames) * kFrameMs * 48;
    for (size_t i = 0; i < 2 * sameFrames; ++i) ASSERT_EQ(changed[i], untouched[i]) << i / 2;
    // The ramp: no step larger than the plain tone's by half.
    const float plain = LargestStep(untouched);
    EXPECT_GT(plain, 0.025f);
    EXPECT_LE(LargestStep(changed), plain * 1.5f);
    // The ramp was heard: by the last frame the tone runs ahead of the
    // untouched one.
    float apart = 0.0f;
    for (size_t i = changed.size() / 2 - 48 * kFrameMs; i < changed.size() / 2; ++i) {
      apart = std::max(apart, std::fabs(Left(changed, i) - Left(untouched, i)));
    }
    EXPECT_GT(apart, 0.1f);
  }
}

}  // namespace
