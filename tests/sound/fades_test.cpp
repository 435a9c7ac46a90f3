// UpdateFades against the kit's call trace: an idle call, the two calls of
// a fade of 0, frame steps, the same sound asked for again, the MIDI master
// volumes on both sides of data version 210, and the SE queue's counting,
// releases and negative delays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/audio/kit_sound.h"
#include "kit/kit_handles.h"
#include "kit/kit_time.h"
#include "presentation/system_state.h"
#include "runtime/start_globals.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"
#include "support/sound_play_fixture.h"

namespace {

SoundManager& m = gSoundManager;

class sound_fades : public SoundPlayFixture {
 protected:
  void SetUp() override {
    SoundPlayFixture::SetUp();
    BuildGame({{{{"BGM/a.ogg", 0, 0, 0}, {"BGM/b.ogg", 0, 0, 0}}, {}, {{"SE/a.wav"}, {"SE/b.wav"}}}});
    WriteDataFile("BGM/a.ogg", VorbisSound());
    WriteDataFile("BGM/b.ogg", VorbisSound());
    WriteDataFile("SE/a.wav", WavSound());
    WriteDataFile("SE/b.wav", WavSound());
    m.PreloadMidi();
    Trace();
  }

  // The trace of each of `count` calls.
  static std::vector<std::vector<std::string>> Calls(int count) {
    std::vector<std::vector<std::string>> calls;
    for (int i = 0; i < count; ++i) {
      Step();
      calls.push_back(Trace());
    }
    return calls;
  }
};

using Lines = std::vector<std::string>;

TEST_F(sound_fades, AnIdleCallOnlySetsTheVolumeScale) {
  for (const auto& [version, scale] : {std::pair{211, 2.5}, std::pair{210, 1.0}, std::pair{-5, 1.0}}) {
    SetDataVersion(version);
    m.volumeScale = 0.0;
    Step();
    EXPECT_EQ(m.volumeScale, scale) << version;
  }
  EXPECT_TRUE(Trace().empty());
}

TEST_F(sound_fades, AFadeOfZeroTakesTwoCalls) {
  PlaySoundEntry(m, kSoundBgm, 0, 0, 0, -1);
  Step(2);
  PlaySoundEntry(m, kSoundBgm, 1, 0, 0, -1);
  Trace();
  const auto calls = Calls(3);
  EXPECT_EQ(calls[0], (Lines{"KitSetSoundVolume(250, #1)", "KitSetSoundVolume(0, #2)"}));
  EXPECT_EQ(calls[1], (Lines{"KitSetSoundVolume(0, #1)", "KitSetSoundVolume(250, #2)", "KitStopSoundHandle(#1, 0) = 0",
                             "KitDeleteHandle(#1)"}));
  EXPECT_TRUE(calls[2].empty());
}

TEST_F(sound_fades, TheCounterFallsByTheFrameStepAndEndsAtZero) {
  for (const auto& [step, counters] : {std::pair{1, std::vector<int>{6, 5, 4, 3, 2, 1, 0, -1, -1}},
                                       std::pair{2, std::vector<int>{5, 3, 1, 0, -1, -1}},
                                       std::pair{4, std::vector<int>{3, 0, -1, -1}}}) {
    SCOPED_TRACE(step);
    gFrameStep = step;
    PlaySoundEntry(m, kSoundBgm, gSystemState.bgmEntry == 0 ? 1 : 0, 6, 0, -1);
    std::vector<int> seen;
    for (size_t i = 0; i < counters.size(); ++i) {
      Step();
      seen.push_back(m.bgmFadeCounter);
    }
    EXPECT_EQ(seen, counters);
    EXPECT_EQ(m.outgoingBgmHandle, 0);
  }
}

TEST_F(sound_fades, TheSameSoundAgainMovesFromItsFadeFromVolume) {
  PlaySoundEntry(m, kSoundBgm, 0, 0, 0, -1);
  Step(2);
  // As a change of volume leaves it: the same handle current and outgoing.
  m.outgoingBgmHandle = m.bgmHandle;
  m.bgmFadeFromVolume = 20;
  m.bgmVolume = 80;
  m.bgmFadeCounter = m.bgmFadeLength = 3;
  Trace();
  const auto calls = Calls(5);
  // (int)((3 - c) / 3 × 80) + 20 × c / 3 for c = 3, 2, 1, 0.
  EXPECT_EQ(calls, (std::vector<Lines>{{"KitSetSoundVolume(50, #1)"},
                                       {"KitSetSoundVolume(97, #1)"},
                                       {"KitSetSoundVolume(147, #1)"},
                                       {"KitSetSoundVolume(200, #1)"},
                                       {}}));
  EXPECT_EQ(KitIsSoundPlaying(m.bgmHandle), 1);
}

TEST_F(sound_fades, MidiMasterVolumesOnBothSidesOfVersion210) {
  if (!midiStarted) GTEST_SKIP() << "no MIDI player";
  struct Case {
    const char* what;
    int target;
    int from;
    int counter;
    int newer;
    int older;
  };
  // The end of a fade-in (c = 0) to 100, 50 and 110; toward 0 the player
  // pauses at the end instead, so its value shows one call earlier (c = 1
  // of 1, from 0); and the end of a fade-out of 100.
  for (const Case c : {Case{"to 100", 100, 0, 0, -12, -6}, Case{"to 50", 50, 0, 0, -76, -38},
                       Case{"to 110", 110, 0, 0, 0, 0}, Case{"to 0", 0, 0, 1, -125, -69},
                       Case{"out of 100", -1, 0, 0, -125, -69}}) {
    for (const bool newer : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (newer ? " at 211" : " at 210"));
      SetDataVersion(newer ? 211 : 210);
      m.bgmFadeCounter = c.counter;
      m.bgmFadeLength = 1;
      m.bgmFadeFromVolume = c.from;
      if (c.target >= 0) {
        gSystemState.bgmEntry = 0;
        m.bgmIsMidi = true;
        m.outgoingBgmIsMidi = true;
        m.bgmVolume = c.target;
      } else {
        gSystemState.bgmEntry = -1;
        m.bgmIsMidi = false;
        m.outgoingBgmIsMidi = true;
        m.outgoingBgmVolume = 100;
      }
      Step();
      const Lines trace = Trace();
      ASSERT_FALSE(trace.empty());
      EXPECT_EQ(trace[0], "KitMidiSetMasterVolume(" + std::to_string(newer ? c.newer : c.older) + ")");
    }
  }
}

