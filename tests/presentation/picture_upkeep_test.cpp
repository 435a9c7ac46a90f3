// Keeping the image cache in step with the pictures: the frame's purge of
// released names, the renewal of the pictures of a new capture, the reload
// of all picture graphics in both modes, and a picture's text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/render/kit_render.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_effect.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_motion.h"
#include "presentation/pictures/picture_show_range.h"
#include "presentation/pictures/picture_update.h"
#include "presentation/pictures/picture_upkeep.h"
#include "presentation/system_state.h"
#include "runtime/start_globals.h"
#include "shell/tools/screen_modes.h"
#include "support/picture_fixture.h"

namespace {

// Fixture for keeping the image cache in step. It writes three solid images and fixes the screen
// at 64 by 48 for the captures, restoring the old size in TearDown.
class presentation_picture_upkeep : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    WriteImage("a.png", MakeSolidImage(8, 4, ColourRgba{10, 20, 30, 255}));
    WriteImage("b.png", MakeSolidImage(4, 4, ColourRgba{40, 50, 60, 255}));
    WriteImage("win.png", MakeSolidImage(9, 9, ColourRgba{70, 80, 90, 255}));
    savedWidth = gScreenWidth;
    savedHeight = gScreenHeight;
    gScreenWidth = 64;
    gScreenHeight = 48;
  }
  void TearDown() override {
    gScreenWidth = savedWidth;
    gScreenHeight = savedHeight;
    PictureTest::TearDown();
  }
  static void Show(int32_t number, const char* name, int32_t divisionsX = 1, bool window = false) {
    // Shows one picture by number, with a chosen division count, as a window when asked.
    ShowPictures(number, number, name, {.divisionsX = divisionsX}, window);
  }
  static Picture& At(int32_t number) {
    // Finds a listed picture by number through the index. A missing number fails the at() bounds
    // check.
    return gPictureManager.pictures.at(static_cast<size_t>(FindPictureIndex(number)));
  }
  static size_t RowsNamed(const std::string& name) {
    // Counts cache rows with exactly this name. A file shown with two divisions fills two rows.
    size_t rows = 0;
    for (const std::string& row : gPictureImageCache.names) rows += row == name ? 1 : 0;
    return rows;
  }
  // Fills the back buffer and takes a new full-screen capture.
  static void Capture(ColourRgba colour) {
    KitSetDrawTarget(kKitBackBufferTarget);
    KitSetBlendMode(kKitBlendNone, 255);
    KitDrawRectangle(0, 0, 64, 48, KitMakeColor(colour.r, colour.g, colour.b), 1);
    // The request flags must be set this way for CaptureScreen(kCaptureShot) to take a new shot.
    // It reports 1 when it does.
    gSystemState.screenCapture.shotRequest = 1;
    gSystemState.screenCapture.shotTaken = 0;
    ASSERT_EQ(gSystemState.CaptureScreen(kCaptureShot), 1);
  }
  int32_t savedWidth = 0;
  int32_t savedHeight = 0;
};

TEST_F(presentation_picture_upkeep, AReleasedFileStaysWhileAnotherPictureShowsIt) {
  Show(5, "a.png");
  Show(6, "a.png");
  // Picture 5's erase queues a.png for release. The purge keeps the row because picture 6 still
  // shows it, and both release maps end empty.
  ErasePicture(At(5), 0, 0, 0);
  UpdatePictures();
  EXPECT_EQ(RowsNamed("a.png"), 1u);
  EXPECT_TRUE(gPictureReleaseNames.empty());
  EXPECT_TRUE(gPictureReleaseOwners.empty());
  EXPECT_TRUE(IsImage(At(6).image));
}

