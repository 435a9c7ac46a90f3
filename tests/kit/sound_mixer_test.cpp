// The mixer: bit-exact loops, resampled loops without a jump, voices and
// their overlap, restarts and positions, duplicates, deletion, the gain
// curves, the clamped sum and degenerate loop points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound_test_support.h"

namespace {

class kit_sound_mixer : public SoundKitTest {};

// After the start ramp.
constexpr int kRamp = 240;

// Half a step of 16-bit output: samples closer than this are the same sample
// once the mix is written out, and a mix quieter than this is silence.
constexpr float kHalfStep = 0.5f / 32768.0f;

TEST_F(kit_sound_mixer, ALoopedRampRendersBitExactWithTheWrapAtItsLoopPoints) {
  std::vector<int16_t> ramp;
  for (int i = 0; i < 2000; ++i) ramp.push_back(static_cast<int16_t>(i * 16 - 16000));
  const int h = LoadWav(ramp, 1, 48000);
  ASSERT_GT(h, 0);
  KitSetLoopStartSamples(500, h);
  KitSetLoopEndSamples(1500, h);
  KitHeadlessTakeAudioCapture();
  ASSERT_EQ(KitPlaySoundHandle(h, 3, 1), 0);
  const std::vector<float> out = Render(100);  // 4800 frames: several wraps
  ASSERT_EQ(out.size(), 4800u * 2);
  for (size_t i = kRamp; i < 4800; ++i) {
    const size_t source = i < 1500 ? i : 500 + (i - 1500) % 1000;
    const float expected = ramp[source] / 32768.0f;
    ASSERT_NEAR(out[2 * i], expected, kHalfStep) << i;
    ASSERT_NEAR(out[2 * i + 1], expected, kHalfStep) << i;  // mono feeds both channels
  }
}

TEST_F(kit_sound_mixer, AResampledLoopWrapsWithoutAJumpAndThePositionRunsFaster) {
  // 441 Hz at 44.1 kHz: 100 frames a period; the loop holds 40 periods.
  const int h = LoadWav(MakeSineWave(44100, 1, 44100, 441.0, 16000), 1, 44100);
  KitSetLoopStartSamples(1000, h);
  KitSetLoopEndSamples(5000, h);
  KitSetSoundFrequency(66150, h);
  KitPlaySoundHandle(h, 3, 1);
  const std::vector<float> out = Render(500);  // many wraps
  // 661.5 Hz at 48 kHz moves at most 2 pi 661.5 / 48000 of the amplitude a frame.
  const float amplitude = 16000.0f / 32768.0f;
  const float bound = amplitude * 2.0f * 3.1415927f * 661.5f / 48000.0f * 1.15f;
  float worst = 0.0f;
  for (size_t i = kRamp + 64; i + 1 < out.size() / 2; ++i) worst = std::max(worst, std::fabs(Left(out, i + 1) - Left(out, i)));
  EXPECT_LT(worst, bound);
  EXPECT_GT(MaxAbs(out, 1000), amplitude * 0.9f);

  const int once = LoadWav(MakeSineWave(3 * 44100, 1, 44100, 441.0, 16000), 1, 44100);
  KitSetSoundFrequency(66150, once);
  KitPlaySoundHandle(once, 1, 1);
  Advance(1000);
  EXPECT_NEAR(static_cast<double>(KitGetSoundPositionMs(once)), 1500.0, 20.0);
  KitSetSoundFrequency(-1, once);  // back to its own rate
  Advance(1000);
  EXPECT_NEAR(static_cast<double>(KitGetSoundPositionMs(once)), 2500.0, 20.0);
}

TEST_F(kit_sound_mixer, ThreeVoicesOverlapAndAFourthPlayRestartsTheOldest) {
  const int h = LoadLevel(3277, 48000);  // 0.1 for one second
  KitPlaySoundHandle(h, 1, 1);
  Advance(10);
  KitPlaySoundHandle(h, 1, 1);
  Advance(10);
  KitPlaySoundHandle(h, 1, 1);
  std::vector<float> out = Render(10);
  EXPECT_NEAR(Left(out, out.size() / 2 - 1), 0.3f, 1e-3f);
  KitPlaySoundHandle(h, 1, 1);  // all busy: the oldest starts again
  out = Render(10);
  EXPECT_NEAR(Left(out, out.size() / 2 - 1), 0.3f, 1e-3f);
  EXPECT_EQ(KitIsSoundPlaying(h), 1);

  // A loop restarts on one voice and stops the others: it never doubles.
  KitPlaySoundHandle(h, 3, 1);
  KitPlaySoundHandle(h, 3, 1);
  out = Render(20);
  EXPECT_NEAR(Left(out, out.size() / 2 - 1), 0.1f, 1e-3f);
}

TEST_F(kit_sound_mixer, StopKeepsThePositionAndRestartZeroResumesThere) {
  std::vector<int16_t> ramp;
  for (int i = 0; i < 48000; ++i) ramp.push_back(static_cast<int16_t>(i % 30000));
  const int h = LoadWav(ramp, 1, 48000);
  EXPECT_EQ(KitIsSoundPlaying(h), 0);
  KitPlaySoundHandle(h, 1, 1);
  EXPECT_EQ(KitIsSoundPlaying(h), 1);
  Advance(100);
  KitStopSoundHandle(h, 0);
  EXPECT_EQ(KitIsSoundPlaying(h), 0);
  EXPECT_EQ(KitGetSoundPositionMs(h), 100);
  KitHeadlessTakeAudioCapture();
  KitPlaySoundHandle(h, 1, 0);
  const std::vector<float> out = Render(20);
  EXPECT_NEAR(Left(out, kRamp), ramp[4800 + kRamp] / 32768.0f, kHalfStep);

  KitSetSoundPositionMs(500, h);
  KitStopSoundHandle(h, 0);
  KitPlaySoundHandle(h, 1, 1);  // restart 1: from sample 0
  Advance(10);
  EXPECT_EQ(KitGetSoundPositionMs(h), 10);
  Advance(1000);  // played to its end
  EXPECT_EQ(KitIsSoundPlaying(h), 0);

  for (int bad : {0, -1, h + 50}) {
    EXPECT_EQ(KitIsSoundPlaying(bad), -1);
    EXPECT_EQ(KitPlaySoundHandle(bad, 1, 1), -1);
    KitSetSoundVolume(10, bad);
    KitStopSoundHandle(bad, 0);
  }
  KitDeleteHandle(h);
  EXPECT_EQ(KitIsSoundPlaying(h), -1);  // deleted handles are unknown
}

TEST_F(kit_sound_mixer, DuplicatesOutliveTheirOriginalAndDeleteAllEndsEverything) {
  const int h = LoadLevel(3277, 48000);
  KitSetSoundVolume(128, h);
  const int copy = KitDuplicateSound(h, 1);
  ASSERT_GT(copy, 0);
  EXPECT_NE(copy, h);
  EXPECT_EQ(KitDuplicateSound(0, 1), -1);
  EXPECT_EQ(KitDuplicateSound(h + 99, 1), -1);
  KitPlaySoundHandle(copy, 1, 1);
  KitDeleteHandle(h);
  std::vector<float> out = Render(20);
  // The duplicate keeps the original's volume: 0.1 x (128 / 255)^2.
  EXPECT_NEAR(Left(out, out.size() / 2 - 1), 0.1f * (128.0f / 255) * (128.0f / 255), 1e-4f);
  EXPECT_EQ(KitIsSoundPlaying(copy), 1);

  const int other = LoadLevel(3277, 48000);
  KitPlaySoundHandle(other, 3, 1);
  KitDeleteAllSounds();
  EXPECT_EQ(KitIsSoundPlaying(copy), -1);
  EXPECT_EQ(KitIsSoundPlaying(other), -1);
  out = Render(10);
  EXPECT_LT(MaxAbs(out), kHalfStep);
}

TEST_F(kit_sound_mixer, BothGainCurvesAndTheClampedSum) {
  const int h = LoadLevel(16384, 48000 * 4);  // 0.5
  KitPlaySoundHandle(h, 3, 1);
  struct Case {
    int volume;
    float normal;
    float gentle;
  };
  const Case cases[] = {{0, 0.0f, 0.0f},
                        {64, 0.5f * (64.0f / 255) * (64.0f / 255), 0.5f * 64.0f / 255},
                        {128, 0.5f * (128.0f / 255) * (128.0f / 255), 0.5f * 128.0f / 255},
                        {255, 0.5f, 0.5f},
                        {300, 0.5f, 0.5f},
                        {-5, 0.0f, 0.0f}};
  for (int gentle : {0, 1}) {
    KitSetGentleVolumeCurve(gentle);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.volume);
      KitSetSoundVolume(c.volume, h);
      const std::vector<float> out = Render(10);
      EXPECT_NEAR(Left(out, out.size() / 2 - 1), gentle ? c.gentle : c.normal, 1e-5f);
    }
  }
  KitSetGentleVolumeCurve(0);
  KitSetSoundVolume(255, h);
  const int loud = LoadLevel(26214, 48000);  // 0.8
  KitPlaySoundHandle(loud, 1, 1);
  const std::vector<float> out = Render(10);
  EXPECT_EQ(Left(out, out.size() / 2 - 1), 1.0f);  // 1.3 clamped
}

