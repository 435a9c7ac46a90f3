// Showing a picture from a file or special name: the limits on cells and
// sprites, shapes and window frames, cut-outs, screenshots, the fade-in of
// a first show, anchors, the map-scroll link, the four-point picture that
// shows another name, delayed shows and the release bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "map/map_state.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_movie_calls.h"
#include "presentation/pictures/picture_names.h"
#include "presentation/pictures/picture_show.h"
#include "presentation/system_state.h"
#include "runtime/debug_text_state.h"
#include "runtime/start_globals.h"
#include "support/picture_fixture.h"

namespace {

// Passed for a field, this value keeps the picture's current value, as the at-rest test checks for
// pattern, zoomX and angle.
constexpr int32_t kKeep = -1000000;

class presentation_picture_show : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    // One 32 x 32 cell or two 64 x 32 ones side by side.
    WriteImage("pic/sheet.png", MakeSolidImage(64, 32, ColourRgba{200, 10, 10, 255}));
    WriteImage("pic/other.png", MakeSolidImage(16, 16, ColourRgba{10, 200, 10, 255}));
    // Every report names picture 1 unless a test sets another number.
    picture.number = 1;
  }

  // The show kind loads names as files or special names; the window kind reads a name that begins
  // with a bracket as a shape and any other name as a frame image.
  void Show(const PictureArgs& args, std::string_view name = "pic/sheet.png") {
    CreatePicture(picture, args, PictureCommand::kShow, name);
  }
  void ShowWindow(const PictureArgs& args, std::string_view name) {
    CreatePicture(picture, args, PictureCommand::kShowWindow, name);
  }

  // The fixture holds the picture itself, not a list entry, so these tests exercise CreatePicture
  // alone, without the list walk.
  Picture picture;
};

TEST_F(presentation_picture_show, AFirstShowIsInPlaceAtOnceAndFadesInFromNothing) {
  // divisionsX 2 on the 64-wide sheet gives two 32-wide cells; every start value equals its target
  // except opacity, which starts at 0 so the first show fades in over the 30 frames.
  Show({.divisionsX = 2, .x = 10, .y = 20, .pattern = 2, .opacity = 200, .options = 0x201, .duration = 30,
        .zoomX = 150, .zoomY = 50, .angle = 450, .anchor = 1, .colour = 0});
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(picture.loadFailed, 0);
  EXPECT_EQ(picture.graphicsReleased, 0);
  EXPECT_EQ(picture.sourceKind, -1);
  EXPECT_EQ(picture.fileName, "pic/sheet.png");
  EXPECT_EQ(picture.cachedName, "pic/sheet.png");
  EXPECT_EQ(picture.cells.size(), 2u);
  EXPECT_EQ(picture.width, 32);
  EXPECT_EQ(picture.widthStart, 32);
  EXPECT_EQ(picture.xTarget, 10.0);
  EXPECT_EQ(picture.xStart, 10.0);
  EXPECT_EQ(picture.yStart, 20.0);
  EXPECT_EQ(picture.zoomXStart, 150.0);
  EXPECT_EQ(picture.zoomYStart, 50.0);
  EXPECT_EQ(picture.angleStart, 450);
  EXPECT_EQ(picture.pattern, 2);
  EXPECT_EQ(picture.patternStart, 2);
  EXPECT_EQ(picture.opacity, 200);
  EXPECT_EQ(picture.opacityStart, 0);
  // The options value 0x201 yields blend mode 1 and showOptionBit9 1 here.
  EXPECT_EQ(picture.blendMode, 1);
  EXPECT_EQ(picture.blendModeStart, 1);
  EXPECT_EQ(picture.showOptionBit9, 1);
  EXPECT_EQ(picture.anchor, 1);
  EXPECT_EQ(picture.anchorStart, 1);
  // Colour 0 yields -254 in the tint channels checked.
  EXPECT_EQ(picture.tint[0], -254);
  EXPECT_EQ(picture.tintStart[2], -254);
  EXPECT_EQ(picture.framesLeft, 30);
  EXPECT_EQ(picture.duration, 30);
}

