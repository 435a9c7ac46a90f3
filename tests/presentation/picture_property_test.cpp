// Property reads: values at the present point of a transition, the map
// scroll taken off, the zoom rule, window sizes, corners, the text and
// movie reads, and whether the mouse is over a turned rectangle or a
// four-point picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "map/map_state.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_movie_calls.h"
#include "presentation/pictures/picture_property.h"
#include "presentation/pictures/picture_show.h"
#include "runtime/input_state.h"
#include "runtime/start_globals.h"
#include "support/picture_fixture.h"

namespace {

using P = PictureProperty;

int32_t Read(Picture& p, P property) { return GetPictureProperty(p, static_cast<int32_t>(property)); }

class presentation_picture_property : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    SetDataVersion(300);
    // Without graphics the drawing leaves the stored geometry alone: the
    // hit tests below read what each test stores.
    picture.graphicsReleased = 1;
  }
  Picture picture;
};

TEST_F(presentation_picture_property, ValuesAreReadAtThePresentPointOfTheTransition) {
  picture.xStart = 0.0;
  picture.xTarget = 100.0;
  picture.opacityStart = 0;
  picture.opacity = 255;
  picture.angleStart = -100;
  picture.angle = 0;
  picture.duration = 10;
  // Moving from x 0 to x 100 over 10 frames: 40 after 4 frames (6 left),
  // 60 with 4 left.
  picture.framesLeft = 6;
  EXPECT_EQ(Read(picture, P::kX), 40);
  picture.framesLeft = 4;
  EXPECT_EQ(Read(picture, P::kX), 60);
  EXPECT_EQ(Read(picture, P::kOpacity), 153);
  EXPECT_EQ(Read(picture, P::kAngle), -40);
  picture.framesLeft = -1;
  EXPECT_EQ(Read(picture, P::kX), 100);
  picture.drawOffsetX = 3;
  EXPECT_EQ(Read(picture, P::kX), 103);
}

TEST_F(presentation_picture_property, AScrollLinkedPictureReadsWithoutTheScroll) {
  gMapState.scrollX = 400;
  gMapState.scrollY = 41;
  picture.xTarget = picture.xStart = 500.0;
  picture.yTarget = picture.yStart = 500.0;
  EXPECT_EQ(Read(picture, P::kX), 500);
  picture.scrollLinked = 1;
  EXPECT_EQ(Read(picture, P::kX), 400);
  EXPECT_EQ(Read(picture, P::kY), 490);
}

TEST_F(presentation_picture_property, ZoomSizeAndPlainFields) {
  picture.zoomX = picture.zoomXStart = 100.0;
  picture.zoomY = picture.zoomYStart = 150.0;
  EXPECT_EQ(Read(picture, P::kZoom), 150);
  picture.zoomX = picture.zoomXStart = 120.0;
  EXPECT_EQ(Read(picture, P::kZoom), 120);
  EXPECT_EQ(Read(picture, P::kZoomX), 120);
  EXPECT_EQ(Read(picture, P::kZoomY), 150);

  picture.width = 32;
  picture.height = 16;
  picture.divisionsX = 200;
  picture.divisionsY = 100;
  picture.zoomX = picture.zoomY = 50.0;
  EXPECT_EQ(Read(picture, P::kWidth), 32);
  EXPECT_EQ(Read(picture, P::kHeight), 16);
  picture.isWindow = 1;
  EXPECT_EQ(Read(picture, P::kWidth), 100);
  EXPECT_EQ(Read(picture, P::kHeight), 50);
  picture.pattern = 7;
  EXPECT_EQ(Read(picture, P::kPattern), 7);
}

TEST_F(presentation_picture_property, ReadsThatDoNotApplyGiveMinusOne) {
  for (int32_t n = 13; n <= 20; ++n) EXPECT_EQ(GetPictureProperty(picture, n), -1) << n;
  EXPECT_EQ(Read(picture, P::kTextFinished), -1);
  EXPECT_EQ(GetPictureProperty(picture, 23), -1);
  EXPECT_EQ(GetPictureProperty(picture, -1), -1);
}

