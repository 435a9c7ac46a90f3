// PlaySoundEntry, StopSe and PlaySystemSe against the kit's call trace and
// the state they leave: the same row asked for again, stops, the sound-mode
// gate, volumes and frequencies by channel, the MIDI start, failed loads,
// the SE stop by tag, and the faults mended on the way (fades of -1 and
// -2, a tagged SE without a sound, arithmetic past the int range).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "builder/encoded_sound_writer.h"
#include "builder/wav_writer.h"
#include "data/database/database.h"
#include "kit/audio/kit_midi.h"
#include "kit/audio/kit_sound.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit_handles.h"
#include "presentation/system_state.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"
#include "runtime/start_up_globals.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"
#include "support/sound_play_fixture.h"

namespace {

SoundManager& m = gSoundManager;

// BGM rows.
constexpr int kPlain = 0;          // volume and frequency fields 0
constexpr int kQuietFast = 1;      // volume 1, frequency 150
constexpr int kSong = 2;           // MIDI, tempo 150, pitch field 30
constexpr int kQuietSong = 3;      // MIDI, volume 1, pitch field -30
constexpr int kGone = 4;           // missing file, volume 60, loop start 700
constexpr int kSlowerPlain = 5;    // frequency -50
constexpr int kHuge = 6;           // volume and frequency INT_MAX
// BGS rows: volume 1; frequency -50. SE rows: volumes 33, 1, 0 (read as
// 100), INT_MAX; a missing file; an empty name.
constexpr int kSeMissing = 4;
constexpr int kSeNoName = 5;

class sound_playback : public SoundPlayFixture {
 protected:
  void SetUp() override {
    SoundPlayFixture::SetUp();
    BuildGame({{{{"BGM/a.ogg", 0, 0, 0},
                 {"BGM/b.ogg", 1, 150, 0},
                 {"BGM/song.mid", 0, 150, 30},
                 {"BGM/song.mid", 1, 0, -30},
                 {"BGM/gone.ogg", 60, 0, 700},
                 {"BGM/a.ogg", 0, -50, 0},
                 {"BGM/a.ogg", INT_MAX, INT_MAX, 0}},
                {{"BGS/a.ogg", 1, 0, 0}, {"BGS/a.ogg", 0, -50, 0}},
                {{"SE/a.wav", 33, 0, 0},
                 {"SE/a.wav", 1, 0, 0},
                 {"SE/a.wav", 0, 0, 0},
                 {"SE/a.wav", INT_MAX, INT_MAX, 0},
                 {"SE/gone.wav"},
                 {""}}}});
    WriteDataFile("BGM/a.ogg", VorbisSound());
    WriteDataFile("BGM/b.ogg", VorbisSound());
    WriteDataFile("BGM/song.mid", MidiSong());
    WriteDataFile("BGS/a.ogg", VorbisSound());
    WriteDataFile("SE/a.wav", WavSound());
    // The first request lists the MIDI rows; the tests start after it.
    m.PreloadMidi();
    Trace();
  }

  // Plays a BGM row with fade 0 and runs its fade to the end.
  static void PlayBgm(int row) {
    PlaySoundEntry(m, kSoundBgm, row, 0, 0, -1);
    Step(2);
  }
};

TEST_F(sound_playback, TheSameBgmRowAgainOnlyRestartsAtAPosition) {
  PlayBgm(kPlain);
  Trace();
  gRuntimeState.bgmEntryVolume = 7;
  PlaySoundEntry(m, kSoundBgm, kPlain, 5, 0, -1);
  EXPECT_TRUE(Trace().empty());
  EXPECT_EQ(gRuntimeState.bgmEntryVolume, 100);
  EXPECT_EQ(m.bgmFadeCounter, -1);
  PlaySoundEntry(m, kSoundBgm, kPlain, 5, 2500, -1);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"KitStopSoundHandle(#1, 0) = 0", "KitSetSoundPositionMs(2500, #1)",
                                               "KitPlaySoundHandle(#1, 3, 0) = 0"}));
  EXPECT_EQ(m.bgmVolume, 100);
  EXPECT_EQ(m.bgmTempo, 100);
  EXPECT_EQ(m.bgmFadeCounter, -1);
}

TEST_F(sound_playback, TheSameMidiRowAgainRestartsThroughThePlayer) {
  if (!midiStarted) GTEST_SKIP() << "no MIDI player";
  PlayBgm(kSong);
  Trace();
  PlaySoundEntry(m, kSoundBgm, kSong, 0, 2500, -1);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"KitMidiStop(0)", "KitMidiPlay(1, 3, 2500, 0, 0) = 0"}));
}