TEST_F(presentation_picture_show, AShowAtRestStartsFromWhatIsShownAndAKeepValueKeepsIt) {
  Show({.opacity = 200, .duration = 30});
  // framesLeft of -1 marks the picture at rest, so the next show starts from what is shown.
  picture.framesLeft = -1;
  Show({.pattern = kKeep, .opacity = 100, .options = 15, .duration = 30, .zoomX = kKeep, .zoomY = 120,
        .angle = kKeep, .colour = 0x1000000});
  // At rest, the opacity starts from the 200 shown, not from 0.
  EXPECT_EQ(picture.opacityStart, 200);
  EXPECT_EQ(picture.opacity, 100);
  // kKeep left the pattern at 1 and zoomX at 100, while zoomY starts at 100 and moves to 120;
  // options 15 gives blend mode 0 and colour 0x1000000 gives no tint.
  EXPECT_EQ(picture.pattern, 1);
  EXPECT_EQ(picture.blendMode, 0);
  EXPECT_EQ(picture.zoomX, 100.0);
  EXPECT_EQ(picture.zoomY, 120.0);
  EXPECT_EQ(picture.zoomYStart, 100.0);
  EXPECT_EQ(picture.tint[0], 0);
}

TEST_F(presentation_picture_show, AShowIntoARunningTransitionStartsWhereThePictureIsButKeepsItsOpacityStart) {
  Show({.x = 0, .duration = 10});
  picture.xTarget = 100.0;
  // Half of a 10-frame move from 0 to 100 is left.
  picture.framesLeft = 5;  // moving from 0 to 100
  Show({.x = 0, .duration = 10});
  // One frame step further on: 4 of 10 frames left, at 60.
  EXPECT_EQ(picture.xStart, 60.0);
  // Still fading in, the picture keeps the opacity start of 0 rather than taking its current
  // opacity.
  EXPECT_EQ(picture.opacityStart, 0);
  EXPECT_EQ(picture.framesLeft, 10);
}

TEST_F(presentation_picture_show, AnAnchorChangeKeepsThePictureOnTheSpot) {
  Show({.x = 100, .y = 100, .zoomX = 200});
  picture.framesLeft = -1;
  // The first show was at rest with anchor 0 at (100, 100); the new one moves the anchor to 4 at
  // the same coordinates.
  Show({.x = 100, .y = 100, .duration = 20, .zoomX = 200, .anchor = 4});
  // The bottom right corner of the 64 x 32 image was at (100 + 128,
  // 100 + 32) at zoom 200 x 100.
  EXPECT_EQ(picture.xStart, 228.0);
  EXPECT_EQ(picture.yStart, 132.0);
  // The target is taken as given, measured from the new anchor.
  EXPECT_EQ(picture.xTarget, 100.0);
  EXPECT_EQ(picture.anchorStart, 4);
}

TEST_F(presentation_picture_show, TheMapScrollLinkAddsTheScrollOnceAndAnUnlinkTakesItOff) {
  gMapState.scrollX = 400;
  gMapState.scrollY = -80;
  // Option 0x100 links the picture to the map scroll; here the link adds 100 for x and -20 for y,
  // giving targets 110 and 0.
  Show({.x = 10, .y = 20, .options = 0x100});
  EXPECT_EQ(picture.scrollLinked, 1);
  EXPECT_EQ(picture.xTarget, 110.0);
  EXPECT_EQ(picture.yTarget, 0.0);
  picture.framesLeft = -1;
  // Relative and linked already: the values are added to the start alone.
  Show({.x = 5, .y = 5, .options = 0x100, .relative = true});
  // Already linked: 110 + 5 and 0 + 5, with no second scroll added.
  EXPECT_EQ(picture.xTarget, 115.0);
  EXPECT_EQ(picture.yTarget, 5.0);
  picture.framesLeft = -1;
  // Unlinked by a relative show: the scroll comes off.
  Show({.x = 0, .y = 0, .relative = true});
  EXPECT_EQ(picture.scrollLinked, 0);
  // The link's 100 and -20 come off: 115 - 100 = 15 and 5 + 20 = 25.
  EXPECT_EQ(picture.xTarget, 15.0);
  EXPECT_EQ(picture.yTarget, 25.0);
}