TEST_F(presentation_picture_property, FourPointPositionsAndCorners) {
  picture.fourPoint = 1;
  const double xs[4] = {10.5, 20.5, 10.5, 21.9};
  const double ys[4] = {1, 2, 3, 4};
  std::copy(std::begin(xs), std::end(xs), picture.cornerX);
  std::copy(std::begin(ys), std::end(ys), picture.cornerY);
  picture.framesLeft = -1;
  // Truncated step by step: 10, 30, 40, 61; then 61 / 4.
  EXPECT_EQ(Read(picture, P::kX), 15);
  EXPECT_EQ(Read(picture, P::kY), 2);
  picture.scrollLinked = 1;
  gMapState.scrollX = 40;
  EXPECT_EQ(Read(picture, P::kX), 5);
  EXPECT_EQ(GetPictureProperty(picture, 13), 0);
  EXPECT_EQ(GetPictureProperty(picture, 19), 11);
  EXPECT_EQ(GetPictureProperty(picture, 20), 4);
}

TEST_F(presentation_picture_property, ShownAndTextFinished) {
  EXPECT_EQ(Read(picture, P::kShown), 1);
  picture.erasing = 1;
  picture.framesLeft = 1;
  EXPECT_EQ(Read(picture, P::kShown), 1);
  picture.framesLeft = 0;
  EXPECT_EQ(Read(picture, P::kShown), 0);
  picture.erasing = 0;
  picture.loadFailed = 1;
  EXPECT_EQ(Read(picture, P::kShown), 0);

  picture.isText = 1;
  picture.layout.workingText = std::string(20, 'a');
  picture.layout.speed = 60.0;
  picture.layout.skippedUnits = 0;
  // trunc(17.9) + 0 - 1 x 60 / 30 + 1 = 16.
  picture.layout.progress = 17.9;
  EXPECT_EQ(Read(picture, P::kTextFinished), 0);
  picture.layout.skippedUnits = 4;
  EXPECT_EQ(Read(picture, P::kTextFinished), 1);
}

TEST_F(presentation_picture_property, AStoppedMovieCloseToItsEndReadsItsLength) {
  int position = 980;
  PictureMovieKit().position = [&](int) { return position; };
  PictureMovieKit().frameCount = [](int) { return 30; };
  PictureMovieKit().frameTime = [](int) { return 33333; };
  picture.movieState = 0;
  EXPECT_EQ(Read(picture, P::kMovieLength), 999);
  EXPECT_EQ(Read(picture, P::kMoviePosition), 999);
  position = 970;
  EXPECT_EQ(Read(picture, P::kMoviePosition), 970);
  position = 980;
  picture.movieState = 1;
  EXPECT_EQ(Read(picture, P::kMoviePosition), 980);
  // A frame time below 1 counts as 1; the kit's "no movie" reads as such.
  PictureMovieKit().frameTime = [](int) { return 0; };
  PictureMovieKit().frameCount = [](int) { return 3000; };
  EXPECT_EQ(Read(picture, P::kMovieLength), 3);
  // The length's product is taken in 64 bits and read as the largest int.
  PictureMovieKit().frameTime = [](int) { return INT32_MAX; };
  PictureMovieKit().frameCount = [](int) { return INT32_MAX; };
  EXPECT_EQ(Read(picture, P::kMovieLength), INT32_MAX);
  ResetPictureMovieCalls();
  EXPECT_EQ(Read(picture, P::kMoviePosition), -1);
  EXPECT_EQ(Read(picture, P::kMovieLength), 0);
}

struct MouseCase {
  int x;
  int y;
  int over;
};

void ExpectMouse(Picture& picture, const std::vector<MouseCase>& cases) {
  for (const MouseCase& c : cases) {
    gInput.mouseX = c.x;
    gInput.mouseY = c.y;
    EXPECT_EQ(Read(picture, P::kMouseOver), c.over) << "mouse at " << c.x << ", " << c.y;
  }
}

