// Four-point pictures: the show by corners, the data version that ignores
// zoom and angle, the four-point move with the rectangle a picture placed
// the ordinary way covers, relative corners, and the forms that are moved
// like ordinary pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_four_point.h"
#include "presentation/pictures/picture_show.h"
#include "presentation/pictures/picture_text.h"
#include "support/picture_fixture.h"

namespace {

// Passed as the angle argument in the data-version test; with it, the show leaves angleStart at 0
// instead of taking the value given.
constexpr int32_t kKeep = -1000000;

// Holds four corners by index, x and y in separate arrays, so a whole set can be built as one
// brace list; the tests use the order top-left, top-right, bottom-left, bottom-right.
struct Corners {
  double x[4];
  double y[4];
};

// Copies the picture's target corners (cornerX and cornerY) so a whole set can be checked with one
// ExpectCorners call.
Corners TargetsOf(const Picture& p) {
  Corners c{};
  std::copy(std::begin(p.cornerX), std::end(p.cornerX), c.x);
  std::copy(std::begin(p.cornerY), std::end(p.cornerY), c.y);
  return c;
}

// Same as TargetsOf but for the start corners, which are where a running move begins.
Corners StartsOf(const Picture& p) {
  Corners c{};
  std::copy(std::begin(p.cornerXStart), std::end(p.cornerXStart), c.x);
  std::copy(std::begin(p.cornerYStart), std::end(p.cornerYStart), c.y);
  return c;
}

// Compares with exact equality, so each expected value must be exactly what the code computes;
// failures name the corner counting from 1.
void ExpectCorners(const Corners& actual, const Corners& expected) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(actual.x[i], expected.x[i]) << "corner " << i + 1;
    EXPECT_EQ(actual.y[i], expected.y[i]) << "corner " << i + 1;
  }
}

// Reads the list as x, y pairs corner by corner, e.g. {0, 0, 100, 0, ...} gives corner 1 at (0, 0)
// and corner 2 at (100, 0); it takes eight values, and every other argument keeps its PictureArgs
// default.
PictureArgs CornerArgs(std::initializer_list<int32_t> xy) {
  PictureArgs args;
  auto at = xy.begin();
  for (int i = 0; i < 4; ++i) {
    args.cornerX[i] = *at++;
    args.cornerY[i] = *at++;
  }
  return args;
}

class presentation_picture_four_point : public PictureTest {
 protected:
  // The 64 x 32 sheet sets the rectangles in later tests, e.g. x 10 to 74 and y 20 to 52. Number 2
  // is the picture ID used in reports. Version 300 is below 312, so by default the zoom and angle
  // arguments are kept.
  void SetUp() override {
    PictureTest::SetUp();
    WriteImage("pic/sheet.png", MakeSolidImage(64, 32, ColourRgba{200, 10, 10, 255}));
    picture.number = 2;
    SetDataVersion(300);
  }

  void Show4Point(const PictureArgs& args, std::string_view name = "pic/sheet.png") {
    CreatePicture4Point(picture, args, PictureCommand::kShow4Point, name);
  }

  Picture picture;
};

TEST_F(presentation_picture_four_point, AFreshShowIsAtItsCornersAtOnceAndFadesIn) {
  PictureArgs args = CornerArgs({0, 0, 100, 0, 0, 50, 100, 50});
  args.duration = 20;
  args.opacity = 240;
  Show4Point(args);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(picture.fourPoint, 1);
  // The argument pairs (0, 0), (100, 0), (0, 50), (100, 50) split into these x and y rows. A fresh
  // show's starts equal its targets, so nothing slides in.
  const Corners placed{{0, 100, 0, 100}, {0, 0, 50, 50}};
  ExpectCorners(TargetsOf(picture), placed);
  ExpectCorners(StartsOf(picture), placed);
  EXPECT_EQ(picture.opacityStart, 0);
  EXPECT_EQ(picture.opacity, 240);
  EXPECT_EQ(picture.framesLeft, 20);
  EXPECT_EQ(picture.isWindow, 0);
  EXPECT_EQ(picture.fileName, "pic/sheet.png");
}

