// Sound data from file images: every WAV PCM form with its loop and a cut
// data chunk, Ogg Vorbis and Ogg Opus with their comment loops, load types
// 0 and 2 giving the same samples, and bytes that are no sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/ogg_sound_writer.h"
#include "builder/wav_writer.h"
#include "kit/audio/sound_data.h"
#include "sound_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::shared_ptr<KitSoundData> Make(const Bytes& file, bool decode = true, bool takeLoop = true) {
  std::string reason;
  return KitMakeSoundData(file.data(), file.size(), decode, takeLoop, &reason);
}

struct WavCase {
  const char* name;
  WavSampleFormat format;
  bool extensible;
  int channels;
  int rate;
  float tolerance;  // of the converted samples against value / 32768
};

TEST(kit_sound_decode, EveryWavFormConvertsItsSamples) {
  const WavCase cases[] = {
      {"unsigned 8", WavSampleFormat::kUnsigned8, false, 1, 8000, 1.0f / 128},
      {"signed 16", WavSampleFormat::kSigned16, false, 2, 44100, 0.0f},
      {"signed 24", WavSampleFormat::kSigned24, false, 1, 96000, 0.0f},
      {"signed 32", WavSampleFormat::kSigned32, false, 2, 48000, 0.0f},
      {"float 32", WavSampleFormat::kFloat32, false, 1, 22050, 0.0f},
      {"extensible 16", WavSampleFormat::kSigned16, true, 2, 32000, 0.0f},
      {"extensible float", WavSampleFormat::kFloat32, true, 1, 48000, 0.0f},
  };
  for (const WavCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int frames = 300;
    std::vector<int16_t> samples;
    for (int i = 0; i < frames * c.channels; ++i) samples.push_back(static_cast<int16_t>(i * 97 - 20000));
    WavWriter writer(c.channels, c.rate, c.format);
    writer.SetExtensible(c.extensible);
    auto data = Make(writer.Write(samples));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->frames, frames);
    EXPECT_EQ(data->rate, c.rate);
    EXPECT_EQ(data->channels, c.channels);
    ASSERT_EQ(data->pcm.size(), static_cast<size_t>(frames) * 2);
    for (int f = 0; f < frames; ++f) {
      for (int ch = 0; ch < 2; ++ch) {
        const int source = f * c.channels + (c.channels == 2 ? ch : 0);
        EXPECT_NEAR(data->pcm[2 * static_cast<size_t>(f) + static_cast<size_t>(ch)],
                    samples[static_cast<size_t>(source)] / 32768.0f, c.tolerance + 1e-7f);
      }
    }
  }
}

TEST(kit_sound_decode, WavChunksLoopsAndACutDataChunk) {
  std::vector<int16_t> samples(1000, 1000);
  {
    // Chunks before fmt (one of odd size) are skipped; the smpl loop's end
    // is its last frame played, so the end is one past it.
    WavWriter writer(1, 44100, WavSampleFormat::kSigned16);
    writer.AddChunkBeforeFmt("LIST", {1, 2, 3});
    writer.AddChunkBeforeFmt("junk", {0, 0, 0, 0});
    writer.SetLoop(WavLoop{100, 899});
    const Bytes file = writer.Write(samples);
    auto data = Make(file);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->frames, 1000);
    EXPECT_TRUE(data->hasFileLoop);
    EXPECT_EQ(data->fileLoopStart, 100);
    EXPECT_EQ(data->fileLoopEnd, 900);
    EXPECT_FALSE(Make(file, true, false)->hasFileLoop);  // flag 1 ignores it
  }
  {
    WavWriter writer(2, 48000, WavSampleFormat::kSigned16);
    writer.SetClaimedDataBytes(1000000);
    auto data = Make(writer.Write(samples));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->frames, 500);  // cut to the bytes present
  }
  {
    // A loop count far beyond its chunk reads no record.
    WavWriter writer(1, 44100, WavSampleFormat::kSigned16);
    Bytes file = writer.Write(samples);
    const Bytes smpl = {'s', 'm', 'p', 'l', 36, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        0,   0,   0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 127, 0, 0, 0, 0};
    file.insert(file.end(), smpl.begin(), smpl.end());
    auto data = Make(file);
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->hasFileLoop);
  }
}

