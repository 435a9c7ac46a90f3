// Golden traces of playback, fades and sounds by file name: each scenario
// makes its requests and steps its frames, and the kit's call trace of
// every request and every frame (handles as #1, #2, ... in order of first
// appearance, the MIDI player's calls by the kit operations behind them)
// must equal tests/sound/golden/<name>.txt, written by hand. Lines there
// starting with "#" are comments.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "kit/kit_time.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"
#include "support/sound_play_fixture.h"
#include "vesk_test_paths.h"

namespace {

// BGM rows 0-39 (spare rows from 40): 0 and 1 two Vorbis files, 1 with
// loop tags, 2 a MIDI song at tempo 150 and pitch argument 30.
constexpr int kBgmRows = 40;
// Must match the row that SetUp fills with the MIDI song.
constexpr int kSongRow = 2;
const char* const kGoldenFolder = VESK_SOURCE_DIR "/tests/sound/golden/";

// Only CR and LF are escaped, so a multi-line name stays on one trace line; e.g. "a\r\nb" becomes
// a\r\nb written with literal backslashes.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Requests, frames and waits, each followed by the trace it made.
class TraceScript {
 public:
  explicit TraceScript(std::vector<std::string>& out) : out_(out) {}

  void Do(const std::string& label, const std::function<void()>& request) {
    // Flushing first keeps any leftover trace above the label, so each request's lines follow its
    // own "> " line.
    Flush();
    out_.push_back("> " + label);
    request();
    Flush();
    // Frame numbers restart after each request, so the next Frames call prints "frame 1".
    frame_ = 0;
  }
  void Entry(int kind, int row, int fade, int start, int tag) {
    // The label lists the five arguments in call order, e.g. "PlaySoundEntry(0, 2, 0, 0, -1)".
    Do("PlaySoundEntry(" + Join({kind, row, fade, start, tag}) + ")",
       [=] { PlaySoundEntry(gSoundManager, kind, row, fade, start, tag); });
  }
  // The result is noted after the request's trace.
  int ByName(int kind, int fade, int loopStart, int volume, int frequency, int start, const std::string& name) {
    int row = 0;
    // The name is escaped only in the label; the call receives the raw text.
    Do("PlaySoundByName(" + Join({kind, fade, loopStart, volume, frequency, start}) + ", \"" + Escaped(name) + "\")",
       [&] { row = PlaySoundByName(gSoundManager, kind, fade, loopStart, volume, frequency, start, name); });
    Note(std::to_string(row));
    return row;
  }
  void Frames(int count) {
    // Each frame runs one fade update and then flushes, so every trace line falls under the frame
    // that made it.
    for (int i = 0; i < count; ++i) {
      out_.push_back("frame " + std::to_string(++frame_));
      gSoundManager.UpdateFades();
      Flush();
    }
  }
  void Wait(int ms) {
    out_.push_back("wait " + std::to_string(ms) + " ms");
    // The kit wait runs with no fade update, and its trace follows the "wait" line.
    KitWaitMs(ms);
    Flush();
  }
  void Note(const std::string& text) { out_.push_back("= " + text); }

 private:
  static std::string Join(std::initializer_list<int> values) {
    std::string text;
    // The separator goes only between values, so {1, 2} gives "1, 2".
    for (int v : values) text += (text.empty() ? "" : ", ") + std::to_string(v);
    return text;
  }
  void Flush() {
    // Trace has already masked the byte counts, so lines read <bytes> as the goldens expect.
    for (std::string& line : SoundPlayFixture::Trace()) out_.push_back(std::move(line));
  }