TEST_F(sound_playback, TheSameBgsRowOrAStoppedChannelDoesNothing) {
  PlaySoundEntry(m, kSoundBgm, -1, 0, 0, -1);
  PlaySoundEntry(m, kSoundBgs, -1, 20, 0, -1);
  EXPECT_EQ(m.bgmFadeCounter, -1);
  EXPECT_EQ(m.bgsFadeCounter, -1);
  PlaySoundEntry(m, kSoundBgs, 0, 0, 0, -1);
  Step(2);
  Trace();
  PlaySoundEntry(m, kSoundBgs, 0, 0, 1500, -1);
  EXPECT_TRUE(Trace().empty());
  EXPECT_EQ(m.bgsFadeCounter, -1);
}

TEST_F(sound_playback, StopsDeleteANormalRowsSoundOnlyWithoutAFade) {
  struct Case {
    int fade;
    bool spareRow;
    bool deleted;
  };
  for (const Case c : {Case{0, false, true}, Case{20, false, false}, Case{0, true, false}}) {
    SCOPED_TRACE(testing::Message() << "fade " << c.fade << (c.spareRow ? ", spare row" : ""));
    const int row = c.spareRow ? PlaySoundByName(m, kSoundBgm, 0, 0, 100, 100, 0, "BGM/b.ogg") : kPlain;
    PlayBgm(row);
    const int handle = m.bgmHandle;
    ASSERT_GT(handle, 0);
    PlaySoundEntry(m, kSoundBgm, -1, c.fade, 0, -1);
    EXPECT_EQ(KitIsSoundPlaying(handle) == -1, c.deleted);
    EXPECT_EQ(m.outgoingBgmHandle, handle);
    EXPECT_EQ(m.EntryHandle(kSoundBgm, row), c.fade == 0 ? 0 : handle);
    EXPECT_EQ(m.bgmFadeCounter, c.fade + 1);
    EXPECT_EQ(gSystemState.bgmEntry, -1);
    EXPECT_EQ(gSystemState.bgmFileName, "");
    // The fade stops the outgoing sound and releases it.
    Step(c.fade + 2);
    EXPECT_EQ(m.outgoingBgmHandle, 0);
    EXPECT_EQ(KitIsSoundPlaying(handle) == -1, !c.spareRow);
  }
}

TEST_F(sound_playback, TheSoundModeGateStillRecordsTheMusicRow) {
  gSoundManager = SoundManager();
  Trace();
  gSoundMode = 1;
  PlaySoundEntry(m, kSoundBgm, kPlain, 0, 0, -1);
  EXPECT_EQ(gSystemState.bgmEntry, kPlain);
  PlaySoundEntry(m, kSoundBgm, 65535, 0, 0, -1);
  EXPECT_EQ(gSystemState.bgmEntry, 65535);
  PlaySoundEntry(m, kSoundBgs, -2, 0, 0, -1);
  EXPECT_EQ(gSystemState.bgsEntry, -1);
  PlaySoundEntry(m, kSoundBgs, 1, 0, 0, -1);
  EXPECT_EQ(gSystemState.bgsEntry, 1);
  EXPECT_FALSE(m.midiPreloaded);
  EXPECT_TRUE(Trace().empty());
  gSoundMode = 2;
  PlaySoundEntry(m, kSoundSe, 0, 0, 0, 0);
  EXPECT_TRUE(m.seHandles.empty());
  EXPECT_FALSE(m.midiPreloaded);
  // Kinds other than BGM, BGS and SE are no request at all.
  gSoundMode = 3;
  for (int kind : {-1, 3, 15}) PlaySoundEntry(m, kind, 0, 0, 0, 0);
  EXPECT_FALSE(m.midiPreloaded);
  EXPECT_TRUE(Trace().empty());
}

TEST_F(sound_playback, NothingOfTheSeChannelRunsAtMasterVolumeZero) {
  PlaySoundEntry(m, kSoundSe, 0, 0, 0, 7);
  gSystemState.soundVolumes[kSoundSe] = 0;
  Trace();
  PlaySoundEntry(m, kSoundSe, -1, 0, 0, -1);
  PlaySoundEntry(m, kSoundSe, 1, 0, 0, 0);
  EXPECT_TRUE(Trace().empty());
  EXPECT_EQ(m.seHandles.size(), 1u);
}