TEST_F(presentation_picture_upkeep, TheLastPictureOfAFileFreesEveryDivisionOfIt) {
  Show(4, "a.png", 2);
  const std::vector<int32_t> halves = At(4).cells;
  // Picture 4 moves to b.png, which releases a.png and its two division cells.
  Show(4, "b.png");
  Show(5, "a.png");
  const int32_t image = At(5).image;
  UpdatePictures();
  // Picture 5 still shows a.png: both divisions stay.
  EXPECT_EQ(RowsNamed("a.png"), 2u);
  ErasePicture(At(5), 0, 0, 0);
  UpdatePictures();
  EXPECT_EQ(RowsNamed("a.png"), 0u);
  EXPECT_FALSE(IsImage(image));
  // Once no picture shows a.png, each of its rows goes, including the two halves from picture 4's
  // divisions.
  for (const int32_t cell : halves) EXPECT_FALSE(IsImage(cell));
  EXPECT_EQ(RowsNamed("b.png"), 1u);
}

TEST_F(presentation_picture_upkeep, AReShowKeepsItsFileAndAnotherFileFreesTheOld) {
  Show(5, "a.png");
  // Showing the same file again releases nothing.
  Show(5, "a.png");
  UpdatePictures();
  EXPECT_EQ(RowsNamed("a.png"), 1u);
  Show(5, "b.png");
  UpdatePictures();
  EXPECT_EQ(RowsNamed("a.png"), 0u);
  EXPECT_EQ(RowsNamed("b.png"), 1u);
}

TEST_F(presentation_picture_upkeep, AnErasedPictureWaitingForACommandHoldsNothing) {
  Show(5, "a.png");
  // The queued move keeps the erased picture in the list. Even so, its file row is purged.
  MovePicture(At(5), {.delay = 30});
  ErasePicture(At(5), 0, 0, 0);
  UpdatePictures();
  ASSERT_EQ(gPictureManager.pictures.size(), 1u);
  EXPECT_EQ(RowsNamed("a.png"), 0u);
}

TEST_F(presentation_picture_upkeep, ThePurgeComparesNamesExactlyAndTheRenewalIgnoresTheCaseOfLetters) {
  Show(5, "a.png");
  // The purge matches names exactly. A release of "A.png" with an owner does not free the "a.png"
  // row, and names with no row are simply dropped.
  gPictureReleaseNames["A.png"] = 1;
  gPictureReleaseOwners["A.png"] = 9;
  gPictureReleaseNames["missing.png"] = 1;
  UpdatePictures();
  EXPECT_EQ(RowsNamed("a.png"), 1u);
  EXPECT_TRUE(gPictureReleaseNames.empty());

  Capture({200, 0, 0, 255});
  gSystemState.screenCapture.mapShotImage = KitCreateRenderTarget(64, 48, 0);
  Show(7, "<MAP_SCREENSHOT>");
  const int32_t oldRow = At(7).cells.at(0);
  // The renewal matches the name without regard to case, so the lower-case form renews picture 7.
  // Its old cell is freed, a new one is made, and its image becomes the map capture.
  ReloadPicturesOfFile("<map_screenshot>");
  EXPECT_FALSE(IsImage(oldRow));
  EXPECT_TRUE(IsImage(At(7).cells.at(0)));
  EXPECT_EQ(At(7).image, gSystemState.screenCapture.mapShotImage);
  EXPECT_EQ(RowsNamed("<MAP_SCREENSHOT>"), 1u);
  // A purged capture row keeps the capture image, which the capture owns.
  ErasePicture(At(7), 0, 0, 0);
  UpdatePictures();
  EXPECT_EQ(RowsNamed("<MAP_SCREENSHOT>"), 0u);
  EXPECT_TRUE(IsImage(gSystemState.screenCapture.mapShotImage));
}

