// The move check with the column index of events against the plain scan of
// every event: random maps (plain and looping), random events and random
// moves through the real step, jump, placement, pixel and wrap paths, with
// every answer compared after each move.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "interpreter/variable_store.h"
#include "map/character_math.h"
#include "map/event_columns.h"
#include "map/loop_wrap.h"
#include "map_fixture.h"

namespace {

class map_event_columns : public MapFixture {
 protected:
  void TearDown() override {
    SetEventColumnsBypassed(false);
    MapFixture::TearDown();
  }

  // A draw in lo..hi from a fixed seed.
  int32_t Draw(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }
  std::mt19937 rng_{20261213};

  static bool CanMoveBy(bool bypass, const Game_Character& c, int32_t x, int32_t y, int d) {
    SetEventColumnsBypassed(bypass);
    const bool answer = Game_Character::CanMove(c, x, y, d);
    SetEventColumnsBypassed(false);
    return answer;
  }

  static bool PointFreeBy(bool bypass, int32_t x, int32_t y) {
    SetEventColumnsBypassed(bypass);
    const bool answer = IsPointFreeOfEvents(x, y);
    SetEventColumnsBypassed(false);
    return answer;
  }

  void RandomizeLooks(Game_Character& c) {
    c.graphicName = Draw(0, 2) != 0 ? "chara.png" : "";
    c.passThrough = Draw(0, 4) == 0 ? 1 : 0;
    c.tall = Draw(0, 2) == 0 ? 1 : 0;
    c.stepSize = Draw(1, 2);
  }

  // Every character from its place and around it, every direction, and
  // points across the map: the index and the scan must agree.
  void ExpectSameAnswers(int round) {
    const int32_t columns = 2 * MapState::Width(gMapState);
    const int32_t rows = 2 * MapState::Height(gMapState);
    std::vector<const Game_Character*> movers = {&gPlayer};
    for (const Game_Event& e : gMapState.events) movers.push_back(&e);
    for (const Game_Character* c : movers) {
      for (int d = 0; d <= 9; ++d) {
        for (const int32_t dx : {0, 1, -2}) {
          const int32_t x = c->x + dx;
          const int32_t y = c->y + Draw(-1, 1);
          ASSERT_EQ(CanMoveBy(true, *c, x, y, d), CanMoveBy(false, *c, x, y, d))
              << "round " << round << ", character " << c->id << " from (" << x << ", " << y << ") toward " << d;
        }
      }
    }
    for (int32_t x = -1; x <= columns; ++x) {
      const int32_t y = Draw(-1, rows);
      ASSERT_EQ(PointFreeBy(true, x, y), PointFreeBy(false, x, y)) << "round " << round << " at (" << x << ", " << y << ")";
    }
  }

  // One random change of a random event through a path that moves it.
  void MoveSomeEvent() {
    const int32_t count = static_cast<int32_t>(gMapState.events.size());
    if (count == 0) return;
    Game_Event& e = gMapState.events[static_cast<size_t>(Draw(0, count - 1))];
    const int32_t columns = 2 * MapState::Width(gMapState);
    const int32_t rows = 2 * MapState::Height(gMapState);
    switch (Draw(0, 6)) {
      case 0:
      case 1:
        Game_Character::MoveInDirection(e, Draw(1, 9), false);
        break;
      case 2:
        Game_Character::Jump(e, Draw(-3, 3), Draw(-3, 3));
        break;
      case 3:
        Game_Character::MoveTo(e, Draw(0, columns - 1), Draw(0, rows - 1), Draw(0, 1));
        break;
      case 4:
        Game_Character::MoveByPixels(e, Draw(-80, 80), Draw(-80, 80));
        break;
      case 5:
        // A step across a looping map's edge, then the wrap back onto it.
        Game_Character::MoveInDirection(e, Draw(0, 1) != 0 ? kDirectionLeft : kDirectionRight, false);
        e.drawX = static_cast<int32_t>(DrawnPositionOf(e.x, e.subX));
        WrapOnLoopingMap(e, LoopWrapWhen::kArrived);
        break;
      default:
        // The check reads these live, not from the index.
        RandomizeLooks(e);
        break;
    }
  }
};

TEST_F(map_event_columns, IndexAgreesWithTheScanOverRandomMapsAndMoves) {
  int moved = 0;
  for (int map = 0; map < 24; ++map) {
    const int width = Draw(1, 7);
    const int height = Draw(1, 6);
    const std::vector<std::string> grid(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    UseGrid(grid, 0, 0, Draw(0, 1) != 0, Draw(0, 1) != 0);
    gMapState.events.clear();
    const int count = Draw(0, 40);
    for (int i = 0; i < count; ++i) {
      // Ids repeat now and then; places run a little off the map.
      Game_Event& e = AddEvent(Draw(1, 30), Draw(-2, 2 * width + 1), Draw(-2, 2 * height + 1), true);
      RandomizeLooks(e);
    }
    Place(gPlayer, Draw(0, 2 * width - 1), Draw(0, 2 * height - 1));
    RandomizeLooks(gPlayer);
    gPlayer.isPlayer = 1;

    const EventColumnScope scope;
    ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(0));
    for (int round = 1; round <= 40; ++round) {
      const std::vector<int32_t> before = [] {
        std::vector<int32_t> xs;
        for (const Game_Event& e : gMapState.events) xs.push_back(e.x);
        return xs;
      }();
      MoveSomeEvent();
      for (size_t i = 0; i < before.size(); ++i) moved += before[i] != gMapState.events[i].x ? 1 : 0;
      // Now and then the list grows (and may move in memory).
      if (Draw(0, 15) == 0) RandomizeLooks(AddEvent(Draw(1, 30), Draw(0, 2 * width - 1), Draw(0, 2 * height - 1), true));
      ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(round)) << "map " << map;
    }
  }
  // The moves did change columns, so the index was kept up to date.
  EXPECT_GT(moved, 100);
}

TEST_F(map_event_columns, OutsideAFrameDirectPlacementIsSeen) {
  // Code that writes a position directly, outside the map's frame, is seen
  // by the next check.
  UseGrid({"........", "........"});
  Game_Character mover;
  mover.id = 9;
  Game_Event& e = AddEvent(1, 12, 0, true);
  EXPECT_TRUE(Game_Character::CanMove(mover, 4, 0, 6));
  e.x = 5;
  EXPECT_FALSE(Game_Character::CanMove(mover, 4, 0, 6));
}

// Inside the frame a store into an event's X through the position
// variables moves it in the index too: a character checking its step later
// in the same frame meets the event at its new place.
TEST_F(map_event_columns, AMoveThroughThePositionVariablesIsSeenInTheSameFrame) {
  UseGrid({"........", "........"});
  Game_Character mover;
  mover.id = 9;
  Place(mover, 4, 0);
  Game_Event& e = AddEvent(1, 12, 0, true);
  const struct {
    const char* item;
    int32_t id;
    int32_t value;
  } cases[] = {
      {"X in tiles", 9'100'010, 3},
      {"X in half tiles", 9'100'012, 5},
  };
  const EventColumnScope scope;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    Game_Character::MoveTo(e, 12, 0, 1);
    ASSERT_TRUE(Game_Character::CanMove(mover, 4, 0, 6));
    gVariableStore.SetVariable(c.id, c.value);
    EXPECT_FALSE(Game_Character::CanMove(mover, 4, 0, 6));
  }
}

}  // namespace