TEST_F(presentation_picture_four_point, FromDataVersion312TheZoomAndAngleArgumentsAreIgnored) {
  // 311 and 312 sit on either side of the version where the zoom and angle arguments stop
  // counting.
  for (const int version : {311, 312}) {
    SCOPED_TRACE(version);
    SetDataVersion(version);
    // Reset each round so the earlier show doesn't become the starting point of this one.
    picture = Picture();
    PictureArgs args = CornerArgs({0, 0, 10, 0, 0, 10, 10, 10});
    args.zoomX = 150;
    args.zoomY = 50;
    args.angle = 300;
    Show4Point(args);
    EXPECT_EQ(picture.zoomX, version >= 312 ? 100.0 : 150.0);
    EXPECT_EQ(picture.zoomY, version >= 312 ? 100.0 : 50.0);
    EXPECT_EQ(picture.angle, version >= 312 ? 0 : 300);
    // The angle start is the argument either way.
    EXPECT_EQ(picture.angleStart, 300);
    picture = Picture();
    args.angle = kKeep;
    Show4Point(args);
    EXPECT_EQ(picture.angleStart, 0);
  }
}

// The first show's corners are x 0, 100, 0, 100. Adding 1, 3, 5, 7 gives 1, 103, 5, 107, and the
// move then adds again onto those to give 2, 106, 10, 114.
TEST_F(presentation_picture_four_point, ARelativeShowAndMoveAddToTheCurrentCornerStarts) {
  Show4Point(CornerArgs({0, 0, 100, 0, 0, 50, 100, 50}));
  // A framesLeft of -1 marks the previous move as done, so the next command starts from its
  // targets.
  picture.framesLeft = -1;
  PictureArgs args = CornerArgs({1, 2, 3, 4, 5, 6, 7, 8});
  args.relative = true;
  Show4Point(args);
  ExpectCorners(TargetsOf(picture), {{1, 103, 5, 107}, {2, 4, 56, 58}});
  picture.framesLeft = -1;
  args.duration = 10;
  MovePicture4Point(picture, args);
  ExpectCorners(TargetsOf(picture), {{2, 106, 10, 114}, {4, 8, 62, 66}});
  EXPECT_EQ(picture.framesLeft, 10);
  // A move into a running move starts where the corners are.
  args.relative = false;
  args.duration = 4;
  picture.framesLeft = 6;  // 5 of 10 left after this frame step
  MovePicture4Point(picture, args);
  // Each start is the half-way point, truncated to an integer: x1 going from 1 to 2 gives 1.5,
  // kept as 1; x2 going from 103 to 106 gives 104.5, kept as 104.
  ExpectCorners(StartsOf(picture), {{1, 104, 7, 110}, {3, 6, 59, 62}});
  ExpectCorners(TargetsOf(picture), {{1, 3, 5, 7}, {2, 4, 6, 8}});
}