TEST_F(sound_playback, SeVolumesByRowMasterAndDataVersion) {
  struct Case {
    int row;
    int master;
    int version;
    int kitVolume;
  };
  // 33 × 50 / 100 = 16, at 2.5 per percent 40; a row volume of 1 stays 1;
  // 0 reads as the master volume itself.
  for (const Case c : {Case{0, 50, 211, 40}, Case{0, 50, 210, 16}, Case{0, 100, 211, 82}, Case{1, 50, 211, 2},
                       Case{1, 50, 210, 1}, Case{2, 50, 211, 125}, Case{3, INT_MAX, 211, INT_MAX}}) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " master " << c.master << " version " << c.version);
    gSystemState.soundVolumes[kSoundSe] = c.master;
    SetDataVersion(c.version);
    Step();
    Trace();
    PlaySoundEntry(m, kSoundSe, c.row, 0, 0, 0);
    const std::vector<std::string> trace = Trace();
    const std::string volume = "KitSetSoundVolume(" + std::to_string(c.kitVolume) + ", ";
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [&](const std::string& l) { return l.starts_with(volume); }),
              1)
        << testing::PrintToString(trace);
  }
}

TEST_F(sound_playback, MusicVolumesFrequenciesAndTempos) {
  gSystemState.soundVolumes[kSoundBgm] = 50;
  gSystemState.soundVolumes[kSoundBgs] = 50;
  // A row volume of 1 at master 50: the BGM may fall to 0, a BGS not.
  PlaySoundEntry(m, kSoundBgm, kQuietFast, 0, 0, -1);
  EXPECT_EQ(m.bgmVolume, 0);
  EXPECT_EQ(gRuntimeState.bgmEntryVolume, 1);
  EXPECT_EQ(m.bgmTempo, 150);
  PlaySoundEntry(m, kSoundBgs, 0, 0, 0, -1);
  EXPECT_EQ(m.bgsVolume, 1);
  EXPECT_EQ(gRuntimeState.bgsEntryVolume, 1);
  std::vector<std::string> trace = Trace();
  // Frequency 150 % of 44,100 Hz.
  EXPECT_NE(std::find(trace.begin(), trace.end(), "KitSetSoundFrequency(66150, #1)"), trace.end());
  EXPECT_NE(std::find(trace.begin(), trace.end(), "KitSetSoundFrequency(-1, #2)"), trace.end());
  // A negative frequency field: the BGM plays at its own rate at tempo 100;
  // the BGS takes it as a percent.
  PlaySoundEntry(m, kSoundBgm, kSlowerPlain, 0, 0, -1);
  EXPECT_EQ(m.bgmTempo, 100);
  PlaySoundEntry(m, kSoundBgs, 1, 0, 0, -1);
  EXPECT_EQ(m.bgsTempo, -50);
  trace = Trace();
  EXPECT_NE(std::find(trace.begin(), trace.end(), "KitSetSoundFrequency(-1, #3)"), trace.end());
  EXPECT_NE(std::find(trace.begin(), trace.end(), "KitSetSoundFrequency(-22050, #4)"), trace.end());
  EXPECT_EQ(gSystemState.bgsState[0], 100);
  EXPECT_EQ(gSystemState.bgsState[1], -50);
}

TEST_F(sound_playback, AMidiBgmAtVolumeZeroStartsPausedWithItsPitchClamped) {
  if (!midiStarted) GTEST_SKIP() << "no MIDI player";
  gSystemState.soundVolumes[kSoundBgm] = 50;
  PlaySoundEntry(m, kSoundBgm, kQuietSong, 0, 0, -1);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"KitMidiSetMasterVolume(-127)", "KitMidiSetMasterTempo(1)",
                                               "KitMidiPlay(1, 4, 0, 0, -24) = 0", "KitMidiPause()"}));
  EXPECT_EQ(gRuntimeState.midiPaused, 1);
  EXPECT_TRUE(m.bgmIsMidi);
  EXPECT_EQ(m.midiKey, 4);
  EXPECT_EQ(gSystemState.bgmFileName, "BGM/song.mid");
  EXPECT_EQ(gSystemState.bgmState[0], 1);
  EXPECT_EQ(gSystemState.bgmState[2], 0);
}

