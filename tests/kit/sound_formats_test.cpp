// Sounds in the compressed forms games carry, written by the builder with
// the encoders FFmpeg links: MP3, ADPCM WAV of both common kinds, mu-law and
// A-law WAV and FLAC play at their pitch whether decoded at load or while
// playing, carry their loop tags and WAV loops, seek to the sample for a
// loop, and a file that cannot be decoded leaves one line in the kit log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builder/encoded_sound_writer.h"
#include "builder/ogg_sound_writer.h"
#include "builder/temp_game_folder.h"
#include "kit/audio/kit_audio_format.h"
#include "kit/audio/sound_data.h"
#include "kit/kit_log.h"
#include "builder/wav_writer.h"
#include "sound_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kRate = 44100;
constexpr double kTone = 441.0;  // 100 frames a period at 44.1 kHz

// Upward zero crossings of the left channel per second, between two frames.
double Pitch(const std::vector<float>& frames, size_t from, size_t to, int rate) {
  int crossings = 0;
  size_t first = 0, last = 0;
  for (size_t i = from + 1; i < to && i < frames.size() / 2; ++i) {
    if (frames[2 * (i - 1)] < 0.0f && frames[2 * i] >= 0.0f) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  return static_cast<double>(crossings - 1) * rate / static_cast<double>(last - first);
}

struct FormatCase {
  const char* name;
  EncodedSoundKind kind;
  int channels;
  double tolerance;  // of the decoded samples against the tone, full scale 1
};

const FormatCase kFormats[] = {
    {"MP3", EncodedSoundKind::kMp3, 2, 0.1},
    {"MS ADPCM WAV", EncodedSoundKind::kWavAdpcmMs, 1, 0.05},
    {"IMA ADPCM WAV", EncodedSoundKind::kWavAdpcmIma, 2, 0.05},
    {"mu-law WAV", EncodedSoundKind::kWavMuLaw, 1, 0.01},
    {"A-law WAV", EncodedSoundKind::kWavALaw, 2, 0.01},
    {"FLAC", EncodedSoundKind::kFlac, 2, 0.0},
};

Bytes Encode(const FormatCase& c, int frames, const EncodedSoundOptions& extra = {}) {
  EncodedSoundOptions options = extra;
  options.kind = c.kind;
  std::string error;
  Bytes file = WriteEncodedSound(MakeSineWave(frames, c.channels, kRate, kTone, 16000), c.channels, kRate, options, &error);
  EXPECT_FALSE(file.empty()) << error;
  return file;
}

TEST(kit_sound_formats, EveryFormDecodesAtItsPitchWholeAndStreamed) {
  const int frames = kRate / 2;
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.name);
    const Bytes file = Encode(c, frames);
    std::string reason;
    auto streamed = KitMakeSoundData(file.data(), file.size(), false, true, &reason);
    ASSERT_TRUE(streamed) << reason;
    EXPECT_EQ(streamed->codec, KitSoundCodec::kFfmpeg);
    EXPECT_EQ(streamed->rate, kRate);
    EXPECT_EQ(streamed->channels, c.channels);
    EXPECT_NEAR(static_cast<double>(streamed->frames), frames, 2048.0);
    const std::vector<float> pcm = ReadAll(streamed);
    ASSERT_GT(pcm.size(), static_cast<size_t>(frames));
    EXPECT_NEAR(Pitch(pcm, 2000, pcm.size() / 2 - 2000, kRate), kTone, 1.0);
    // Sample by sample against the tone, past the MP3 decoder's first frames.
    double worst = 0.0;
    for (size_t i = 4000; i + 4000 < pcm.size() / 2; ++i) {
      const double tone = 16000.0 / 32768.0 * std::sin(2 * 3.14159265358979 * kTone * static_cast<double>(i) / kRate);
      worst = std::max(worst, std::fabs(static_cast<double>(pcm[2 * i]) - tone));
      if (c.channels == 1) {
        ASSERT_EQ(pcm[2 * i], pcm[2 * i + 1]);  // mono feeds both at full gain
      }
    }
    EXPECT_LE(worst, c.tolerance + 1e-4);

    // Decoded at load: resampled once to the mix rate, at the same pitch.
    auto whole = KitMakeSoundData(file.data(), file.size(), true, false, &reason);
    ASSERT_TRUE(whole);
    KitResampleForMix(whole.get());
    EXPECT_EQ(whole->codec, KitSoundCodec::kDecoded);
    EXPECT_EQ(whole->rate, kRate);
    EXPECT_EQ(whole->storeRate, kKitMixRate);
    const std::vector<float> mixRate = ReadAll(whole);
    EXPECT_NEAR(Pitch(mixRate, 2000, mixRate.size() / 2 - 2000, kKitMixRate), kTone, 1.0);
    EXPECT_NEAR(static_cast<double>(whole->frames), static_cast<double>(pcm.size() / 2) * kKitMixRate / kRate, 4.0);
  }
}