TEST_F(presentation_picture_four_point, AMoveOfAPicturePlacedByPositionStartsFromTheRectangleItCovers) {
  CreatePicture(picture, {.x = 10, .y = 20}, PictureCommand::kShow, "pic/sheet.png");
  picture.framesLeft = -1;
  MovePicture4Point(picture, CornerArgs({0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(picture.drawLeft, 10.0);
  EXPECT_EQ(picture.drawRight, 74.0);
  EXPECT_EQ(picture.drawTop, 20.0);
  EXPECT_EQ(picture.drawBottom, 52.0);
  // The starts are the drawn rectangle's corners: left and right (10, 74) and top and bottom (20,
  // 52), in the corner order top-left, top-right, bottom-left, bottom-right.
  ExpectCorners(StartsOf(picture), {{10, 74, 10, 74}, {20, 20, 52, 52}});
  EXPECT_EQ(picture.fourPoint, 1);
}

TEST_F(presentation_picture_four_point, TheRectangleTakesCentredHalvesExactlyAndInterpolatesItsEdges) {
  WriteImage("pic/odd.png", MakeSolidImage(65, 33, ColourRgba{}));
  CreatePicture(picture, {.x = 100, .y = 100, .zoomX = 200, .anchor = 1}, PictureCommand::kShow, "pic/odd.png");
  picture.framesLeft = -1;
  MovePicture4Point(picture, CornerArgs({0, 0, 0, 0, 0, 0, 0, 0}));
  // Half of 65 at zoom 200 is 65; half of 33 is 16.5.
  EXPECT_EQ(picture.drawLeft, 35.0);
  EXPECT_EQ(picture.drawRight, 165.0);
  // The centre is 100 both ways, so the edges are 83.5 and 116.5, truncated to 83 and 116.
  EXPECT_EQ(picture.drawTop, 83.0);
  EXPECT_EQ(picture.drawBottom, 116.0);

  // While moving from x 0 to x 100 with 5 of 10 frames left, each edge
  // lies half-way between its two rectangles.
  picture = Picture();
  CreatePicture(picture, {.x = 100, .y = 0, .duration = 10}, PictureCommand::kShow, "pic/sheet.png");
  // Overrides the show's start so the picture is caught mid-move from x 0 to its target of 100.
  picture.xStart = 0.0;
  picture.framesLeft = 5;
  MovePicture4Point(picture, CornerArgs({0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(picture.drawLeft, 50.0);
  EXPECT_EQ(picture.drawRight, 114.0);
}

TEST_F(presentation_picture_four_point, TextAndWindowPicturesAreMovedLikeOrdinaryOnes) {
  CreateTextPicture(picture, {.x = 100, .y = 50}, "text");
  picture.framesLeft = -1;
  // A text picture takes only the first pair as its position, here relative: 100 + 7 and 50 + 8.
  PictureArgs args = CornerArgs({7, 8, 100, 100, 100, 100, 100, 100});
  args.relative = true;
  MovePicture4Point(picture, args);
  EXPECT_EQ(picture.fourPoint, 0);
  EXPECT_EQ(picture.xTarget, 107.0);
  EXPECT_EQ(picture.yTarget, 58.0);

  picture = Picture();
  // A window picture takes the first pair as its absolute position, and it too stays an ordinary
  // picture.
  CreatePicture(picture, {.divisionsX = 40, .divisionsY = 30}, PictureCommand::kShowWindow, "<CIRCLE>");
  MovePicture4Point(picture, CornerArgs({7, 8, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(picture.fourPoint, 0);
  EXPECT_EQ(picture.xTarget, 7.0);
}

TEST_F(presentation_picture_four_point, APatternPastTheCellsStopsTheMoveWithTheCornersSet) {
  // Two divisions across make each cell 32 wide, so the rectangle covers one cell: 10 + 32 = 42.
  CreatePicture(picture, {.divisionsX = 2, .x = 10, .y = 20}, PictureCommand::kShow, "pic/sheet.png");
  picture.framesLeft = -1;
  PictureArgs args = CornerArgs({0, 0, 1, 1, 2, 2, 3, 3});
  args.pattern = 3;
  args.duration = 9;
  MovePicture4Point(picture, args);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, "ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID2 パターン3(Max2)");
  EXPECT_EQ(picture.fourPoint, 0);
  EXPECT_EQ(picture.drawRight, 42.0);
  // A duration of 0 shows that the move was not taken up after the error.
  EXPECT_EQ(picture.duration, 0);
}

TEST_F(presentation_picture_four_point, AShowOfAPicturePlacedByPositionStartsFromItsLastDrawnRectangle) {
  CreatePicture(picture, {}, PictureCommand::kShow, "pic/sheet.png");
  picture.drawLeft = 10.0;
  picture.drawRight = 74.0;
  picture.drawTop = 20.0;
  picture.drawBottom = 52.0;
  picture.framesLeft = -1;
  // Relative corners are added to the last drawn rectangle (10, 74, 20, 52), which gives 11 and 75
  // across and 21 and 53 down.
  PictureArgs args = CornerArgs({1, 1, 1, 1, 1, 1, 1, 1});
  args.relative = true;
  Show4Point(args);
  ExpectCorners(TargetsOf(picture), {{11, 75, 11, 75}, {21, 21, 53, 53}});
}

TEST_F(presentation_picture_four_point, DelayedFormsQueueTheirKindsAndTheDivisionLimitsHold) {
  // With a delay, the show and the move are each queued as a list of values rather than carried
  // out.
  PictureArgs args = CornerArgs({1, 2, 3, 4, 5, 6, 7, 8});
  args.delay = 4;
  Show4Point(args);
  MovePicture4Point(picture, args);
  ASSERT_EQ(picture.commandValues.size(), 2u);
  EXPECT_EQ(picture.commandValues[0], (std::vector<int32_t>{4, 5, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 1, 255, 0, 0, 100,
                                                            100, 0, 0, kNeutralPackedColour, 0}));
  EXPECT_EQ(picture.commandValues[1],
            (std::vector<int32_t>{4, 6, 1, 2, 3, 4, 5, 6, 7, 8, 1, 255, 0, 0, 100, 100, 0, kNeutralPackedColour, 0}));
  EXPECT_EQ(picture.commandTexts[1], std::vector<std::string>{""});

  // Division counts of 100 in both directions make the show fail: loadFailed is set, the picture
  // stays an ordinary one, and exactly one report is made.
  args.delay = 0;
  args.divisionsX = 100;
  args.divisionsY = 100;
  Show4Point(args);
  EXPECT_EQ(picture.loadFailed, 1);
  EXPECT_EQ(picture.fourPoint, 0);
  ASSERT_EQ(reports.size(), 1u);
}

}  // namespace
