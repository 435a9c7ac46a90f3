// Command 140: the option word and arguments decoded into the sound
// manager's calls.
#include <gtest/gtest.h>

#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "support/command_recorder.h"

namespace {

class cmd_sound : public MediaCommandTest {
 protected:
  std::vector<RecordedCall> Run(int32_t word, std::vector<int32_t> ints, std::string name = "") {
    ints.insert(ints.begin(), word);
    RunScript(EventScript().Command(140, std::move(ints), {std::move(name)}));
    return gRecordedCalls;
  }
};

using Ints = std::vector<int32_t>;

TEST_F(cmd_sound, RowsFromTheOptionWord) {
  // BGM row 3 with a fade of 30.
  auto calls = Run(0x00000300, {30, 0});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "PlaySoundEntry");
  EXPECT_EQ(calls[0].ints, (Ints{0, 3, 30, 0, 0}));
  // Row 65535 reaches the sound manager, which stops the BGS.
  calls = Run(0x00FFFF10, {12, 0});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ints, (Ints{1, 65535, 12, 0, 0}));
  // An SE of eight ints: start 500 ms, tag 9.
  calls = Run(0x00000220, {5, 0, 500, 0, 0, 9});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ints, (Ints{2, 2, 5, 500, 9}));
  // A BGM line of eight ints takes no tag; a start needs five ints.
  calls = Run(0x00000200, {5, 0, 500, 0, 0, 9});
  EXPECT_EQ(calls[0].ints, (Ints{0, 2, 5, 500, 0}));
  calls = Run(0x00000220, {5, 0});
  EXPECT_EQ(calls[0].ints, (Ints{2, 2, 5, 0, 0}));
}

TEST_F(cmd_sound, RowsFromAVariable) {
  Set(V(1), -2);
  // Play and preload of row -2 do nothing.
  EXPECT_TRUE(Run(0x01000000, {0, V(1)}).empty());
  EXPECT_TRUE(Run(0x01000001, {0, V(1)}).empty());
  // A release of row -1 from a variable does nothing.
  Set(V(1), -1);
  EXPECT_TRUE(Run(0x01000002, {0, V(1)}).empty());
  // Row -1 played stops the channel.
  auto calls = Run(0x01000010, {4, V(1)});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ints, (Ints{1, -1, 4, 0, 0}));
  Set(V(1), 6);
  calls = Run(0x01000021, {0, V(1)});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "LoadSystemSound");
  EXPECT_EQ(calls[0].ints, (Ints{2, 6}));
}

TEST_F(cmd_sound, ReleasesAndOtherOperations) {
  auto calls = Run(0x00000512, {0, 0});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "UnloadEntry");
  EXPECT_EQ(calls[0].ints, (Ints{1, 5}));
  calls = Run(0x00000003, {0, 0});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "ReleaseSounds");
  EXPECT_TRUE(Run(0x00000304, {0, 0}).empty());
  EXPECT_TRUE(Run(0x0000030F, {0, 0}).empty());
}

TEST_F(cmd_sound, FileNames) {
  // "INITIALIZE": the manager handles it whole.
  gRecorderAnswers.playSoundByName = -10;
  auto calls = Run(0x02000000, {0, 0}, "INITIALIZE");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "PlaySoundByName");
  EXPECT_EQ(calls[0].text, "INITIALIZE");
  // An SE by name: volume and frequency 0 mean 100, no loop start; then
  // the row it was filed into plays, with the tag of an eight-int line.
  gRecorderAnswers.playSoundByName = 7;
  Set(V(2), 40);
  calls = Run(0x02000020, {V(2), 0, 250, 0, 0, 3}, "SE/Hit.wav");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].ints, (Ints{2, 40, 0, 100, 100, 250}));
  EXPECT_EQ(calls[0].text, "SE/Hit.wav");
  EXPECT_EQ(calls[1].ints, (Ints{2, 7, 40, 250, 3}));
  // A BGM by name takes its loop start from int 7; a preload by name
  // loads the filed row.
  calls = Run(0x02000001, {10, 0, 0, 80, 120, 1500}, "BGM/Theme.ogg");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].ints, (Ints{0, 10, 1500, 80, 120, 0}));
  EXPECT_EQ(calls[1].name, "LoadSystemSound");
  EXPECT_EQ(calls[1].ints, (Ints{0, 7}));
  // The name's text codes are expanded, then stripped to plain text.
  gVariableStore.SetStringVariable(S(3), nullptr, "Rain");
  calls = Run(0x02000010, {0, 0}, "BGS/\\s[3].ogg");
  EXPECT_EQ(calls[0].text, "BGS/Rain.ogg");
}

// A sound's file name reads "\\self[" on the map that is current now, not
// on the map the event started on: map event 3 started on map 0 and the
// game is now on map 5.
TEST_F(cmd_sound, SelfVariablesInANameReadTheCurrentMap) {
  gMapState.mapNumber = 0;
  gVariableStore.SetVariable(1'000'031, 11);
  gMapState.mapNumber = 5;
  gVariableStore.SetVariable(1'000'031, 55);
  gRecorderAnswers.playSoundByName = 7;
  gRecordedCalls.clear();
  interpreter = EventInterpreter();
  StartOn(interpreter, EventScript().Command(140, {0x02000020, 0, 0}, {"SE/Hit\\self[1].wav"}));
  interpreter.mapEventId = 3;
  interpreter.startMap = 0;
  RunFrames(interpreter);
  ASSERT_FALSE(gRecordedCalls.empty());
  EXPECT_EQ(gRecordedCalls[0].name, "PlaySoundByName");
  EXPECT_EQ(gRecordedCalls[0].text, "SE/Hit55.wav");
  gMapState.mapNumber = 0;
}

TEST_F(cmd_sound, ShortLinesReadZero) {
  // Only the option word: fade 0, no start.
  auto calls = Run(0x00000400, {});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ints, (Ints{0, 4, 0, 0, 0}));
  // A variable source without its int: row 0 from "variable" 0.
  calls = Run(0x01000000, {});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ints, (Ints{0, 0, 0, 0, 0}));
  calls = Run(0x02000000, {}, "BGM/a.ogg");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].ints, (Ints{0, 0, 0, 100, 100, 0}));
}

}  // namespace
