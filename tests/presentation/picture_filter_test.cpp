// Private image copies and filters: filters accumulate on one copy in the
// order given, the kit's arguments of each filter, the copy's cells and
// alpha, the software drawing mode's copies, a copy that cannot be made,
// and dropping a copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_effect.h"
#include "presentation/pictures/picture_filter.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_release.h"
#include "presentation/system_state.h"
#include "runtime/game_ini.h"
#include "runtime/start_globals.h"
#include "support/picture_fixture.h"

namespace {

class presentation_picture_filter : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    WriteImage("pic/checker.png", MakeCheckerImage(16, 8, 2, ColourRgba{250, 20, 20, 255}, ColourRgba{0, 0, 90, 60}));
    picture.number = 1;
  }
  void TearDown() override {
    gSoftMode = 0;
    PictureTest::TearDown();
  }
  void Show(int32_t divisionsX = 1, int32_t divisionsY = 1, const char* name = "pic/checker.png") {
    ASSERT_TRUE(LoadPictureImage(picture, divisionsX, divisionsY, name));
    picture.fileName = name;
  }
  // A copy of the shared image with the kit filters applied as given.
  static int FilteredByHand(int image, const std::vector<std::vector<int>>& calls) {
    int width = 0;
    int height = 0;
    KitGetImageSize(image, &width, &height);
    const int copy = KitCreateRenderTarget(width, height, 1);
    KitSetDrawTarget(copy);
    KitSetBlendMode(kKitBlendNone, 255);
    KitDrawImage(0, 0, image, 1);
    KitSetDrawTarget(kKitBackBufferTarget);
    for (const std::vector<int>& c : calls) {
      const auto arg = [&](size_t i) { return i < c.size() ? c[i] : 0; };
      KitFilterImage(copy, arg(0), arg(1), arg(2), arg(3), arg(4), arg(5));
    }
    return copy;
  }
  static void ExpectSamePixels(int a, int b) {
    ASSERT_EQ(SizeOf(a), SizeOf(b));
    const auto [width, height] = SizeOf(a);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) ASSERT_EQ(ImagePixel(a, x, y), ImagePixel(b, x, y)) << x << "," << y;
    }
  }
  Picture picture;
};

TEST_F(presentation_picture_filter, FiltersAccumulateOnOneCopyInTheirOrder) {
  Show();
  const int shared = picture.image;
  ApplyPictureEffect(picture, kEffectBlur, 4, 0, 0, 0);
  const int copy = picture.privateImage;
  ApplyPictureEffect(picture, kEffectInvert, 0, 0, 0, 0);
  EXPECT_EQ(picture.privateImage, copy);
  EXPECT_EQ(picture.image, copy);
  EXPECT_EQ(picture.sharedImage, shared);
  EXPECT_EQ(picture.filters, (std::vector<std::vector<int32_t>>{{2, 4, 0, 0, 0}, {3, 0, 0, 0, 0}}));
  const int byHand = FilteredByHand(shared, {{kKitFilterBlur, 8, 200}, {kKitFilterInvert}});
  ExpectSamePixels(picture.image, byHand);
  // The shared image is as the file made it.
  EXPECT_EQ(ImagePixel(shared, 0, 0), (ColourRgba{250, 20, 20, 255}));
}

TEST_F(presentation_picture_filter, TheKitArgumentsOfEachFilter) {
  struct Hue {
    int32_t amount, degrees;
  };
  for (const Hue h : {Hue{200, -160}, Hue{540, -180}, Hue{-200, -200}, Hue{-100, -100}, Hue{179, 179},
                      Hue{180, -180}, Hue{INT32_MIN, -128}, Hue{INT32_MAX, 127}}) {
    EXPECT_EQ(HueShiftDegrees(h.amount), h.degrees) << h.amount;
  }
  struct Blur {
    int32_t amount, width, strength;
  };
  for (const Blur b : {Blur{0, 8, 0}, Blur{7, 8, 560}, Blur{8, 16, 720}, Blur{11, 16, 1320}, Blur{12, 32, 1560},
                       Blur{16, 32, 2720}, Blur{20, 32, 3360}, Blur{-5, 8, 0}, Blur{INT32_MAX, 32, INT32_MAX}}) {
    const BlurArguments arguments = BlurFilterArguments(b.amount);
    EXPECT_EQ(arguments.width, b.width) << b.amount;
    EXPECT_EQ(arguments.strength, b.strength) << b.amount;
  }
  // Levels: each value held to 0..255, the duration as the fourth level;
  // a hue shift by its brought-in degrees; a hue set as given.
  Show();
  const int shared = picture.image;
  ApplyPictureFilter(picture, {kFilterLevels, -5, 300, 40, 0});
  ApplyPictureFilter(picture, {kFilterHueShift, 200, 10, -20, 0});
  ApplyPictureFilter(picture, {kFilterHueSet, 90, 0, 0, 0});
  ApplyPictureFilter(picture, {4, 1, 2, 3, 4});
  ApplyPictureFilter(picture, {kFilterLevels, 10, 200, 300, 300});
  const int byHand = FilteredByHand(shared, {{kKitFilterLevels, 0, 255, 100, 40, 0},
                                             {kKitFilterHsb, 0, -160, 10, -20},
                                             {kKitFilterHsb, 1, 90, 0, 0},
                                             {kKitFilterLevels, 10, 200, 100, 255, 255}});
  ExpectSamePixels(picture.image, byHand);
}