TEST_F(sound_playback, MidiRowsThatCannotPlayBecomeCurrentAndPlayNothing) {
  PlayBgm(kPlain);
  const int playing = m.bgmHandle;
  // The player did not start: the row is current, the BGM before it plays
  // on.
  gMidiEnabled = 0;
  Trace();
  PlaySoundEntry(m, kSoundBgm, kSong, 0, 0, -1);
  EXPECT_EQ(gSystemState.bgmEntry, kSong);
  EXPECT_EQ(m.bgmHandle, playing);
  EXPECT_FALSE(m.bgmIsMidi);
  Step(3);
  EXPECT_TRUE(Trace().empty());
  EXPECT_EQ(KitIsSoundPlaying(playing), 1);
  gMidiEnabled = 1;
  // A song that was missing at the preload.
  m.midiRows[kSong] = kMidiRowMissing;
  PlaySoundEntry(m, kSoundBgm, -1, 0, 0, -1);
  Step(2);
  Trace();
  PlaySoundEntry(m, kSoundBgm, kSong, 0, 0, -1);
  EXPECT_EQ(gSystemState.bgmEntry, kSong);
  EXPECT_TRUE(Trace().empty());
}

TEST_F(sound_playback, AFailedLoadKeepsTheOldBgmRampingToTheStoredVolume) {
  PlayBgm(kPlain);
  const int playing = m.bgmHandle;
  PlaySoundEntry(m, kSoundBgm, kGone, 10, 0, -1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].title, "音声ファイル読み込みエラー");
  EXPECT_EQ(gSystemState.bgmEntry, kGone);
  EXPECT_EQ(m.bgmHandle, playing);
  EXPECT_EQ(m.bgmVolume, 60);
  EXPECT_EQ(m.bgmFadeCounter, 11);
  EXPECT_EQ(gSystemState.bgmState[0], 60);
  EXPECT_EQ(gSystemState.bgmState[1], 100);
  EXPECT_EQ(gSystemState.bgmState[2], 700);
  // The same sound ramps from 100 % to 60 %.
  Step(12);
  const std::vector<std::string> trace = Trace();
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), "KitSetSoundVolume(150, #1)");
  EXPECT_EQ(KitIsSoundPlaying(playing), 1);
}

TEST_F(sound_playback, AChangeToASoundThatNeverDecodesKeepsTheOldBgm) {
  EncodedSoundOptions options;
  options.kind = EncodedSoundKind::kWavAdpcmMs;
  std::string error;
  std::vector<uint8_t> adpcm = WriteEncodedSound(MakeSineWave(22050, 1, 44100, 441.0, 8000), 1, 44100, options, &error);
  ASSERT_FALSE(adpcm.empty()) << error;
  // The header stays; every block after it names a predictor that does not exist.
  const std::string riff(adpcm.begin(), adpcm.end());
  const size_t data = riff.find("data");
  ASSERT_NE(data, std::string::npos);
  std::fill(adpcm.begin() + static_cast<long>(data + 8), adpcm.end(), 0xFF);
  WriteDataFile("BGM/b.ogg", adpcm);
  PlayBgm(kPlain);
  const int playing = m.bgmHandle;
  PlaySoundEntry(m, kSoundBgm, kQuietFast, 0, 0, -1);
  Step(2);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(m.bgmHandle, playing);
  EXPECT_EQ(KitIsSoundPlaying(playing), 1);
}

TEST_F(sound_playback, StopSeByTag) {
  PlaySoundEntry(m, kSoundSe, 0, 0, 0, 7);
  PlaySoundEntry(m, kSoundSe, 1, 0, 0, 8);
  PlaySoundEntry(m, kSoundSe, 2, 5, 0, 0);
  Step();
  const int tagged7 = m.seHandles[0];
  const int tagged8 = m.seHandles[1];
  // An orphan that still plays, and one the kit no longer knows.
  const int orphan = KitDuplicateSound(m.EntryHandle(kSoundSe, 0), 1);
  KitPlaySoundHandle(orphan, 1, 1);
  m.orphanSeHandles = {orphan, orphan + 1000};
  Trace();
  m.StopSe(7);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"KitStopSoundHandle(#2, 0) = 0", "KitDeleteHandle(#2)"}));
  EXPECT_EQ(m.seTags, (std::vector<int>{8, 0}));
  EXPECT_EQ(KitIsSoundPlaying(tagged8), 1);
  Trace();
  // Tag 0: the plain SE goes, tag 8 stays; every loaded SE row stops and
  // the orphans that the kit knows.
  m.StopSe(0);
  EXPECT_EQ(m.seTags, (std::vector<int>{8}));
  EXPECT_EQ(m.seHandles, (std::vector<int>{tagged8}));
  EXPECT_TRUE(m.orphanSeHandles.empty());
  const std::vector<std::string> expected = {
      "KitStopSoundHandle(#5, 0) = 0",                                   // the plain SE's entry (row 2)
      "KitStopSoundHandle(#1, 0) = 0", "KitStopSoundHandle(#3, 0) = 0",  // rows 0, 1
      "KitStopSoundHandle(#5, 0) = 0",                                   // row 2
      "KitIsSoundPlaying(#6) = 1",      "KitStopSoundHandle(#6, 0) = 0",  // the orphans
      "KitIsSoundPlaying(#7) = -1",     "KitStopSoundHandle(#7, 0) = -1"};
  EXPECT_EQ(Trace(), expected);
  EXPECT_EQ(KitIsSoundPlaying(tagged7), -1);
  // -1: every entry, whatever its tag.
  m.StopSe(-1);
  EXPECT_TRUE(m.seHandles.empty());
  EXPECT_EQ(KitIsSoundPlaying(tagged8), -1);
  EXPECT_EQ(m.seDelays.size(), m.seTags.size());
}