TEST_F(presentation_picture_show, DivisionLimits) {
  WriteImage("pic/big.png", MakeSolidImage(198, 202, ColourRgba{}));
  // 100 x 100 = 10000 cells reaches the limit, so the show fails, loads no image and reports.
  Show({.divisionsX = 100, .divisionsY = 100}, "pic/big.png");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, "【エラー】ﾋﾟｸﾁｬ 1 の分割数が10000個以上です！ > 横100 縦100");
  EXPECT_EQ(reports[0].second, "このピクチャは表示されません。分割数は1万個以内にしてください！");
  EXPECT_NE(reports[0].third.find("処理地点"), std::string::npos);
  EXPECT_EQ(picture.loadFailed, 1);
  EXPECT_EQ(picture.image, 0);
  // The product is taken in 64 bits.
  Show({.divisionsX = 65536, .divisionsY = 65536}, "pic/big.png");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].first, "【エラー】ﾋﾟｸﾁｬ 1 の分割数が10000個以上です！ > 横65536 縦65536");

  // 99 x 101 = 9999 is just under the limit and loads.
  Show({.divisionsX = 99, .divisionsY = 101}, "pic/big.png");
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_EQ(picture.loadFailed, 0);
  EXPECT_EQ(picture.cells.size(), 9999u);

  // Counts below 1 are raised to 1, reported only in test play.
  Show({.divisionsX = 0, .divisionsY = -5});
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_EQ(picture.divisionsX, 1);
  EXPECT_EQ(picture.divisionsY, 1);
  // The same counts are now reported, and the show still succeeds with the counts raised to 1.
  gTestPlay = 1;
  Show({.divisionsX = 0, .divisionsY = -5});
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[2].first, "[ﾃｽﾄ時専用ｴﾗｰ] ﾋﾟｸﾁｬ 1 が分割数(ｻｲｽﾞ)0以下です！ > 横0 縦-5");
  EXPECT_EQ(reports[2].second, "ディレイを使用していた場合は↓と位置が変わることがあります");
  EXPECT_EQ(picture.loadFailed, 0);
}

TEST_F(presentation_picture_show, WithTenImagesFewerThan32000InUseTenCellsAreRefusedAndNinePass) {
  WriteImage("pic/nine.png", MakeSolidImage(30, 30, ColourRgba{}));
  const int base = KitCreateBlankImage(1, 1, 0);
  std::vector<int> held;
  while (KitGetImageCount() < 31990) held.push_back(KitCreateSubImage(0, 0, 1, 1, base));
  // Ten more cells would make 32000, which is refused with the sprite-limit report; this report
  // places the location in its second field and leaves the third empty.
  Show({.divisionsX = 5, .divisionsY = 2}, "pic/nine.png");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first,
            "総スプライト数が32000を超えました！　これ以上は正常に表示されません。表示中のピクチャや、ピクチャの分割数を減らしてください");
  EXPECT_NE(reports[0].second.find("処理地点"), std::string::npos);
  EXPECT_EQ(reports[0].third, "");
  EXPECT_EQ(picture.loadFailed, 1);
  // Nine cells make 31999, which passes.
  Show({.divisionsX = 3, .divisionsY = 3}, "pic/nine.png");
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(picture.loadFailed, 0);
  EXPECT_EQ(picture.cells.size(), 9u);
  // Deleting the handles returns the image count to where it was, so later tests start without
  // these sprites.
  for (const int handle : held) KitDeleteHandle(handle);
  KitDeleteHandle(base);
}

