// Text pictures: always a first show, relative positions, the layout they
// hand the text to, the image a text replaces, an empty text, and the
// delayed form.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "interpreter/event_interpreter.h"
#include "map/map_state.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_show.h"
#include "presentation/pictures/picture_text.h"
#include "presentation/system_state.h"
#include "presentation/text/text_layout.h"
#include "support/picture_fixture.h"

namespace {

// A pattern argument used in the empty-text test, where patternStart takes it as given while
// pattern ends at 1.
constexpr int32_t kKeep = -1000000;

// Measures a fresh layout holding only the text. This gives the width and height a text picture of
// that text is expected to take.
std::pair<int32_t, int32_t> MeasuredSize(const std::string& text) {
  TextLayout layout;
  layout.sourceText = text;
  int32_t width = 0;
  int32_t height = 0;
  MeasureText(layout, width, height);
  return {width, height};
}

class presentation_picture_text : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    picture.number = 3;
  }
  Picture picture;
};

// systemValue11 becomes the layout's typing speed, 120. With systemValue123 set to 1, the layout
// uses nearest sampling. The running map event, common event and line are stored as the layout's
// origin.
TEST_F(presentation_picture_text, ATextShowHandsItsTextToTheLayoutAndIsMeasured) {
  gSystemState.systemValue11 = 120;
  gSystemState.systemValue123 = 1;
  gRunningMapEventId = 4;
  gRunningCommonEventId = 5;
  gRunningLine = 6;
  // This preset is cleared by the show, so showAll ends at 0.
  picture.layout.showAll = 1;
  CreateTextPicture(picture, {.x = 30, .y = 40, .opacity = 128, .duration = 12}, "Hello");
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(picture.isText, 1);
  EXPECT_EQ(picture.loadFailed, 0);
  EXPECT_EQ(picture.graphicsReleased, 0);
  const TextLayout& layout = picture.layout;
  EXPECT_EQ(layout.sourceText, "Hello");
  EXPECT_EQ(layout.showAll, 0);
  EXPECT_EQ(layout.nearestSampling, 1);
  EXPECT_EQ(layout.originMapEvent, 4);
  EXPECT_EQ(layout.originCommonEvent, 5);
  EXPECT_EQ(layout.originLine, 6);
  EXPECT_EQ(layout.originX, 30.0f);
  EXPECT_EQ(layout.originY, 40.0f);
  EXPECT_EQ(layout.speed, 120.0);
  const auto [width, height] = MeasuredSize("Hello");
  EXPECT_GT(width, 0);
  EXPECT_EQ(picture.width, width);
  EXPECT_EQ(picture.widthStart, width);
  EXPECT_EQ(picture.height, height);
  EXPECT_EQ(picture.heightStart, height);
  // The picture fades in from opacity 0 to 128 over the 12 frames of the duration.
  EXPECT_EQ(picture.opacityStart, 0);
  EXPECT_EQ(picture.opacity, 128);
  EXPECT_EQ(picture.framesLeft, 12);
}

TEST_F(presentation_picture_text, ARelativeTextShowFromRestStartsAtItsArgumentsAndMovesByThem) {
  CreateTextPicture(picture, {.x = 100, .y = 50}, "a");
  // A framesLeft of -1 puts the picture at rest before the relative show.
  picture.framesLeft = -1;
  // A relative show from rest starts at its own arguments, 10 and 0. Its target adds them to the
  // old position: 100 + 10 = 110, and 50 + 0 = 50.
  CreateTextPicture(picture, {.x = 10, .y = 0, .duration = 20, .relative = true}, "b");
  EXPECT_EQ(picture.xStart, 10.0);
  EXPECT_EQ(picture.yStart, 0.0);
  EXPECT_EQ(picture.xTarget, 110.0);
  EXPECT_EQ(picture.yTarget, 50.0);
  EXPECT_EQ(picture.opacityStart, 0);
  EXPECT_EQ(picture.layout.originX, 10.0f);
}

