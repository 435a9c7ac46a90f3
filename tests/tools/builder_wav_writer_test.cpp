// WavWriter: the exact header, sample and smpl bytes, the 8-bit form, and
// the signal generators' determinism.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "builder/wav_writer.h"

using Bytes = std::vector<uint8_t>;

TEST(builder_wav_writer, SixteenBitStereoHeaderSamplesAndLoop) {
  WavWriter writer(2, 44100, WavSampleFormat::kSigned16);
  writer.SetLoop(WavLoop{1, 2});
  Bytes file = writer.Write({1, -1, 0x1234, -32768});
  Bytes expected = {
      'R', 'I', 'F', 'F', 112, 0, 0, 0, 'W', 'A', 'V', 'E',
      'f', 'm', 't', ' ', 16, 0, 0, 0,
      1, 0,                    // PCM
      2, 0,                    // channels
      0x44, 0xAC, 0, 0,        // 44100 Hz
      0x10, 0xB1, 0x02, 0,     // 176400 bytes a second
      4, 0, 16, 0,             // block align, bits
      'd', 'a', 't', 'a', 8, 0, 0, 0,
      1, 0, 0xFF, 0xFF, 0x34, 0x12, 0x00, 0x80,
      's', 'm', 'p', 'l', 60, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0,  // manufacturer, product
      0x93, 0x58, 0, 0,        // sample period: 22675 ns
      60, 0, 0, 0,             // unity note
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // pitch fraction, SMPTE format and offset
      1, 0, 0, 0, 0, 0, 0, 0,  // one loop, no sampler data
      0, 0, 0, 0, 0, 0, 0, 0,  // cue id, forward loop
      1, 0, 0, 0, 2, 0, 0, 0,  // start, end
      0, 0, 0, 0, 0, 0, 0, 0}; // fraction, play forever
  EXPECT_EQ(file, expected);
}

TEST(builder_wav_writer, EightBitMonoIsUnsignedAndPaddedToEvenLength) {
  Bytes file = WavWriter(1, 8000, WavSampleFormat::kUnsigned8).Write({0, -32768, 32767});
  ASSERT_EQ(file.size(), 44u + 3u + 1u);
  EXPECT_EQ(file[4], 40);               // RIFF size counts the pad byte
  EXPECT_EQ(file[32], 1);               // block align
  EXPECT_EQ(file[34], 8);               // bits
  EXPECT_EQ(file[40], 3);               // data size does not
  EXPECT_THAT(Bytes(file.begin() + 44, file.end()), testing::ElementsAre(128, 0, 255, 0));
}

TEST(builder_wav_writer, GeneratorsAreDeterministic) {
  EXPECT_EQ(MakeSilence(3, 2), std::vector<int16_t>(6, 0));

  std::vector<int16_t> noise = MakeNoise(1000, 2, 1000, 42);
  EXPECT_EQ(noise, MakeNoise(1000, 2, 1000, 42));
  EXPECT_NE(noise, MakeNoise(1000, 2, 1000, 43));
  EXPECT_TRUE(std::all_of(noise.begin(), noise.end(), [](int16_t v) { return std::abs(v) <= 1000; }));
  EXPECT_LT(*std::min_element(noise.begin(), noise.end()), -900);
  EXPECT_GT(*std::max_element(noise.begin(), noise.end()), 900);

  // 1000 Hz at 8000 Hz: four frames high, four low.
  std::vector<int16_t> square = MakeSquareWave(9, 1, 8000, 1000, 500);
  EXPECT_EQ(square, (std::vector<int16_t>{500, 500, 500, 500, -500, -500, -500, -500, 500}));

  std::vector<int16_t> sine = MakeSineWave(8, 2, 8000, 1000, 10000);
  ASSERT_EQ(sine.size(), 16u);
  EXPECT_EQ(sine[0], 0);
  EXPECT_EQ(sine[4], 10000);   // quarter period, left
  EXPECT_EQ(sine[5], 10000);   // same in the right channel
  EXPECT_EQ(sine[12], -10000); // three quarters
}
