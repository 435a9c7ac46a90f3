// The Picture record: its defaults, the conventions every picture operation
// shares (transitions, keep values, colour words, anchors, the scroll
// offset, the movie volume curve) and the delayed-command queue.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "map/map_state.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_command_queue.h"
#include "presentation/pictures/picture_conventions.h"

namespace {

// A default-constructed Picture. The tone value 6579300 is 100 × 65536 + 100 × 256 + 100, the
// colour word whose three components are each 100; ColourWordsBecomeTints shows that this word
// gives a zero tint.
TEST(presentation_picture_record, AFreshPictureHoldsTheDefaults) {
  const Picture p;
  EXPECT_EQ(p.number, -1);
  EXPECT_EQ(p.image, 0);
  // The four zoom fields are gathered into one initializer list, so a single check covers every
  // axis and both the current and start values.
  for (const double zoom : {p.zoomX, p.zoomXStart, p.zoomY, p.zoomYStart}) EXPECT_EQ(zoom, 100.0);
  EXPECT_EQ(p.pattern, 1);
  EXPECT_EQ(p.patternStart, 1);
  EXPECT_EQ(p.divisionsX, 1);
  EXPECT_EQ(p.divisionsY, 1);
  for (const double edge : {p.drawLeft, p.drawRight, p.drawTop, p.drawBottom}) EXPECT_EQ(edge, -100.0);
  EXPECT_EQ(p.toneTarget, 6579300);
  EXPECT_EQ(p.toneStart, 6579300);
  EXPECT_EQ(p.focusTargetZoom, 100);
  EXPECT_EQ(p.focusStartZoom, 100);
  for (const int32_t value : {p.extraZoomTargetX, p.extraZoomStartX, p.extraZoomTargetY, p.extraZoomStartY}) {
    EXPECT_EQ(value, 100);
  }
  // All eight origin fields, for both the shown side and the moved side, start at -1.
  for (const int32_t origin : {p.shownOnMap, p.shownByMapEvent, p.shownByCommonEvent, p.shownAtLine, p.movedOnMap,
                               p.movedByMapEvent, p.movedByCommonEvent, p.movedAtLine}) {
    EXPECT_EQ(origin, -1);
  }
  EXPECT_EQ(p.shapeKind, -1);
  EXPECT_EQ(p.shapeParameter, -1);
  EXPECT_EQ(p.shapeFilled, 1);
  EXPECT_EQ(p.graphicsReleased, 1);
  EXPECT_EQ(p.loadFailed, 0);
  EXPECT_EQ(p.framesLeft, 0);
  EXPECT_EQ(p.privateImage, -1);
  EXPECT_EQ(p.sharedImage, -1);
  EXPECT_EQ(p.moviePosition, -1);
  EXPECT_EQ(p.movieState, -1);
  EXPECT_EQ(p.movieVolume, 100);
  EXPECT_EQ(p.movieSpeed, 100);
  EXPECT_EQ(p.sourceKind, 0);
  EXPECT_EQ(p.drawState, -1);
  EXPECT_EQ(p.cornerXStart[3], 0.0);
  EXPECT_EQ(p.drawCornerY[0], 0.0);
}

// Reset puts the scalar fields back to their constructed values. It leaves the file name, cells,
// filters, movie volume and corner starts as they were.
TEST(presentation_picture_record, ResetRestoresTheDefaultsAndKeepsWhatItLeavesAlone) {
  Picture p;
  p.number = 9;
  p.zoomX = 5.0;
  p.toneTarget = 1;
  p.graphicsReleased = 0;
  p.fileName = "a.png";
  p.cells = {3, 4};
  p.filters = {{2, 8, 0, 0, 0}};
  p.movieVolume = 40;
  p.cornerXStart[1] = 7.0;
  p.commandValues = {{1, 3, 0, 0}};
  p.commandTexts = {{""}};
  // Both queue vectors were filled just before Reset, so the emptiness checks below show that
  // Reset clears them.
  p.Reset();
  EXPECT_EQ(p.number, -1);
  EXPECT_EQ(p.zoomX, 100.0);
  EXPECT_EQ(p.toneTarget, 6579300);
  EXPECT_EQ(p.graphicsReleased, 1);
  EXPECT_EQ(p.fileName, "a.png");
  EXPECT_EQ(p.cells, (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(p.filters.size(), 1u);
  EXPECT_EQ(p.movieVolume, 40);
  EXPECT_EQ(p.cornerXStart[1], 7.0);
  // The queue is emptied as a whole.
  EXPECT_TRUE(p.commandValues.empty());
  EXPECT_TRUE(p.commandTexts.empty());
}

// The copy carries the same image handle and cell values. The write to the copy's queue row must
// not reach the source, which shows that the queue rows are separate storage after copying.
TEST(presentation_picture_record, ACopySharesTheHandlesAndDuplicatesTheQueue) {
  Picture source;
  source.image = 12;
  source.cells = {13, 14};
  source.commandValues = {{5, 3, 10, 100}};
  source.commandTexts = {{""}};
  Picture copy = source;
  EXPECT_EQ(copy.image, 12);
  EXPECT_EQ(copy.cells, source.cells);
  copy.commandValues[0][0] = 4;
  EXPECT_EQ(source.commandValues[0][0], 5);
}

// With target 10 and start 30, the float value is target + (start − target) × framesLeft /
// duration. For example, 4 of 10 frames left gives 10 + 20 × 4 / 10 = 18. The integer form divides
// the product in integer arithmetic.
TEST(presentation_picture_record, TransitionsLieBetweenStartAndTarget) {
  struct Case {
    int32_t framesLeft;
    int32_t duration;
    double floatValue;  // target 10.0, start 30.0
    int32_t intValue;   // target 7, start -13: the product truncates toward zero
  };
  // A framesLeft of 0 or below returns the target. With duration 0 treated as 1, the float value
  // is 10 + 20 × 4 = 90 and the integer value is 7 − 20 × 4 = −73.
  const Case cases[] = {
      {-1, 10, 10.0, 7},   // idle: the target
      {0, 10, 10.0, 7},    // done: the target
      {4, 10, 18.0, -1},   // 7 + (-20 x 4) / 10 = 7 - 8
      {3, 10, 16.0, 1},    // 7 + (-60 / 10)
      {7, 9, 10.0 + 20.0 * 7 / 9, -8},  // -140 / 9 = -15 (toward zero)
      {4, 0, 90.0, -73},   // a duration of 0 counts as 1
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE labels any failure with the case's framesLeft and duration.
    SCOPED_TRACE(testing::Message() << "framesLeft " << c.framesLeft << " duration " << c.duration);
    EXPECT_DOUBLE_EQ(InterpolatePicture(10.0, 30.0, c.framesLeft, c.duration), c.floatValue);
    EXPECT_EQ(InterpolatePicture(int32_t{7}, int32_t{-13}, c.framesLeft, c.duration), c.intValue);
  }
  // A product past 32 bits wraps as the 32-bit arithmetic does, without a
  // fault: (2^31 - 1) x 2 = -2 in 32 bits.
  EXPECT_EQ(InterpolatePicture(int32_t{0}, std::numeric_limits<int32_t>::max(), 2, 1), -2);
}

// Only the boundary points are checked: −1000000 keeps and −999999 does not; 0x10F keeps a blend
// and 0x10E does not; a colour keeps only when 0x1000000 is added to the word.
TEST(presentation_picture_record, KeepValuesAreRecognised) {
  EXPECT_TRUE(KeepsPictureValue(-1000000));
  EXPECT_FALSE(KeepsPictureValue(-999999));
  EXPECT_TRUE(KeepsPictureBlend(0x10F));
  EXPECT_FALSE(KeepsPictureBlend(0x10E));
  EXPECT_TRUE(KeepsPictureColour(0x1000000 + 6579300));
  EXPECT_FALSE(KeepsPictureColour(6579300));
}

TEST(presentation_picture_record, ColourWordsBecomeTints) {
  struct Case {
    int32_t colour;
    std::array<int32_t, 3> tint;
  };
  // Cases 0 to 3 show the mapping: a component of 100 gives 0, 0 gives −254 and 200 gives 254. The
  // last two cases show how the division and remainder split a word that is negative or has the
  // keep bit set.
  const Case cases[] = {
      {100 * 65536 + 100 * 256 + 100, {0, 0, 0}},
      {0, {-254, -254, -254}},
      {200 * 65536 + 200 * 256 + 200, {254, 254, 254}},
      {200 * 65536 + 100 * 256 + 0, {254, 0, -254}},
      // A negative word: -1 / 65536 = 0, -1 % 65536 / 256 = 0, -1 % 256 = -1.
      {-1, {-254, -254, -257}},
      // The keep bit is part of the word: 256 + 100 on the red component.
      {0x1000000 + 100 * 65536 + 100 * 256 + 100, {652, 0, 0}},
  };
  for (const Case& c : cases) {
    // The tint is prefilled with 9, so any component the conversion fails to write causes a
    // mismatch.
    int32_t tint[3] = {9, 9, 9};
    PictureColourToTint(c.colour, tint);
    EXPECT_EQ((std::array<int32_t, 3>{tint[0], tint[1], tint[2]}), c.tint) << c.colour;
  }
}

// On a 31 × 21 picture, anchor 1 is the truncated centre (15, 10). Anchors 2 to 6 are the
// bottom-left, top-right, bottom-right, top-middle and bottom-middle points. Unknown anchors such
// as 9 and −1 fall back to (0, 0).
TEST(presentation_picture_record, AnchorsNameTheirPoint) {
  struct Case {
    int32_t anchor;
    int32_t x;
    int32_t y;
  };
  // A picture of 31 x 21: halves truncate.
  const Case cases[] = {{0, 0, 0},   {1, 15, 10}, {2, 0, 21},  {3, 31, 0}, {4, 31, 21},
                        {5, 15, 0},  {6, 15, 21}, {9, 0, 0},   {-1, 0, 0}};
  for (const Case& c : cases) {
    const PictureAnchorOffset offset = AnchorOffset(c.anchor, 31, 21);
    EXPECT_EQ(offset.x, c.x) << c.anchor;
    EXPECT_EQ(offset.y, c.y) << c.anchor;
  }
  // With a negative size the half truncates toward zero: −31 / 2 gives −15, not −16.
  EXPECT_EQ(AnchorOffset(1, -31, -21).x, -15);
}

// 37 / 4 = 9 and −37 / 4 = −9, truncated toward zero rather than floored to −10. gMapState is
// global, so the test restores a fresh MapState at the end to keep other tests unaffected.
TEST(presentation_picture_record, TheScrollOffsetIsTheQuarterPixelScrollTruncated) {
  gMapState.scrollX = 37;
  gMapState.scrollY = -37;
  EXPECT_EQ(PictureScrollOffsetX(), 9);
  EXPECT_EQ(PictureScrollOffsetY(), -9);
  gMapState = MapState();
}

// The expected values fit 10000 × (1 − (1 − p/100)³). For example, 50 gives 10000 × (1 − 0.125) =
// 8750 and 90 gives 10000 × (1 − 0.001) = 9990.
TEST(presentation_picture_record, TheMovieVolumeFollowsTheCubicCurve) {
  EXPECT_EQ(MovieVolumeForPercent(100), 10000);
  EXPECT_EQ(MovieVolumeForPercent(50), 8750);
  EXPECT_EQ(MovieVolumeForPercent(0), 0);
  EXPECT_EQ(MovieVolumeForPercent(90), 9990);
  // Out of range it stays within the kit's range instead of overflowing.
  EXPECT_EQ(MovieVolumeForPercent(150), 10000);
  EXPECT_EQ(MovieVolumeForPercent(-50), 0);
  EXPECT_EQ(MovieVolumeForPercent(std::numeric_limits<int32_t>::min()), 0);
  EXPECT_EQ(MovieVolumeForPercent(std::numeric_limits<int32_t>::max()), 10000);
}

// Each queued row is the delay, then the kind, then the kind's arguments. The 14 show values
// therefore become a row of 16. Each row has a matching text row: the show carries its file name
// and watch text, and the erase carries one empty text.
TEST(presentation_picture_record, TheQueueKeepsItsTwoVectorsInStep) {
  Picture p;
  const std::vector<int32_t> show = {2, 1, 10, 20, 1, 255, 0x101, 30, 100, 100, 0, 0, 6579300, 5};
  const std::string watch = "watch line";
  ASSERT_TRUE(AppendPictureCommand(p, 15, PictureCommand::kShow, show, "pic/a.png", &watch));
  const std::vector<int32_t> erase = {20, 0x1000000};
  ASSERT_TRUE(AppendPictureCommand(p, 3, PictureCommand::kErase, erase, ""));
  // An argument list that does not match the kind's layout is refused.
  EXPECT_FALSE(AppendPictureCommand(p, 1, PictureCommand::kMove, erase, ""));
  EXPECT_FALSE(AppendPictureCommand(p, 1, static_cast<PictureCommand>(7), erase, ""));
  // The two refused appends added nothing to either vector, so both still hold exactly the two
  // accepted rows.
  ASSERT_EQ(p.commandValues.size(), 2u);
  ASSERT_EQ(p.commandTexts.size(), 2u);

  const std::vector<int32_t>& first = p.commandValues[0];
  ASSERT_EQ(first.size(), 16u);
  EXPECT_EQ(first[kPictureCommandDelay], 15);
  EXPECT_EQ(first[kPictureCommandKind], 0);
  EXPECT_EQ(PictureCommandValue(first, PictureCommandArg::kDivisionsX), 2);
  EXPECT_EQ(PictureCommandValue(first, PictureCommandArg::kOptions), 0x101);
  EXPECT_EQ(PictureCommandValue(first, PictureCommandArg::kColour), 6579300);
  // The relative flag is stored as 0 or 1.
  EXPECT_EQ(PictureCommandValue(first, PictureCommandArg::kRelative), 1);
  EXPECT_EQ(PictureCommandValue(first, PictureCommandArg::kBlendMode), 0);  // not a show's argument
  EXPECT_EQ(p.commandTexts[0], (std::vector<std::string>{"pic/a.png", "watch line"}));
  EXPECT_EQ(p.commandTexts[1], (std::vector<std::string>{""}));
  // For the erase, the first argument, 20, is read back as its duration.
  EXPECT_EQ(PictureCommandValue(p.commandValues[1], PictureCommandArg::kDuration), 20);

  // Removing row 0 drops the row from both vectors, leaving the erase (kind 3) first. Index 5 is
  // out of range and changes nothing.
  RemovePictureCommand(p, 0);
  ASSERT_EQ(p.commandValues.size(), 1u);
  ASSERT_EQ(p.commandTexts.size(), 1u);
  EXPECT_EQ(p.commandValues[0][kPictureCommandKind], 3);
  RemovePictureCommand(p, 5);
  EXPECT_EQ(p.commandValues.size(), 1u);
}

TEST(presentation_picture_record, EveryKindHasItsLayout) {
  // The expected argument count for each kind, indexed by kind number from 0 (show) to 6.
  const size_t argCounts[kPictureCommandKinds] = {14, 12, 11, 2, 14, 20, 17};
  for (int32_t kind = 0; kind < kPictureCommandKinds; ++kind) {
    const auto layout = PictureCommandLayout(static_cast<PictureCommand>(kind));
    EXPECT_EQ(layout.size(), argCounts[kind]) << kind;
    // The relative flag closes every layout but the erase's.
    if (kind != static_cast<int32_t>(PictureCommand::kErase)) {
      EXPECT_EQ(layout.back(), PictureCommandArg::kRelative);
    }
  }
  // PictureCommandOffset gives an argument's position in the kind's layout, or −1 when the kind
  // has no such argument.
  EXPECT_EQ(PictureCommandOffset(PictureCommand::kShow4Point, PictureCommandArg::kY4), 11);
  EXPECT_EQ(PictureCommandOffset(PictureCommand::kMove4Point, PictureCommandArg::kBlendMode), 12);
  EXPECT_EQ(PictureCommandOffset(PictureCommand::kShowText, PictureCommandArg::kDivisionsX), -1);
}

}  // namespace
