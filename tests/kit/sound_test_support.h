// Helpers of the sound tests: a headless kit whose mix is captured, WAV
// images made by the builder, and measurements of captured frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "builder/wav_writer.h"
#include "headless_fixture.h"
#include "kit/audio/kit_sound.h"
#include "kit/audio/sound_data.h"

class SoundKitTest : public HeadlessKitTest {
 protected:
  void SetUp() override {
    HeadlessKitTest::SetUp();
    Open();
    KitSetSoundLoadFlag(0);
    KitSetSoundLoadType(0);
    KitHeadlessStartAudioCapture();
  }
  void TearDown() override {
    KitHeadlessStopAudioCapture();
    HeadlessKitTest::TearDown();
  }

  // The clock moves on by whole milliseconds (48 frames each).
  static void Advance(int ms) { KitHeadlessAdvanceClock(int64_t{ms} * 1000); }

  // Renders ms milliseconds and returns them (interleaved stereo).
  static std::vector<float> Render(int ms) {
    KitHeadlessTakeAudioCapture();
    Advance(ms);
    return KitHeadlessTakeAudioCapture();
  }

  static int LoadWav(const std::vector<int16_t>& samples, int channels, int rate, int voices = 3,
                     WavSampleFormat format = WavSampleFormat::kSigned16) {
    std::vector<uint8_t> file = WavWriter(channels, rate, format).Write(samples);
    return KitLoadSoundFromMemory(file.data(), file.size(), voices, -1);
  }

  // A mono sound of `frames` frames at one level (int16 value).
  static int LoadLevel(int16_t level, int frames, int rate = 48000, int voices = 3) {
    return LoadWav(std::vector<int16_t>(static_cast<size_t>(frames), level), 1, rate, voices);
  }
};

// Every frame of a sound's data, read through a cursor from its start
// (interleaved stereo; empty when no cursor opens).
inline std::vector<float> ReadAll(const std::shared_ptr<const KitSoundData>& data) {
  std::vector<float> out;
  std::unique_ptr<KitSourceCursor> cursor = KitOpenSoundCursor(data);
  if (!cursor) return out;
  float block[KitSourceCursor::kMaxReadFrames * 2];
  for (int got; (got = cursor->ReadStereo(block, KitSourceCursor::kMaxReadFrames)) > 0;) {
    out.insert(out.end(), block, block + 2 * got);
  }
  return out;
}

// The left channel of frame i.
inline float Left(const std::vector<float>& frames, size_t i) { return frames[2 * i]; }

inline float MaxAbs(const std::vector<float>& frames, size_t from = 0) {
  float m = 0.0f;
  for (size_t i = 2 * from; i < frames.size(); ++i) m = std::max(m, std::fabs(frames[i]));
  return m;
}
