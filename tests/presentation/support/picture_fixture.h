// A clean start for each picture test: an empty live list, image cache and
// release lists, a fresh system state, map state, game data and input, a
// frame step of 1, no running event, an empty debug text with the window
// closed, no kit images, not in test play, a game folder whose data folder
// is the path prefix, and every runtime error report captured with its
// three lines instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "builder/image_gen.h"
#include "builder/temp_game_folder.h"

struct CapturedReport {
  std::string first;
  std::string second;
  std::string third;
};

// Puts recorders in place of the kit's movie calls that change a movie:
// start, seek, volume, speed and pause each append a line ("start",
// "seek 0", "volume 8750", "speed 1.500000", "pause") to calls and answer
// 0. The reads (position, state, frames) stay the kit's.
void RecordMovieCalls(std::vector<std::string>& calls);

class PictureTest : public ::testing::Test {
 public:
  // The size of a kit image, or -1 x -1 when it is no image.
  static std::pair<int, int> SizeOf(int image);
  static bool IsImage(int image);
  // The pixel of a kit image at (x, y) as R, G, B, A; all 0 when the image
  // has no such pixel.
  static ColourRgba ImagePixel(int image, int x, int y);
  static void SetDataVersion(int version);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a PNG of the image as Data/<name>.
  void WriteImage(std::string_view name, const ImageRgba& image) const;
  TempGameFolder folder{"vesk-pictures"};
  std::vector<CapturedReport> reports;
};
