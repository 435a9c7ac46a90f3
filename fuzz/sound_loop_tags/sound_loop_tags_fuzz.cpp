// Bytes as a sound file's image for the loop-tag scan, which must make
// entries only for non-zero values of tags whose "L" lies below byte 1000,
// and as a file name for the three name tests.
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "builder/ogg_sound_writer.h"
#include "builder/seed_corpus_writer.h"
#include "builder/wav_writer.h"
#include "fuzz_entry.h"
#include "sound/sound_file_names.h"
#include "sound/sound_loop_tags.h"
#include "sound/sound_manager.h"

namespace {

constexpr int kHandle = 1;

bool TagInWindow(const uint8_t* data, size_t size, std::string_view tag) {
  const size_t window = std::min(size, kLoopTagWindowBytes);
  for (size_t at = 0; at < window; ++at) {
    if (size - at >= tag.size() && std::memcmp(data + at, tag.data(), tag.size()) == 0) return true;
  }
  return false;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SoundManager& m = gSoundManager;
  m.loopStartSamples.clear();
  m.loopEndSamples.clear();
  m.ReadLoopTags(kHandle, data, size);
  if (m.loopStartSamples.count(kHandle) != 0) {
    Check(m.loopStartSamples.at(kHandle) > 0 && TagInWindow(data, size, "LOOPSTART="));
  }
  if (m.loopEndSamples.count(kHandle) != 0) {
    Check(m.loopEndSamples.at(kHandle) > 0 && TagInWindow(data, size, "LOOPLENGTH="));
  }
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  // A MIDI ending at the end of a path lies somewhere in it.
  Check(!IsMidiPath(name) || HasMidiName(name));
  HasImageName(name);
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  const std::vector<int16_t> tone = MakeSineWave(2205, 1, 22050, 440.0, 4000);
  WriteSeedText(dir, "tag_at_0", "LOOPSTART=44100LOOPLENGTH=88200");
  for (size_t at : {size_t{500}, size_t{999}, size_t{1000}}) {
    WriteSeed(dir, "vorbis_tag_at_" + std::to_string(at), WriteOggVorbisWithLoopTagAt(tone, 1, 22050, 300, 1200, at));
  }
  std::vector<uint8_t> digitsToEnd = WriteOggVorbisWithLoopTagAt(tone, 1, 22050, 123456, 1, 600);
  digitsToEnd.resize(600 + 10 + 4);
  WriteSeed(dir, "digits_to_the_end", digitsToEnd);
  std::vector<uint8_t> cut = WriteOggVorbisWithLoopTagAt(tone, 1, 22050, 300, 1200, 600);
  cut.resize(600 + 6);
  WriteSeed(dir, "tag_cut_by_the_end", cut);
  WriteSeed(dir, "two_loop_starts", WriteOggVorbis(tone, 1, 22050, {"LOOPSTART=100", "LOOPSTART=200", "LOOPLENGTH=9"}));
  WriteSeed(dir, "saturating", WriteOggVorbis(tone, 1, 22050, {"LOOPSTART=99999999999999", "LOOPLENGTH=2147483647"}));
  WriteSeedText(dir, "midi_name", "BGM/song.midx");
  WriteSeedText(dir, "image_name", "a.PNG.mid");
}
