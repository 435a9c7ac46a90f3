// The sound manager's record: releasing handles by kind and row, the spare
// rows' cached handles, the idle and the full release (as golden traces of
// the kit's sound calls), Reinitialize field by field, and the manager a
// reset leaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "kit/audio/kit_sound.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit_handles.h"
#include "runtime/runtime_state.h"
#include "sound/sound_manager.h"
#include "support/sound_fixture.h"

namespace {

// A handle number the kit never gave.
constexpr int kUnknownHandle = 999999;
constexpr int kBgmRows = 3;
constexpr int kFirstBgmSpare = kBgmRows;
constexpr const char* kTownPath = "Data/BGM/Town.ogg";

class sound_manager : public SoundFixture {
 public:
  void SetUp() override {
    SoundFixture::SetUp();
    BuildGame({{{{"BGM/a.ogg"}, {"BGM/b.ogg"}, {"BGM/c.ogg"}},
                {{"BGS/a.ogg"}},
                {{"SE/a.wav"}, {"SE/b.wav"}, {"SE/c.wav"}, {"SE/d.wav"}}}});
    town = VorbisSound();
    WriteDataFile("BGM/Town.ogg", town);
  }

  static int LoadWav() {
    const std::vector<uint8_t> wav = WavSound();
    return KitLoadSoundFromMemory(wav.data(), wav.size(), 3, -1);
  }

  // The state every scenario starts from; the handles are #1 to #8 in the
  // trace, in this order:
  //   #1 the playing BGM (row 0)          #5 an SE queued with a delay (row 1)
  //   #2 an idle BGM (row 1)              #6 a playing SE (row 2)
  //   #3 the playing BGS (row 0)          #7 "BGM/Town.ogg" played by name,
  //   #4 an idle SE (row 0), cached          in BGM spare rows 3 and 4
  //      under two names                  #8 an SE only in the name cache
  // and SE row 3 holds a handle the kit does not know.
  void Stage() {
    SoundManager& m = gSoundManager;
    const int playingBgm = LoadWav(), idleBgm = LoadWav(), playingBgs = LoadWav(), idleSe = LoadWav(),
              queuedSe = LoadWav(), playingSe = LoadWav(), byName = LoadWav(), cacheOnly = LoadWav();
    m.entryHandles[kSoundBgm] = {{0, playingBgm}, {1, idleBgm}, {kFirstBgmSpare, byName}, {kFirstBgmSpare + 1, byName}};
    m.entryHandles[kSoundBgs] = {{0, playingBgs}};
    m.entryHandles[kSoundSe] = {{0, idleSe}, {1, queuedSe}, {2, playingSe}, {3, kUnknownHandle}};
    for (int h : {playingBgm, idleBgm, playingBgs, idleSe, queuedSe, playingSe, byName, cacheOnly}) {
      m.baseFrequency[h] = 22050;
    }
    m.bgmHandle = playingBgm;
    m.bgsHandle = playingBgs;
    for (int h : {playingBgm, playingBgs, playingSe}) KitPlaySoundHandle(h, 3, 1);
    m.seHandles = {queuedSe};
    m.seDelays = {30};
    m.seTags = {0};
    for (int row : {kFirstBgmSpare, kFirstBgmSpare + 1}) gSystemDb.WriteString(1, row, 0, "BGM/Town.ogg");
    gSoundNameCache[0] = {{kTownPath, byName}};
    gSoundNameCache[1] = {{"Data/SE/one.wav", idleSe}, {"Data/SE/two.wav", idleSe}, {"Data/SE/only.wav", cacheOnly}};
    handles = {0, playingBgm, idleBgm, playingBgs, idleSe, queuedSe, playingSe, byName, cacheOnly};
    TakeTrace();
  }

  // Handle #n of the staged state.
  int H(int n) const { return handles[static_cast<size_t>(n)]; }