// One window-show name with the loadFailed, shapeKind, shapeParameter and shapeFilled it should
// leave, and the number of reports it should raise.
struct ShapeCase {
  const char* name;
  int loadFailed;
  int kind;
  int parameter;
  int filled;
  size_t reports;
};

TEST_F(presentation_picture_show, ShapeStrings) {
  // FRAME clears the fill of a square, circle or triangle but not of a line, and makes a gradient
  // fail; a lowercase or unknown name fails with one report.
  const ShapeCase cases[] = {
      {"<SQUARE>", 0, 0, -1, 1, 0},
      {"<SQUARE>FRAME", 0, 0, -1, 0, 0},
      {"<LINE>FRAME", 0, 1, -1, 1, 0},
      {"<CIRCLE>", 0, 2, -1, 1, 0},
      {"<CIRCLE>FRAME", 0, 2, -1, 0, 0},
      {"<TRI-DOWN>", 0, 3, 1, 1, 0},
      {"<TRI-LEFT>", 0, 3, 2, 1, 0},
      {"<TRI-RIGHT>FRAME", 0, 3, 3, 0, 0},
      {"<TRI-UP>", 0, 3, 4, 1, 0},
      // Another direction: reported, a triangle with the old parameter.
      {"<TRI-SIDE>", 0, 3, -1, 1, 1},
      {"<GRADX-999-000>", 0, 4, 999000, 1, 0},
      {"<GRADY-911-119>FRAME", 1, -1, -1, 1, 1},
      {"<GRADY-911-119>", 0, 5, 911119, 1, 0},
      {"<GRADX- 12-3x4>", 0, 4, 123, 1, 0},
      {"<GRADX-999-0000>", 1, -1, -1, 1, 1},
      {"<BOX>", 1, -1, -1, 1, 1},
      {"<square>", 1, -1, -1, 1, 1},
      {"<", 1, -1, -1, 1, 1},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh picture and cleared reports for each case, so no case sees the state of the last
    // one.
    picture = Picture();
    picture.number = 1;
    reports.clear();
    // The divisions here are the drawn size; -3 would be raised to 1 for a file, but a shape keeps
    // it.
    ShowWindow({.divisionsX = 200, .divisionsY = -3}, c.name);
    EXPECT_EQ(picture.loadFailed, c.loadFailed);
    EXPECT_EQ(picture.shapeKind, c.kind);
    EXPECT_EQ(picture.shapeParameter, c.parameter);
    EXPECT_EQ(picture.shapeFilled, c.filled);
    EXPECT_EQ(reports.size(), c.reports);
    // No shape loads an image handle, whether it fails or not.
    EXPECT_EQ(picture.image, 0);
    if (c.loadFailed == 0) {
      // The drawn size as given, unchecked.
      EXPECT_EQ(picture.divisionsX, 200);
      EXPECT_EQ(picture.divisionsY, -3);
      EXPECT_EQ(picture.fileName, c.name);
    }
  }
}

TEST_F(presentation_picture_show, ShapeReportsNameTheShapesThatExist) {
  ShowWindow({}, "<BOX>");
  ShowWindow({}, "<TRI-SIDE>");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].first, "[ピクチャ表示]対応する図形モードがありません　＞　FileName");
  EXPECT_EQ(reports[0].second,
            "選択例一覧=>[<SQUARE><LINE><TRI-?\?>(?\?=UP/DOWN/LEFT/RIGHT) <CIRCLE><GRADX-999-000><GRADY-911-119>]");
  EXPECT_EQ(reports[1].first, "[ピクチャ表示] <TRI-?\?\?>で入力可能な?\?\?は DOWN,LEFT,RIGHT,UP のみです");
  // The triangle report carries the name as given.
  EXPECT_EQ(reports[1].second, "<TRI-SIDE>");
  EXPECT_NE(reports[1].third.find("処理地点"), std::string::npos);
}

