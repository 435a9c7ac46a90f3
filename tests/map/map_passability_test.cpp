// Tiles and passability: the edge, quarter, wall and pass-down rules by
// position parity, direction and step size; bounds on looping and plain
// maps; events and the player in the way; the point, counter, tag and
// event queries.
#include <gtest/gtest.h>

#include <vector>

#include "map_fixture.h"

namespace {

class map_passability : public MapFixture {};

// A 4 x 4 map of grass with the test tile at tile (1, 1): half-tile columns
// 2 and 3, rows 2 and 3. A footprint at (x, y) stands on columns x, x + 1
// with its feet in row y + 1.
const std::vector<std::string> kOneTestTile = {"....", ".T..", "....", "...."};

TEST_F(map_passability, TileRulesByParityDirectionAndStepSize) {
  struct Case {
    const char* what;
    int32_t flags;
    int32_t x, y;
    int d, s;
    bool tall;
    bool expected;
  };
  const Case cases[] = {
      {"right edge, even x: rule 2", 0x4, 2, 2, 6, 1, false, false},
      {"right edge, odd x: rule 1", 0x4, 3, 2, 6, 1, false, false},
      {"right edge entered from the left", 0x4, 2, 2, 4, 1, false, true},
      {"right edge, step 2", 0x4, 2, 2, 6, 2, false, false},
      {"right edge, step 2 going down", 0x4, 2, 2, 2, 2, false, true},
      {"left edge, odd x, right column: rule 1", 0x2, 1, 2, 4, 1, false, false},
      {"left edge, even x: rule 2", 0x2, 2, 2, 4, 1, false, false},
      {"bottom edge, feet in the lower half", 0x1, 2, 2, 2, 1, false, false},
      {"bottom edge, feet in the upper half", 0x1, 2, 1, 2, 1, false, true},
      {"top edge, feet in the upper half", 0x8, 2, 1, 8, 1, false, false},
      {"top edge, feet in the lower half", 0x8, 2, 2, 8, 1, false, true},
      {"quarters refuse every step 2", 0x20 | 0x8, 2, 2, 2, 2, false, false},
      {"top-left quarter under the left column", 0x20 | 0x8, 2, 1, 0, 1, false, false},
      {"top-left quarter, feet in the lower row", 0x20 | 0x8, 2, 2, 0, 1, false, true},
      {"bottom-right quarter under the right column", 0x20 | 0x1, 2, 2, 0, 1, false, false},
      {"top-right quarter", 0x20 | 0x4, 2, 1, 0, 1, false, false},
      {"bottom-left quarter", 0x20 | 0x2, 2, 2, 0, 1, false, false},
      {"quarter rules without a quarter, step 2", 0x20, 2, 2, 6, 2, false, true},
      {"a wall refuses even direction 0", 0xF, 2, 2, 0, 1, false, false},
      {"a wall refuses a diagonal", 0xF, 1, 1, 3, 1, false, false},
      {"an edge does not refuse a diagonal", 0x4, 2, 2, 3, 1, false, true},
      {"counter and priority bits pass", 0x80 | 0x100 | 0x10, 2, 2, 6, 1, false, true},
      {"plain map: left of column 0", 0, -1, 2, 0, 1, false, false},
      {"plain map: the last column", 0, 7, 2, 0, 1, false, false},
      {"plain map: row -1", 0, 2, -1, 0, 1, false, false},
      {"plain map: row -1 for a tall character", 0, 2, -1, 0, 1, true, true},
      {"plain map: the last row", 0, 2, 7, 0, 1, false, false},
  };
  for (const Case& c : cases) {
    UseGrid(kOneTestTile, c.flags);
    EXPECT_EQ(MapState::IsPassable(gMapState, c.x, c.y, c.d, c.s, c.tall), c.expected) << c.what;
  }
}

TEST_F(map_passability, NegativeOddPositionsSkipEveryParityRule) {
  // On a looping map x = -1 is tested unwrapped: its left column has no
  // parity, so the right edge's rules pass where x = 7 (odd) refuses.
  UseGrid({"T..T"}, 0x4, 0, true, false);
  EXPECT_TRUE(MapState::IsPassable(gMapState, -1, 0, 6, 1, false));
  EXPECT_FALSE(MapState::IsPassable(gMapState, 7, 0, 6, 1, false));
  // Quarters: column -1 has no quarter rule; column 0 (even) does.
  UseGrid({"T..T"}, 0x20 | 0x8 | 0x2, 0, true, false);
  EXPECT_FALSE(MapState::IsPassable(gMapState, -1, 0, 0, 1, false));
  UseGrid({"...T"}, 0x20 | 0x8 | 0x2, 0, true, false);
  EXPECT_TRUE(MapState::IsPassable(gMapState, -1, 0, 0, 1, false));
}

TEST_F(map_passability, LayersDecideFromTheTop) {
  struct Case {
    const char* what;
    const char* cell;
    int32_t testFlags, coverFlags;
    bool expected;
  };
  const Case cases[] = {
      {"pass-down over a wall: the wall refuses", "C", 0xF, 0x200, false},
      {"pass-down over grass", "c", 0, 0x200, true},
      {"drawn above a wall: the upper tile decides", "C", 0xF, 0x10, true},
      {"a wall over grass", "c", 0, 0xF, false},
      {"a chip past the flag list refuses", "X", 0, 0, false},
  };
  for (const Case& c : cases) {
    UseGrid({std::string(".") + c.cell + "..", "...."}, c.testFlags, c.coverFlags);
    EXPECT_EQ(MapState::IsPassable(gMapState, 2, 0, 0, 1, false), c.expected) << c.what;
  }
  // Every layer empty: tile index 0 decides with its own flags.
  UseGrid({"  ..", "...."});
  EXPECT_TRUE(MapState::IsPassable(gMapState, 0, 0, 0, 1, false));
  gMapState.tileFlags[0] = 0xF;
  EXPECT_FALSE(MapState::IsPassable(gMapState, 0, 0, 0, 1, false));
  gMapState.tileFlags.clear();
  EXPECT_FALSE(MapState::IsPassable(gMapState, 0, 0, 0, 1, false));
}

TEST_F(map_passability, TileAtWrapsAndReadsCellValues) {
  UseGrid({"T.", ".."});
  EXPECT_EQ(MapState::TileAt(gMapState, 0, 0, 0), kTest);
  EXPECT_EQ(MapState::TileAt(gMapState, 1, 1, 0), kTest);
  EXPECT_EQ(MapState::TileAt(gMapState, 4, 0, 0), kTest);    // one map width on
  EXPECT_EQ(MapState::TileAt(gMapState, -4, -8, 0), kTest);  // wrapped from below 0
  EXPECT_EQ(MapState::TileAt(gMapState, 2, 0, 0), kGrass);
  EXPECT_EQ(MapState::TileAt(gMapState, 0, 0, 1), kEmptyTileIndex);
  // Autotile cells, the empty cell, hostile values.
  auto& cell = gMapState.mapDef.layers[2][0][0];
  const struct {
    int32_t value;
    int index;
  } values[] = {{100000, 0}, {200000, 1}, {3200000, 31}, {3209999, 31}, {3300000, 32}, {-5, 27}, {99999, 100031}};
  for (const auto& v : values) {
    cell = v.value;
    EXPECT_EQ(MapState::TileAt(gMapState, 0, 0, 2), v.index) << v.value;
  }
  // Layers that lost a column read as empty rather than past it.
  gMapState.mapDef.layers[0].resize(1);
  EXPECT_EQ(MapState::TileAt(gMapState, 2, 0, 0), kEmptyTileIndex);
}

TEST_F(map_passability, CanMoveTestsBothEndsAndTheBounds) {
  UseGrid({"....", ".T..", "....", "...."}, 0xF);
  Game_Character c;
  c.id = 5;
  // Into the wall from the left (the target's footprint covers column 2).
  EXPECT_FALSE(Game_Character::CanMove(c, 0, 1, 6));
  EXPECT_TRUE(Game_Character::CanMove(c, 0, 3, 6));
  // The map's edges.
  EXPECT_FALSE(Game_Character::CanMove(c, 0, 4, 4));
  EXPECT_FALSE(Game_Character::CanMove(c, 6, 4, 6));
  EXPECT_FALSE(Game_Character::CanMove(c, 4, 6, 2));
  EXPECT_FALSE(Game_Character::CanMove(c, 4, 0, 8));
  // Pass-through characters test the bounds only.
  c.passThrough = 1;
  EXPECT_TRUE(Game_Character::CanMove(c, 0, 1, 6));
  EXPECT_FALSE(Game_Character::CanMove(c, 6, 4, 6));
  // Step size 2 reaches two half tiles on.
  c.passThrough = 0;
  c.stepSize = 2;
  EXPECT_FALSE(Game_Character::CanMove(c, 5, 4, 6));
  EXPECT_FALSE(Game_Character::CanMove(c, 0, 1, 6));
  EXPECT_TRUE(Game_Character::CanMove(c, 0, 3, 6));
}

TEST_F(map_passability, LoopingMapsWrapTheTargetAndTestTheSourceUnwrapped) {
  UseGrid({"....", "....", "....", "...."}, 0, 0, true, true);
  Game_Character c;
  c.id = 1;
  EXPECT_TRUE(Game_Character::CanMove(c, 6, 2, 6));  // to column 7, wrapped
  EXPECT_TRUE(Game_Character::CanMove(c, 7, 2, 6));  // to column 8 = 0
  EXPECT_TRUE(Game_Character::CanMove(c, 0, 0, 8));  // to row -1 = 7
  // A wall at tile 0 refuses a step across the seam.
  UseGrid({"T...", "T...", "T...", "T..."}, 0xF, 0, true, false);
  EXPECT_FALSE(Game_Character::CanMove(c, 6, 2, 6));
}

TEST_F(map_passability, EventsAndThePlayerInTheWay) {
  UseGrid({"........", "........", "........", "........"});
  Game_Character mover;
  mover.id = 9;
  mover.graphicName = "walker.png";
  Place(gPlayer, 12, 6);
  struct Case {
    const char* what;
    int32_t ex, ey;
    bool graphic, tall, passThrough;
    bool partyMover;
    bool expected;  // may step right from (4, 4)
  };
  const Case cases[] = {
      {"an event on the target", 5, 4, true, false, false, false, false},
      {"an event a column beyond", 6, 4, true, false, false, false, false},
      {"an event two columns beyond", 7, 4, true, false, false, false, true},
      {"an event without graphic blocks an event", 5, 4, false, false, false, false, false},
      {"an event without graphic lets the player by", 5, 4, false, false, false, true, true},
      {"a pass-through event", 5, 4, true, false, true, false, true},
      {"a tall event a row below the target", 5, 5, true, true, false, false, false},
      {"a plain event a row below the target", 5, 5, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    gMapState.events.clear();
    Game_Event& e = AddEvent(1, c.ex, c.ey, c.graphic, c.tall);
    e.passThrough = c.passThrough ? 1 : 0;
    mover.isPlayer = c.partyMover ? 1 : 0;
    EXPECT_EQ(Game_Character::CanMove(mover, 4, 4, 6), c.expected) << c.what;
  }
  // The mover never blocks itself.
  gMapState.events.clear();
  AddEvent(9, 5, 4, true);
  mover.isPlayer = 0;
  EXPECT_TRUE(Game_Character::CanMove(mover, 4, 4, 6));

  // The player blocks other movers, unless the mover has no graphic.
  gMapState.events.clear();
  Place(gPlayer, 6, 4);
  EXPECT_FALSE(Game_Character::CanMove(mover, 4, 4, 6));
  mover.graphicName.clear();
  EXPECT_TRUE(Game_Character::CanMove(mover, 4, 4, 6));
  mover.graphicName = "walker.png";
  gPlayer.passThrough = 1;
  EXPECT_TRUE(Game_Character::CanMove(mover, 4, 4, 6));
  gPlayer.passThrough = 0;
  // A tall player also covers the row above its feet.
  Place(gPlayer, 5, 5);
  EXPECT_TRUE(Game_Character::CanMove(mover, 4, 4, 6));
  gPlayer.tall = 1;
  EXPECT_FALSE(Game_Character::CanMove(mover, 4, 4, 6));
}

TEST_F(map_passability, TallMoversTestTheirHeadRow) {
  // A wall beside a tall character's head: stepping right from (0, 1) its
  // feet (row 2) meet grass, its head row run (from (0, 0), feet row 1)
  // meets the wall at tile (1, 0).
  UseGrid({".T..", "....", "....", "...."}, 0xF);
  Game_Character c;
  c.id = 1;
  c.tall = 1;
  EXPECT_FALSE(Game_Character::CanMove(c, 0, 1, 6));
  c.tall = 0;
  EXPECT_TRUE(Game_Character::CanMove(c, 0, 1, 6));
  // A tall mover stepping by 2 is also covered by an event a row above.
  UseGrid({"....", "....", "....", "...."});
  AddEvent(2, 5, 3, true);
  c.tall = 1;
  c.stepSize = 2;
  EXPECT_FALSE(Game_Character::CanMove(c, 2, 4, 6));
  c.tall = 0;
  EXPECT_TRUE(Game_Character::CanMove(c, 2, 4, 6));
}

TEST_F(map_passability, ThePlayersStepNeverReachesRowMinusOne) {
  UseGrid({"....", "....", "....", "...."});
  gPlayer.tall = 1;
  Place(gPlayer, 2, 0);
  // The tile test allows row -1 for a tall character; the player's does not.
  EXPECT_TRUE(MapState::IsPassable(gMapState, 2, -1, 2, 1, true));
  EXPECT_FALSE(Game_Player::CanStep(gPlayer, 2, 0, 8));
  EXPECT_FALSE(Game_Player::CanStep(gPlayer, 6, 2, 6));  // past column 6
  EXPECT_TRUE(Game_Player::CanStep(gPlayer, 5, 2, 6));
  gMapState.loopX = 1;
  EXPECT_TRUE(Game_Player::CanStep(gPlayer, 6, 2, 6));
}

TEST_F(map_passability, PointCounterTagAndEventQueries) {
  UseGrid({"....", ".T..", "..C.", "...."}, 0xF, 0x10);
  // A wall, and the layer a drawn-above tile lets the point test see.
  EXPECT_TRUE(MapState::IsPointPassable(gMapState, 0, 0));
  EXPECT_FALSE(MapState::IsPointPassable(gMapState, 2, 2));
  EXPECT_FALSE(MapState::IsPointPassable(gMapState, 4, 4));
  EXPECT_FALSE(MapState::IsPointPassable(gMapState, 8, 0));
  EXPECT_FALSE(MapState::IsPointPassable(gMapState, 0, -1));
  gMapState.tileFlags[kTest] = 0x20 | 0x8;  // the top-left quarter only
  EXPECT_FALSE(MapState::IsPointPassable(gMapState, 2, 2));
  EXPECT_TRUE(MapState::IsPointPassable(gMapState, 3, 2));
  EXPECT_TRUE(MapState::IsPointPassable(gMapState, 2, 3));

  // Counters: six points around the feet for half-tile steps.
  gMapState.tileFlags[kTest] = 0x80;
  EXPECT_TRUE(MapState::IsCounterAt(gMapState, 4, 1));  // (3, 2) is on it
  EXPECT_TRUE(MapState::IsCounterAt(gMapState, 1, 2));
  EXPECT_FALSE(MapState::IsCounterAt(gMapState, 5, 2));
  SetSettingByte(kSettingByteStepSize, 1);
  EXPECT_FALSE(MapState::IsCounterAt(gMapState, 4, 1));
  EXPECT_TRUE(MapState::IsCounterAt(gMapState, 3, 2));
  gMapState.mapNumber = -1;
  EXPECT_FALSE(MapState::IsCounterAt(gMapState, 3, 2));
  gMapState.mapNumber = 0;

  // Tags: the larger under the two feet columns of the first layer with
  // one; a short tag list reads 0.
  gMapState.tileTags[kGrass] = 3;
  gMapState.tileTags[kTest] = 7;
  gMapState.tileTags[kCover] = 2;
  EXPECT_EQ(MapState::TileTagAt(gMapState, 1, 1), 7);
  EXPECT_EQ(MapState::TileTagAt(gMapState, 4, 3), 2);  // layer 1 first
  EXPECT_EQ(MapState::TileTagAt(gMapState, 0, 5), 3);
  gMapState.tileTags.resize(kTest);
  EXPECT_EQ(MapState::TileTagAt(gMapState, 1, 1), 3);
  EXPECT_EQ(MapState::TileTagAt(gMapState, 2, 1), 0);

  // Events: solid ones with a graphic block the point and the column left.
  AddEvent(1, 4, 4, true);
  AddEvent(2, 0, 0, false);
  Game_Event& tall = AddEvent(3, 6, 6, true, true);
  EXPECT_FALSE(IsPointFreeOfEvents(4, 4));
  EXPECT_FALSE(IsPointFreeOfEvents(5, 4));
  EXPECT_TRUE(IsPointFreeOfEvents(3, 4));
  EXPECT_TRUE(IsPointFreeOfEvents(0, 0));
  EXPECT_FALSE(IsPointFreeOfEvents(6, 7));
  tall.tall = 0;
  EXPECT_TRUE(IsPointFreeOfEvents(6, 7));
}

TEST_F(map_passability, PassableByOthers) {
  UseGrid({"....", ".T.."}, 0xF);
  Game_Character c;
  Place(c, 0, 0);
  EXPECT_TRUE(Game_Character::IsPassableByOthers(c));
  c.graphicName = "a.png";
  EXPECT_FALSE(Game_Character::IsPassableByOthers(c));
  c.passThrough = 1;
  EXPECT_TRUE(Game_Character::IsPassableByOthers(c));
  Place(c, 2, 1);  // standing on the wall
  EXPECT_FALSE(Game_Character::IsPassableByOthers(c));
}

}  // namespace
