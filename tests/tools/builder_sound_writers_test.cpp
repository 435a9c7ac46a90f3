// The builder's sound writers: the extensible WAV form, chunks before fmt
// and a data size that claims too much, byte for byte; a minimal SMF byte
// for byte; Ogg Vorbis and Opus files that repeat their bytes, carry their
// comments and decode to what was written; the loop tag placed at a chosen
// byte; every WAV form and SMF through our readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "builder/ogg_sound_writer.h"
#include "builder/smf_writer.h"
#include "builder/wav_writer.h"
#include "kit/audio/smf_reader.h"
#include "kit/audio/sound_data.h"
#include "kit/audio/wav_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(tools_builder_sound_writers, ExtensibleFloatWithAnEarlyOddChunkAndAClaimedSize) {
  WavWriter writer(1, 8000, WavSampleFormat::kFloat32);
  writer.SetExtensible(true);
  writer.AddChunkBeforeFmt("abcd", {7});
  writer.SetClaimedDataBytes(1000);
  const Bytes file = writer.Write({16384});
  const Bytes expected = {
      'R', 'I', 'F', 'F', 74, 0, 0, 0, 'W', 'A', 'V', 'E',
      'a', 'b', 'c', 'd', 1, 0, 0, 0, 7, 0,  // an odd chunk and its pad byte
      'f', 'm', 't', ' ', 40, 0, 0, 0,
      0xFE, 0xFF,                 // WAVE_FORMAT_EXTENSIBLE
      1, 0,                       // mono
      0x40, 0x1F, 0, 0,           // 8000 Hz
      0x00, 0x7D, 0, 0,           // 32000 bytes a second
      4, 0, 32, 0,                // block align, bits
      22, 0, 32, 0,               // extension size, valid bits
      4, 0, 0, 0,                 // channel mask: front centre
      3, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71,  // the float sub-format
      'd', 'a', 't', 'a', 0xE8, 0x03, 0, 0,  // claims 1000 bytes
      0, 0, 0, 0x3F};             // 0.5
  EXPECT_EQ(file, expected);
  WavInfo info;
  std::string reason;
  ASSERT_TRUE(ReadWavInfo(file.data(), file.size(), &info, &reason)) << reason;
  EXPECT_EQ(info.frames, 1);
  float sample = 0;
  ConvertWavFrames(info, file.data(), 0, 1, &sample);
  EXPECT_EQ(sample, 0.5f);
}

TEST(tools_builder_sound_writers, MinimalSmfByteForByte) {
  SmfWriter writer(0, 96);
  writer.SetRunningStatus(true);
  writer.Note(0, 0, 96, 0, 60, 100);
  writer.Note(0, 96, 96, 0, 62, 100);
  const Bytes expected = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
      'M', 'T', 'r', 'k', 0, 0, 0, 20,
      0, 0x90, 60, 100,    // note on
      96, 0x80, 60, 0,     // note off
      0, 0x90, 62, 100,    // a note on after an off: its status again
      96, 0x80, 62, 0,
      0, 0xFF, 0x2F, 0};   // end of track
  EXPECT_EQ(writer.Write(), expected);
  // Running status: repeated statuses are left out.
  SmfWriter chord(0, 96);
  chord.SetRunningStatus(true);
  chord.Note(0, 0, 96, 0, 60, 100);
  chord.Note(0, 0, 96, 0, 64, 100);
  const Bytes file = chord.Write();
  const Bytes track(file.begin() + 22, file.end());
  EXPECT_EQ(track, (Bytes{0, 0x90, 60, 100, 0, 64, 100, 96, 0x80, 60, 0, 0, 64, 0, 0, 0xFF, 0x2F, 0}));
  SmfInfo info;
  std::string reason;
  ASSERT_TRUE(ReadSmf(file.data(), file.size(), &info, &reason)) << reason;
  EXPECT_EQ(info.totalTicks, 96);
  EXPECT_EQ(info.lengthMs, 500);
}

TEST(tools_builder_sound_writers, OggFilesRepeatCarryCommentsAndDecode) {
  const std::vector<int16_t> tone = MakeSineWave(4800, 2, 48000, 1000.0, 16000);
  const std::vector<std::string> tags = {"TITLE=tone", "LOOPSTART=100", "LOOPLENGTH=200"};
  for (bool opus : {false, true}) {
    SCOPED_TRACE(opus ? "Opus" : "Vorbis");
    const Bytes a = opus ? WriteOggOpus(tone, 2, 48000, tags) : WriteOggVorbis(tone, 2, 48000, tags);
    const Bytes b = opus ? WriteOggOpus(tone, 2, 48000, tags) : WriteOggVorbis(tone, 2, 48000, tags);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);  // the fixed serial number: the same bytes
    const std::string_view text(reinterpret_cast<const char*>(a.data()), a.size());
    EXPECT_NE(text.find("TITLE=tone"), std::string_view::npos);
    std::string reason;
    auto data = KitMakeSoundData(a.data(), a.size(), true, true, &reason);
    ASSERT_TRUE(data) << reason;
    EXPECT_EQ(data->frames, 4800);
    EXPECT_EQ(data->fileLoopStart, 100);
    EXPECT_EQ(data->fileLoopEnd, 300);
    float peak = 0;
    for (float s : data->pcm) peak = std::max(peak, s);
    EXPECT_NEAR(peak, 0.49f, 0.05f);
  }
}

TEST(tools_builder_sound_writers, TheLoopTagStandsAtTheChosenByte) {
  const std::vector<int16_t> tone = MakeSineWave(4410, 1, 44100, 440.0, 8000);
  for (size_t at : {999u, 1000u}) {
    const Bytes file = WriteOggVorbisWithLoopTagAt(tone, 1, 44100, 1234, 2000, at);
    ASSERT_GT(file.size(), at + 10);
    EXPECT_EQ(std::string(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 14),
              "LOOPSTART=1234");
  }
}

TEST(tools_builder_sound_writers, EveryWavFormReadsBack) {
  const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 256};
  for (WavSampleFormat format : {WavSampleFormat::kSigned16, WavSampleFormat::kSigned24, WavSampleFormat::kSigned32,
                                 WavSampleFormat::kFloat32}) {
    for (bool extensible : {false, true}) {
      WavWriter writer(2, 22050, format);
      writer.SetExtensible(extensible);
      writer.SetLoop(WavLoop{0, 2});
      const Bytes file = writer.Write(samples);
      WavInfo info;
      std::string reason;
      ASSERT_TRUE(ReadWavInfo(file.data(), file.size(), &info, &reason)) << reason;
      EXPECT_EQ(info.frames, 3);
      EXPECT_EQ(info.loopEnd, 3);
      std::vector<float> back(samples.size());
      ConvertWavFrames(info, file.data(), 0, 3, back.data());
      for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(back[i], samples[i] / 32768.0f) << i;
    }
  }
}

}  // namespace
