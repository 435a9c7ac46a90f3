// Any bytes as a sequence of sound requests on a small game whose System DB
// rows name Vorbis, WAV and MIDI files and a few missing ones, on the
// headless kit: PlaySoundEntry with any kind, row, fade, start and tag,
// PlaySoundByName with names from a table or cut from the input (played on
// as the sound command plays them), master volumes, StopSe, PlaySystemSe,
// the sound settings, and runs of UpdateFades at frame steps 1 to 4 and
// data versions 210 and 211, with time passing between them. After every
// step the three SE queue vectors must have one length. Reports are
// captured, never waited for.
//
// Each operation is one byte, then its arguments: an int is a tag byte (a
// value from a table of edge values, a small number, or four raw bytes to
// follow), a name a tag byte (a name from a table, or a length and raw
// bytes). Past the input's end every byte reads 0.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "builder/ogg_sound_writer.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "builder/smf_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "builder/wav_writer.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "fuzz_byte_reader.h"
#include "fuzz_entry.h"
#include "kit/file/kit_file_path.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "kit/kit_time.h"
#include "presentation/system_state.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "sound/midi_player_binding.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"

namespace {

enum Op : uint8_t {
  kEntry,
  kByName,
  kMasterVolume,
  kStopSe,
  kFades,
  kSystemSe,
  kSettings,
  kOpCount,
};

constexpr int32_t kEdgeValues[] = {0,     1,      -1,       2,         3,         -2,        -3,   4,
                                   5,     7,      10,       20,        30,        40,        50,   65535,
                                   100,   150,    -100,     2500,      3000,      44100,     1000, 9999,
                                   10000, 99999,  INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1};
// A value tag: four raw bytes follow; from kFirstSmall on, the small number
// tag - kFirstSmall; any other, an edge value of the table.
constexpr uint8_t kRawTag = 0xFF;
constexpr uint8_t kFirstSmall = 0xC0;

const char* const kNames[] = {"INITIALIZE",
                              "initialize",
                              "BGM/a.ogg",
                              "BGM/song.mid",
                              "BGM/a.wav",
                              "SE/a.wav",
                              "music.ogg\r\n70\r\n120\r\n5000",
                              "BGM/a.ogg\n-5\n99999999999\n\n7",
                              "BGM/a.ogg\n\n\n\n\n",
                              "gone.ogg",
                              "gone.mid",
                              "a\nBGM/a.ogg",
                              "\n",
                              "",
                              "image.png",
                              "\r\r\r"};
constexpr uint8_t kNameCount = sizeof kNames / sizeof kNames[0];
constexpr size_t kMaxRawName = 64;
constexpr int kMaxFadesPerOp = 8;
constexpr int kMaxFrameStep = 4;
constexpr int kMaxWaitMs = 255;

struct Bytes : FuzzByteReader {
  int32_t Int() { return Value(kEdgeValues, kRawTag, kFirstSmall); }
  // A name of the table, or a length byte and that many raw bytes.
  std::string Name() {
    const uint8_t tag = Byte();
    if (tag < kNameCount) return kNames[tag];
    const size_t length = Byte() % kMaxRawName;
    std::string raw;
    for (size_t i = 0; i < length && More(); ++i) raw += static_cast<char>(Byte());
    return raw;
  }
};

void Check(bool holds) {
  if (!holds) std::abort();
}

void RunOne(Bytes& in) {
  SoundManager& m = gSoundManager;
  switch (in.Byte() % kOpCount) {
    case kEntry: {
      const int32_t kind = in.Int();
      const int32_t row = in.Int();
      const int32_t fade = in.Int();
      const int32_t start = in.Int();
      PlaySoundEntry(m, kind, row, fade, start, in.Int());
      break;
    }
    case kByName: {
      const int32_t kind = in.Int();
      const int32_t fade = in.Int();
      const int32_t loopStart = in.Int();
      const int32_t volume = in.Int();
      const int32_t frequency = in.Int();
      const int32_t start = in.Int();
      const int32_t tag = in.Int();
      const int row = PlaySoundByName(m, kind, fade, loopStart, volume, frequency, start, in.Name());
      if (row != kSoundHandledByName) PlaySoundEntry(m, kind, row, fade, start, tag);
      break;
    }
    case kMasterVolume: gSystemState.soundVolumes[in.Byte() % kSoundKindCount] = in.Int(); break;
    case kStopSe: m.StopSe(in.Int()); break;
    case kFades: {
      gFrameStep = 1 + in.Byte() % kMaxFrameStep;
      gGameInfo.settingValues[kSettingValueDataVersion] = (in.Byte() & 1) != 0 ? 211 : 210;
      const int calls = 1 + in.Byte() % kMaxFadesPerOp;
      const int waitMs = in.Byte() % (kMaxWaitMs + 1);
      for (int i = 0; i < calls; ++i) {
        m.UpdateFades();
        KitWaitMs(waitMs);
        Check(m.seHandles.size() == m.seDelays.size() && m.seDelays.size() == m.seTags.size());
      }
      break;
    }
    case kSystemSe: PlaySystemSe(in.Int()); break;
    case kSettings: {
      const uint8_t flags = in.Byte();
      gSoundMode = flags & 3;
      gMidiEnabled = (flags >> 2) & 1;
      break;
    }
    default: break;
  }
  Check(m.seHandles.size() == m.seDelays.size() && m.seDelays.size() == m.seTags.size());
}

// The game's rows: BGM a Vorbis file with loop tags, a MIDI song, a WAV,
// a missing Vorbis file and a missing song; BGS a Vorbis file and a missing
// one; SE a WAV, a Vorbis file, a missing file and an empty name.
StartupGameOptions GameOptions() {
  StartupGameOptions game;
  game.soundTypeRows = {{{{"BGM/a.ogg", 0, 0, 0},
                          {"BGM/song.mid", 0, 150, 30},
                          {"BGM/a.wav", 50, 200, 100},
                          {"BGM/gone.ogg"},
                          {"BGM/gone.mid"}},
                         {{"BGS/a.ogg", 1, -50, 0}, {"BGS/gone.ogg"}},
                         {{"SE/a.wav", 33, 0, 0}, {"BGM/a.ogg", 0, 150, 0}, {"SE/gone.wav"}, {""}}}};
  return game;
}

void WriteGame(const TempGameFolder& folder) {
  BuildStartupGame(folder, GameOptions(), GameFolderForm::kPlain);
  const std::vector<int16_t> tone = MakeSineWave(2205, 1, 22050, 440.0, 3000);
  const std::vector<uint8_t> vorbis = WriteOggVorbis(tone, 1, 22050, {"LOOPSTART=100", "LOOPLENGTH=1000"});
  const std::vector<uint8_t> wav = WavWriter(1, 22050, WavSampleFormat::kSigned16).Write(tone);
  SmfWriter song(0, 480);
  song.AddTrack();
  song.Note(0, 0, 480, 0, 60, 100);
  for (const char* name : {"Data/BGM/a.ogg", "Data/BGS/a.ogg", "Data/music.ogg"}) folder.WriteFile(name, vorbis);
  for (const char* name : {"Data/BGM/a.wav", "Data/SE/a.wav"}) folder.WriteFile(name, wav);
  folder.WriteFile("Data/BGM/song.mid", song.Write());
}

void ResetState(const Database& pristine) {
  gSoundManager = SoundManager();
  gSystemDb = pristine;
  SetSoundSpareRows();
  for (int32_t& volume : gSystemState.soundVolumes) volume = 100;
  gSystemState.bgmEntry = gSystemState.bgsEntry = -1;
  gSystemState.bgmFileName.clear();
  gSystemState.bgsFileName.clear();
  gRuntimeState.midiPaused = 0;
  gSoundMode = 3;
  gMidiEnabled = 1;
  gFrameStep = 1;
  gGameInfo.settingValues[kSettingValueDataVersion] = 211;
  MidiStop();
}

// Writes inputs op by op for the seed corpus.
class OpWriter {
 public:
  OpWriter& U8(uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  OpWriter& Int(int32_t value) {
    U8(kRawTag);
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    return *this;
  }
  OpWriter& Name(const std::string& name) {
    for (uint8_t i = 0; i < kNameCount; ++i) {
      if (name == kNames[i]) return U8(i);
    }
    U8(0xFF).U8(static_cast<uint8_t>(name.size()));
    for (const char c : name) U8(static_cast<uint8_t>(c));
    return *this;
  }
  OpWriter& Entry(int kind, int row, int fade, int start = 0, int tag = 0) {
    return U8(kEntry).Int(kind).Int(row).Int(fade).Int(start).Int(tag);
  }
  OpWriter& ByName(int kind, const std::string& name, int fade = 0, int volume = 100, int start = 0, int tag = 0) {
    return U8(kByName).Int(kind).Int(fade).Int(0).Int(volume).Int(100).Int(start).Int(tag).Name(name);
  }
  OpWriter& Fades(int calls, int frameStep = 1, bool newer = true, int waitMs = 17) {
    return U8(kFades)
        .U8(static_cast<uint8_t>(frameStep - 1))
        .U8(newer ? 1 : 0)
        .U8(static_cast<uint8_t>(calls - 1))
        .U8(static_cast<uint8_t>(waitMs));
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TempGameFolder folder("vesk-fuzz-sound-requests");
  static ReaderCapture capture;
  static Database pristine;
  static bool ready = false;
  if (!ready) {
    KitHeadlessForce(true);
    KitInitialize();
    WriteGame(folder);
    gExeFolder = folder.Path() + "/";
    gDataFolder = "Data/";
    gPathPrefix = gExeFolder + gDataFolder;
    KitSetCurrentFolder(folder.Path());
    ResetGameInfo();
    LoadAllDatabases(true);
    pristine = gSystemDb;
    // Without a SoundFont the MIDI calls are skipped, as in a game without
    // MIDI.
    LoadMidiPlayerLibrary();
    ResetState(pristine);
    ready = true;
  }
  Bytes in{{data, size}};
  while (in.More()) RunOne(in);
  ResetState(pristine);
  capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  // The cross-fade: row 0 with its loop tags, then the WAV row over it.
  OpWriter crossFade;
  crossFade.Entry(0, 0, 0).Fades(2).Entry(0, 2, 4).Fades(7).Entry(1, 0, 10).Fades(3, 2).Entry(1, -1, 0).Fades(2);
  WriteSeed(dir, "cross_fade", crossFade.Bytes());
  // The MIDI BGM: started, faded to silence by the master volume, brought
  // back, stopped with a fade, and a missing song.
  OpWriter midi;
  midi.Entry(0, 1, 0).Fades(3).U8(kMasterVolume).U8(0).Int(0).Fades(2).U8(kMasterVolume).U8(0).Int(100);
  midi.Entry(0, 0, 0).Entry(0, 1, 0, 2500).Fades(2, 1, false).Entry(0, -1, 20).Fades(8, 3).Entry(0, 4, 0).Fades(2);
  WriteSeed(dir, "midi_fade", midi.Bytes());
  // The SE queue: delays, tags, a delayed stop request, system SEs, a
  // missing tagged SE and a negative delay.
  OpWriter queue;
  queue.Entry(2, 0, 3, 0, 0).Entry(2, 1, 0, 0, 7).Entry(2, -1, 2, 0, 7).Entry(2, 0, 2, 0, 8).Entry(2, 2, 1, 0, 7);
  queue.Entry(2, 0, -5).U8(kSystemSe).Int(0).U8(kSystemSe).Int(3).Fades(6, 1, true, 50).U8(kStopSe).Int(0);
  queue.Entry(2, 1, 0, 0, -1).U8(kStopSe).Int(-1).Fades(3, 4);
  WriteSeed(dir, "se_queue", queue.Bytes());
  // Sounds by file name: the spare rows in turn, the lines of a name, the
  // playing BGM named again and from a position, a MIDI song by name, an
  // SE whose row comes round again, and INITIALIZE.
  OpWriter byName;
  for (int i = 0; i < 11; ++i) byName.ByName(0, "BGM/a.ogg", 0, 100 - i);
  byName.Fades(2).ByName(0, "music.ogg\r\n70\r\n120\r\n5000").Fades(2).ByName(0, "music.ogg", 30, 50).Fades(4);
  byName.ByName(0, "music.ogg", 0, 100, 3000).Fades(2).ByName(0, "BGM/song.mid").Fades(2);
  byName.ByName(0, "BGM/song.mid", 0, 100, 3000).ByName(1, "gone.ogg").ByName(2, "SE/a.wav").Fades(1);
  for (int i = 0; i < 10; ++i) byName.ByName(2, "SE/a.wav");
  byName.ByName(0, "INITIALIZE").Fades(2).ByName(1, "a\nBGM/a.ogg").ByName(9, "BGM/a.ogg");
  WriteSeed(dir, "by_name", byName.Bytes());
  // Values at the ends of the int range everywhere.
  OpWriter extremes;
  extremes.U8(kMasterVolume).U8(0).Int(INT32_MAX).U8(kMasterVolume).U8(2).Int(INT32_MIN);
  extremes.Entry(0, 0, INT32_MAX, INT32_MAX).Fades(2).Entry(0, 2, -1).Entry(1, 0, -2).Fades(3);
  extremes.Entry(2, 0, INT32_MAX, 0, INT32_MIN).ByName(0, "BGM/a.ogg\n-5\n99999999999\n\n7", INT32_MIN, INT32_MAX);
  extremes.U8(kSettings).U8(1).Entry(0, 65535, 0).U8(kSettings).U8(7).Fades(8, 4);
  WriteSeed(dir, "extremes", extremes.Bytes());
}