TEST_F(presentation_picture_property, TheMouseIsOverAnUnturnedRectangleEdgesIncluded) {
  picture.drawLeft = 10.0;
  picture.drawRight = 50.0;
  picture.drawTop = 20.0;
  picture.drawBottom = 40.0;
  ExpectMouse(picture, {{10, 20, 1}, {50, 40, 1}, {30, 30, 1}, {9, 30, 0}, {51, 30, 0}, {30, 41, 0}});
  picture.loadFailed = 1;
  ExpectMouse(picture, {{30, 30, 0}});
}

TEST_F(presentation_picture_property, TheMouseIsOverATurnedRectangleByItsShape) {
  // A 40 x 40 square about (50, 50) turned by 45 degrees: a diamond
  // reaching 28 pixels from the centre.
  picture.drawLeft = 30.0;
  picture.drawRight = 70.0;
  picture.drawTop = 30.0;
  picture.drawBottom = 70.0;
  picture.angle = picture.angleStart = 450;
  const std::vector<MouseCase> diamond = {
      {50, 50, 1},  // centre
      {50, 25, 1},  // inside the top tip
      {32, 32, 0},  // a corner of the unturned square, outside the diamond
      {50, 81, 0},  // below the bottom tip
      {50, 22, 1},  // on the top tip: within a pixel of the corner
      {69, 50, 1},  // inside the right tip
  };
  ExpectMouse(picture, diamond);
  // The extra angle of the effects turns it as well.
  picture.angle = picture.angleStart = 0;
  picture.extraAngleTarget = picture.extraAngleStart = 450;
  ExpectMouse(picture, diamond);
  // Before data version 230 the unturned rectangle is hit.
  SetDataVersion(229);
  ExpectMouse(picture, {{32, 32, 1}, {50, 25, 0}});
  // So is a window-form picture.
  SetDataVersion(300);
  picture.isWindow = 1;
  ExpectMouse(picture, {{32, 32, 1}});
}

TEST_F(presentation_picture_property, TheMouseIsOverAFourPointPictureByItsCorners) {
  picture.fourPoint = 1;
  // A trapezoid: corners 1 (0, 0), 2 (100, 0), 3 (30, 50), 4 (70, 50),
  // stored x of 1, 3, 2, 4 and y of 1, 2, 3, 4.
  const double xs[4] = {0.0, 30.0, 100.0, 70.0};
  const double ys[4] = {0.0, 0.0, 50.0, 50.0};
  std::copy(std::begin(xs), std::end(xs), picture.drawCornerX);
  std::copy(std::begin(ys), std::end(ys), picture.drawCornerY);
  ExpectMouse(picture, {{50, 25, 1}, {10, 5, 1}, {90, 5, 1}, {10, 45, 0}, {90, 45, 0}, {0, 0, 1}, {50, -3, 0}});
  // Before data version 230 the box around the corners is hit.
  SetDataVersion(229);
  ExpectMouse(picture, {{10, 45, 1}, {100, 50, 1}, {101, 50, 0}});
}

TEST_F(presentation_picture_property, TheMouseTestReadsTheGeometryOfTheLayout) {
  WriteImage("pic/square.png", MakeSolidImage(40, 40, ColourRgba{9, 9, 9, 255}));
  Picture shown;
  CreatePicture(shown, {.x = 10, .y = 20}, PictureCommand::kShow, "pic/square.png");
  ExpectMouse(shown, {{10, 20, 1}, {50, 60, 1}, {9, 20, 0}, {30, 61, 0}});
  // Turned by 45 degrees about its centre at (50, 50).
  CreatePicture(shown, {.x = 50, .y = 50, .angle = 450, .anchor = 1}, PictureCommand::kShow, "pic/square.png");
  ExpectMouse(shown, {{50, 50, 1}, {50, 25, 1}, {32, 32, 0}});
}

}  // namespace