TEST(kit_sound_formats, LoopTagsAndWavLoopsAreTaken) {
  EncodedSoundOptions tagged;
  tagged.tags = {{"LOOPSTART", "4410"}, {"LOOPLENGTH", "8820"}};
  EncodedSoundOptions wavLoop;
  wavLoop.wavLoop = std::make_pair(uint32_t{1000}, uint32_t{9000});
  struct Case {
    const FormatCase& format;
    const EncodedSoundOptions& options;
    int64_t start;
    int64_t end;
  };
  const Case cases[] = {
      {kFormats[0], tagged, 4410, 13230},
      {kFormats[5], tagged, 4410, 13230},
      {kFormats[1], wavLoop, 1000, 9000},
      {kFormats[2], wavLoop, 1000, 9000},
      {kFormats[3], wavLoop, 1000, 9000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.name);
    const Bytes file = Encode(c.format, kRate, c.options);
    std::string reason;
    auto data = KitMakeSoundData(file.data(), file.size(), false, true, &reason);
    ASSERT_TRUE(data) << reason;
    EXPECT_TRUE(data->hasFileLoop);
    EXPECT_EQ(data->fileLoopStart, c.start);
    EXPECT_EQ(data->fileLoopEnd, c.end);
    // The load flag 1 ignores them.
    auto ignored = KitMakeSoundData(file.data(), file.size(), false, false, &reason);
    ASSERT_TRUE(ignored);
    EXPECT_FALSE(ignored->hasFileLoop);
  }
}

TEST(kit_sound_formats, ASeekLandsOnTheSample) {
  // A ramp of distinct values: a seek lands where the whole decode has them.
  for (const FormatCase& c : {kFormats[1], kFormats[2], kFormats[3], kFormats[5]}) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> ramp;
    for (int i = 0; i < kRate; ++i) {
      for (int ch = 0; ch < c.channels; ++ch) ramp.push_back(static_cast<int16_t>((i * 7) % 20000 - 10000));
    }
    EncodedSoundOptions options;
    options.kind = c.kind;
    const Bytes file = WriteEncodedSound(ramp, c.channels, kRate, options);
    std::string reason;
    auto data = KitMakeSoundData(file.data(), file.size(), false, true, &reason);
    ASSERT_TRUE(data) << reason;
    const std::vector<float> all = ReadAll(data);
    auto cursor = KitOpenSoundCursor(data);
    ASSERT_TRUE(cursor);
    for (int64_t target : {int64_t{30000}, int64_t{777}, int64_t{12345}, int64_t{0}}) {
      ASSERT_TRUE(cursor->Seek(target));
      float block[64 * 2];
      ASSERT_EQ(cursor->ReadStereo(block, 64), 64);
      for (int i = 0; i < 64 * 2; ++i) ASSERT_EQ(block[i], all[static_cast<size_t>(target) * 2 + i]) << target;
    }
  }
}

class kit_sound_formats_handles : public SoundKitTest {};

