// A map drawing test's world: a temporary game folder whose data folder is
// the path prefix, a clean headless kit drawing into a 640 x 480 back
// buffer, a live map built straight from a text grid, the runtime error
// reports and the program's end captured, and a recorder in front of the
// map drawing's kit table that keeps every call as a line of text.
//
// Recorded lines name images by what they are: "name[k]" for element k of
// a graphic cache entry, "sub<n>" for the n-th sub-image the drawing cut.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "builder/image_gen.h"
#include "builder/reader_capture.h"
#include "builder/temp_game_folder.h"
#include "map/map_state.h"

class MapDrawTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a PNG below the data folder.
  void WriteImage(std::string_view name, const ImageRgba& image) const;
  // The live map: one grid character per cell, its three layer values from
  // the legend (a character outside it is empty on every layer), and the
  // flags by tile index.
  static void UseMap(const std::vector<std::string>& rows, const std::map<char, std::array<int32_t, 3>>& legend,
                     const std::vector<int32_t>& flags = {});
  static void SetSettingByte(int index, uint8_t value);
  // System DB type `type` with string field 0 and number fields 1 and up,
  // one row per entry (earlier types are added empty).
  static void SetSystemDbType(int type, const std::vector<std::string>& names,
                              const std::vector<std::vector<int32_t>>& numbers = {});

  // The recorded calls since the last ClearCalls, all of them or those
  // starting with a prefix ("Draw(", "Blend(", ...).
  static const std::vector<std::string>& Calls();
  static std::vector<std::string> CallsOf(std::string_view prefix);
  static void ClearCalls();
  // How many loads of a name went through the table.
  static int LoadsOf(std::string_view name);
  // The handle of element k of a name's cache entry (-1 none).
  static int Handle(std::string_view name, int element);
  // The back buffer's colour at (x, y) as 0xRRGGBB.
  static unsigned int PixelAt(int x, int y);
  static unsigned int Rgb(ColourRgba c) { return (unsigned{c.r} << 16) | (unsigned{c.g} << 8) | c.b; }

  TempGameFolder folder{"vesk-map-draw"};
  ReaderCapture capture;
  // Each runtime error report with its three lines.
  std::vector<std::vector<std::string>> reports;
};
