// The character sheets the builder writes: laid out in the columns the
// runtime cuts them into for their file names, and the demo's drawn
// people and things each their own, with steps that move and a crystal
// that glows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "builder/demo_art.h"
#include "builder/map_game_builder.h"

namespace {

constexpr int kChip = 32;
constexpr int kCellWidth = 32;
constexpr int kCellHeight = 48;

ImageRgba Sheet(const MapGame& game, const std::string& name) {
  for (const auto& [path, image] : MapGameImages(game)) {
    if (path == name) return image;
  }
  ADD_FAILURE() << name << " was not generated";
  return {};
}

// The cell at (column, row) of a sheet of 32 x 48 cells, as bytes.
std::vector<uint8_t> CellBytes(const ImageRgba& sheet, int column, int row) {
  std::vector<uint8_t> bytes;
  for (int y = row * kCellHeight; y < (row + 1) * kCellHeight; ++y) {
    for (int x = column * kCellWidth; x < (column + 1) * kCellWidth; ++x) {
      const ColourRgba c = PixelAt(sheet, x, y);
      bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return bytes;
}

TEST(builder_demo_art, GeneratedSheetsHaveTheColumnsTheirNamesMark) {
  // The runtime finds a mark anywhere in the name, as written or in
  // capitals, never in lower case: "Cat.png" ends in "t.png" and is a
  // plain sheet.
  const struct {
    const char* name;
    int columns;
  } cases[] = {{"CharaChip/Cat.png", 6},   {"CharaChip/Chest.png", 6}, {"CharaChip/boat.png", 6},
               {"CharaChip/HeroT.png", 8}, {"CharaChip/HeroT.PNG", 8}, {"CharaChip/HeroTX.png", 12},
               {"CharaChip/Door$.png", 1}, {"CharaChip/Hero.png", 6}};
  MapGame game;
  game.settings.chipSize = kChip;
  game.settings.directions = 8;
  game.settings.patternCount = 3;
  for (const auto& c : cases) game.characterGraphics.push_back(c.name);
  for (const auto& c : cases) {
    EXPECT_EQ(Sheet(game, c.name).width, c.columns * kCellWidth) << c.name;
  }
}

TEST(builder_demo_art, EveryDemoCharacterLooksItsOwnAndMoves) {
  std::set<std::vector<uint8_t>> standing;
  const std::vector<std::string> names = DemoCharacterNames();
  ASSERT_GE(names.size(), 14u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const ImageRgba sheet = DemoCharacterSheet(name, kCellWidth, kCellHeight);
    ASSERT_EQ(sheet.width, 6 * kCellWidth);
    ASSERT_EQ(sheet.height, 4 * kCellHeight);
    // Facing down, standing: no two characters alike.
    EXPECT_TRUE(standing.insert(CellBytes(sheet, 1, 0)).second) << "looks like another character";
    // Something stands in every cell, on the cell's bottom rows.
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 6; ++column) {
        int opaque = 0;
        for (int y = row * kCellHeight + kCellHeight / 2; y < (row + 1) * kCellHeight; ++y) {
          for (int x = column * kCellWidth; x < (column + 1) * kCellWidth; ++x) opaque += PixelAt(sheet, x, y).a == 255;
        }
        EXPECT_GT(opaque, 40) << "cell " << column << "," << row;
      }
    }
    const bool still = name.find("Chest") != std::string::npos || name.find("Sign") != std::string::npos;
    if (!still) {
      // A step or a glow shows in the patterns beside the standing one.
      EXPECT_NE(CellBytes(sheet, 0, 0), CellBytes(sheet, 1, 0));
      EXPECT_NE(CellBytes(sheet, 2, 0), CellBytes(sheet, 1, 0));
    }
    // A person or the cat facing left and facing right: a mirror, not a
    // copy.
    if (!still && name.find("Crystal") == std::string::npos) {
      EXPECT_NE(CellBytes(sheet, 1, 1), CellBytes(sheet, 1, 2));
    }
  }
  // The chest facing up is open: another picture than facing down.
  const ImageRgba chest = DemoCharacterSheet("CharaChip/Chest.png", kCellWidth, kCellHeight);
  EXPECT_NE(CellBytes(chest, 1, 0), CellBytes(chest, 1, 3));
}

}  // namespace
