// Moving and erasing: the keep values of a move, a move into a running
// one, four-point moves, a text picture measured again, the pattern check,
// erases over time and at once with the release of the image, and the
// delayed forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "map/map_state.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_motion.h"
#include "presentation/pictures/picture_show.h"
#include "presentation/pictures/picture_text.h"
#include "runtime/start_globals.h"
#include "support/picture_fixture.h"

namespace {

// Argument value MovePicture takes as "keep the current value", as the zoom test shows for zoomY.
constexpr int32_t kKeep = -1000000;

// Every test starts from picture 5 shown from a 64 x 32 sheet split into 2 horizontal divisions at
// (10, 20), then set at rest.
class presentation_picture_motion : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    WriteImage("pic/sheet.png", MakeSolidImage(64, 32, ColourRgba{200, 10, 10, 255}));
    picture.number = 5;
    CreatePicture(picture, {.divisionsX = 2, .x = 10, .y = 20}, PictureCommand::kShow, "pic/sheet.png");
    // framesLeft of -1 marks the picture at rest, so a move starts from its present targets rather
    // than from a point mid-transition.
    picture.framesLeft = -1;
  }
  Picture picture;
};

TEST_F(presentation_picture_motion, ZoomsChangeOnlyWhenBothAreGiven) {
  // Only zoomX is given, so neither zoom changes; both must be given together.
  MovePicture(picture, {.x = 10, .y = 20, .zoomX = 150, .zoomY = kKeep});
  EXPECT_EQ(picture.zoomX, 100.0);
  EXPECT_EQ(picture.zoomY, 100.0);
  MovePicture(picture, {.x = 10, .y = 20, .zoomX = 150, .zoomY = 80});
  EXPECT_EQ(picture.zoomX, 150.0);
  EXPECT_EQ(picture.zoomY, 80.0);
}

TEST_F(presentation_picture_motion, AMoveIntoARunningMoveStartsWhereThePictureIsOneFrameStepOn) {
  MovePicture(picture, {.x = 310, .y = 20, .opacity = 0, .duration = 30});
  picture.framesLeft = 10;
  // A frame step of 2 makes the running move count as 8 frames left instead of 10 when the new
  // move takes its start.
  gFrameStep = 2;
  MovePicture(picture, {.x = 0, .y = 0, .opacity = 255, .duration = 5, .relative = true});
  // 8 of 30 frames left: x 310 - 300 x 8 / 30, opacity 255 x 8 / 30.
  EXPECT_EQ(picture.xStart, 230.0);
  EXPECT_EQ(picture.opacityStart, 68);
  // The relative move adds 0, so the target equals the new start of 230.
  EXPECT_EQ(picture.xTarget, 230.0);
  // The frame count and duration restart from the new move's 5 frames.
  EXPECT_EQ(picture.framesLeft, 5);
  EXPECT_EQ(picture.duration, 5);
}

TEST_F(presentation_picture_motion, AMoveAddsNoMapScroll) {
  // The scroll of 400 is set first; the target of exactly 30 shows the move does not add it.
  gMapState.scrollX = 400;
  CreatePicture(picture, {.x = 0, .options = 0x100}, PictureCommand::kShow, "pic/sheet.png");
  picture.framesLeft = -1;
  MovePicture(picture, {.x = 30});
  EXPECT_EQ(picture.xTarget, 30.0);
}

TEST_F(presentation_picture_motion, FourPointPicturesMoveTheirCornersKeepingTheShape) {
  picture.fourPoint = 1;
  // The corners form a 100 x 40 rectangle with its top left at the origin.
  const double xs[4] = {0, 100, 0, 100};
  const double ys[4] = {0, 0, 40, 40};
  std::copy(std::begin(xs), std::end(xs), picture.cornerX);
  std::copy(std::begin(ys), std::end(ys), picture.cornerY);
  picture.opacityStart = 7;
  // A relative x of 5 shifts every corner by 5 and keeps the width of 100.
  MovePicture(picture, {.x = 5, .y = 0, .relative = true});
  EXPECT_EQ(picture.cornerX[0], 5.0);
  EXPECT_EQ(picture.cornerX[3], 105.0);
  EXPECT_EQ(picture.cornerY[3], 40.0);
  // The relative move started a transition; setting rest again makes the next move take its values
  // at once.
  picture.framesLeft = -1;
  // An absolute move to (50, 50) centres the 100 x 40 shape there: x 0 to 100, y 30 to 70.
  MovePicture(picture, {.x = 50, .y = 50});
  EXPECT_EQ(picture.cornerX[0], 0.0);
  EXPECT_EQ(picture.cornerX[1], 100.0);
  EXPECT_EQ(picture.cornerY[0], 30.0);
  EXPECT_EQ(picture.cornerY[2], 70.0);
  // At rest the opacity start takes the target.
  EXPECT_EQ(picture.opacityStart, 255);
  // Running, a four-point move leaves the opacity start alone.
  picture.opacityStart = 7;
  picture.framesLeft = 10;
  picture.duration = 20;
  MovePicture(picture, {.x = 50, .y = 50});
  EXPECT_EQ(picture.opacityStart, 7);
}

