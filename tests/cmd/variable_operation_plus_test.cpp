// Command 124: the figures of characters, map points, the game and pictures,
// the assignments and the clamp, and the one-shot position warning.
#include <gtest/gtest.h>

#include <climits>

#include "data/records/game_info.h"
#include "interpreter/commands/variable_operation_plus.h"
#include "presentation/system_state.h"
#include "runtime/start_up_globals.h"
#include "support/map_command_fixture.h"

namespace {

// These build the command word as the tests use it: the figure kind sits from bit 12, the
// assignment operator from bit 8, and a point figure's item from bit 16.
constexpr int32_t Kind(int32_t kind) { return kind << 12; }
constexpr int32_t Assign(int32_t op) { return op << 8; }
constexpr int32_t PointItem(int32_t item) { return Kind(2) | (item << 16); }
constexpr int32_t kHalfTiles = 1 << 5;
constexpr int32_t kClamp = 1;
constexpr int32_t kIndirect = 1 << 4;
// This is the fill value for every cell in the point tests.
constexpr int32_t kEmptyCell = 104444;
// This is the first report line expected from the one-shot position warning.
constexpr const char* kWarning =
    "【変数操作+】ﾃｽﾄﾌﾟﾚｲ専用ｴﾗｰ：指定した「位置」は画面外です (動作は可、このｴﾗｰは1度だけ表示されます)";

// The fixture for command 124 with a map in place. Read stores one figure into V(1) and returns
// it.
class cmd_variable_operation_plus : public MapCommandTest {
 protected:
  // Each test starts with the warning armed, outside test play, with warnings not silenced and
  // with UTF-8 strings.
  void SetUp() override {
    MapCommandTest::SetUp();
    gPointOutsideWarningPending = 1;
    gTestPlay = 0;
    gSilencedWarnings = 0;
    gGameInfo.stringsAreUtf8 = 1;
  }
  // Puts back test play, the warning flag and data version 10000 for later tests.
  void TearDown() override {
    gTestPlay = 0;
    gPointOutsideWarningPending = 1;
    SetVersion(10000);
    MapCommandTest::TearDown();
  }
  static void SetVersion(int version) {
    gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(version);
  }
  // The figure a line stores into V(1) by plain assignment.
  int32_t Read(int32_t word, int32_t first, int32_t second = 0) {
    // Plain assignment overwrites -12345, so getting -12345 back would show that the line stored
    // nothing.
    Set(V(1), -12345);
    Run(EventScript().VariablePlus(V(1), word, first, second));
    return Get(V(1));
  }
  // Appends an event with the given id at (x, y) to the current map.
  static Game_Event& AddEvent(int32_t id, int32_t x, int32_t y) {
    Game_Event event;
    event.id = id;
    event.x = x;
    event.y = y;
    gMapState.events.push_back(event);
    return gMapState.events.back();
  }
};

TEST_F(cmd_variable_operation_plus, CharacterPositionsOnLoopingPlainAndMissingMaps) {
  // The cases expect item 0 to be x halved toward zero and then wrapped by the width, and item 2
  // to be x wrapped by twice the width. On width 20, x -2 gives -1, which wraps to 19, and 38; x
  // 41 gives 20, which wraps to 0, and 1. Width 0 does not wrap, so -3 gives -1 and -3.
  const struct {
    int32_t width;
    int32_t x;
    int32_t item0, item2;
  } kCases[] = {{20, -2, 19, 38}, {20, -1, 0, 39}, {20, 7, 3, 7}, {20, 41, 0, 1}, {0, 7, 3, 7}, {0, -3, -1, -3}};
  for (const auto& c : kCases) {
    // The trace key is width × 1000 + x; for example, width 20 with x 41 gives 20041.
    SCOPED_TRACE(c.width * 1000 + c.x);
    // Width 0 builds a 0 x 0 map.
    MakeMap(c.width, c.width == 0 ? 0 : 15);
    gPlayer.x = c.x;
    gPlayer.y = 5;
    EXPECT_EQ(Read(Kind(1), -2, 0), c.item0);
    EXPECT_EQ(Read(Kind(1), -2, 2), c.item2);
    // y 5 halves to 2 as item 1 and stays 5 as item 3.
    EXPECT_EQ(Read(Kind(1), -2, 1), 2);
    EXPECT_EQ(Read(Kind(1), -2, 3), 5);
    if (c.width == 0) {
      EXPECT_EQ(Read(Kind(1), -2, 11), 0);
    }
  }
}

TEST_F(cmd_variable_operation_plus, PlayerPositionsWithTheClampBitsCharactersIgnoreAndTheRefresh) {
  // The player's position by plain assignment, as loops read it: the clamp
  // applies, the half-tile bit and a point item are ignored, the map is
  // asked to refresh.
  MakeMap(0, 0);
  gPlayer.x = 3'000'000;
  gPlayer.y = -5;
  // Both the y item and item 0 hold 3,000,000, which clamps to 999,999; y -5 is inside the bound.
  EXPECT_EQ(Read(Kind(1) | kClamp, -2, 2), 999'999);
  EXPECT_EQ(Read(Kind(1) | kClamp, -2, 0), 999'999);
  EXPECT_EQ(Read(Kind(1) | kClamp, -2, 3), -5);
  // Without the clamp, item 0 is 3,000,000 halved; neither kHalfTiles nor bits 16 and up change a
  // kind-1 read.
  EXPECT_EQ(Read(Kind(1) | kHalfTiles | (7 << 16), -2, 0), 1'500'000);
  // -5 halved toward zero is -2.
  EXPECT_EQ(Read(Kind(1) | kHalfTiles, -2, 1), -2);
  // This is cleared first so that the next check shows the read itself set it.
  gMapState.refreshRequested = 0;
  EXPECT_EQ(Read(Kind(1), -2, 2), 3'000'000);
  EXPECT_EQ(gMapState.refreshRequested, 1);
}

TEST_F(cmd_variable_operation_plus, CharacterFieldsAndMissingCharacters) {
  MakeMap(20, 15);
  gPlayer.facing = 6;
  gPlayer.heightOffset = 9;
  gPlayer.options = {4};
  EXPECT_EQ(Read(Kind(1), -2, 5), 6);
  EXPECT_EQ(Read(Kind(1), -2, 4), 9);
  EXPECT_EQ(Read(Kind(1), -2, 8), 4);
  // Item 10 reads -2 for the player selected as -2.
  EXPECT_EQ(Read(Kind(1), -2, 10), -2);
  gPlayer.options.clear();
  EXPECT_EQ(Read(Kind(1), -2, 8), -1);
  EXPECT_EQ(Read(Kind(1), 44, 5), -1);  // no event 44
  EXPECT_EQ(Read(Kind(1), -8, 5), -1);  // no sixth follower
  EXPECT_EQ(Read(Kind(1), -3, 12), 0);  // a follower has no pages
  EXPECT_EQ(Read(Kind(1), -2, 18), 0);  // no view
  EXPECT_EQ(Read(Kind(1), -2, 99), 0);
}

TEST_F(cmd_variable_operation_plus, PagesTallAndErasedEvents) {
  MakeMap(20, 15);
  Game_Event& paged = AddEvent(1, 4, 4);
  paged.pageIndex = 1;
  paged.trigger = 3;
  paged.page.pageOptions = {0, 7, 9};
  paged.chipKind = kChipKindTall;
  paged.pattern = 2;
  paged.moving = 1;
  Game_Event& none = AddEvent(2, 6, 6);
  none.pageIndex = -1;
  Game_Event& erased = AddEvent(3, 8, 8);
  erased.erased = 1;
  erased.pageIndex = 0;
  erased.trigger = 2;
  // The two versions differ only for the erased event, whose items 13 and 16 read -1 at version
  // 321.
  for (const int version : {320, 321}) {
    SCOPED_TRACE(version);
    SetVersion(version);
    // For the paged event, items 13 to 15 give its trigger and its page options 7 and 9.
    EXPECT_EQ(Read(Kind(1), 1, 13), 3);
    EXPECT_EQ(Read(Kind(1), 1, 14), 7);
    EXPECT_EQ(Read(Kind(1), 1, 15), 9);
    EXPECT_EQ(Read(Kind(1), 1, 16), 3);
    // An event with page index -1 reads -1 for item 13 and 0 for items 14 and 16.
    EXPECT_EQ(Read(Kind(1), 2, 13), -1);
    EXPECT_EQ(Read(Kind(1), 2, 14), 0);
    EXPECT_EQ(Read(Kind(1), 2, 16), 0);
    EXPECT_EQ(Read(Kind(1), 3, 13), version == 321 ? -1 : 2);
    EXPECT_EQ(Read(Kind(1), 3, 16), version == 321 ? -1 : 1);
    EXPECT_EQ(Read(Kind(1), 3, 5), 2);  // other items still read
  }
  // At version 229, the same pageless event's item 13 reads 0 instead of -1.
  SetVersion(229);
  EXPECT_EQ(Read(Kind(1), 2, 13), 0);
}

TEST_F(cmd_variable_operation_plus, PointTilesRenumberedAndAttributes) {
  MakeMap(6, 5, kEmptyCell, 64);
  Cell(0, 2, 1) = 8;        // index 40
  Cell(1, 2, 1) = 2004444;  // autotile slot 19
  Cell(2, 3, 1) = 10 - 32;  // not a real cell: reads as its value + 32
  gMapState.tileFlags[40] = 0x3D0;
  // Items 4 and 6 only give 19 at version 250 with UTF-8 strings. The other two rows expect -1 for
  // both, and 24 instead of 40 for item 5.
  const struct {
    int version;
    int utf8;
    int32_t item4, item5, item6;
  } kCases[] = {{250, 1, 19, 40, 19}, {229, 1, -1, 24, -1}, {250, 0, -1, 24, -1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.version * 10 + c.utf8);
    SetVersion(c.version);
    gGameInfo.stringsAreUtf8 = c.utf8;
    EXPECT_EQ(Read(PointItem(4), 2, 1), c.item4);
    EXPECT_EQ(Read(PointItem(5), 2, 1), c.item5);
    EXPECT_EQ(Read(PointItem(6), 2, 1), c.item6);
    EXPECT_EQ(Read(PointItem(6) | kHalfTiles, 5, 3), c.item6);  // same tile in half tiles
  }
  gGameInfo.stringsAreUtf8 = 1;
  SetVersion(250);
  EXPECT_EQ(Read(PointItem(17), 2, 1), 31);
  EXPECT_EQ(Read(PointItem(18), 2, 1), 0);  // index 19 has flags 0
  // Cutting the flags below index 40 makes item 17 read -1.
  gMapState.tileFlags.resize(20);
  EXPECT_EQ(Read(PointItem(17), 2, 1), -1);  // index 40 past the flags
  gMapState.tileFlags.assign(64, 0);
  // Each flags value is put at index 40, and item 17 must give the paired code.
  const struct {
    int32_t flags, code;
  } kAttributes[] = {{0x10, 1}, {0x300, 6}, {0xC0, 24}, {0x3D0, 31}, {0x2F, 0}};
  for (const auto& a : kAttributes) {
    gMapState.tileFlags[40] = a.flags;
    EXPECT_EQ(Read(PointItem(17), 2, 1), a.code) << a.flags;
  }
  EXPECT_EQ(Read(PointItem(16), 2, 1), -1);  // no map drawer in these tests
}

TEST_F(cmd_variable_operation_plus, PointTagsByVersionAndMode) {
  MakeMap(6, 5, kEmptyCell, 64);
  Cell(0, 2, 1) = 8;  // index 40, tag 5
  Cell(1, 2, 1) = 9;  // index 41, tag 0
  Cell(2, 2, 1) = 10; // index 42, tag 7
  Cell(0, 3, 1) = 11; // index 43, tag 6
  gMapState.tileTags[40] = 5;
  gMapState.tileTags[42] = 7;
  gMapState.tileTags[43] = 6;
  for (const int version : {202, 250, 318}) {
    SCOPED_TRACE(version);
    SetVersion(version);
    // The expected tile-mode tag is taken from TileTagAt itself, so that it follows the same rule
    // as the command.
    const int32_t tag = MapState::TileTagAt(gMapState, 4, 2);
    EXPECT_EQ(Read(PointItem(0), 2, 1), tag);  // tile mode
    // Half tile (4, 2) is tile (2, 1). Only version 250 gives it the tile-mode tag; 202 and 318
    // expect 7, which is index 42's tag.
    EXPECT_EQ(Read(PointItem(0) | kHalfTiles, 4, 2), version == 250 ? tag : 7);
    EXPECT_EQ(Read(PointItem(8) | kHalfTiles, 4, 2), 5);
    EXPECT_EQ(Read(PointItem(9) | kHalfTiles, 4, 2), 0);
    EXPECT_EQ(Read(PointItem(10) | kHalfTiles, 4, 2), 7);
  }
  // Tile mode reads the feet row: the larger of the two cells' tags.
  Cell(0, 2, 1) = 8;
  EXPECT_EQ(Read(PointItem(8), 2, 1), 5);
  gMapState.tileTags.resize(10);  // tags shorter than the chips
  // With the tags too short, both the layer tag and the half-tile item 0 read 0.
  EXPECT_EQ(Read(PointItem(8), 2, 1), 0);
  EXPECT_EQ(Read(PointItem(0) | kHalfTiles, 4, 2), 0);
}

TEST_F(cmd_variable_operation_plus, PointEventsAndPassability) {
  MakeMap(6, 5, kEmptyCell, 64);
  AddEvent(4, 5, 4);  // half tile (2X + 1, 2Y) of tile (2, 2)
  Game_Event& fading = AddEvent(2, 6, 6);
  fading.eraseFrames = 10;
  // Event 2 is still fading (eraseFrames 10), so tile (3, 3) is expected to give event 9 instead.
  AddEvent(9, 6, 6);
  EXPECT_EQ(Read(PointItem(1), 2, 2), 4);
  EXPECT_EQ(Read(PointItem(1) | kHalfTiles, 5, 4), 4);
  // Half tile (4, 4) is in the same tile as event 4 but not in its half, so it reads -1.
  EXPECT_EQ(Read(PointItem(1) | kHalfTiles, 4, 4), -1);
  EXPECT_EQ(Read(PointItem(1), 3, 3), 9);
  // Passability (item 2) reads 0 while the flags at index 0 are clear.
  EXPECT_EQ(Read(PointItem(2), 1, 1), 0);
  gMapState.tileFlags[0] = 0xF;  // the empty tile a wall everywhere
  EXPECT_EQ(Read(PointItem(2), 1, 1), 1);
  EXPECT_EQ(Read(PointItem(2) | kHalfTiles, 2, 2), 1);
}

TEST_F(cmd_variable_operation_plus, PositionWarningOncePerRunInTestPlayOnly) {
  MakeMap(6, 5, 0, 64);
  SetVersion(250);
  // X 6 is past the map's six columns, but outside test play nothing is reported.
  Read(PointItem(5), 6, 0);
  EXPECT_TRUE(TakeReports().empty());  // not in test play
  gTestPlay = 1;
  gSilencedWarnings = 1;
  Read(PointItem(5), -1, 0);
  EXPECT_TRUE(TakeReports().empty());  // switched off
  gSilencedWarnings = 0;
  SetVersion(229);
  Read(PointItem(5), -1, 0);
  EXPECT_TRUE(TakeReports().empty());  // older data
  SetVersion(250);
  // On a 6 x 5 map the half-tile limits are 11 and 9, so (11, 9) is still inside.
  Read(PointItem(5) | kHalfTiles, 11, 9);  // inside in half tiles
  EXPECT_TRUE(TakeReports().empty());
  // X 12 passes the limit, and the single report names the point and the limits.
  Read(PointItem(5) | kHalfTiles, 12, 3);
  const std::vector<CapturedReport> got = TakeReports();
  ASSERT_EQ(got.size(), 1U);
  EXPECT_EQ(got[0].line1, kWarning);
  EXPECT_EQ(got[0].line2, "指定した位置 X 12 Y 3  （マップ限界 X 11  Y 9）");
  // The warning is one-shot, so a second outside point reports nothing.
  Read(PointItem(5), 99, 99);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(cmd_variable_operation_plus, GameFigures) {
  MakeMap(20, 15);
  gMapState.mapNumber = 3;
  EXPECT_EQ(Read(Kind(3), 0), 3);
  // The interpreters hold while a transfer to another map is pending: the
  // line runs on its own.
  gRuntimeState.transferRequested = 1;
  gRuntimeState.transferMap = 8;
  // The interpreter is called directly, so the pending transfer's map 8 is read instead of map 3.
  EventInterpreter interpreter;
  EventLine line = EventScript().VariablePlus(V(1), Kind(3), 0).Body()[0];
  interpreter.OperateVariablePlus(line);
  EXPECT_EQ(Get(V(1)), 8);
  gRuntimeState.transferRequested = 0;
  gRuntimeState.SoundSpareRows[0] = 10;
  gSystemState.bgmEntry = 4;
  EXPECT_EQ(Read(Kind(3), 1), 4);
  gSystemState.bgmEntry = 12;  // a BGM by file name
  EXPECT_EQ(Read(Kind(3), 1), -1);
  EXPECT_EQ(Read(Kind(3), 3), 0);  // no BGM plays
  gInput.mouseLeft = 1;
  gInput.mouseLeftPressed = 1;
  // The mouse item gives 2 with both flags set, 1 with only mouseLeft set, and 0 with neither.
  EXPECT_EQ(Read(Kind(3), 7), 2);
  gInput.mouseLeftPressed = 0;
  EXPECT_EQ(Read(Kind(3), 7), 1);
  gInput.mouseLeft = 0;
  EXPECT_EQ(Read(Kind(3), 7), 0);
  // Items 15 and 16 give the map's width 20 and height 15.
  EXPECT_EQ(Read(Kind(3), 15), 20);
  EXPECT_EQ(Read(Kind(3), 16), 15);
  EXPECT_EQ(Read(Kind(3), 17), 0);  // the fixture runs common event 0
  EXPECT_EQ(Read(Kind(3), 14), -1);
  EXPECT_EQ(Read(Kind(3), 18), -1);  // the main interpreter is idle
  EXPECT_EQ(Read(Kind(3), 26), 0);
  EXPECT_GT(Read(Kind(3), 22), 0);
  const struct {
    uint8_t byte;
    int32_t code;
  } kLanguages[] = {{2, 6}, {10, 5}, {11, 0}, {255, 0}};  // 255 mod 100 = 55
  for (const auto& l : kLanguages) {
    gGameInfo.settingBytes[kSettingByteDataEncoding] = l.byte;
    EXPECT_EQ(Read(Kind(3), 24), l.code) << int{l.byte};
  }
}

TEST_F(cmd_variable_operation_plus, MissingPictureProperties) {
  // For picture 50, which no test sets up, property 9 reads 0 and property 0 reads -1.
  EXPECT_EQ(Read(Kind(4), 50, 9), 0);
  EXPECT_EQ(Read(Kind(4), 50, 0), -1);
}

TEST_F(cmd_variable_operation_plus, AssignmentsAndClamp) {
  MakeMap(20, 15);
  // The rows read ops 1 to 3 as add, subtract and multiply (5 and 7 give 12, -2 and 35), with
  // results capped at ±2,000,000,000. With 0, op 4 keeps 7 and op 5 gives 0; with INT_MIN and -1
  // they give 2,000,000,000 and 0. Op 6 keeps the larger value, op 7 the smaller, op 8 the
  // absolute value, and op 0 assigns. kClamp bounds the result to ±999,999.
  const struct {
    int32_t before;
    int32_t op;
    int32_t figure;
    int32_t clamp;
    int32_t after;
  } kCases[] = {
      {5, 1, 7, 0, 12},
      {5, 2, 7, 0, -2},
      {5, 3, 7, 0, 35},
      {1'500'000'000, 1, 1'500'000'000, 0, 2'000'000'000},
      {-1'500'000'000, 3, 2, 0, -2'000'000'000},
      {7, 4, 0, 0, 7},
      {7, 5, 0, 0, 0},
      {INT_MIN, 4, -1, 0, 2'000'000'000},
      {INT_MIN, 5, -1, 0, 0},
      {5, 6, 7, 0, 7},
      {5, 7, 7, 0, 5},
      {5, 8, -7, 0, 7},
      {1'500'000'000, 0, 7, 0, 7},
      {1'500'000'000, 1, 7, kClamp, 999'999},
      {-1'500'000'000, 1, 7, kClamp, -999'999},
  };
  for (const auto& c : kCases) {
    // The trace key is op × 100 + figure.
    SCOPED_TRACE(c.op * 100 + c.figure);
    // The figure is the player's item 4, so heightOffset supplies it.
    gPlayer.heightOffset = c.figure;
    Set(V(1), c.before);
    Run(EventScript().VariablePlus(V(1), Kind(1) | Assign(c.op) | c.clamp, -2, 4));
    EXPECT_EQ(Get(V(1)), c.after);
  }
}

TEST_F(cmd_variable_operation_plus, IndirectTargetAndRefreshRequest) {
  MakeMap(20, 15);
  gPlayer.facing = 4;
  Set(V(1), 3);  // names normal variable 3
  // kIndirect writes to the variable whose number V(1) holds, here V(3), and leaves V(1)
  // unchanged.
  Run(EventScript().VariablePlus(V(1), Kind(1) | kIndirect, -2, 5));
  EXPECT_EQ(Get(V(3)), 4);
  EXPECT_EQ(Get(V(1)), 3);
  EXPECT_EQ(gMapState.refreshRequested, 1);
  Set(V(3), 77);
  Run(EventScript().VariablePlus(V(1), Kind(7) | kIndirect, -2, 5));  // no such kind
  // An unknown kind leaves the indirect target as it was.
  EXPECT_EQ(Get(V(3)), 77);
}

}  // namespace
