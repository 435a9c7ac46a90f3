// Command 242 and the autotile codes: the rectangle written, the border and
// ring recomputed, the chip forms and the silent refusals.
#include <gtest/gtest.h>

#include <vector>

#include "data/records/game_info.h"
#include "interpreter/commands/map_chips.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "support/map_command_fixture.h"

namespace {

using Grid = std::vector<std::vector<int32_t>>;  // rows of cells

// Cells read as (slot + 1) * 100000 plus the four-digit autotile code, so kSlot1 is slot 1 with
// every neighbour the same, and kEmpty is what chip 0 gives.
constexpr int32_t kSlot1 = 204444;
constexpr int32_t kEmpty = 104444;

class cmd_map_chips : public MapCommandTest {
 protected:
  // Copies one layer into rows indexed by y, so a whole layer can be compared with a literal grid.
  static Grid Layer(int layer) {
    Grid rows(static_cast<size_t>(MapState::Height(gMapState)),
              std::vector<int32_t>(static_cast<size_t>(MapState::Width(gMapState))));
    for (int32_t y = 0; y < MapState::Height(gMapState); ++y) {
      for (int32_t x = 0; x < MapState::Width(gMapState); ++x) {
        rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = Cell(layer, x, y);
      }
    }
    return rows;
  }
};

TEST_F(cmd_map_chips, QuarterCodeTable) {
  // Each quarter alone: the digit by its vertical, horizontal and diagonal.
  const struct {
    std::array<uint8_t, 9> same;
    int32_t code;
  } kCases[] = {
      {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 4444}, {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0},
      {{0, 1, 0, 1, 1, 1, 0, 1, 0}, 3333}, {{0, 1, 0, 0, 0, 0, 0, 0, 0}, 1100},
      {{0, 0, 0, 1, 0, 0, 0, 0, 0}, 2020}, {{1, 1, 1, 1, 0, 1, 1, 1, 0}, 4443},
      {{1, 1, 1, 1, 1, 1, 0, 0, 0}, 4422},
  };
  // The nine flags run row by row around the cell. The digits go top-left, top-right, bottom-left,
  // bottom-right, and each is 0 with no same neighbour, 1 with the vertical only, 2 with the
  // horizontal only, 3 with both but not the diagonal, and 4 with all three; so only the
  // bottom-right diagonal differing gives 4443.
  for (const auto& c : kCases) EXPECT_EQ(ComputeAutotileCode(c.same), c.code);
}

TEST_F(cmd_map_chips, EmptyChipInAnAutotileField) {
  MakeMap(5, 5, kSlot1);
  // Chip 0 goes into layer 1 at (2,2): the centre becomes 104444 and each of the eight cells round
  // it sees one different neighbour, so (1,1), which loses only its bottom-right diagonal, becomes
  // 4443.
  Run(EventScript().MapChips(1, 2, 2, 1, 1, 0));
  const Grid expected = {{204444, 204444, 204444, 204444, 204444},
                         {204444, 204443, 204422, 204434, 204444},
                         {204444, 204141, 104444, 201414, 204444},
                         {204444, 204344, 202244, 203444, 204444},
                         {204444, 204444, 204444, 204444, 204444}};
  EXPECT_EQ(Layer(0), expected);
  // Layer index 1 is the command's layer 2, which the command leaves untouched.
  EXPECT_EQ(Layer(1), Grid(5, std::vector<int32_t>(5, kSlot1)));
}

TEST_F(cmd_map_chips, AutotilesInEmptyFieldsAndCorners) {
  MakeMap(5, 5, kEmpty);
  // A lone chip 1 in an empty field has no neighbour of the same chip, so its code is 0 and the
  // cell reads 200000.
  Run(EventScript().MapChips(1, 2, 2, 1, 1, 1));
  Grid expected(5, std::vector<int32_t>(5, kEmpty));
  expected[2][2] = 200000;
  EXPECT_EQ(Layer(0), expected);

  MakeMap(5, 5, kSlot1);
  // At the corner, cells outside the map count as the same chip, so every cell stays 204444.
  Run(EventScript().MapChips(2, 0, 0, 1, 1, 1));
  EXPECT_EQ(Layer(1), Grid(5, std::vector<int32_t>(5, kSlot1)));

  MakeMap(6, 5, kEmpty);
  // Chip 2 goes into layer 3 over x 1-3 and y 1-2; rows 1 and 2 hold the 3 by 2 block, whose codes
  // follow only its own edges.
  Run(EventScript().MapChips(3, 1, 1, 3, 2, 2));
  EXPECT_EQ(Layer(2)[1], (std::vector<int32_t>{kEmpty, 300214, 302244, 302041, kEmpty, kEmpty}));
  EXPECT_EQ(Layer(2)[2], (std::vector<int32_t>{kEmpty, 301402, 304422, 304120, kEmpty, kEmpty}));
}

TEST_F(cmd_map_chips, BaseChipsAndTheRectangleCutAtTheEdge) {
  MakeMap(6, 4, kSlot1);
  Run(EventScript().MapChips(1, 4, 2, 10, 10, 8));  // editor chip 8: index 32
  // The 10 by 10 rectangle is cut at the map's edge to x 4-5 and y 2-3.
  for (int32_t x = 4; x < 6; ++x) {
    for (int32_t y = 2; y < 4; ++y) EXPECT_EQ(Cell(0, x, y), 0) << x << "," << y;
  }
  // The ring outside the cut is recomputed: (3,1) now differs only at its bottom-right, and (3,3)
  // on its right side.
  EXPECT_EQ(Cell(0, 3, 1), 204443);
  EXPECT_EQ(Cell(0, 3, 3), 204141);
  EXPECT_EQ(Cell(0, 0, 0), kSlot1);
}

TEST_F(cmd_map_chips, ChipNumberForms) {
  const struct {
    int version;
    int utf8;
    int32_t value;
    int32_t stored;
  } kCases[] = {
      {229, 1, 20, 4},  {250, 0, 20, 4},   {250, 1, 20, 2100000},
      {229, 1, 15, 1600000}, {250, 1, 40, 8},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.version * 1000 + c.value);
    // The stored form depends on the data version and the UTF-8 flag: 20 is stored as 4 except at
    // version 250 with UTF-8, where it becomes the autotile 2100000, while 15 at version 229
    // already gives 1600000.
    gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(c.version);
    gGameInfo.stringsAreUtf8 = c.utf8;
    MakeMap(3, 3, 0);
    Set(V(1), c.value);
    Run(EventScript().MapChips(1, 1, 1, 1, 1, V(1)));
    EXPECT_EQ(Cell(0, 1, 1), c.stored);
  }
  // Version 10000 with UTF-8 is used for the editor's negative form.
  gGameInfo.settingValues[kSettingValueDataVersion] = 10000;
  gGameInfo.stringsAreUtf8 = 1;
  MakeMap(3, 3, 0);
  Run(EventScript().MapChips(1, 1, 1, 1, 1, -19));  // editor -19: slot 16
  EXPECT_EQ(Cell(0, 1, 1), 1700000);
}