TEST_F(presentation_picture_motion, ATextPictureIsMeasuredAgainAndSkipsThePatternCheck) {
  Picture text;
  CreateTextPicture(text, {}, "a");
  const int32_t narrow = text.width;
  text.layout.sourceText = "a much longer text";
  // Moving a text picture measures it again: its width grows with the longer source text,
  // widthStart keeps the old width, and pattern 99 raises no report.
  MovePicture(text, {.pattern = 99, .duration = 4});
  EXPECT_GT(text.width, narrow);
  EXPECT_EQ(text.widthStart, narrow);
  EXPECT_EQ(text.duration, 4);
  EXPECT_TRUE(reports.empty());
}

TEST_F(presentation_picture_motion, APatternPastTheCellsIsReportedAndTheMoveKeepsWhatItChanged) {
  // Pattern 5 exceeds the sheet's cells; the x target is already applied when the check reports,
  // but the duration stays 0, so the move stops there.
  MovePicture(picture, {.x = 99, .y = 20, .pattern = 5, .duration = 7});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, "ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID5 パターン5(Max2)");
  EXPECT_EQ(picture.xTarget, 99.0);
  EXPECT_EQ(picture.duration, 0);
}

TEST_F(presentation_picture_motion, AnEraseRestartsTheTransitionsAndTurnsTheColour) {
  picture.xStart = 0.0;
  picture.xTarget = 80.0;
  // The colour argument is packed as red x 65536 + green x 256 + blue.
  ErasePicture(picture, 10, 0, 200 * 65536 + 100 * 256 + 100);
  EXPECT_EQ(picture.erasing, 1);
  EXPECT_EQ(picture.framesLeft, 10);
  EXPECT_EQ(picture.duration, 10);
  EXPECT_EQ(picture.xStart, 0.0);
  EXPECT_EQ(picture.tintStart[0], 0);
  EXPECT_EQ(picture.tint[0], 254);
  EXPECT_EQ(picture.loadFailed, 0);
  // A second erase does nothing.
  ErasePicture(picture, 0, 0, 0);
  EXPECT_EQ(picture.framesLeft, 10);
  EXPECT_EQ(picture.loadFailed, 0);
  EXPECT_TRUE(gPictureReleaseNames.empty());
}

TEST_F(presentation_picture_motion, AnEraseAtOnceLeavesNothingDrawnAndReleasesTheImage) {
  // A zero duration erases at once: the image handles drop to 0, loadFailed is set, and the file
  // name is queued for release with owner 5.
  ErasePicture(picture, 0, 0, 0x1000000);
  EXPECT_EQ(picture.loadFailed, 1);
  EXPECT_EQ(picture.image, 0);
  EXPECT_EQ(picture.previousImage, 0);
  EXPECT_EQ(picture.tint[0], 0);
  EXPECT_EQ(gPictureReleaseNames.count("pic/sheet.png"), 1u);
  EXPECT_EQ(gPictureReleaseOwners.at("pic/sheet.png"), 5);
  // A text picture has no file name to release.
  gPictureReleaseNames.clear();
  Picture text;
  CreateTextPicture(text, {}, "a");
  ErasePicture(text, 0, 0, 0);
  EXPECT_EQ(text.loadFailed, 1);
  EXPECT_TRUE(gPictureReleaseNames.empty());
}

TEST_F(presentation_picture_motion, DelayedMovesAndErasesAreQueued) {
  // A delay of 6 queues the move instead of applying it; each queued record begins with its delay,
  // 6 here and 9 for the erase.
  MovePicture(picture, {.x = 1, .y = 2, .blendMode = 3, .duration = 4, .delay = 6, .relative = true});
  ErasePicture(picture, 8, 9, 0x1000000);
  ASSERT_EQ(picture.commandValues.size(), 2u);
  EXPECT_EQ(picture.commandValues[0],
            (std::vector<int32_t>{6, 2, 1, 2, 1, 255, 3, 4, 100, 100, 0, kNeutralPackedColour, 1}));
  EXPECT_EQ(picture.commandValues[1], (std::vector<int32_t>{9, 3, 8, 0x1000000}));
  // The target is still the fixture's 10 and erasing stays 0, so neither queued command has run
  // yet.
  EXPECT_EQ(picture.xTarget, 10.0);
  EXPECT_EQ(picture.erasing, 0);
}

}  // namespace