TEST_F(presentation_picture_show, AWindowNameNotBeginningWithABracketIsAFrameImage) {
  WriteImage("x<SQUARE>", MakeSolidImage(12, 12, ColourRgba{}));
  // The frame image is cut into 9 cells, and the divisions stay as the 80 x 40 size drawn.
  ShowWindow({.divisionsX = 80, .divisionsY = 40}, "x<SQUARE>");
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(picture.loadFailed, 0);
  EXPECT_EQ(picture.shapeKind, -1);
  EXPECT_EQ(picture.cells.size(), 9u);
  EXPECT_EQ(picture.divisionsX, 80);
  EXPECT_EQ(picture.divisionsY, 40);
  // A missing frame file fails with one report like any other file.
  ShowWindow({}, "missing.png");
  EXPECT_EQ(picture.loadFailed, 1);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(presentation_picture_show, ACutOutShowsItsRectangleClippedToTheCell) {
  WriteImage("a.png", MakeSolidImage(80, 30, ColourRgba{}));
  // 80 x 30 divided in two gives 40 x 30 cells; X10-50 asks for 40 wide from x 10, clipped to 40 -
  // 10 = 30, and Y0-20 fits as 20. The prefix is stripped from the stored name.
  Show({.divisionsX = 2}, "<CUT/X10-50/Y0-20>a.png");
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(picture.cutOut, 1);
  EXPECT_EQ(picture.cutX, 10);
  EXPECT_EQ(picture.cutWidth, 30);
  EXPECT_EQ(picture.cutY, 0);
  EXPECT_EQ(picture.cutHeight, 20);
  EXPECT_EQ(picture.width, 30);
  EXPECT_EQ(picture.height, 20);
  EXPECT_EQ(picture.fileName, "a.png");
  // A rectangle past the cell keeps one pixel of it.
  Show({.divisionsX = 2}, "<CUT/X90-95/Y0-45>a.png");
  // X90-95 starts past the 40-wide cell, so x is held at 39 with width 1; Y0-45 is clipped to the
  // cell's 30.
  EXPECT_EQ(picture.cutX, 39);
  EXPECT_EQ(picture.cutWidth, 1);
  EXPECT_EQ(picture.cutY, 0);
  EXPECT_EQ(picture.cutHeight, 30);
  EXPECT_EQ(picture.width, 1);
  EXPECT_EQ(picture.height, 30);
}

TEST_F(presentation_picture_show, EveryPrefixOfACutOutNameIsReadInsideTheName) {
  const std::string name = "<CUT/X10-50/Y0-20>a.png";
  for (size_t length = 0; length <= name.size(); ++length) {
    const std::string prefix = name.substr(0, length);
    SCOPED_TRACE(prefix);
    const CutOutPrefix cut = ParseCutOutPrefix(prefix);
    // found needs the name through "Y0", 14 characters; hasRest needs the closing bracket, 18
    // characters.
    EXPECT_EQ(cut.found, length >= 14);
    EXPECT_EQ(cut.hasRest, length >= 18);
    if (length == 14) {
      // "<CUT/X10-50/Y0": the last number ends with the name.
      EXPECT_EQ(cut.x, 10);
      EXPECT_EQ(cut.width, 40);
      EXPECT_EQ(cut.y, 0);
      EXPECT_EQ(cut.height, 0);
    }
    if (length >= 18) {
      EXPECT_EQ(cut.rest, name.substr(18, length - 18));
    }
    // Every prefix is shown as well, so the show must cope with cut-out names broken off at any
    // point.
    Show({}, prefix);
  }
  // Missing separators end every number at the end of the name.
  const CutOutPrefix loose = ParseCutOutPrefix("<CUT/X2147483647999");
  EXPECT_TRUE(loose.found);
  EXPECT_EQ(loose.x, 2147483647);
  EXPECT_EQ(loose.width, -2147483647);
  EXPECT_FALSE(loose.hasRest);
  // A difference out of range is held at the int32 limit.
  const CutOutPrefix extreme = ParseCutOutPrefix("<CUT/X5--2147483648/Y0-1>x");
  // -2147483648 - 5 lies below the int32 range, so the width is held at INT32_MIN.
  EXPECT_EQ(extreme.width, INT32_MIN);
  EXPECT_EQ(extreme.height, 1);
  EXPECT_EQ(extreme.rest, "x");
}

TEST_F(presentation_picture_show, AScreenshotTakesANewCaptureAndRenewsThePicturesShowingIt) {
  Show({}, "<SCREENSHOT>");
  EXPECT_TRUE(reports.empty());
  // Source kind 2 marks a screenshot; the picture shows the capture image itself, and the request
  // flag is cleared.
  EXPECT_EQ(picture.sourceKind, 2);
  EXPECT_NE(picture.image, 0);
  const int firstCapture = gSystemState.screenCapture.shotImage;
  EXPECT_EQ(picture.image, firstCapture);
  EXPECT_EQ(gSystemState.screenCapture.shotRequest, 0);
  // A picture of the list shows that capture; the next frame's show takes
  // a new one, and the listed picture follows it.
  gPictureManager.pictures.push_back(picture);
  gPictureManager.pictures.back().number = 2;
  // Clearing shotTaken lets the next show take a new capture instead of reusing the first.
  gSystemState.screenCapture.shotTaken = 0;
  Show({}, "<SCREENSHOT>");
  const int secondCapture = gSystemState.screenCapture.shotImage;
  EXPECT_NE(secondCapture, firstCapture);
  EXPECT_EQ(picture.image, secondCapture);
  // The listed picture showing the old capture is moved to the new one, and the cache ends with
  // one entry.
  EXPECT_EQ(gPictureManager.pictures.back().image, secondCapture);
  EXPECT_EQ(gPictureImageCache.Size(), 1u);
}

TEST_F(presentation_picture_show, EveryShowRestartsAMovie) {
  std::vector<std::string> calls;
  RecordMovieCalls(calls);
  Show({});
  calls.clear();
  Show({});
  // Showing again stops nothing first; it seeks to 0 between two starts.
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "seek 0", "start"}));
}

