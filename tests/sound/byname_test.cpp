// PlaySoundByName: "INITIALIZE", the spare counter, the lines of a name and
// how they are read, the in-place change of the playing BGM and BGS, the
// start position's fresh load, orphaned SEs, and a System DB without the
// sound type.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/files/start_paths.h"
#include "interpreter/system_values.h"
#include "interpreter/variable_store.h"
#include "kit/audio/kit_midi.h"
#include "kit/audio/kit_sound.h"
#include "kit/kit_handles.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"
#include "support/sound_play_fixture.h"

namespace {

SoundManager& m = gSoundManager;

// Four rows of each type: the spare rows start at 4.
constexpr int kFirstSpare = 4;
constexpr int kBgm = 0;
constexpr int kBgs = 1;
constexpr int kSe = 2;

int& Counter(SoundKind kind) { return gRuntimeState.SoundSpareRows[kNextSpareRowSlot + kind]; }

class sound_byname : public SoundPlayFixture {
 protected:
  void SetUp() override {
    SoundPlayFixture::SetUp();
    const std::vector<SoundRowEntry> rows(kFirstSpare, SoundRowEntry{"BGM/a.ogg"});
    BuildGame({rows, rows, {{"SE/a.wav"}, {"SE/a.wav"}, {"SE/a.wav"}, {"SE/a.wav"}}});
    WriteDataFile("BGM/a.ogg", VorbisSound());
    WriteDataFile("music.ogg", VorbisSound());
    WriteDataFile("BGM/song.mid", MidiSong());
    WriteDataFile("SE/a.wav", WavSound());
    WriteDataFile("se.wav", WavSound());
    m.PreloadMidi();
    Trace();
  }