TEST_F(presentation_picture_filter, TheCopyKeepsTheCellsAndTheAlphaOfTheSharedImage) {
  Show(2, 2);
  const std::vector<int32_t> sharedCells = picture.cells;
  ApplyPictureEffect(picture, kEffectInvert, 0, 0, 0, 0);
  EXPECT_EQ(picture.sharedCells, sharedCells);
  ASSERT_EQ(picture.cells.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NE(picture.cells[i], sharedCells[i]);
    EXPECT_EQ(SizeOf(picture.cells[i]), (std::pair<int, int>{8, 4}));
    // Each cell shows its part of the copy.
    EXPECT_EQ(ImagePixel(picture.cells[i], 1, 1),
              ImagePixel(picture.privateImage, static_cast<int>(i % 2) * 8 + 1, static_cast<int>(i / 2) * 4 + 1));
  }
  // Inverted colours, alpha as it was.
  EXPECT_EQ(ImagePixel(picture.image, 0, 0), (ColourRgba{5, 235, 235, 255}));
  EXPECT_EQ(ImagePixel(picture.image, 2, 0), (ColourRgba{255, 255, 165, 60}));
  // A cut-out is cut like its shared image: by its divisions.
  Picture cut;
  ASSERT_TRUE(LoadPictureImage(cut, 2, 1, "pic/checker.png"));
  cut.fileName = "pic/checker.png";
  cut.cutOut = 1;
  cut.width = 3;
  ApplyPictureEffect(cut, kEffectInvert, 0, 0, 0, 0);
  ASSERT_EQ(cut.cells.size(), 2u);
  EXPECT_EQ(SizeOf(cut.cells[1]), (std::pair<int, int>{8, 8}));
}

// A cut-out keeps its division grid in the copy, not one cell of the whole
// image: its rectangle is taken from the drawn cell at every draw, so each
// pattern shows the same rectangle of its own cell after a filter, with
// only the filter's change.
TEST_F(presentation_picture_filter, ACutOutShowsTheSameRectangleOfEachCellAfterAFilter) {
  // Each pixel names its place: red x, green y.
  ImageRgba position{16, 8, std::vector<uint8_t>(16 * 8 * 4, 255)};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      uint8_t* pixel = &position.pixels[static_cast<size_t>(y * 16 + x) * 4];
      pixel[0] = static_cast<uint8_t>(x);
      pixel[1] = static_cast<uint8_t>(y);
      pixel[2] = 0;
    }
  }
  WriteImage("pic/position.png", position);
  Show(2, 2, "pic/position.png");
  picture.cutOut = 1;
  picture.cutX = 3;
  picture.cutY = 1;
  picture.cutWidth = 4;
  picture.cutHeight = 2;
  ApplyPictureEffect(picture, kEffectInvert, 0, 0, 0, 0);
  ASSERT_EQ(picture.cells.size(), 4u);
  for (size_t cell = 0; cell < 4; ++cell) {
    // What a draw of pattern cell + 1 shows.
    const int cut = KitCreateSubImage(picture.cutX, picture.cutY, picture.cutWidth, picture.cutHeight,
                                      picture.cells[cell]);
    ASSERT_EQ(SizeOf(cut), (std::pair<int, int>{4, 2}));
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        const int imageX = static_cast<int>(cell % 2) * 8 + 3 + x;
        const int imageY = static_cast<int>(cell / 2) * 4 + 1 + y;
        EXPECT_EQ(ImagePixel(cut, x, y), (ColourRgba{static_cast<uint8_t>(255 - imageX),
                                                     static_cast<uint8_t>(255 - imageY), 255, 255}))
            << cell << ": " << x << "," << y;
      }
    }
    KitDeleteHandle(cut);
  }
}