TEST_F(sound_playback, SystemSesNeedARowWithAName) {
  PlaySystemSe(-1);
  PlaySystemSe(kSeNoName);
  EXPECT_TRUE(m.seHandles.empty());
  EXPECT_TRUE(Trace().empty());
  PlaySystemSe(0);
  EXPECT_EQ(m.seTags, (std::vector<int>{-1}));
  EXPECT_NE(m.seHandles[0], m.EntryHandle(kSoundSe, 0));
}

// Mended: a fade of -1 gave a fade length of 0, and the fade-in divided by
// it; -2 gave the counter -1, "no fade", so the new sound stayed silent and
// the old one was never released. Both now run as a fade of 0 does.
TEST_F(sound_playback, NegativeFadesRunAsAFadeOfZero) {
  std::vector<std::string> traces[4];
  for (int fade : {0, -1, -2, -3}) {
    SCOPED_TRACE(fade);
    gSoundManager = SoundManager();
    gSystemState.bgmEntry = gSystemState.bgsEntry = -1;
    m.PreloadMidi();
    KitHeadlessSetAudioTrace(true);
    PlayBgm(kPlain);
    Trace();
    PlaySoundEntry(m, kSoundBgm, kQuietFast, fade, 0, -1);
    PlaySoundEntry(m, kSoundBgs, 0, fade, 0, -1);
    EXPECT_EQ(m.bgmFadeCounter, 1);
    EXPECT_EQ(m.bgmFadeLength, 1);
    EXPECT_EQ(m.bgsFadeLength, 1);
    Step(3);
    EXPECT_EQ(m.outgoingBgmHandle, 0);
    traces[-fade] = Trace();
  }
  for (int i = 1; i < 4; ++i) EXPECT_EQ(traces[i], traces[0]);
}

// Mended: a tagged SE of a row without a sound queued the failed
// duplicate -1, which reads as a delayed stop request: once due it stopped
// every SE of its tag. It is queued as 0 and ends on its own.
TEST_F(sound_playback, ATaggedSeWithoutASoundStopsNothing) {
  PlaySoundEntry(m, kSoundSe, 0, 0, 0, 7);
  PlaySoundEntry(m, kSoundSe, kSeMissing, 1, 0, 7);
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(m.seHandles[1], 0);
  const int playing = m.seHandles[0];
  Step(3);
  EXPECT_EQ(m.seHandles, (std::vector<int>{playing}));
  EXPECT_EQ(KitIsSoundPlaying(playing), 1);
}

// Mended: volumes and frequencies past the int range saturate instead of
// overflowing (the sanitizer build catches an overflow).
TEST_F(sound_playback, ArithmeticPastTheIntRangeSaturates) {
  gSystemState.soundVolumes[kSoundBgm] = 200;
  PlaySoundEntry(m, kSoundBgm, kHuge, INT_MAX, 0, -1);
  EXPECT_EQ(m.bgmVolume, INT_MAX);
  EXPECT_EQ(m.bgmTempo, INT_MAX);
  EXPECT_EQ(m.bgmFadeCounter, INT_MAX);
  const std::vector<std::string> trace = Trace();
  EXPECT_NE(std::find(trace.begin(), trace.end(), "KitSetSoundFrequency(2147483647, #1)"), trace.end());
  m.bgmFadeCounter = m.bgmFadeLength / 2;
  m.bgmFadeFromVolume = INT_MIN;
  Step();
  gSystemState.soundVolumes[kSoundBgm] = INT_MIN;
  PlaySoundEntry(m, kSoundBgm, kPlain, 0, 0, -1);
  EXPECT_EQ(m.bgmVolume, INT_MIN);
  Step(2);
  const std::vector<std::string> fade = Trace();
  EXPECT_NE(std::find(fade.begin(), fade.end(), "KitSetSoundVolume(-2147483648, #2)"), fade.end());
}

}  // namespace