  // A sound by name played as the sound command plays it.
  static int PlayByName(SoundKind kind, const std::string& name, int volume = 100, int fade = 0) {
    const int row = PlaySoundByName(m, kind, fade, 0, volume, 100, 0, name);
    if (row != kSoundHandledByName) PlaySoundEntry(m, kind, row, fade, 0, 0);
    Step(2);
    return row;
  }
};

TEST_F(sound_byname, InitializeStopsEverythingAndResetsTheManager) {
  PlayByName(kBgm, "music.ogg");
  PlayByName(kBgs, "BGM/a.ogg");
  PlaySoundEntry(m, kSe, 0, 30, 0, 0);
  Counter(kBgm) = 3;
  EXPECT_EQ(PlaySoundByName(m, kBgm, 0, 0, 100, 100, 0, "INITIALIZE"), kSoundHandledByName);
  EXPECT_EQ(KitHandles().Count(KitHandleKind::kSound), 0);
  EXPECT_EQ(gSystemState.bgmEntry, -1);
  EXPECT_EQ(gSystemState.bgsEntry, -1);
  EXPECT_TRUE(m.seHandles.empty());
  EXPECT_TRUE(gSoundNameCache[0].empty());
  EXPECT_FALSE(m.midiPreloaded);
  EXPECT_EQ(Counter(kBgm), 3);
  EXPECT_EQ(m.bgmFadeCounter, -1);
  // In another case it is a file name.
  const int row = PlaySoundByName(m, kBgm, 0, 0, 100, 100, 0, "initialize");
  EXPECT_EQ(row, kFirstSpare + 3);
  EXPECT_EQ(reports.size(), 1u);
}

// Mended: the reset abandons the stop's fade-out, which would have stopped
// a MIDI BGM at its end; the player is stopped at once instead of playing
// on.
TEST_F(sound_byname, InitializeStopsAMidiBgm) {
  if (!midiStarted) GTEST_SKIP() << "no MIDI player";
  PlayByName(kBgm, "BGM/song.mid");
  int32_t status[5] = {};
  KitMidiGetPlayerStatus(status, sizeof status);
  ASSERT_EQ(status[0], 1);
  PlaySoundByName(m, kBgm, 0, 0, 100, 100, 0, "INITIALIZE");
  Step(3);
  KitMidiGetPlayerStatus(status, sizeof status);
  EXPECT_EQ(status[0], 0);
}

// A MIDI song by name after 120 is stored as the BGM tempo: named again
// at 1,000 ms it restarts there under the key it plays under.
TEST_F(sound_byname, AMidiSongNamedAgainAtAPositionAfterATempoStoreRestartsUnderItsKey) {
  if (!midiStarted) GTEST_SKIP() << "no MIDI player";
  PlayByName(kBgm, "BGM/song.mid");  // spare row 4, key 5
  VariableStore store{VariableStore::BeforeStartup{}};
  store.systemState = &gSystemState;
  ApplySystemVariable(store, 96, 120);
  Trace();
  EXPECT_EQ(PlaySoundByName(m, kBgm, 0, 0, 100, 120, 1000, "BGM/song.mid"), kSoundHandledByName);
  const std::vector<std::string> trace = Trace();
  EXPECT_NE(std::find(trace.begin(), trace.end(), "KitMidiPlay(1, 5, 1000, 0, 0) = 0"), trace.end())
      << ::testing::PrintToString(trace);
  int32_t status[5] = {};
  KitMidiGetPlayerStatus(status, sizeof status);
  EXPECT_EQ(status[0], 1);
  EXPECT_EQ(status[3], 5);
}

TEST_F(sound_byname, ACounterPastNineGrowsTheTypeAndWraps) {
  // The restore after a load raises the counter without wrapping.
  Counter(kSe) = 10;
  EXPECT_EQ(gSystemDb.CountData(3), kFirstSpare + 10);
  const int row = PlaySoundByName(m, kSe, 0, 0, 100, 100, 0, "se.wav");
  EXPECT_EQ(row, kFirstSpare + 10);
  EXPECT_EQ(gSystemDb.CountData(3), kFirstSpare + 11);
  EXPECT_EQ(gSystemDb.ReadString(3, row, 0), "se.wav");
  EXPECT_EQ(Counter(kSe), 1);
  EXPECT_TRUE(reports.empty());
}

TEST_F(sound_byname, TheLinesOfAName) {
  struct Case {
    const char* name;
    int row;  // -1 or the spare row's offset
    int volume;
    int frequency;
    int loopStart;
  };
  // The arguments are volume 80, frequency 90, loop start 1000.
  const Case cases[] = {
      {"music.ogg", 0, 80, 90, 1000},
      {"music.ogg\r\n70", 1, 70, 90, 1000},
      {"music.ogg\n70\n120\n5000", 2, 70, 120, 5000},
      {"mu\rsic.ogg\r", 3, 80, 90, 1000},
      // atoi: leading blanks and a sign; no digits give 0.
      {"music.ogg\n  -12x\n+7", 4, -12, 7, 1000},
      {"music.ogg\nabc", 5, 0, 90, 1000},
      // The fourth value is read from the whole rest, which may start with
      // a line break that atoi skips.
      {"music.ogg\n\n\n\n5\n6", 6, 0, 0, 5},
      {"music.ogg\n99999999999\n-99999999999", 7, INT_MAX, INT_MIN, 1000},
      // A first line break at position 0 or 1, or nothing at all.
      {"a\nmusic.ogg", -1, 80, 0, 0},
      {"\nmusic.ogg", -1, 80, 0, 0},
      {"", -1, 80, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.name)));
    const int counter = Counter(kBgm);
    const int result = PlaySoundByName(m, kBgm, 0, 1000, 80, 90, 0, c.name);
    EXPECT_EQ(gRuntimeState.byNameVolume, c.volume);
    if (c.row < 0) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(Counter(kBgm), counter);
      continue;
    }
    ASSERT_EQ(result, kFirstSpare + c.row);
    EXPECT_EQ(gSystemDb.ReadString(1, result, 0), "music.ogg");
    EXPECT_EQ(gSystemDb.ReadInt(1, result, 1), c.volume);
    EXPECT_EQ(gSystemDb.ReadInt(1, result, 2), c.frequency);
    EXPECT_EQ(gSystemDb.ReadInt(1, result, 3), c.loopStart);
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(sound_byname, ThePlayingSoundNamedAgainChangesInPlace) {
  const int row = PlayByName(kBgm, "music.ogg");
  EXPECT_EQ(PlaySoundByName(m, kBgm, 30, 0, 50, 120, 0, "music.ogg"), kSoundHandledByName);
  EXPECT_EQ(m.bgmFadeCounter, 31);
  EXPECT_EQ(m.bgmFadeFromVolume, 100);
  EXPECT_EQ(m.bgmVolume, 50);
  EXPECT_EQ(m.bgmTempo, 120);
  EXPECT_EQ(gSystemState.bgmEntry, row);
  EXPECT_EQ(gSystemState.bgmState[0], 50);
  EXPECT_EQ(gSystemState.bgmState[1], 120);
  EXPECT_EQ(Counter(kBgm), 1);
  EXPECT_EQ(Trace().back(), "KitSetSoundFrequency(52920, #1)");
  // A negative fade still runs over one call.
  PlaySoundByName(m, kBgm, -5, 0, 50, 100, 0, "music.ogg");
  EXPECT_EQ(m.bgmFadeCounter, 1);
  // The BGS likewise, without the lower bound of 1 on its volume.
  PlayByName(kBgs, "BGM/a.ogg");
  gSystemState.soundVolumes[kBgs] = 50;
  EXPECT_EQ(PlaySoundByName(m, kBgs, 0, 0, 1, 100, 0, "BGM/a.ogg"), kSoundHandledByName);
  EXPECT_EQ(m.bgsVolume, 0);
  EXPECT_EQ(Counter(kBgs), 1);
}