TEST_F(kit_sound_mixer, DegenerateLoopsAlwaysAdvance) {
  struct Case {
    const char* name;
    int64_t start;
    int64_t end;
  };
  const Case cases[] = {{"start = end", 2000, 2000}, {"start > end", 3000, 1000}, {"end past the sound", 100, 1 << 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int h = LoadLevel(3277, 4800);
    KitSetLoopStartSamples(c.start, h);
    KitSetLoopEndSamples(c.end, h);
    KitPlaySoundHandle(h, 3, 1);
    const std::vector<float> out = Render(1000);
    EXPECT_EQ(KitIsSoundPlaying(h), 1);
    EXPECT_NEAR(Left(out, out.size() / 2 - 1), 0.1f, 1e-3f);
    EXPECT_LT(KitGetSoundPositionMs(h), 100);
    KitDeleteHandle(h);
  }
  // Frequencies of 0 and below -1 are ignored; huge ones are clamped.
  const int h = LoadLevel(3277, 48000);
  KitSetSoundFrequency(0, h);
  KitSetSoundFrequency(-7, h);
  KitPlaySoundHandle(h, 1, 1);
  Advance(100);
  EXPECT_EQ(KitGetSoundPositionMs(h), 100);
  KitSetSoundFrequency(48000 * 100, h);
  Advance(100);
  EXPECT_EQ(KitIsSoundPlaying(h), 0);  // 16x: the second ran out in 62.5 ms
}

TEST_F(kit_sound_mixer, LoopStartOfZeroMsKeepsTheFilesStart) {
  WavWriter writer(1, 48000, WavSampleFormat::kSigned16);
  writer.SetLoop(WavLoop{1000, 1999});
  std::vector<uint8_t> file = writer.Write(std::vector<int16_t>(4800, 3277));
  const int h = KitLoadSoundFromMemory(file.data(), file.size(), 3, -1);
  KitSetLoopStartMs(0, h);
  KitPlaySoundHandle(h, 3, 1);
  Advance(100);  // 4800 frames: 1000 + 3 x 1000 + 800
  EXPECT_NEAR(static_cast<double>(KitGetSoundPositionMs(h)), 1800.0 * 1000 / 48000, 1.0);
  KitSetLoopStartMs(10, h);  // any other value replaces it: 480
  Advance(100);
  const int64_t pos = KitGetSoundPositionMs(h);
  EXPECT_GE(pos, 10);
  EXPECT_LT(pos, 42);
}

TEST_F(kit_sound_mixer, CallsAfterTerminateDoNothing) {
  const int h = LoadLevel(3277, 48000);
  KitPlaySoundHandle(h, 3, 1);
  KitTerminate();
  EXPECT_EQ(KitIsSoundPlaying(h), -1);
  EXPECT_EQ(KitDeleteAllSounds(), 0);
  std::vector<int16_t> samples(100, 1);
  std::vector<uint8_t> file = WavWriter(1, 48000, WavSampleFormat::kSigned16).Write(samples);
  EXPECT_EQ(KitLoadSoundFromMemory(file.data(), file.size(), 3, -1), -1);
}

}  // namespace