TEST_F(presentation_picture_show, APatternPastTheLastCellIsReportedBeforeTheDurationIsSet) {
  // Two cells allow patterns 1 and 2, so pattern 3 is reported with the maximum.
  Show({.divisionsX = 2, .pattern = 3, .duration = 40});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, "ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID1 パターン3(Max2)");
  EXPECT_EQ(reports[0].second, "※ディレイが設定されていた場合は、↓の位置とは異なります");
  // The pattern is kept and the picture still loads, but the duration stays 0.
  EXPECT_EQ(picture.pattern, 3);
  EXPECT_EQ(picture.duration, 0);
  EXPECT_EQ(picture.loadFailed, 0);
}

TEST_F(presentation_picture_show, ANewNameReleasesTheOldOneAndTakesItsOwnOutOfTheList) {
  picture.number = 7;
  Show({});
  // pic/other.png is marked as awaiting release, so showing it must take it off.
  gPictureReleaseNames["pic/other.png"] = 1;
  Show({}, "pic/other.png");
  EXPECT_EQ(gPictureReleaseNames.count("pic/sheet.png"), 1u);
  // The released name is owned by picture 7, the one that gave it up.
  EXPECT_EQ(gPictureReleaseOwners.at("pic/sheet.png"), 7);
  EXPECT_EQ(gPictureReleaseNames.count("pic/other.png"), 0u);
  // The same name again releases nothing.
  gPictureReleaseNames.clear();
  Show({}, "pic/other.png");
  EXPECT_TRUE(gPictureReleaseNames.empty());
}