// Mended: the fade length is also written by the volume system values; a
// length of 0 divides by 1 instead of by zero.
TEST_F(sound_fades, AFadeLengthOfZeroTakesTheTarget) {
  PlaySoundEntry(m, kSoundBgm, 0, 0, 0, -1);
  m.bgmFadeCounter = 0;
  m.bgmFadeLength = 0;
  m.bgmVolume = 40;
  Trace();
  Step();
  EXPECT_EQ(Trace(), (Lines{"KitSetSoundVolume(100, #1)"}));
  m.bgmIsMidi = true;
  m.bgmFadeCounter = 2;
  m.bgmFadeLength = 0;
  Step(3);
  EXPECT_EQ(m.bgmFadeCounter, -1);
}

TEST_F(sound_fades, AnSeDelayFallsByOneACallWhileAnotherEntryEnds) {
  PlaySoundEntry(m, kSoundSe, 0, 0, 0, 0);
  PlaySoundEntry(m, kSoundSe, 1, 3, 0, 0);
  Trace();
  std::vector<Lines> calls = Calls(1);
  KitWaitMs(200);
  for (Lines& call : Calls(3)) calls.push_back(std::move(call));
  // The first SE ends in call 2 and leaves; the second starts in call 4.
  EXPECT_EQ(calls, (std::vector<Lines>{{"KitPlaySoundHandle(#1, 1, 1) = 0"},
                                       {"KitIsSoundPlaying(#1) = 0", "KitStopSoundHandle(#1, 0) = 0", "KitDeleteHandle(#1)"},
                                       {},
                                       {"KitPlaySoundHandle(#2, 1, 1) = 0"}}));
}

TEST_F(sound_fades, FinishedSesLeaveNoDuplicateAndSharedRowSoundsStay) {
  const int before = KitHandles().Count(KitHandleKind::kSound);
  PlaySoundEntry(m, kSoundSe, 0, 0, 0, -1);
  PlaySoundEntry(m, kSoundSe, 0, 0, 0, 5);
  // Two plain entries of row 1 share its sound: the one that ends first
  // does not release it while the other waits.
  PlaySoundEntry(m, kSoundSe, 1, 0, 0, 0);
  PlaySoundEntry(m, kSoundSe, 1, 30, 0, 0);
  const int row1 = m.EntryHandle(kSoundSe, 1);
  Step();
  KitWaitMs(200);
  Step();
  EXPECT_EQ(m.seHandles, (std::vector<int>{row1}));
  EXPECT_EQ(m.EntryHandle(kSoundSe, 1), row1);
  // Rows 0 and 1 keep their own sounds; the duplicates are gone.
  EXPECT_EQ(KitHandles().Count(KitHandleKind::kSound), before + 2);
}

TEST_F(sound_fades, ANegativeDelayNeverSounds) {
  PlaySoundEntry(m, kSoundSe, 0, -5, 0, 0);
  const int row0 = m.EntryHandle(kSoundSe, 0);
  Trace();
  Step();
  EXPECT_EQ(Trace(), (Lines{"KitIsSoundPlaying(#1) = 0", "KitStopSoundHandle(#1, 0) = 0", "KitDeleteHandle(#1)"}));
  EXPECT_TRUE(m.seHandles.empty());
  EXPECT_EQ(KitIsSoundPlaying(row0), -1);
}

}  // namespace