TEST_F(presentation_picture_upkeep, ANewCaptureRenewsItsPicturesAndTheirFilters) {
  Capture({200, 0, 0, 255});
  Show(1, "<SCREENSHOT>", 2);
  Show(2, "<SCREENSHOT>", 2);
  // Inverting a red 200,0,0 capture gives 55,255,255 in a private filtered copy. The shared
  // capture is left as it is.
  ApplyPictureEffect(At(2), kEffectInvert, 0, 0, 0, 0);
  const int32_t oldCopy = At(2).privateImage;
  EXPECT_EQ(ImagePixel(At(2).image, 0, 0), (ColourRgba{55, 255, 255, 255}));
  Capture({0, 0, 200, 255});
  // After a blue 0,0,200 capture, the renewal frees the old copy and points both pictures at the
  // new shot. It filters again, and the inverted pixel becomes 255,255,55.
  ReloadPicturesOfFile("<SCREENSHOT>");
  const int32_t shot = gSystemState.screenCapture.shotImage;
  EXPECT_EQ(At(1).image, shot);
  EXPECT_EQ(At(1).cells.size(), 2u);
  EXPECT_EQ(At(2).sharedImage, shot);
  EXPECT_FALSE(IsImage(oldCopy));
  EXPECT_EQ(At(2).filters.size(), 1u);
  EXPECT_EQ(ImagePixel(At(2).image, 0, 0), (ColourRgba{255, 255, 55, 255}));
  EXPECT_EQ(RowsNamed("<SCREENSHOT>"), 1u);
}

TEST_F(presentation_picture_upkeep, ModeZeroKeepsEveryHandleAndMoviesResume) {
  Capture({200, 0, 0, 255});
  Show(4, "<SCREENSHOT>");
  const int32_t oldCapture = At(4).image;
  Show(1, "a.png", 2);
  Show(2, "win.png", 120, true);
  Show(3, "b.png");
  ApplyPictureEffect(At(3), kEffectInvert, 0, 0, 0, 0);
  // Only picture 1 gets a movie position. After the reload it alone is marked for a movie restore.
  At(1).moviePosition = 1500;
  const std::vector<int32_t> images = {At(1).image, At(2).image, At(3).image};
  const std::vector<int32_t> cells = At(1).cells;
  // The file changed on disk: the same handles show it.
  WriteImage("a.png", MakeSolidImage(8, 4, ColourRgba{1, 2, 3, 255}));
  // This mode reads each file again into the handles it already has. The changed a.png shows
  // through the same cells.
  ReloadPictureGraphics(kReloadIntoKeptImages);
  EXPECT_EQ((std::vector<int32_t>{At(1).image, At(2).image, At(3).image}), images);
  EXPECT_EQ(At(1).cells, cells);
  EXPECT_EQ(ImagePixel(At(1).cells[1], 0, 0), (ColourRgba{1, 2, 3, 255}));
  EXPECT_EQ(At(1).movieRestorePending, 1);
  EXPECT_EQ(At(2).movieRestorePending, 0);
  // The filtered copy is left as it was.
  EXPECT_EQ(ImagePixel(At(3).image, 0, 0), (ColourRgba{215, 205, 195, 255}));
  // The capture is made again in place of the old one, and its picture
  // follows.
  EXPECT_FALSE(IsImage(oldCapture));
  EXPECT_EQ(At(4).image, gSystemState.screenCapture.shotImage);
  EXPECT_TRUE(IsImage(At(4).cells.at(0)));
  EXPECT_EQ(ImagePixel(At(4).cells.at(0), 0, 0), (ColourRgba{200, 0, 0, 255}));
}