TEST_F(presentation_picture_show, AFourPointPictureShowingAnotherNameStandsAtTheMeanOfItsCorners) {
  Show({});
  picture.fourPoint = 1;
  const double xs[4] = {0.0, 100.0, 0.0, 100.0};
  const double ys[4] = {0.0, 0.0, 50.0, 51.0};
  std::copy(std::begin(xs), std::end(xs), picture.cornerX);
  std::copy(std::begin(ys), std::end(ys), picture.cornerY);
  picture.framesLeft = -1;

  // The same name: still four-point, the corners keep their shape around
  // the new position.
  Show({.x = 60, .y = 30});
  EXPECT_EQ(picture.fourPoint, 1);
  EXPECT_EQ(picture.cornerX[0], 10.0);
  EXPECT_EQ(picture.cornerX[1], 110.0);
  EXPECT_EQ(picture.cornerY[0], 5.0);
  EXPECT_EQ(picture.cornerY[3], 56.0);
  picture.framesLeft = -1;

  // A new name ends the four-point state and starts from the mean of the corners.
  Show({.x = 5, .y = 5, .relative = true}, "pic/other.png");
  EXPECT_EQ(picture.fourPoint, 0);
  // The mean of the corners 10, 110, 10, 110 and 5, 5, 55, 56, then the
  // relative move.
  EXPECT_EQ(picture.xStart, 60.0);
  EXPECT_EQ(picture.yStart, 30.25);
  EXPECT_EQ(picture.xTarget, 65.0);
  EXPECT_EQ(picture.yTarget, 35.25);
}

TEST_F(presentation_picture_show, AWindowShowReplacingAFourPointPictureTakesNoMean) {
  Show({});
  picture.fourPoint = 1;
  picture.cornerX[1] = picture.cornerX[3] = 100.0;
  picture.framesLeft = -1;
  // A window show replacing a four-point picture takes its target as given.
  ShowWindow({.divisionsX = 40, .divisionsY = 20, .x = 7, .y = 8}, "<SQUARE>");
  EXPECT_EQ(picture.fourPoint, 0);
  EXPECT_EQ(picture.xTarget, 7.0);
  EXPECT_EQ(picture.yTarget, 8.0);
  EXPECT_EQ(picture.isWindow, 1);
}

TEST_F(presentation_picture_show, ADelayedShowOnlyQueuesAFileThatExists) {
  // Nothing loads now: no image, graphics marked released, and the arguments are queued with the
  // file name.
  Show({.x = 3, .duration = 9, .delay = 5});
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(picture.image, 0);
  EXPECT_EQ(picture.graphicsReleased, 1);
  ASSERT_EQ(picture.commandValues.size(), 1u);
  EXPECT_EQ(picture.commandValues[0],
            (std::vector<int32_t>{5, 0, 1, 1, 3, 0, 1, 255, 0, 9, 100, 100, 0, 0, kNeutralPackedColour, 0}));
  EXPECT_EQ(picture.commandTexts[0], std::vector<std::string>{"pic/sheet.png"});

  ShowWindow({.delay = 2}, "<SQUARE>");
  ASSERT_EQ(picture.commandValues.size(), 2u);
  // The window show queues kind 4.
  EXPECT_EQ(picture.commandValues[1][1], 4);

  // A missing file is reported at once and is not queued.
  Show({.delay = 1}, "pic/missing.png");
  EXPECT_EQ(picture.commandValues.size(), 2u);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, "【ピクチャ表示】ファイル読み込みエラー");
}

TEST_F(presentation_picture_show, ADelayedShowKeepsAWatchLineOnlyInTestPlayWithTheDebugWindowOpen) {
  gDebugWindowOpen = 1;
  Show({.delay = 1});
  gTestPlay = 1;
  gDebugWindowOpen = 0;
  Show({.delay = 1});
  gDebugWindowOpen = 1;
  Show({.delay = 1});
  // Only the third show ran in test play with the debug window open, and only its queued texts
  // gain a second entry.
  ASSERT_EQ(picture.commandTexts.size(), 3u);
  EXPECT_EQ(picture.commandTexts[0].size(), 1u);
  EXPECT_EQ(picture.commandTexts[1].size(), 1u);
  EXPECT_EQ(picture.commandTexts[2].size(), 2u);
}

}  // namespace