  std::vector<std::string>& out_;
  int frame_ = 0;
};

// The golden name is used both for the file and as the test instance's name. The frame step and
// data version are applied before run is called.
struct TraceCase {
  const char* golden;
  int frameStep;
  int dataVersion;
  std::function<void(TraceScript&)> run;
};

// Prints only the golden name, so gtest names the failing case instead of dumping the struct.
void PrintTo(const TraceCase& c, std::ostream* out) { *out << c.golden; }

// The names that spare BGM rows 40-49 hold, as a note.
std::string SpareNames() {
  // Only non-empty rows appear, e.g. "names: 49=BGM/old.ogg" at the start of byname_rows.
  std::string text = "names:";
  for (int row = kBgmRows; row < kBgmRows + kSpareRows; ++row) {
    const std::string name = gSystemDb.ReadString(1, row, 0);
    if (!name.empty()) text += " " + std::to_string(row) + "=" + name;
  }
  return text;
}

// Row 0 plays as #1 at volume 100 once its fade has run.
void PlayFirst(TraceScript& s) {
  s.Entry(0, 0, 0, 0, -1);
  s.Frames(2);
}

void PlaySong(TraceScript& s) {
  s.Entry(0, kSongRow, 0, 0, -1);
  s.Frames(3);
}

void CrossFade(TraceScript& s) {
  PlayFirst(s);
  // Row 1 is requested with fade 4 while row 0 is still playing; seven frames cover the switch.
  s.Entry(0, 1, 4, 0, -1);
  s.Frames(7);
}

void PlayMusicByName(TraceScript& s, const std::string& name) {
  // The row that the name maps to is then played like any other entry.
  const int row = s.ByName(0, 0, 0, 100, 100, 0, name);
  s.Entry(0, row, 0, 0, -1);
  s.Frames(2);
}

const TraceCase kCases[] = {
    {"crossfade_step1", 1, 211, CrossFade},
    {"crossfade_step2", 2, 211, CrossFade},
    {"crossfade_v210", 1, 210, CrossFade},
    {"midi", 1, 211,
     [](TraceScript& s) {
       PlaySong(s);
       s.Entry(0, -1, 20, 0, -1);
       s.Frames(23);
     }},
    {"midi_v210", 1, 210,
     [](TraceScript& s) {
       PlaySong(s);
       s.Entry(0, -1, 0, 0, -1);
       s.Frames(3);
     }},
    {"midi_master_zero", 1, 211,
     [](TraceScript& s) {
       // The BGM master volume is zeroed before the song is requested.
       gSystemState.soundVolumes[0] = 0;
       PlaySong(s);
     }},
    {"midi_pause_restart", 1, 211,
     [](TraceScript& s) {
       PlaySong(s);
       // The BGM master volume set to 0, then to 100, as the system value
       // sets them: the target at once.
       s.Do("master volume 0", [] {
         gSystemState.soundVolumes[0] = 0;
         gSoundManager.bgmFadeFromVolume = gSoundManager.bgmVolume;
         gSoundManager.bgmVolume = 0;
         gSoundManager.bgmFadeCounter = 0;
         gSoundManager.bgmFadeLength = 1;
       });
       s.Frames(2);
       s.Do("master volume 100", [] {
         gSystemState.soundVolumes[0] = 100;
         gSoundManager.bgmFadeFromVolume = gSoundManager.bgmVolume;
         gSoundManager.bgmVolume = 100;
         gSoundManager.bgmFadeCounter = 0;
         gSoundManager.bgmFadeLength = 1;
       });
       s.Frames(2);
     }},
    {"se_delay_step1", 1, 211,
     [](TraceScript& s) {
       // Kind 2 plays a row of the third sound type, which SetUp fills with SE files. The wait
       // lets time pass between the frames.
       s.Entry(2, 0, 3, 0, 0);
       s.Frames(5);
       s.Wait(200);
       s.Frames(2);
     }},
    {"se_delay_step2", 2, 211,
     [](TraceScript& s) {
       s.Entry(2, 0, 3, 0, 0);
       s.Frames(4);
     }},
    {"se_tags", 1, 211,
     [](TraceScript& s) {
       s.Entry(2, 0, 0, 0, 7);
       s.Entry(2, 1, 0, 0, 8);
       s.Frames(1);
       s.Do("StopSe(7)", [] { gSoundManager.StopSe(7); });
       s.Frames(1);
       s.Wait(200);
       s.Frames(2);
     }},
    {"se_stop_request", 1, 211,
     [](TraceScript& s) {
       s.Entry(2, 0, 0, 0, 7);
       s.Entry(2, -1, 2, 0, 7);
       s.Entry(2, 1, 2, 0, 8);
       s.Frames(4);
     }},
    {"system_se", 1, 211,
     [](TraceScript& s) {
       s.Do("PlaySystemSe(0)", [] { PlaySystemSe(0); });
       s.Frames(2);
       s.Wait(200);
       s.Frames(2);
     }},
    {"byname_rows", 1, 211,
     [](TraceScript& s) {
       // Seeds the last spare row with a different name, so the first note already shows one taken
       // row.
       gSystemDb.WriteString(1, kBgmRows + 9, 0, "BGM/old.ogg");
       s.Note(SpareNames());
       // Eleven requests for the same name. Notes after requests 1, 4 and 10 show how the spare
       // rows fill.
       for (int request = 1; request <= 11; ++request) {
         s.ByName(0, 0, 0, 100, 100, 0, "BGM/first.ogg");
         if (request == 1 || request == 4 || request == 10) s.Note(SpareNames());
       }
     }},
    {"byname_lines", 1, 211,
     [](TraceScript& s) {
       // Volume, frequency and start follow the file name on CRLF-separated lines; the note
       // records the resulting byNameVolume.
       PlayMusicByName(s, "music.ogg\r\n70\r\n120\r\n5000");
       s.Note("byNameVolume " + std::to_string(gRuntimeState.byNameVolume));
     }},
    {"byname_in_place", 1, 211,
     [](TraceScript& s) {
       PlayMusicByName(s, "music.ogg");
       s.ByName(0, 30, 0, 50, 100, 0, "music.ogg");
       s.Frames(33);
     }},
    {"byname_restart_sound", 1, 211,
     [](TraceScript& s) {
       PlayMusicByName(s, "music.ogg");
       // Requests the same file again with start 3000, then plays the returned row from 3000.
       const int row = s.ByName(0, 0, 0, 100, 100, 3000, "music.ogg");
       s.Entry(0, row, 0, 3000, -1);
       s.Frames(2);
     }},
    {"byname_restart_midi", 1, 211,
     [](TraceScript& s) {
       PlayMusicByName(s, "BGM/song.mid");
       s.ByName(0, 0, 0, 100, 100, 3000, "BGM/song.mid");
       s.Frames(2);
     }},
    {"byname_initialize", 1, 211,
     [](TraceScript& s) {
       PlaySong(s);
       s.ByName(0, 0, 0, 100, 100, 0, "INITIALIZE");
       s.Frames(2);
     }},
};

class sound_traces : public SoundPlayFixture, public ::testing::WithParamInterface<TraceCase> {
 protected:
  void SetUp() override {
    SoundPlayFixture::SetUp();
    // Rows 3 to 39 stay default-empty; only rows 0, 1 and kSongRow name files.
    std::vector<SoundRowEntry> bgm(kBgmRows);
    bgm[0] = {"BGM/first.ogg", 0, 0, 0};
    bgm[1] = {"BGM/second.ogg", 0, 0, 0};
    bgm[kSongRow] = {"BGM/song.mid", 0, 150, 30};
    // Type 1 holds the BGM rows, type 2 one BGS row, and type 3 two SE rows.
    BuildGame({bgm, {{"BGS/wind.ogg"}}, {{"SE/hit.wav", 100, 100, 0}, {"SE/beep.wav", 50, 100, 0}}});
    WriteDataFile("BGM/first.ogg", VorbisSound());
    // The loop length of 44100 samples is one second at the default Vorbis rate.
    WriteDataFile("BGM/second.ogg", VorbisSound({"LOOPSTART=1000", "LOOPLENGTH=44100"}));
    WriteDataFile("music.ogg", VorbisSound());
    WriteDataFile("BGM/song.mid", MidiSong());
    WriteDataFile("SE/hit.wav", WavSound());
    WriteDataFile("SE/beep.wav", WavSound(11025));
    // Discards the trace that setup made, so each scenario's trace starts empty.
    Trace();
  }
};

std::vector<std::string> ReadGolden(const std::string& name) {
  std::ifstream file(kGoldenFolder + name + ".txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    // Stripping CR lets goldens saved with CRLF line ends compare equal.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

TEST_P(sound_traces, MatchesItsGolden) {
  const TraceCase& c = GetParam();
  // Every first request lists the MIDI song with the player.
  if (!midiStarted) GTEST_SKIP() << "the kit's MIDI player did not start";
  // Set after SetUp, which reset the frame step to 1 and the data version to 211.
  gFrameStep = c.frameStep;
  SetDataVersion(c.dataVersion);
  std::vector<std::string> actual;
  TraceScript script(actual);
  c.run(script);
  const std::vector<std::string> golden = ReadGolden(c.golden);
  // A missing file reads as no lines, so this stops the case instead of letting it match an empty
  // trace.
  ASSERT_FALSE(golden.empty()) << "no golden " << c.golden;
  EXPECT_EQ(actual, golden);
  if (actual != golden) {
    // On a mismatch the actual trace is written to the build folder, where it can be compared or
    // copied into the golden.
    std::ofstream out(std::string(VESK_BINARY_DIR) + "/" + c.golden + ".actual.txt");
    for (const std::string& line : actual) out << line << "\n";
  }
  // gtest streams the message only when the check fails, so front() is read only when reports is
  // non-empty.
  EXPECT_TRUE(reports.empty()) << reports.front().message;
}

// Each instance is named by its golden, e.g. Scenarios/sound_traces.MatchesItsGolden/midi.
INSTANTIATE_TEST_SUITE_P(Scenarios, sound_traces, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TraceCase>& run) { return std::string(run.param.golden); });

}  // namespace