TEST_F(sound_byname, AMissingBgsWhileNoneSoundsIsHandledInPlace) {
  EXPECT_EQ(PlaySoundByName(m, kBgs, 0, 0, 100, 100, 0, "gone.ogg"), kSoundHandledByName);
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(Counter(kBgs), 0);
  EXPECT_EQ(m.bgsHandle, 0);
  // A missing BGM is written with no sound: playing it stops the BGM row.
  const int row = PlaySoundByName(m, kBgm, 0, 0, 100, 100, 0, "gone.ogg");
  EXPECT_EQ(row, kFirstSpare);
  EXPECT_EQ(m.EntryHandle(kBgm, row), 0);
}

TEST_F(sound_byname, AStartPositionLoadsTheFileAnewInBothCacheElements) {
  PlayByName(kSe, "music.ogg");
  const int se = gSoundNameCache[1].at(gDataFolder + "music.ogg");
  PlayByName(kBgm, "music.ogg");
  const int playing = m.bgmHandle;
  const int row = PlaySoundByName(m, kBgm, 0, 0, 100, 100, 2000, "music.ogg");
  EXPECT_EQ(row, kFirstSpare + 1);
  EXPECT_EQ(KitIsSoundPlaying(playing), -1);
  EXPECT_EQ(KitIsSoundPlaying(se), -1);
  EXPECT_EQ(gSoundNameCache[1].count(gDataFolder + "music.ogg"), 0u);
  EXPECT_NE(m.EntryHandle(kBgm, row), playing);
  EXPECT_GT(m.EntryHandle(kBgm, row), 0);
}

TEST_F(sound_byname, AnSeStillSoundingInItsRowIsOrphanedOnce) {
  const int row = PlayByName(kSe, "se.wav");
  const int first = m.EntryHandle(kSe, row);
  ASSERT_EQ(KitIsSoundPlaying(first), 1);
  // The row comes round again while its SE sounds: twice, with the same
  // cached sound.
  for (int i = 0; i < 2; ++i) {
    Counter(kSe) = 0;
    EXPECT_EQ(PlaySoundByName(m, kSe, 0, 0, 100, 100, 0, "se.wav"), row);
  }
  EXPECT_EQ(m.orphanSeHandles, (std::vector<int>{first}));
  m.StopSe(-1);
  EXPECT_EQ(KitIsSoundPlaying(first), 0);
  EXPECT_TRUE(m.orphanSeHandles.empty());
}

TEST_F(sound_byname, WithoutTheSoundTypeNothingIsWritten) {
  gSystemDb = Database();
  SetSoundSpareRows();
  EXPECT_EQ(PlaySoundByName(m, kSe, 0, 0, 60, 100, 0, "se.wav"), -1);
  EXPECT_EQ(gRuntimeState.byNameVolume, 60);
  EXPECT_EQ(gSystemDb.CountData(3), -1);
  EXPECT_TRUE(gSoundNameCache[1].empty());
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(PlaySoundByName(m, 7, 0, 0, 100, 100, 0, "se.wav"), -1);
}

}  // namespace
