// The MIDI preload against the kit's MIDI list: which keys it lists, the
// marks it leaves, the missing file's report, the rows it skips, a player
// that did not start, and a second preload after Reinitialize.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "kit/audio/kit_midi.h"
#include "kit/headless/kit_headless.h"
#include "runtime/game_ini.h"
#include "runtime/start_up_globals.h"
#include "runtime/step_log.h"
#include "sound/midi_player_binding.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"
#include "support/sound_fixture.h"

namespace {

constexpr int kRows = 7;
constexpr int kFirstSpare = kRows;
// Keys row + 1 of the rows whose files are MIDI files and exist.
const std::set<int> kListedKeys = {1, 2, 6};
const SoundReport kMissingReport = {"MIDI読み込みエラー", "[初期化]MIDIファイル Type1-3:BGM/gone.mid が見つかりません\n", ""};

class sound_midi_preload : public SoundFixture {
 public:
  void SetUp() override {
    SoundFixture::SetUp();
    BuildGame({{{{"BGM/a.mid"},
                 {"BGM/b.midx"},  // ".mid" and one byte more
                 {"BGM/c.Mid"},   // mixed case: no MIDI name
                 {"BGM/gone.mid"},
                 {"BGM/tune.ogg"},
                 {"BGM/d.MID"},
                 {""}},
                {{"BGS/a.ogg"}},
                {{"SE/a.wav"}}}});
    song = MidiSong();
    for (const char* name : {"BGM/a.mid", "BGM/b.midx", "BGM/c.Mid", "BGM/d.MID"}) WriteDataFile(name, song);
    WriteDataFile("BGM/tune.ogg", VorbisSound());
    // A spare row naming a MIDI file is the by-name loader's business.
    gSystemDb.WriteString(1, kFirstSpare, 0, "BGM/a.mid");
    ASSERT_EQ(LoadMidiPlayerLibrary(), 0);
    gSoundManager.ResetMidiRows();
    TakeTrace();
    TakeOpens();
  }

  // The keys the kit's list holds, among those the rows could use.
  static std::set<int> ListedKeys() {
    std::set<int> keys;
    for (int key = 0; key <= kFirstSpare + kSpareRows + 1; ++key) {
      int32_t information[9] = {};
      if (KitMidiGetSmfInformation(information, sizeof information, key) == 0) keys.insert(key);
    }
    TakeTrace();
    return keys;
  }

  // The MIDI player's calls since the last take.
  static std::vector<std::string> MidiLines() {
    std::vector<std::string> lines = TakeTrace();
    std::erase_if(lines, [](const std::string& line) { return !line.starts_with("KitMidi"); });
    return lines;
  }

  std::vector<std::string> ListLines() const {
    std::vector<std::string> lines;
    for (int key : kListedKeys) {
      lines.push_back("KitMidiAddListFromMemory(<" + std::to_string(song.size()) + " bytes>, 1, " + std::to_string(key) +
                      ") = 0");
    }
    return lines;
  }

  std::vector<uint8_t> song;
};

TEST_F(sound_midi_preload, ListsTheMidiRowsBelowTheSpareRows) {
  // Rows that are no MIDI path keep whatever mark they had.
  gSoundManager.midiRows[2] = kMidiRowListed;
  gSoundManager.midiRows[4] = kMidiRowMissing;
  gSoundManager.PreloadMidi();
  EXPECT_TRUE(gSoundManager.midiPreloaded);
  EXPECT_EQ(TakeTrace(), ListLines());
  EXPECT_EQ(ListedKeys(), kListedKeys);
  const std::vector<int> marks(gSoundManager.midiRows.begin(), gSoundManager.midiRows.begin() + kFirstSpare + 1);
  EXPECT_EQ(marks, (std::vector<int>{1, 1, 1, -1, -1, 1, 0, 0}));
  EXPECT_EQ(reports, std::vector<SoundReport>{kMissingReport});
  EXPECT_EQ(OpenFiles(), 0);
}

TEST_F(sound_midi_preload, WithoutThePlayerRowsAreMarkedButNothingIsListed) {
  gMidiEnabled = 0;
  gMessageLanguage = 1;
  gSoundManager.PreloadMidi();
  EXPECT_TRUE(TakeTrace().empty());
  EXPECT_TRUE(ListedKeys().empty());
  const std::vector<int> marks(gSoundManager.midiRows.begin(), gSoundManager.midiRows.begin() + kRows);
  EXPECT_EQ(marks, (std::vector<int>{1, 1, 0, -1, 0, 1, 0}));
  const SoundReport english = {"MIDI read error", "[Initialization] MIDI file Type1-3:BGM/gone.mid not found\n", ""};
  EXPECT_EQ(reports, std::vector<SoundReport>{english});
  // Each MIDI file was opened once to see that it is there (and closed),
  // none read.
  EXPECT_EQ(TakeOpens(), (std::vector<std::string>{"Data/BGM/a.mid", "Data/BGM/b.midx", "Data/BGM/gone.mid",
                                                   "Data/BGM/d.MID"}));
  EXPECT_EQ(OpenFiles(), 0);
}

TEST_F(sound_midi_preload, ASecondPreloadAfterReinitializeListsAndReportsAgain) {
  gSoundManager.PreloadMidi();
  KitMidiClearList();
  TakeTrace();
  gSoundManager.Reinitialize();
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"KitDeleteAllSounds()"});
  EXPECT_FALSE(gSoundManager.midiPreloaded);
  EXPECT_EQ(gSoundManager.midiRows[0], kMidiRowNone);
  gSoundManager.PreloadMidi();
  EXPECT_EQ(TakeTrace(), ListLines());
  EXPECT_EQ(ListedKeys(), kListedKeys);
  EXPECT_EQ(reports, (std::vector<SoundReport>{kMissingReport, kMissingReport}));
}

TEST_F(sound_midi_preload, AnEmptyTableIsSizedFirst) {
  gSoundManager.midiRows.clear();
  gSoundManager.volumeScale = 1.0;
  gSoundManager.PreloadMidi();
  EXPECT_EQ(gSoundManager.midiRows.size(), static_cast<size_t>(kFirstSpare + kSpareRows + 20));
  EXPECT_EQ(gSoundManager.volumeScale, 2.5);
}

TEST_F(sound_midi_preload, TheFirstRequestTheSoundSettingsLetThroughPreloads) {
  gSoundMode = 1;  // SE only
  PlaySoundEntry(gSoundManager, kSoundBgm, 0, 0, 0, -1);
  EXPECT_FALSE(gSoundManager.midiPreloaded);
  PlaySoundEntry(gSoundManager, kSoundSe, 0, 0, 0, -1);
  EXPECT_TRUE(gSoundManager.midiPreloaded);
  EXPECT_EQ(MidiLines(), ListLines());
  PlaySoundEntry(gSoundManager, kSoundSe, 0, 0, 0, -1);
  EXPECT_TRUE(MidiLines().empty());
}

}  // namespace
