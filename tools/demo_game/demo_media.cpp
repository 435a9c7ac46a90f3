/*
 * Writes the demo game's sound, music and movie files into a folder, and lists which of them the
 * sound showcase rows play. Tones, a swelling hum and a two-track MIDI song are synthesized here
 * and encoded through the builder writers for WAV, Ogg Vorbis, Ogg Opus, SMF and MP4. Files are
 * saved at paths relative to the game folder, and the showcase rows take the same paths with the
 * data folder prefix removed.
 */
#include "demo_media.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string_view>
#include <vector>

#include "builder/demo_music.h"
#include "builder/movie_writer.h"
#include "builder/ogg_sound_writer.h"
#include "builder/smf_writer.h"
#include "builder/wav_writer.h"
#include "sound_showcase.h"

namespace {

constexpr int16_t kToneLevel = 12000;
// The wind: two seconds of a low hum that swells and falls, so the loop
// joins without a click; the blop a lower, shorter blip.
constexpr int kWindRate = 48000;
constexpr int kWindSeconds = 2;
constexpr double kWindHz = 110.0;
constexpr double kBlopHz = 700.0;
constexpr int kBlopMs = 80;
// The row volumes: the title and town tune is mastered to its level and
// plays at full row volume; the wind stays quiet under it.
constexpr int32_t kDemoTownTuneVolume = 100;
constexpr int32_t kDemoWindVolume = 40;
// The data folder's part of a path relative to the game folder.
constexpr std::string_view kDataFolderPrefix = "Data/";

// Creating the parent folders may fail without stopping the call; a failed open or write leaves
// the stream in a failed state, which is what sets the error message.
bool Save(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

std::vector<int16_t> Tone(int frames, int rate, double hz) { return MakeSineWave(frames, 1, rate, hz, kToneLevel); }

// A short tone that fades in and out over 5 ms, so it starts and ends
// without a click.
std::vector<int16_t> Blip(int frames, int rate, double hz) {
  std::vector<int16_t> tone = Tone(frames, rate, hz);
  // rate / 200 is 5 ms: 240 samples at 48000 Hz.
  const size_t fade = static_cast<size_t>(rate / 200);
  for (size_t i = 0; i < tone.size(); ++i) {
    // The distance to the nearer end, so the first and last samples are scaled to zero and the
    // gain rises linearly over the fade at both ends.
    const size_t edge = std::min(i, tone.size() - 1 - i);
    if (edge < fade) tone[i] = static_cast<int16_t>(tone[i] * static_cast<double>(edge) / static_cast<double>(fade));
  }
  return tone;
}

// A short melody over two channels, looping from its second bar (control
// change 111).
std::vector<uint8_t> DemoSong() {
  constexpr int kDivision = 480;
  SmfWriter writer(1, kDivision);
  writer.Tempo(0, 0, 500000);
  const int lead = writer.AddTrack();
  writer.Program(lead, 0, 0, 73);  // flute
  const int keys[] = {72, 74, 76, 77, 79, 77, 76, 74, 72, 76, 79, 84, 79, 76, 74, 72};
  // Sixteen notes of half a beat (240 ticks) each on channel 0, ending at tick 3840.
  for (int i = 0; i < 16; ++i) writer.Note(lead, static_cast<uint32_t>(i) * kDivision / 2, kDivision / 2, 0, keys[i], 100);
  // At tick 4 * 480 / 2 = 960, the start of the fifth note.
  writer.Control(lead, 4 * kDivision / 2, 0, 111, 0);
  const int bass = writer.AddTrack();
  writer.Program(bass, 0, 1, 32);
  // Four notes of two beats (960 ticks) on channel 1, alternating keys 48 and 55, so the bass ends
  // at tick 3840 with the lead.
  for (int i = 0; i < 4; ++i) writer.Note(bass, static_cast<uint32_t>(i) * 2 * kDivision, 2 * kDivision, 1, 48 + (i % 2) * 7, 90);
  return writer.Write();
}

std::vector<int16_t> Wind() {
  std::vector<int16_t> wind = MakeSineWave(kWindRate * kWindSeconds, 1, kWindRate, kWindHz, kToneLevel);
  for (size_t i = 0; i < wind.size(); ++i) {
    // A raised cosine: 0 at the first sample, 1 at the middle (sample 48000 of 96000) and back
    // near 0 at the last, so the loop joins at near silence. 110 Hz over 2 s is 220 whole cycles.
    const double swell = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(wind.size()));
    wind[i] = static_cast<int16_t>(wind[i] * swell);
  }
  return wind;
}

// Drops the first five characters, which assumes the path begins with "Data/": "Data/Sound/x.ogg"
// becomes "Sound/x.ogg".
std::string InDataFolder(std::string_view path) { return std::string(path.substr(kDataFolderPrefix.size())); }

}  // namespace