TEST_F(presentation_picture_text, ARunningTransitionDecidesButKeepsItsFramesLeft) {
  CreateTextPicture(picture, {.x = 0, .duration = 10, .colour = 0}, "a");
  picture.tint[0] = 200;
  picture.framesLeft = 6;
  // The colour keeps the tint: its start is the one shown 5 of 10 frames
  // from the end, computed but not stored as frames left.
  CreateTextPicture(picture, {.duration = 30, .colour = 0x1000000}, "a");
  EXPECT_EQ(picture.tintStart[0], -27);
  // framesLeft becomes the new duration, 30, rather than the 6 left in the running transition.
  EXPECT_EQ(picture.framesLeft, 30);
}

TEST_F(presentation_picture_text, AnImageReplacedByATextIsReleasedWithoutAnOwner) {
  WriteImage("pic/a.png", MakeSolidImage(8, 8, ColourRgba{}));
  CreatePicture(picture, {}, PictureCommand::kShow, "pic/a.png");
  ASSERT_NE(picture.image, 0);
  CreateTextPicture(picture, {.x = 5, .y = 6, .duration = 10}, "words");
  // The image name is queued for release, but no owner is recorded. An erase, by contrast, records
  // the picture's number as owner.
  EXPECT_EQ(gPictureReleaseNames.count("pic/a.png"), 1u);
  EXPECT_TRUE(gPictureReleaseOwners.empty());
  EXPECT_TRUE(picture.fileName.empty());
  EXPECT_TRUE(picture.cachedName.empty());
  EXPECT_EQ(picture.image, 0);
  EXPECT_EQ(picture.previousImage, 0);
  // Always a first show: it starts at its position and fades in.
  EXPECT_EQ(picture.xStart, 5.0);
  EXPECT_EQ(picture.opacityStart, 0);
}

TEST_F(presentation_picture_text, AnEmptyTextIsAShownPictureOfTheMeasuredSize) {
  // An empty text still gives a shown picture, not a failed load.
  CreateTextPicture(picture, {.pattern = kKeep}, "");
  const auto [width, height] = MeasuredSize("");
  EXPECT_EQ(picture.width, width);
  EXPECT_EQ(picture.height, height);
  EXPECT_EQ(picture.loadFailed, 0);
  EXPECT_EQ(picture.graphicsReleased, 0);
  // The pattern start takes the argument even when it is the keep value.
  EXPECT_EQ(picture.patternStart, kKeep);
  EXPECT_EQ(picture.pattern, 1);
  EXPECT_EQ(picture.divisionsX, 1);
}

TEST_F(presentation_picture_text, TheScrollLinkAppliesAndADelayedTextIsQueuedWithoutAFileTest) {
  gMapState.scrollX = 40;
  // With the map scrolled to 40 and this option set, x 1 becomes an xTarget of 11 and the picture
  // is marked scroll-linked.
  CreateTextPicture(picture, {.x = 1, .options = 0x100}, "t");
  EXPECT_EQ(picture.xTarget, 11.0);
  EXPECT_EQ(picture.scrollLinked, 1);
  // With a delay, the text is only queued. No file check or report happens, even for a name ending
  // in .png, and the layout keeps "t" until the command runs.
  CreateTextPicture(picture, {.x = 2, .delay = 3}, "missing.png");
  EXPECT_TRUE(reports.empty());
  ASSERT_EQ(picture.commandValues.size(), 1u);
  EXPECT_EQ(picture.commandValues[0],
            (std::vector<int32_t>{3, 1, 2, 0, 1, 255, 0, 0, 100, 100, 0, 0, kNeutralPackedColour, 0}));
  EXPECT_EQ(picture.commandTexts[0], std::vector<std::string>{"missing.png"});
  EXPECT_EQ(picture.layout.sourceText, "t");
}

}  // namespace