  std::vector<uint8_t> town;
  std::vector<int> handles;
};

struct Scenario {
  const char* name;
  std::function<void(SoundManager&)> act;
  std::vector<std::string> trace;
  // Checks of the state after the act.
  std::function<void(const sound_manager&, const SoundManager&)> check;
};

TEST_F(sound_manager, ReleasesByKindRowAndCache) {
  const std::vector<Scenario> scenarios = {
      {"ReleaseHandle of 0 does nothing", [](SoundManager& m) { m.ReleaseHandle(kSoundBgm, 0); }, {},
       [](const sound_manager&, const SoundManager& m) {
         EXPECT_EQ(gSoundNameCache[1].size(), 3u);
         EXPECT_EQ(m.entryHandles[kSoundBgm].size(), 4u);
       }},
      {"ReleaseHandle never takes the playing BGM",
       [](SoundManager& m) { m.ReleaseHandle(kSoundBgm, m.bgmHandle); }, {},
       [](const sound_manager& t, const SoundManager& m) { EXPECT_EQ(m.EntryHandle(kSoundBgm, 0), t.H(1)); }},
      {"ReleaseHandle of a BGM handle as a BGS only drops its cache entry",
       [this](SoundManager& m) { m.ReleaseHandle(kSoundBgs, H(7)); }, {},
       [](const sound_manager& t, const SoundManager& m) {
         EXPECT_TRUE(gSoundNameCache[0].empty());
         EXPECT_EQ(m.EntryHandle(kSoundBgm, kFirstBgmSpare), t.H(7));
       }},
      {"ReleaseHandle drops the cache entry of a handle no row holds",
       [this](SoundManager& m) { m.ReleaseHandle(kSoundSe, H(8)); }, {},
       [](const sound_manager&, const SoundManager&) {
         EXPECT_EQ(gSoundNameCache[1].count("Data/SE/only.wav"), 0u);
         EXPECT_EQ(gSoundNameCache[1].size(), 2u);
       }},
      {"ReleaseHandle clears only the first row holding the handle",
       [this](SoundManager& m) { m.ReleaseHandle(kSoundBgm, H(7)); },
       {"KitStopSoundHandle(#7, 0) = 0", "KitDeleteHandle(#7)"},
       [](const sound_manager& t, const SoundManager& m) {
         EXPECT_EQ(m.EntryHandle(kSoundBgm, kFirstBgmSpare), 0);
         EXPECT_EQ(m.EntryHandle(kSoundBgm, kFirstBgmSpare + 1), t.H(7));
         EXPECT_EQ(m.baseFrequency.at(t.H(7)), 0);
         EXPECT_TRUE(gSoundNameCache[0].empty());
       }},
      {"UnloadEntry keeps the current BGM and BGS whatever the kind",
       [this](SoundManager& m) {
         m.entryHandles[kSoundSe][5] = H(1);
         EXPECT_FALSE(m.UnloadEntry(kSoundBgm, 0));
         EXPECT_FALSE(m.UnloadEntry(kSoundBgs, 0));
         EXPECT_FALSE(m.UnloadEntry(kSoundSe, 5));
         EXPECT_FALSE(m.UnloadEntry(kSoundBgm, -1));
         EXPECT_FALSE(m.UnloadEntry(kSoundBgm, 2));  // nothing loaded
       },
       {},
       [](const sound_manager& t, const SoundManager& m) { EXPECT_EQ(m.EntryHandle(kSoundBgs, 0), t.H(3)); }},
      {"UnloadEntry of a playing SE stops it without asking the queue",
       [](SoundManager& m) { EXPECT_TRUE(m.UnloadEntry(kSoundSe, 2)); },
       {"KitStopSoundHandle(#6, 0) = 0", "KitDeleteHandle(#6)"},
       [](const sound_manager& t, const SoundManager& m) {
         EXPECT_EQ(m.EntryHandle(kSoundSe, 2), 0);
         EXPECT_EQ(m.baseFrequency.at(t.H(6)), 0);
       }},
      {"UnloadEntry of a spare row deletes its cached handle, shared or not",
       [](SoundManager& m) { EXPECT_TRUE(m.UnloadEntry(kSoundBgm, kFirstBgmSpare)); },
       {"KitStopSoundHandle(#7, 0) = 0", "KitDeleteHandle(#7)", "KitStopSoundHandle(#7, 0) = -1"},
       [](const sound_manager& t, const SoundManager& m) {
         EXPECT_TRUE(gSoundNameCache[0].empty());
         EXPECT_EQ(m.EntryHandle(kSoundBgm, kFirstBgmSpare + 1), t.H(7));  // now names a deleted handle
       }},
      {"The idle release keeps what plays or waits and what the kit does not know",
       [](SoundManager& m) { EXPECT_TRUE(m.ReleaseSounds(false)); },
       {"KitIsSoundPlaying(#1) = 1", "KitIsSoundPlaying(#2) = 0", "KitDeleteHandle(#2)",
        "KitIsSoundPlaying(#7) = 0", "KitDeleteHandle(#7)",
        // The second spare row names the handle just deleted: unknown now.
        "KitIsSoundPlaying(#7) = -1",
        "KitIsSoundPlaying(#3) = 1",
        "KitIsSoundPlaying(#4) = 0", "KitDeleteHandle(#4)",
        "KitIsSoundPlaying(#5) = 0",  // queued with a delay
        "KitIsSoundPlaying(#6) = 1", "KitIsSoundPlaying(#9) = -1"},
       [](const sound_manager& t, const SoundManager& m) {
         EXPECT_EQ(m.entryHandles[kSoundBgm], (std::map<int, int>{{0, t.H(1)}, {1, 0}, {3, 0}, {4, t.H(7)}}));
         EXPECT_EQ(m.entryHandles[kSoundSe],
                   (std::map<int, int>{{0, 0}, {1, t.H(5)}, {2, t.H(6)}, {3, kUnknownHandle}}));
         EXPECT_EQ(m.baseFrequency.at(t.H(4)), 0);
         EXPECT_TRUE(gSoundNameCache[0].empty());
         EXPECT_EQ(gSoundNameCache[1], (std::map<std::string, int>{{"Data/SE/only.wav", t.H(8)}}));
       }},
      {"The full release leaves no sound and empty caches",
       [](SoundManager& m) { EXPECT_TRUE(m.ReleaseSounds(true)); },
       {"KitDeleteHandle(#1)", "KitDeleteHandle(#2)", "KitDeleteHandle(#7)", "KitDeleteHandle(#3)",
        "KitDeleteHandle(#4)", "KitDeleteHandle(#5)", "KitDeleteHandle(#6)", "KitDeleteAllSounds()"},
       [](const sound_manager&, const SoundManager& m) {
         EXPECT_EQ(KitHandles().Count(KitHandleKind::kSound), 0);
         EXPECT_TRUE(gSoundNameCache[0].empty() && gSoundNameCache[1].empty());
         // Every row is cleared, the unknown handle's too (its delete is a
         // harmless no-op, so the trace has no line for it).
         for (const auto& rows : m.entryHandles) {
           for (const auto& entry : rows) EXPECT_EQ(entry.second, 0) << entry.first;
         }
       }},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    gSoundManager = SoundManager();
    KitDeleteAllSounds();
    KitHeadlessSetAudioTrace(true);
    Stage();
    s.act(gSoundManager);
    EXPECT_EQ(TakeTrace(), s.trace);
    s.check(*this, gSoundManager);
  }
}

TEST_F(sound_manager, AByNameLoadAfterUnloadingASpareRowReadsTheFileAgain) {
  Stage();
  gSoundManager.LoadSoundFile(kSoundBgm, kFirstBgmSpare + 1, "BGM/Town.ogg");
  EXPECT_TRUE(TakeOpens().empty());  // cached: no file is read
  ASSERT_TRUE(gSoundManager.UnloadEntry(kSoundBgm, kFirstBgmSpare));
  TakeTrace();
  gSoundManager.LoadSoundFile(kSoundBgm, kFirstBgmSpare + 1, "BGM/Town.ogg");
  EXPECT_FALSE(TakeOpens().empty());
  const std::vector<std::string> expected = {
      "KitSetSoundLoadFlag(0)", "KitSetSoundLoadType(2)",
      "KitLoadSoundFromMemory(<" + std::to_string(town.size()) + " bytes>, 3, -1) = #9",
      "KitGetSoundFrequency(#9) = 44100"};
  EXPECT_EQ(TakeTrace(), expected);
  ASSERT_EQ(gSoundNameCache[0].count(kTownPath), 1u);
  EXPECT_NE(gSoundNameCache[0].at(kTownPath), H(7));
  EXPECT_TRUE(reports.empty());
}

TEST_F(sound_manager, ReinitializeResetsTheChannelsAndKeepsTheRest) {
  Stage();
  SoundManager& m = gSoundManager;
  m.outgoingBgmHandle = H(2);
  m.outgoingBgsHandle = H(4);
  m.bgmFadeCounter = 5;
  m.bgsFadeCounter = 6;
  m.bgmFadeLength = 7;
  m.bgsFadeLength = 8;
  m.bgmVolume = 50;
  m.bgsVolume = 51;
  m.bgmTempo = 120;
  m.bgsTempo = 130;
  m.outgoingBgmVolume = 40;
  m.outgoingBgsVolume = 41;
  m.bgmFadeFromVolume = 30;
  m.bgsFadeFromVolume = 31;
  m.bgmIsMidi = true;
  m.outgoingBgmIsMidi = true;
  m.midiPreloaded = true;
  m.midiKey = 3;
  m.midiRows = {1, 1};
  m.orphanSeHandles = {H(6)};
  m.loopStartSamples[H(1)] = 100;
  m.loopEndSamples[H(1)] = 200;
  m.volumeScale = 1.0;
  EXPECT_TRUE(m.Reinitialize());

  // Back at the start values.
  EXPECT_EQ(m.outgoingBgmHandle, 0);
  EXPECT_EQ(m.bgmHandle, 0);
  EXPECT_EQ(m.outgoingBgsHandle, 0);
  EXPECT_EQ(m.bgsHandle, 0);
  EXPECT_EQ(m.bgmFadeCounter, -1);
  EXPECT_EQ(m.bgsFadeCounter, -1);
  EXPECT_EQ(m.bgmFadeLength, -1);
  EXPECT_EQ(m.bgsFadeLength, -1);
  EXPECT_EQ(m.bgmVolume, 100);
  EXPECT_EQ(m.bgsVolume, 100);
  EXPECT_EQ(m.bgmTempo, 100);
  EXPECT_EQ(m.bgsTempo, 100);
  EXPECT_FALSE(m.bgmIsMidi);
  EXPECT_FALSE(m.midiPreloaded);
  // Kept.
  EXPECT_EQ(m.outgoingBgmVolume, 40);
  EXPECT_EQ(m.outgoingBgsVolume, 41);
  EXPECT_EQ(m.bgmFadeFromVolume, 30);
  EXPECT_EQ(m.bgsFadeFromVolume, 31);
  EXPECT_TRUE(m.outgoingBgmIsMidi);
  EXPECT_EQ(m.midiKey, 3);
  EXPECT_EQ(m.volumeScale, 1.0);
  // Sized anew, the queues and caches empty, every sound gone; the row
  // tables keep their entries, released ones at 0.
  EXPECT_EQ(m.midiRows, std::vector<int>(kBgmRows + kSpareRows + 20, 0));
  EXPECT_TRUE(m.seHandles.empty() && m.seDelays.empty() && m.seTags.empty());
  EXPECT_TRUE(m.orphanSeHandles.empty());
  EXPECT_TRUE(gSoundNameCache[0].empty() && gSoundNameCache[1].empty());
  EXPECT_EQ(KitHandles().Count(KitHandleKind::kSound), 0);
  EXPECT_EQ(m.entryHandles[kSoundBgm].size(), 4u);
  EXPECT_EQ(m.EntryHandle(kSoundBgm, 0), 0);
  EXPECT_EQ(m.baseFrequency.at(H(1)), 0);
  EXPECT_EQ(m.loopStartSamples.at(H(1)), 100);
  EXPECT_EQ(m.loopEndSamples.at(H(1)), 200);
}

TEST_F(sound_manager, AResetLeavesTheStartValuesAndSizedMidiRows) {
  Stage();
  gSoundManager.bgmFadeCounter = 9;
  gSoundManager.bgmIsMidi = true;
  gSoundManager.midiKey = 4;
  gSoundManager.volumeScale = 1.0;
  gSoundManager.midiRows = {1};
  // The reset's own steps: a fresh manager through assignment, then the
  // MIDI rows sized.
  gSoundManager = SoundManager();
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"KitDeleteAllSounds()"});  // the temporary's
  EXPECT_TRUE(gSoundNameCache[0].empty() && gSoundNameCache[1].empty());
  EXPECT_TRUE(gSoundManager.ResetMidiRows());
  const SoundManager& m = gSoundManager;
  for (int value : {m.outgoingBgmHandle, m.bgmHandle, m.outgoingBgsHandle, m.bgsHandle, m.outgoingBgmVolume,
                    m.outgoingBgsVolume, m.bgmFadeFromVolume, m.bgsFadeFromVolume, m.midiKey}) {
    EXPECT_EQ(value, 0);
  }
  for (int value : {m.bgmFadeCounter, m.bgsFadeCounter, m.bgmFadeLength, m.bgsFadeLength}) EXPECT_EQ(value, -1);
  for (int value : {m.bgmVolume, m.bgsVolume, m.bgmTempo, m.bgsTempo}) EXPECT_EQ(value, 100);
  EXPECT_FALSE(m.bgmIsMidi || m.outgoingBgmIsMidi || m.midiPreloaded);
  EXPECT_EQ(m.volumeScale, 2.5);
  EXPECT_TRUE(m.entryHandles[kSoundBgm].empty() && m.baseFrequency.empty() && m.seHandles.empty());
  EXPECT_EQ(m.midiRows, std::vector<int>(kBgmRows + kSpareRows + 20, 0));
  // A System DB without the BGM type gives 19 rows.
  gSystemDb = Database();
  gSoundManager.ResetMidiRows();
  EXPECT_EQ(gSoundManager.midiRows, std::vector<int>(19, 0));
}