TEST(kit_sound_decode, VorbisAndOpusRatesLengthsAndCommentLoops) {
  for (int rate : {44100, 48000}) {
    SCOPED_TRACE(rate);
    const std::vector<int16_t> tone = MakeSineWave(rate / 2, 2, rate, 440.0, 8000);
    const std::vector<std::string> tags = {"LoopStart=1000", "looplength=2000"};
    const Bytes vorbis = WriteOggVorbis(tone, 2, rate, tags);
    auto v = Make(vorbis);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->rate, rate);
    EXPECT_EQ(v->frames, rate / 2);
    EXPECT_TRUE(v->hasFileLoop);
    EXPECT_EQ(v->fileLoopStart, 1000);
    EXPECT_EQ(v->fileLoopEnd, 3000);
    EXPECT_FALSE(Make(vorbis, true, false)->hasFileLoop);

    const Bytes opus = WriteOggOpus(tone, 2, rate, {"LOOPSTART=480", "LOOPLENGTH=960"});
    auto o = Make(opus);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->rate, 48000);  // every Opus file decodes at 48 kHz
    EXPECT_NEAR(static_cast<double>(o->frames), 24000.0, 1.0);
    EXPECT_EQ(o->fileLoopStart, 480);
    EXPECT_EQ(o->fileLoopEnd, 1440);
    EXPECT_FALSE(Make(opus, true, false)->hasFileLoop);

    // Load type 2 keeps the image and decodes while playing: the same samples.
    for (const Bytes* file : {&vorbis, &opus}) {
      auto whole = Make(*file, true);
      auto streamed = Make(*file, false);
      EXPECT_EQ(whole->codec, KitSoundCodec::kDecoded);
      EXPECT_NE(streamed->codec, KitSoundCodec::kDecoded);
      EXPECT_EQ(ReadAll(whole), ReadAll(streamed));
      EXPECT_GT(MaxAbs(ReadAll(streamed)), 0.1f);
    }
  }
}

// A Vorbis file followed by a link whose headers break off is refused. The
// few bytes the library loses of its own on that refusal must not reach
// the leak check that ends the test program, which passes over no part of
// the library (so a missing clean-up of ours would be reported).
TEST(kit_sound_decode, AChainedLinkWithBrokenHeadersIsRefused) {
  const std::vector<int16_t> tone = MakeSineWave(4000, 1, 22050, 440.0, 8000);
  Bytes file = WriteOggVorbis(tone, 1, 22050, {});
  ASSERT_TRUE(Make(file));
  const Bytes broken = WriteBrokenVorbisLinkPage();
  file.insert(file.end(), broken.begin(), broken.end());
  EXPECT_FALSE(Make(file));
  EXPECT_FALSE(Make(file, false));
}

class kit_sound_decode_handles : public SoundKitTest {};

TEST_F(kit_sound_decode_handles, BytesThatAreNoSoundGiveMinusOne) {
  NoiseSource noise(7);
  Bytes random(4096);
  for (uint8_t& b : random) b = static_cast<uint8_t>(noise.Next());
  // A WAV whose format tag no decoder knows.
  Bytes unknownForm = WavWriter(1, 22050, WavSampleFormat::kSigned16).Write(std::vector<int16_t>(100, 5));
  unknownForm[20] = 0x77;
  unknownForm[21] = 0x77;
  Bytes truncatedOgg = WriteOggVorbis(MakeSineWave(4800, 1, 48000, 440.0, 8000), 1, 48000, {});
  truncatedOgg.resize(40);
  // An ID3 tag and nothing after it.
  Bytes tagOnly = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
  const Bytes* cases[] = {&random, &unknownForm, &truncatedOgg, &tagOnly};
  for (const Bytes* bytes : cases) {
    for (int type : {0, 2}) {
      KitSetSoundLoadType(type);
      EXPECT_EQ(KitLoadSoundFromMemory(bytes->data(), bytes->size(), 3, -1), -1);
    }
  }
  EXPECT_EQ(KitLoadSoundFromMemory(nullptr, 0, 3, -1), -1);
  const uint8_t one = 0;
  EXPECT_EQ(KitLoadSoundFromMemory(&one, 0, 3, -1), -1);
}

TEST_F(kit_sound_decode_handles, HandlesReportRateAndLength) {
  const int h = LoadLevel(1000, 22050, 44100);
  ASSERT_GT(h, 0);
  EXPECT_EQ(KitGetSoundFrequency(h), 44100);
  EXPECT_EQ(KitGetSoundLengthMs(h), 500);
  EXPECT_EQ(KitGetSoundFrequency(h + 100), 0);
  EXPECT_EQ(KitGetSoundLengthMs(h + 100), -1);
}

}  // namespace