TEST_F(kit_sound_formats_handles, AStreamedMp3LoopsAtItsTagsAtItsPitch) {
  EncodedSoundOptions options;
  options.kind = EncodedSoundKind::kMp3;
  // A second of the tone; the loop holds its second quarter.
  options.tags = {{"LOOPSTART", "11025"}, {"LOOPLENGTH", "11025"}};
  const Bytes file = WriteEncodedSound(MakeSineWave(kRate, 2, kRate, kTone, 16000), 2, kRate, options);
  KitSetSoundLoadFlag(0);
  KitSetSoundLoadType(2);
  const int h = KitLoadSoundFromMemory(file.data(), file.size(), 3, -1);
  ASSERT_GT(h, 0);
  KitPlaySoundHandle(h, 3, 1);
  const std::vector<float> out = Render(2000);  // past the file's end: looping
  EXPECT_NEAR(Pitch(out, 1000, out.size() / 2, kKitMixRate), kTone, 2.0);
  EXPECT_GT(MaxAbs(out, 90000), 0.4f);
  EXPECT_EQ(KitIsSoundPlaying(h), 1);
  // Inside the loop: between its start and its end (0.25 s to 0.5 s).
  const int64_t at = KitGetSoundPositionMs(h);
  EXPECT_GE(at, 240);
  EXPECT_LE(at, 510);
}

TEST_F(kit_sound_formats_handles, AnUndecodableFileLeavesOneLineInTheKitLog) {
  TempGameFolder folder("vesk-sound-log");
  KitSetLogFilePath(folder.PathOf("vesk-log.txt"));
  KitSetLogEnabled(1);
  NoiseSource noise(11);
  Bytes random(4096);
  for (uint8_t& b : random) b = static_cast<uint8_t>(noise.Next());
  KitSetSoundLoadName("Data/SE/broken.wav");
  EXPECT_EQ(KitLoadSoundFromMemory(random.data(), random.size(), 3, -1), -1);
  // A sound that loads writes nothing.
  const Bytes good = Encode(kFormats[3], 1000);
  KitSetSoundLoadName("Data/SE/good.wav");
  EXPECT_GT(KitLoadSoundFromMemory(good.data(), good.size(), 3, -1), 0);
  KitSetLogEnabled(0);
  KitSetLogFilePath("");
  std::ifstream log(folder.PathOf("vesk-log.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) {
    if (line.find("sound") != std::string::npos) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"Data/SE/broken.wav\" not loaded: "), std::string::npos) << lines[0];
  // FFmpeg's reason follows.
  EXPECT_GT(lines[0].size(), lines[0].find("not loaded: ") + 12) << lines[0];
}

