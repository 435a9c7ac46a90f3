/*
 * Exercises the replay recorder, which keeps its log as two parallel arrays holding one run byte
 * and one value per entry. While gInput.Poll records, held keys build up in keyWord and
 * repeatCount and are written out as runs. While gReplayPlaying is set, the poll feeds the logged
 * words back as key states until the log ends, then reports once and sets gReplayEnded. The log
 * can also be read back from a save block through gSaveStream, in the byte layout the block
 * builder writes. The fixture resets the globals before each test and routes runtime reports into
 * a list.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "builder/replay_block_writer.h"
#include "data/runtime_services.h"
#include "data/save_stream.h"
#include "kit/headless_fixture.h"
#include "kit/input/scancode_table.h"
#include "presentation/system_state.h"
#include "runtime/game_random.h"
#include "runtime/input_state.h"
#include "runtime/replay_recorder.h"

namespace {

using Log = std::vector<std::pair<uint8_t, int32_t>>;

// Pairs run byte i with value i, assuming both arrays have the same length.
Log Entries(const ReplayRecorder& r) {
  Log log;
  for (size_t i = 0; i < r.runBytes.size(); ++i) log.emplace_back(r.runBytes[i], r.values[i]);
  return log;
}

ReplayRecorder WithLog(const Log& log) {
  ReplayRecorder r;
  // Both arrays are emptied first, so the recorder holds exactly the given entries.
  r.runBytes.clear();
  r.values.clear();
  for (const auto& [runByte, value] : log) {
    r.runBytes.push_back(runByte);
    r.values.push_back(value);
  }
  return r;
}

class shell_replay : public HeadlessKitTest {
 protected:
  void SetUp() override {
    HeadlessKitTest::SetUp();
    SetRuntimeErrorHandler([this](bool, std::string_view line1, std::string_view, std::string_view) {
      reports.emplace_back(line1);
    });
    gSystemState = SystemState{};
    ForgetInputPollHistory();
    ResetInputState();
    gReplayPlaying = 0;
    gReplayEnded = 0;
  }
  void TearDown() override {
    SetRuntimeErrorHandler(nullptr);
    gReplayPlaying = 0;
    gReplayEnded = 0;
    gSaveStream.Release();
    HeadlessKitTest::TearDown();
  }
  void Play(const Log& log) {
    ReplayRecorder r = WithLog(log);
    // Installs the log in the global recorder and switches the poll to playback.
    gReplayRecorder.MoveAssign(r);
    gReplayPlaying = 1;
    gReplayEnded = 0;
  }
  std::vector<std::string> reports;
};

TEST_F(shell_replay, HoldingRightLogsFullRunsAndKeepsTheRestCounted) {
  Open();
  GameRandom(kGameRandomSet, 777);
  ReplayRecorder fresh;
  gReplayRecorder.MoveAssign(fresh);
  // A freshly constructed recorder's log opens with the seed entry, which is run byte 250 with the
  // seed as its value.
  EXPECT_EQ(Entries(gReplayRecorder), (Log{{250, 777}})) << "a new log starts with the seed";
  KitHeadlessKeyDown(kit_sc::kRight);
  // Right is word bit 8. A run is written once it reaches 240 frames, on the 240th poll itself.
  // Poll 239 still shows only the seed, poll 240 adds {240, 8}, poll 480 adds another, and poll
  // 500 leaves 20 frames counted.
  for (int poll = 1; poll <= 500; ++poll) {
    gInput.Poll();
    if (poll == 239) {
      EXPECT_EQ(gReplayRecorder.runBytes.size(), 1u);
    }
    if (poll == 240) {
      EXPECT_EQ(Entries(gReplayRecorder), (Log{{250, 777}, {240, 8}}));
    }
    if (poll == 479) {
      EXPECT_EQ(gReplayRecorder.runBytes.size(), 2u);
    }
  }
  EXPECT_EQ(Entries(gReplayRecorder), (Log{{250, 777}, {240, 8}, {240, 8}}));
  EXPECT_EQ(gReplayRecorder.repeatCount, 20);
  KitHeadlessKeyUp(kit_sc::kRight);
  gInput.Poll();
  // The change of keys writes the unfinished 20-frame run. FlushRun then writes the single
  // released frame and clears keyWord and repeatCount.
  EXPECT_EQ(Entries(gReplayRecorder), (Log{{250, 777}, {240, 8}, {240, 8}, {20, 8}}));
  gReplayRecorder.FlushRun();
  EXPECT_EQ(gReplayRecorder.runBytes.back(), 1) << "the run of the released frame";
  EXPECT_EQ(gReplayRecorder.keyWord, 0);
  EXPECT_EQ(gReplayRecorder.repeatCount, 0);
}

TEST_F(shell_replay, APlayedLogDrivesTheGameViewAndEndsOnce) {
  Open();
  // Plays three frames of right, then two entries that produce no frame of their own, then one
  // frame of word 0x30, which sets confirm and cancel together.
  Play({{3, 8}, {0, 0}, {252, 0}, {1, 0x30}});
  for (int frame = 0; frame < 3; ++frame) {
    gInput.Poll();
    EXPECT_TRUE(gInput.right) << frame;
    EXPECT_FALSE(gInput.confirm);
  }
  gInput.Poll();
  EXPECT_FALSE(gInput.right);
  EXPECT_TRUE(gInput.confirm);
  EXPECT_TRUE(gInput.cancel);
  EXPECT_TRUE(reports.empty());
  // The poll after the last entry reports the end once and sets gReplayEnded, and replayedFrames
  // stands at 5.
  gInput.Poll();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "Replay Completed");
  EXPECT_EQ(gReplayEnded, 1);
  EXPECT_EQ(gReplayRecorder.replayedFrames, 5);
  // Later polls neither report nor count.
  gInput.Poll();
  gInput.Poll();
  EXPECT_EQ(reports.size(), 1u) << "after the end the poll does nothing";
  EXPECT_EQ(gReplayRecorder.replayedFrames, 5);
}

TEST_F(shell_replay, TheEndIsMarkedBeforeItIsReported) {
  Open();
  Play({{250, 5}});
  // The report's wait polls input; a poll inside the report must not play
  // the end again.
  int nestedPolls = 0;
  // The handler polls for a modal wait inside the report, up to three times. A single report shows
  // that gReplayEnded is set before the report is made.
  SetRuntimeErrorHandler([&](bool, std::string_view line1, std::string_view, std::string_view) {
    reports.emplace_back(line1);
    if (nestedPolls++ < 3) gInput.PollForModalWait();
  });
  gInput.Poll();
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(gReplayEnded, 1);
}

TEST_F(shell_replay, AModalWaitAfterTheEndReadsTheLiveDevices) {
  Open();
  Play({{250, 5}});
  gInput.Poll();
  ASSERT_EQ(gReplayEnded, 1);
  const size_t logged = gReplayRecorder.runBytes.size();
  // After the end, the ordinary poll ignores the pressed key, while the modal-wait poll reads it
  // from the device and logs nothing.
  KitHeadlessKeyDown(kit_sc::kZ);
  gInput.Poll();
  EXPECT_FALSE(gInput.confirm) << "the ordinary poll does nothing after the end";
  gInput.PollForModalWait();
  EXPECT_TRUE(gInput.confirm);
  EXPECT_TRUE(gInput.confirmPressed);
  EXPECT_EQ(gReplayRecorder.runBytes.size(), logged);
  EXPECT_EQ(gReplayRecorder.repeatCount, 0) << "nothing is recorded";
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(shell_replay, AZeroWordRunHoldsNothing) {
  // A two-frame run with word 0 clears all eight outputs. Word 0xFF sets every one of them, with
  // output i taking bit i.
  ReplayRecorder r = WithLog({{2, 0}, {1, 0xFF}});
  uint8_t out[8];
  for (int frame = 0; frame < 2; ++frame) {
    r.ReplayFrame(out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7]);
    for (uint8_t v : out) EXPECT_EQ(v, 0);
  }
  r.ReplayFrame(out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7]);
  for (uint8_t v : out) EXPECT_EQ(v, 1) << "every bit of the word";
  EXPECT_EQ(r.replayedFrames, 3);
}

TEST_F(shell_replay, SeedChecksStartAtTheTenthEntry) {
  GameRandom(kGameRandomSet, 1234);
  // Entries with run byte 251 compare their value with the current seed, but only from log index
  // 10. Index 0 differs from the seed and is still not reported.
  Log log = {{251, 99}};  // index 0: not checked
  for (int i = 1; i < 10; ++i) log.emplace_back(0, 0);
  log.emplace_back(251, 1234);  // index 10: matches
  log.emplace_back(251, 99);    // index 11: differs
  log.emplace_back(1, 8);
  ReplayRecorder r = WithLog(log);
  uint8_t out[8];
  // One ReplayFrame call passes the zero-length runs and the seed checks, then plays {1, 8}. The
  // mismatch at index 11 is reported without stopping playback.
  r.ReplayFrame(out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7]);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "Random Seed differs Saved=99 Current=1234");
  EXPECT_EQ(out[3], 1) << "the replay goes on";
}

TEST_F(shell_replay, TheBuilderWritesTheGoldenBlockAndItReadsBack) {
  const Log log = {{250, 0x12345678}, {240, 8}, {20, 8}};
  // The layout is marker byte 1, then a 32-bit little-endian entry count of 3, then each entry's
  // run byte and value. The value after run byte 250 takes four little-endian bytes and the others
  // take one byte, giving 14 bytes in all.
  const std::vector<uint8_t> golden = {0x01, 0x03, 0x00, 0x00, 0x00, 0xfa, 0x78,
                                       0x56, 0x34, 0x12, 0xf0, 0x08, 0x14, 0x08};
  EXPECT_EQ(ReplayBlockBytes(log), golden);
  gSaveStream.LoadBytes(golden);
  ReplayRecorder r;
  EXPECT_TRUE(r.ReadFromSave());
  EXPECT_EQ(Entries(r), log);
  EXPECT_EQ(gSaveStream.overrun, 0);
  EXPECT_EQ(gSaveStream.position, 14);
}

TEST_F(shell_replay, DamagedBlocksFailWithTheOverrunFlag) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool result;
    int overrun;
    Log entries;  // after the read, when the log is replaced
  } cases[] = {
      {"ends inside the third entry",
       {0x01, 0x03, 0x00, 0x00, 0x00, 0xfa, 0x01, 0x00, 0x00, 0x00, 0x01, 0x05},
       false, 1, {{250, 1}, {1, 5}, {0, 0}}},
      {"no block", {0x00, 0xff, 0xff}, true, 0, {}},
      {"empty data", {}, false, 1, {}},
      {"count cut short", {0x01, 0x03, 0x00}, false, 1, {}},
      {"a count the bytes cannot hold", {0x01, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00}, false, 1, {}},
  };
  // A cut-off entry leaves the log replaced, holding the entries read so far and zeros for the
  // rest. A missing count, a short count, or a count larger than the remaining bytes can hold
  // fails before the log changes or anything is reserved. A first byte other than 1 means there is
  // no block, and the read succeeds.
  for (const Case& c : cases) {
    gSaveStream.LoadBytes(c.bytes);
    ReplayRecorder r = WithLog({{250, 7}});
    EXPECT_EQ(r.ReadFromSave(), c.result) << c.name;
    EXPECT_EQ(gSaveStream.overrun, c.overrun) << c.name;
    if (!c.entries.empty()) {
      EXPECT_EQ(Entries(r), c.entries) << c.name;
    } else {
      EXPECT_EQ(Entries(r), (Log{{250, 7}})) << c.name << ": the log is untouched";
      EXPECT_LT(r.runBytes.capacity(), 16u) << c.name << ": nothing allocated for the count";
    }
  }
  // A lone 0 marker succeeds and consumes only that byte.
  gSaveStream.LoadBytes({0x00});
  ReplayRecorder r;
  EXPECT_TRUE(r.ReadFromSave());
  EXPECT_EQ(gSaveStream.position, 1) << "a marker other than 1 reads one byte";
}

TEST_F(shell_replay, MoveAssignTakesTheArrays) {
  ReplayRecorder source = WithLog({{250, 3}, {5, 8}});
  source.readIndex = 1;
  source.replayedFrames = 4;
  source.repeatCount = 2;
  source.keyWord = 16;
  ReplayRecorder target;
  // MoveAssign takes both arrays, leaving the source's arrays empty, and copies the read position
  // and the counters.
  target.MoveAssign(source);
  EXPECT_EQ(Entries(target), (Log{{250, 3}, {5, 8}}));
  EXPECT_EQ(target.readIndex, 1);
  EXPECT_EQ(target.replayedFrames, 4);
  EXPECT_EQ(target.repeatCount, 2);
  EXPECT_EQ(target.keyWord, 16);
  EXPECT_TRUE(source.runBytes.empty());
}

}  // namespace
