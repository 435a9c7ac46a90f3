// A presentation test's world: a temporary game folder whose data folder is
// the path prefix, a clean headless kit drawing into a back buffer, and the
// runtime error reports captured instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "builder/image_gen.h"
#include "builder/temp_game_folder.h"

struct CapturedReport {
  std::string line1;
  std::string line2;
  std::string line3;
};

class PresentationTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file below the data folder.
  void WriteDataFile(std::string_view name, const std::vector<uint8_t>& bytes) const;
  void WriteImage(std::string_view name, const ImageRgba& image) const;
  void RemoveDataFile(std::string_view name) const;
  // Registers a box face (TrueTypeWriter::MakeBoxFace) under the family
  // name as a private font of the process, until the test ends.
  void AddPrivateFace(const std::string& family, const std::u32string& fullWidth = U"");
  // Reports whose first line is the given text.
  size_t CountReports(std::string_view line1) const;

  // The back buffer's colour at (x, y) as 0xRRGGBB.
  static unsigned int PixelAt(int x, int y);

  TempGameFolder folder{"vesk-presentation"};
  std::vector<CapturedReport> reports;
  std::vector<std::string> privateFaces;
};

// A picture whose pixel (x, y) has red x and green y (each modulo 256), blue
// given: every cell cut from it names its own position.
ImageRgba MakePositionImage(int width, int height, uint8_t blue = 0);