std::array<std::vector<SoundRowEntry>, 3> DemoSoundRows() {
  // Three rows: the town tune and the MIDI song, the wind, and the two blips. Only the town tune
  // (100) and the wind (40) set a volume.
  return {{{{InDataFolder(kDemoTownTunePath), kDemoTownTuneVolume}, {InDataFolder(kDemoMidiPath)}},
           {{InDataFolder(kDemoWindPath), kDemoWindVolume}},
           {{InDataFolder(kDemoBlipPath)}, {InDataFolder(kDemoBlopPath)}}}};
}

bool WriteDemoMedia(const std::string& folder, std::string* error) {
  const std::filesystem::path root(folder);
  // The tune is an intro tone, a body tone and a tail tone played in sequence; each part keeps its
  // own frame count.
  std::vector<int16_t> tune = Tone(kDemoTuneIntroFrames, kDemoTuneRate, kDemoTuneIntroHz);
  for (const auto& [frames, hz] : {std::pair{kDemoTuneBodyFrames, kDemoTuneBodyHz}, std::pair{kDemoTuneTailFrames, kDemoTuneTailHz}}) {
    const std::vector<int16_t> part = Tone(frames, kDemoTuneRate, hz);
    tune.insert(tune.end(), part.begin(), part.end());
  }
  // The loop tags mark the body: it starts after the intro frames and lasts the body's frame
  // count, given in frames at the tune's rate.
  const std::vector<std::string> loop = {"LOOPSTART=" + std::to_string(kDemoTuneIntroFrames),
                                         "LOOPLENGTH=" + std::to_string(kDemoTuneBodyFrames)};
  const DemoTune town = MakeDemoTownTune();
  const std::vector<std::string> townLoop = {"LOOPSTART=" + std::to_string(town.introFrames),
                                             "LOOPLENGTH=" + std::to_string(town.bodyFrames)};
  // The saves run in order and stop at the first failure, which leaves Save's message in error and
  // returns false; later files are then not written.
  if (!Save(root / kDemoBlipPath,
            WavWriter(1, 48000, WavSampleFormat::kSigned16).Write(Blip(48000 * kDemoBlipMs / 1000, 48000, kDemoBlipHz)),
            error) ||
      !Save(root / kDemoTunePath, WriteOggVorbis(tune, 1, kDemoTuneRate, loop), error) ||
      !Save(root / kDemoTownTunePath, WriteOggVorbis(town.samples, 1, kDemoTownTuneRate, townLoop), error) ||
      !Save(root / kDemoMidiPath, DemoSong(), error) ||
      !Save(root / kDemoWindPath, WriteOggOpus(Wind(), 1, kWindRate, {}), error) ||
      !Save(root / kDemoBlopPath,
            WavWriter(1, 48000, WavSampleFormat::kSigned16).Write(Blip(48000 * kBlopMs / 1000, 48000, kBlopHz)),
            error)) {
    return false;
  }
  MovieOptions movie;
  movie.kind = MovieKind::kMp4;
  movie.frames = 50;  // two seconds
  std::error_code ec;
  // The folders are created here because WriteMovie is given only the path as a string.
  std::filesystem::create_directories((root / kDemoMoviePath).parent_path(), ec);
  return WriteMovie((root / kDemoMoviePath).string(), movie, error);
}