TEST_F(sound_manager, MissingTypesAndKindsAreQuiet) {
  Stage();
  // Kinds other than 0-2 address nothing.
  EXPECT_FALSE(gSoundManager.LoadSystemSound(3, 0));
  EXPECT_FALSE(gSoundManager.UnloadEntry(-1, 0));
  gSoundManager.ReleaseHandle(7, H(2));
  gSoundManager.LoadSoundFile(3, 0, "BGM/Town.ogg");
  EXPECT_EQ(gSoundManager.EntryHandle(9, 0), 0);
  EXPECT_TRUE(TakeTrace().empty());
  EXPECT_TRUE(TakeOpens().empty());
  // Without the sound types no row is searched or released, every row from
  // -11 up counts as spare, and the preload visits nothing.
  gSystemDb = Database();
  SetSoundSpareRows();
  gSoundManager.ReleaseHandle(kSoundBgm, H(2));
  EXPECT_TRUE(gSoundManager.ReleaseSounds(false));
  EXPECT_TRUE(gSoundManager.LoadSystemSound(kSoundSe, 0));
  EXPECT_TRUE(gSoundManager.LoadSystemSound(kSoundSe, -11));
  gSoundManager.PreloadMidi();
  EXPECT_TRUE(TakeTrace().empty());
  EXPECT_EQ(gSoundManager.EntryHandle(kSoundBgm, 1), H(2));
  EXPECT_TRUE(reports.empty());
  // A row below that reaches the database, which reports it, and then the
  // file its error text names is not found.
  EXPECT_FALSE(gSoundManager.LoadSystemSound(kSoundSe, -12));
  EXPECT_EQ(reports.size(), 2u);
}

}  // namespace