// Loads each file by name with the kit log on; returns the log's sound lines.
std::vector<std::string> LoadLogged(const std::vector<std::pair<std::string, Bytes>>& files, std::vector<int>* handles) {
  TempGameFolder folder("vesk-sound-log");
  KitSetLogFilePath(folder.PathOf("vesk-log.txt"));
  KitSetLogEnabled(1);
  for (const auto& [name, bytes] : files) {
    KitSetSoundLoadName(name);
    handles->push_back(KitLoadSoundFromMemory(bytes.data(), bytes.size(), 3, -1));
  }
  KitSetLogEnabled(0);
  KitSetLogFilePath("");
  std::ifstream log(folder.PathOf("vesk-log.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) {
    if (line.find("sound") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// Where a WAV file's sample bytes start (after the "data" chunk's header).
size_t WavDataStart(const Bytes& file) {
  for (size_t at = 12; at + 8 <= file.size();) {
    const uint32_t size = file[at + 4] | (file[at + 5] << 8) | (file[at + 6] << 16) | (uint32_t{file[at + 7]} << 24);
    if (std::equal(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 4, "data")) return at + 8;
    at += 8 + size + (size & 1);
  }
  return file.size();
}

// Where an MP3 file's first audio frame starts (after its ID3v2 tag).
size_t Mp3FirstFrame(const Bytes& file) {
  const size_t tag = 10 + ((size_t{file[6]} << 21) | (size_t{file[7]} << 14) | (size_t{file[8]} << 7) | file[9]);
  return tag;
}

TEST_F(kit_sound_formats_handles, FilesThatOpenButNeverDecodeFailWithTheirReasonLogged) {
  const Bytes mp3 = Encode(kFormats[0], kRate / 2);
  const Bytes msAdpcm = Encode(kFormats[1], kRate / 2);
  const Bytes imaAdpcm = Encode(kFormats[2], kRate / 2);
  auto cutAt = [](Bytes b, size_t at) {
    b.resize(at);
    return b;
  };
  auto garbleFrom = [](Bytes b, size_t at, uint8_t value) {
    std::fill(b.begin() + static_cast<long>(at), b.end(), value);
    return b;
  };
  // The first frame's header kept, its body and all after it garbled.
  const size_t mp3Body = Mp3FirstFrame(mp3) + 4;
  // A PCM WAV whose data chunk holds no frame.
  const Bytes emptyWav = WavWriter(2, kRate, WavSampleFormat::kSigned16).Write({});
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"Data/BGM/cut.mp3", cutAt(mp3, mp3Body)},
      {"Data/BGM/garbled.mp3", garbleFrom(mp3, mp3Body, 0x00)},
      {"Data/SE/cut-ms.wav", cutAt(msAdpcm, WavDataStart(msAdpcm))},
      {"Data/SE/garbled-ms.wav", garbleFrom(msAdpcm, WavDataStart(msAdpcm), 0xFF)},
      {"Data/SE/cut-ima.wav", cutAt(imaAdpcm, WavDataStart(imaAdpcm))},
      {"Data/SE/garbled-ima.wav", garbleFrom(imaAdpcm, WavDataStart(imaAdpcm), 0xFF)},
      {"Data/SE/empty.wav", emptyWav},
  };
  for (int type : {0, 2}) {  // decoded at load, and streamed
    SCOPED_TRACE(type);
    KitSetSoundLoadType(type);
    std::vector<int> handles;
    const std::vector<std::string> lines = LoadLogged(files, &handles);
    ASSERT_EQ(handles.size(), files.size());
    ASSERT_EQ(lines.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(files[i].first);
      EXPECT_EQ(handles[i], -1);
      const size_t at = lines[i].find("\"" + files[i].first + "\" not loaded: ");
      ASSERT_NE(at, std::string::npos) << lines[i];
      EXPECT_GT(lines[i].size(), at + files[i].first.size() + 16) << lines[i];
    }
  }
}

TEST_F(kit_sound_formats_handles, AnOggVorbisStreamCutShortPlaysWithOneLineInTheKitLog) {
  const Bytes vorbis = WriteOggVorbis(MakeSineWave(kRate * 2, 2, kRate, kTone, 16000), 2, kRate, {});
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"Data/BGM/cut.ogg", Bytes(vorbis.begin(), vorbis.begin() + static_cast<long>(vorbis.size() / 2))},
      {"Data/BGM/whole.ogg", vorbis},
  };
  for (int type : {0, 2}) {  // decoded at load, and streamed
    SCOPED_TRACE(type);
    KitSetSoundLoadType(type);
    std::vector<int> handles;
    const std::vector<std::string> lines = LoadLogged(files, &handles);
    // Both load and play what decodes; the cut one is named once, the
    // whole one not at all.
    ASSERT_EQ(handles.size(), files.size());
    for (int h : handles) EXPECT_GT(h, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"Data/BGM/cut.ogg\" is damaged"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("truncated"), std::string::npos) << lines[0];
  }
}

TEST_F(kit_sound_formats_handles, APlaylistNamingAnotherFileIsNoSound) {
  // A real sound beside the "sound" that names it, in the working folder:
  // FFmpeg would follow the name and play it.
  TempGameFolder folder("vesk-sound-playlist");
  folder.WriteFile("inner.wav", Encode(kFormats[3], kRate));
  const std::string hls = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\ninner.wav\n#EXT-X-ENDLIST\n";
  const std::string concat = "ffconcat version 1.0\nfile 'inner.wav'\n";
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(folder.PathOf(""));
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"Data/BGM/list.m3u8", Bytes(hls.begin(), hls.end())},
      {"Data/BGM/list.ffconcat", Bytes(concat.begin(), concat.end())},
  };
  KitSetSoundLoadType(2);
  std::vector<int> handles;
  const std::vector<std::string> lines = LoadLogged(files, &handles);
  std::filesystem::current_path(was);
  EXPECT_EQ(handles, std::vector<int>({-1, -1}));
  EXPECT_EQ(lines.size(), 2u);
}

