// Command 281: scroll by a distance, back to the player, lock and unlock,
// and the scroll wait.
#include <gtest/gtest.h>

#include "presentation/system_state.h"
#include "support/map_command_fixture.h"

namespace {

// Command word bits the tests use: kBack scrolls back to the player, kWait holds the interpreter
// until the scroll ends, and kPixels reads the distance in pixels instead of tiles.
constexpr int32_t kBack = 1;
constexpr int32_t kAtOnce = 8 << 4;
constexpr int32_t kWait = 1 << 8;
constexpr int32_t kPixels = 1 << 9;

class cmd_scroll : public MapCommandTest {
 protected:
  // Runs one line on an interpreter of its own and returns it.
  EventInterpreter RunLine(const EventScript& script) {
    EventInterpreter interpreter;
    StartOn(interpreter, script);
    RunFrames(interpreter);
    return interpreter;
  }
};

TEST_F(cmd_scroll, DistanceInTilesOrPixels) {
  MakeMap(100, 100);
  const struct {
    int32_t word;
    int32_t x, y;
    int32_t remainX, remainY;
  } kCases[] = {{0, 3, 0, 384, 0}, {kPixels, 3, 0, 12, 0}, {0, -2, 1, 256, 128}, {kPixels, 0, -5, 0, 20}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    gMapState.scrollX = gMapState.scrollY = 0;
    // The wait after the scroll keeps the run from ending early, and the scroll itself must not
    // set waitingForScroll without kWait.
    EventInterpreter interpreter = RunLine(EventScript().Scroll(c.word, c.x, c.y).Wait(100));
    EXPECT_EQ(gMapState.scrollRemainX, c.remainX);
    EXPECT_EQ(gMapState.scrollRemainY, c.remainY);
    EXPECT_EQ(interpreter.waitingForScroll, 0);
  }
}

TEST_F(cmd_scroll, DistancesPastInt32AreClamped) {
  MakeMap(100, 100);
  // 2,000,000,000 tiles times 128 is past INT32_MAX, so the remaining distance must saturate
  // rather than wrap.
  Set(V(1), 2'000'000'000);
  RunLine(EventScript().Scroll(0, V(1), 0).Wait(100));
  EXPECT_EQ(gMapState.scrollRemainX, INT32_MAX);
}

TEST_F(cmd_scroll, BackToPlayerTargets) {
  const struct {
    int32_t width, height;
    bool loopX;
    int32_t scrollX, scrollY;
    int32_t targetX, targetY;
  } kCases[] = {
      {40, 30, false, 0, 0, 64, 0},
      {20, 15, false, 0, 0, 0, 0},
      {40, 30, false, 500, 300, 64, 0},
      {10, 30, true, 0, 0, 2 * (21 * 32 - 640), 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.width);
    MakeMap(c.width, c.height);
    gMapState.loopX = c.loopX ? 1 : 0;
    gMapState.scrollX = c.scrollX;
    gMapState.scrollY = c.scrollY;
    gPlayer.x = 20;
    gPlayer.y = 14;
    RunLine(EventScript().Scroll(kBack | kAtOnce | kWait).Wait(100));
    // Four scroll updates are enough here for an instant scroll to reach its target.
    for (int i = 0; i < 4; ++i) MapState::UpdateScroll(gMapState);
    EXPECT_EQ(gMapState.scrollX, c.targetX);
    EXPECT_EQ(gMapState.scrollY, c.targetY);
  }
}

TEST_F(cmd_scroll, WaitHoldsUntilTheScrollEnds) {
  MakeMap(100, 100);
  EventInterpreter interpreter;
  // The added line changes V(9) only once the scroll line lets the interpreter go on.
  StartOn(interpreter, AddTo(EventScript().Scroll(kWait | (4 << 4), 2, 0), V(9)));
  RunFrames(interpreter);
  EXPECT_EQ(interpreter.waitingForScroll, 1);
  EXPECT_EQ(Get(V(9)), 0);
  // The 200-update bound stops the test from hanging if the wait never ends; 2 tiles end at
  // scrollX 256.
  for (int i = 0; i < 200 && Get(V(9)) == 0; ++i) {
    MapState::UpdateScroll(gMapState);
    RunFrames(interpreter);
  }
  EXPECT_EQ(Get(V(9)), 1);
  EXPECT_EQ(gMapState.scrollX, 256);
}

TEST_F(cmd_scroll, LockAndUnlockLeaveTheWaitAlone) {
  MakeMap(40, 30);
  EventInterpreter interpreter;
  StartOn(interpreter, EventScript().Scroll(2 | kWait).Wait(100));
  // The flag is cleared by hand so the check below shows whether the lock line set it.
  interpreter.waitingForScroll = 0;
  RunFrames(interpreter);
  EXPECT_EQ(gSystemState.scrollFlag, 1);
  EXPECT_EQ(interpreter.waitingForScroll, 0);
  RunLine(EventScript().Scroll(3));
  EXPECT_EQ(gSystemState.scrollFlag, 0);
  // Code 7 with kWait and a distance leaves no scroll remaining.
  RunLine(EventScript().Scroll(7 | kWait, 5, 5));
  EXPECT_EQ(gMapState.scrollRemainX, 0);
}

}  // namespace