TEST_F(presentation_picture_upkeep, ModeOneRemakesEveryImageAndRefiltersTheFilteredPictures) {
  Capture({200, 0, 0, 255});
  Show(1, "a.png", 2);
  Show(2, "win.png", 120, true);
  Show(3, "b.png");
  Show(4, "<SCREENSHOT>");
  ApplyPictureEffect(At(3), kEffectInvert, 0, 0, 0, 0);
  // Levels of 0 to 255 after the invert still leave 215,205,195 in the result checked below.
  ApplyPictureEffect(At(3), kEffectLevels, 0, 255, 0, 255);
  At(2).moviePosition = 0;
  const std::vector<int32_t> images = {At(1).image, At(2).image, At(3).sharedImage, At(4).image};
  const std::vector<int32_t> cells = At(1).cells;
  const int32_t copy = At(3).privateImage;
  // This mode makes every cache image anew. No row may keep any of the old handles, and the old
  // division cells are freed.
  ReloadPictureGraphics(kReloadAsNewImages);
  const PictureImageCache& cache = gPictureImageCache;
  for (size_t row = 0; row < cache.Size(); ++row) {
    for (const int32_t old : images) EXPECT_NE(cache.handles[row], old) << cache.names[row];
  }
  // The row is found by name together with its division counts, 2 and 1 for the two-division
  // a.png.
  EXPECT_EQ(At(1).image, cache.handles.at(static_cast<size_t>(cache.Find("a.png", 2, 1))));
  ASSERT_EQ(At(1).cells.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NE(At(1).cells[i], cells[i]);
    EXPECT_FALSE(IsImage(cells[i]));
  }
  // The window keeps its size; its cells are the nine pieces.
  EXPECT_EQ(At(2).divisionsX, 120);
  // A window's divisionsX of 120 is kept while its cells are the nine pieces of win.png.
  EXPECT_EQ(At(2).cells.size(), 9u);
  // Picture 2's movie position was set to 0 above, and it is marked for a movie restore in this
  // mode.
  EXPECT_EQ(At(2).movieRestorePending, 1);
  // The filtered picture has a new copy, filtered again in order.
  EXPECT_FALSE(IsImage(copy));
  // The old filtered copy is freed and a new private copy made. Its shared image is the new b.png
  // row, and both filters are applied again in order.
  EXPECT_NE(At(3).privateImage, -1);
  EXPECT_EQ(At(3).sharedImage, cache.handles.at(static_cast<size_t>(cache.Find("b.png", 1, 1))));
  EXPECT_EQ(At(3).filters.size(), 2u);
  EXPECT_EQ(ImagePixel(At(3).image, 0, 0), (ColourRgba{215, 205, 195, 255}));
  // The capture was made again and its picture follows it.
  EXPECT_EQ(At(4).image, gSystemState.screenCapture.shotImage);
  EXPECT_TRUE(IsImage(At(4).cells.at(0)));
  EXPECT_EQ(ImagePixel(At(4).image, 0, 0), (ColourRgba{200, 0, 0, 255}));
}

TEST_F(presentation_picture_upkeep, TheShellsGraphicsRebuildReloadsThePictures) {
  Show(1, "a.png");
  const int32_t old = At(1).image;
  // Restored graphics: the same handle reads the file again.
  WriteImage("a.png", MakeSolidImage(8, 4, ColourRgba{1, 2, 3, 255}));
  // Restoring graphics reads the file again into the same handle.
  OnGraphicsRestored();
  EXPECT_EQ(At(1).image, old);
  EXPECT_EQ(ImagePixel(At(1).cells.at(0), 0, 0), (ColourRgba{1, 2, 3, 255}));
  // A changed screen mode: a new image, the old one freed.
  ReloadGraphicsAfterModeChange();
  EXPECT_NE(At(1).image, old);
  EXPECT_FALSE(IsImage(old));
  EXPECT_EQ(ImagePixel(At(1).cells.at(0), 0, 0), (ColourRgba{1, 2, 3, 255}));
}

TEST_F(presentation_picture_upkeep, APictureTextIsItsTextOrItsNameOrNotFound) {
  Show(1, "a.png");
  Capture({1, 1, 1, 255});
  Show(2, "<SCREENSHOT>");
  Picture text;
  text.number = 4;
  text.isText = 1;
  // The text holds a NUL at index 10, and the picture text stops there.
  text.layout.sourceText = std::string("Hello\\c[2]\0hidden", 17);
  gPictureManager.pictures.push_back(text);
  gPictureManager.RebuildIndex();
  EXPECT_EQ(GetPictureTextByNumber(1), "a.png");
  EXPECT_EQ(GetPictureTextByNumber(2), "<SCREENSHOT>");
  EXPECT_EQ(GetPictureTextByNumber(4), "Hello\\c[2]");
  // A number with no picture, including either int32 limit, gives "<<NotFound>>". lastFound is 0
  // afterwards.
  for (const int32_t missing : {0, 3, 5, INT32_MIN, INT32_MAX}) EXPECT_EQ(GetPictureTextByNumber(missing), "<<NotFound>>");
  EXPECT_EQ(gPictureManager.lastFound, 0);
}

}  // namespace