TEST(kit_sound_formats_memory, ASoundDecodedAtLoadHoldsNoMoreThanItsFrames) {
  // Twenty seconds of Ogg Vorbis (a few pages) whose last page claims ten
  // minutes: the stated length is no promise, the decoded frames are kept.
  Bytes file = WriteOggVorbis(MakeSineWave(kRate * 20, 2, kRate, kTone, 16000), 2, kRate, {});
  ASSERT_FALSE(file.empty());
  size_t last = 0;
  for (size_t i = 0; i + 4 <= file.size(); ++i) {
    if (std::equal(file.begin() + static_cast<long>(i), file.begin() + static_cast<long>(i) + 4, "OggS")) last = i;
  }
  const uint64_t granule = uint64_t{kRate} * 600;
  for (int b = 0; b < 8; ++b) file[last + 6 + b] = static_cast<uint8_t>(granule >> (8 * b));
  // The page's checksum again (CRC-32, polynomial 0x04C11DB7, unreflected).
  for (int b = 0; b < 4; ++b) file[last + 22 + b] = 0;
  uint32_t crc = 0;
  for (size_t i = last; i < file.size(); ++i) {
    crc ^= uint32_t{file[i]} << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (int b = 0; b < 4; ++b) file[last + 22 + b] = static_cast<uint8_t>(crc >> (8 * b));
  std::string reason;
  auto stated = KitMakeSoundData(file.data(), file.size(), false, false, &reason);
  ASSERT_TRUE(stated) << reason;
  ASSERT_GT(stated->frames, int64_t{kRate} * 500);  // the claim is read
  auto whole = KitMakeSoundData(file.data(), file.size(), true, false, &reason);
  ASSERT_TRUE(whole) << reason;
  ASSERT_EQ(whole->codec, KitSoundCodec::kDecoded);
  EXPECT_LT(whole->frames, int64_t{kRate} * 21);
  EXPECT_EQ(whole->pcm.capacity(), whole->pcm.size());
}

// FFmpeg's libraries are in the process only once a sound needs them: WAV
// PCM, Ogg Vorbis and Ogg Opus, decoded at load and while playing, leave
// them out, and the first MP3 brings them in. Run in a fresh process, so
// no earlier test has loaded them.
bool FfmpegMapped() {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find("/libavcodec.so") != std::string::npos;
}

// 0 when our own formats played without the libraries and the MP3 after
// them brought them in.
int PlayOwnFormatsThenMp3() {
  const std::vector<int16_t> tone = MakeSineWave(kRate / 10, 2, kRate, kTone, 8000);
  const Bytes files[] = {WavWriter(2, kRate, WavSampleFormat::kSigned16).Write(tone),
                         WriteOggVorbis(tone, 2, kRate, {"LOOPSTART=100"}), WriteOggOpus(tone, 2, 48000, {})};
  int played = 0;
  for (const Bytes& file : files) {
    for (const bool whole : {true, false}) {
      std::string reason;
      auto data = KitMakeSoundData(file.data(), file.size(), whole, true, &reason);
      if (data && !ReadAll(data).empty()) ++played;
    }
  }
  if (played != 6 || FfmpegMapped()) return 1;
  const Bytes mp3 = WriteEncodedSound(tone, 2, kRate, EncodedSoundOptions{}, nullptr);
  std::string reason;
  auto data = KitMakeSoundData(mp3.data(), mp3.size(), true, true, &reason);
  return data && FfmpegMapped() ? 0 : 2;
}

TEST(kit_sound_formats, OwnFormatsNeverLoadFfmpeg) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(PlayOwnFormatsThenMp3()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