TEST_F(cmd_map_chips, RefusalsChangeNothing) {
  // Layers 0 and 4, coordinates off the 5 by 4 map, and chips 40 and -1, which lie outside indexes
  // 0-39, are all refused, and no layer changes.
  const struct {
    int32_t layer, x, y, chip;
  } kCases[] = {{0, 1, 1, 1}, {4, 1, 1, 1}, {1, -1, 1, 1}, {1, 1, -1, 1}, {1, 5, 1, 1},
                {1, 1, 4, 1}, {1, 1, 1, 40}, {1, 1, 1, -1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.layer * 1000 + c.x * 100 + c.y * 10 + c.chip);
    MakeMap(5, 4, kSlot1, 40);  // chip indexes 0-39
    Set(V(1), c.chip);
    Run(EventScript().MapChips(c.layer, c.x, c.y, 1, 1, V(1)));
    for (int layer = 0; layer < 3; ++layer) EXPECT_EQ(Layer(layer), Grid(4, std::vector<int32_t>(5, kSlot1)));
  }
  // No map at all.
  MakeMap(0, 0, 0);
  Run(EventScript().MapChips(1, 0, 0, 1, 1, 1));
  // A map of size 0 is refused silently, with no report.
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(cmd_map_chips, WidthZeroStillRecomputesTheRing) {
  MakeMap(5, 5, kSlot1);
  Cell(0, 2, 2) = 100000;  // a hole whose neighbours still read 4444
  // Width 0 writes no cell, yet the ring around the empty rectangle, columns 1-2 and rows 1-3, is
  // recomputed against the hole.
  Run(EventScript().MapChips(1, 2, 2, 0, 1, 1));
  EXPECT_EQ(Cell(0, 2, 2), 100000);
  EXPECT_EQ(Cell(0, 1, 1), 204443);
  EXPECT_EQ(Cell(0, 2, 3), 202244);
  EXPECT_EQ(Cell(0, 3, 3), 204444);  // outside the ring: not recomputed
}

TEST_F(cmd_map_chips, LayerCacheRequestOnlyInPictureTileMode) {
  MakeMap(3, 3, 0);
  Run(EventScript().MapChips(1, 0, 0, 1, 1, 1));
  // While system value 121 is not 1, the layer cache flag stays 0.
  EXPECT_EQ(gRuntimeState.gLayerCacheDirty, 0);
  gSystemState.systemValue121 = 1;
  Run(EventScript().MapChips(1, 0, 0, 1, 1, 1));
  EXPECT_EQ(gRuntimeState.gLayerCacheDirty, 1);
}

}  // namespace