TEST_F(presentation_picture_filter, DroppingTheCopyRestoresTheSharedImageAndDroppingNoneKeepsTheList) {
  Show(2, 1);
  const int shared = picture.image;
  const std::vector<int32_t> sharedCells = picture.cells;
  ApplyPictureEffect(picture, kEffectInvert, 0, 0, 0, 0);
  const int copy = picture.privateImage;
  const std::vector<int32_t> copyCells = picture.cells;
  DropPictureImageCopy(picture);
  EXPECT_EQ(picture.image, shared);
  EXPECT_EQ(picture.cells, sharedCells);
  EXPECT_TRUE(picture.filters.empty());
  EXPECT_FALSE(IsImage(copy));
  for (const int32_t cell : copyCells) EXPECT_FALSE(IsImage(cell));
  for (const int32_t cell : sharedCells) EXPECT_TRUE(IsImage(cell));

  picture.filters = {{3, 0, 0, 0, 0}};
  DropPictureImageCopy(picture);
  EXPECT_EQ(picture.filters.size(), 1u);
  EXPECT_EQ(picture.image, shared);
}

TEST_F(presentation_picture_filter, ACopyThatCannotBeMadeLeavesThePictureAsItWas) {
  Show();
  const int shared = picture.image;
  const std::vector<int32_t> cells = picture.cells;
  const int images = KitGetImageCount();
  // Wider than any image the kit makes.
  picture.imageWidth = 1 << 20;
  ApplyPictureEffect(picture, kEffectInvert, 0, 0, 0, 0);
  EXPECT_EQ(picture.image, shared);
  EXPECT_EQ(picture.cells, cells);
  EXPECT_EQ(picture.privateImage, -1);
  EXPECT_EQ(picture.sharedImage, -1);
  EXPECT_EQ(KitGetImageCount(), images);
  EXPECT_EQ(ImagePixel(shared, 0, 0), (ColourRgba{250, 20, 20, 255}));
  // The entry stays and is applied when the image is next made.
  ASSERT_EQ(picture.filters.size(), 1u);
  picture.imageWidth = 16;
  RenewPictureFilters(picture);
  ASSERT_NE(picture.privateImage, -1);
  EXPECT_EQ(ImagePixel(picture.image, 0, 0), (ColourRgba{5, 235, 235, 255}));
}

TEST_F(presentation_picture_filter, InTheSoftwareModeAFileIsLoadedAgainAndACaptureCopiedOpaque) {
  gSoftMode = 1;
  WriteImage("win.png", MakeSolidImage(9, 9, ColourRgba{30, 60, 90, 128}));
  ASSERT_TRUE(LoadPictureImage(picture, 3, 3, "win.png"));
  picture.fileName = "win.png";
  picture.isWindow = 1;
  picture.divisionsX = 120;
  picture.divisionsY = 40;
  const std::vector<int32_t> sharedCells = picture.cells;
  ApplyPictureEffect(picture, kEffectInvert, 0, 0, 0, 0);
  ASSERT_NE(picture.privateImage, -1);
  EXPECT_NE(picture.privateImage, gPictureImageCache.handles.at(0));
  EXPECT_EQ(picture.sharedCells, sharedCells);
  EXPECT_EQ(picture.cells.size(), 9u);
  EXPECT_EQ(picture.divisionsX, 120);
  EXPECT_EQ(picture.divisionsY, 40);
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(ImagePixel(picture.image, 4, 4), (ColourRgba{225, 195, 165, 128}));

  // A capture's copy is opaque; the capture's cells, shared with every
  // picture of it, stay the cache's.
  const int32_t screenWidth = gScreenWidth;
  const int32_t screenHeight = gScreenHeight;
  gScreenWidth = 64;
  gScreenHeight = 48;
  KitSetDrawTarget(kKitBackBufferTarget);
  KitDrawRectangle(0, 0, 64, 48, KitMakeColor(10, 20, 30), 1);
  ASSERT_EQ(gSystemState.CaptureScreen(kCaptureShot), 1);
  Picture shot;
  ASSERT_TRUE(LoadPictureImage(shot, 2, 1, "<SCREENSHOT>"));
  shot.fileName = "<SCREENSHOT>";
  shot.sourceKind = 2;
  const std::vector<int32_t> captureCells = shot.cells;
  ApplyPictureEffect(shot, kEffectInvert, 0, 0, 0, 0);
  EXPECT_EQ(shot.sharedImage, gSystemState.screenCapture.shotImage);
  EXPECT_EQ(shot.sharedCells, captureCells);
  for (const int32_t cell : captureCells) EXPECT_TRUE(IsImage(cell));
  ASSERT_EQ(shot.cells.size(), 2u);
  EXPECT_EQ(ImagePixel(shot.image, 1, 1), (ColourRgba{245, 235, 225, 255}));
  ApplyPictureEffect(shot, kEffectRemoveFilters, 0, 0, 0, 0);
  EXPECT_EQ(shot.cells, captureCells);
  gScreenWidth = screenWidth;
  gScreenHeight = screenHeight;
}

}  // namespace
