// Bytes through the sound loader with load types 0 and 2; a sound that
// loads plays looped for one virtual second with loop points taken from the
// first bytes, its rate changed half-way, then is deleted. The seeds cover
// our own readers (WAV PCM, Ogg Vorbis, Ogg Opus) and the formats decoded
// through FFmpeg (MP3, ADPCM, mu-law and A-law WAV, FLAC), whole, cut short
// and with bytes overwritten.
#include <cstring>

#include "builder/encoded_sound_writer.h"
#include "builder/ogg_sound_writer.h"
#include "builder/seed_corpus_writer.h"
#include "builder/wav_writer.h"
#include "fuzz_entry.h"
#include "kit/audio/kit_sound.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"

namespace {

void StartKit() {
  static bool started = false;
  if (started) return;
  started = true;
  KitHeadlessForce(true);
  KitInitialize();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartKit();
  int64_t loop[2] = {0, 0};
  std::memcpy(loop, data, std::min(size, sizeof loop));
  for (int type : {0, 2}) {
    KitSetSoundLoadFlag(0);
    KitSetSoundLoadType(type);
    const int h = KitLoadSoundFromMemory(data, size, 3, -1);
    if (h <= 0) continue;
    KitGetSoundLengthMs(h);
    KitSetLoopStartSamples(loop[0] & 0xFFFFFF, h);
    KitSetLoopEndSamples(loop[1] & 0xFFFFFF, h);
    KitSetSoundFrequency(static_cast<int>(loop[0] & 0x3FFFF) + 1, h);
    KitPlaySoundHandle(h, 3, 1);
    KitHeadlessAdvanceClock(500000);
    KitSetSoundFrequency(static_cast<int>(loop[1] & 0x3FFFF) + 1, h);
    KitHeadlessAdvanceClock(500000);
    KitGetSoundPositionMs(h);
    KitDeleteHandle(h);
  }
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  const std::vector<int16_t> tone = MakeSineWave(2000, 2, 22050, 440.0, 9000);
  int n = 0;
  for (WavSampleFormat format : {WavSampleFormat::kUnsigned8, WavSampleFormat::kSigned16, WavSampleFormat::kSigned24,
                                 WavSampleFormat::kSigned32, WavSampleFormat::kFloat32}) {
    for (bool loop : {false, true}) {
      WavWriter writer(2, 22050, format);
      writer.SetExtensible(n % 3 == 1);
      if (loop) writer.SetLoop(WavLoop{100, 1500});
      WriteSeed(dir, "wav" + std::to_string(n++), writer.Write(tone));
    }
  }
  const std::vector<std::string> comments = {"LOOPSTART=200", "LOOPLENGTH=1000"};
  WriteSeed(dir, "vorbis", WriteOggVorbis(tone, 2, 22050, comments));
  WriteSeed(dir, "opus", WriteOggOpus(tone, 2, 48000, comments));
  const EncodedSoundKind kinds[] = {EncodedSoundKind::kMp3,      EncodedSoundKind::kWavAdpcmMs,
                                    EncodedSoundKind::kWavAdpcmIma, EncodedSoundKind::kWavMuLaw,
                                    EncodedSoundKind::kWavALaw,  EncodedSoundKind::kFlac};
  NoiseSource noise(5);
  for (EncodedSoundKind kind : kinds) {
    EncodedSoundOptions options;
    options.kind = kind;
    options.tags = {{"LOOPSTART", "200"}, {"LOOPLENGTH", "1000"}};
    options.wavLoop = std::make_pair(uint32_t{100}, uint32_t{1500});
    const std::vector<uint8_t> whole = WriteEncodedSound(tone, 2, 22050, options);
    if (whole.empty()) continue;
    const std::string name = std::string("ffmpeg-") + EncodedSoundExtension(kind) + std::to_string(n++);
    WriteSeed(dir, name, whole);
    // Cut short, and with a stretch of the middle overwritten.
    WriteSeed(dir, name + "-cut", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 3));
    std::vector<uint8_t> damaged = whole;
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64 && i < damaged.size(); ++i) {
      damaged[i] = static_cast<uint8_t>(noise.Next());
    }
    WriteSeed(dir, name + "-damaged", damaged);
  }
}
