// The effect command's range operations: copies and moves of one picture
// onto every number of a range, the mask flag over a range, effects on the
// pictures of a range; the list stays sorted with exact lookups after each.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "interpreter/event_interpreter.h"
#include "kit/render/kit_render.h"
#include "map/map_state.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_effect.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_range.h"
#include "support/picture_fixture.h"

namespace {

class presentation_picture_range : public PictureTest {
 protected:
  // The live list: one picture per number, each named after its number.
  static void List(const std::vector<int32_t>& numbers) {
    gPictureManager.pictures.clear();
    for (const int32_t n : numbers) {
      Picture p;
      p.number = n;
      p.fileName = "p" + std::to_string(n);
      gPictureManager.pictures.push_back(p);
    }
    gPictureManager.RebuildIndex();
  }
  // Number and file name of each picture: "5:p3" is picture 5, a copy of 3.
  static std::vector<std::string> Contents() {
    std::vector<std::string> contents;
    for (const Picture& p : gPictureManager.pictures) contents.push_back(std::to_string(p.number) + ":" + p.fileName);
    return contents;
  }
  // Sorted, and every number present and between is found where it is
  // (on a long list every step-th).
  static void ExpectExactLookups(size_t step = 1) {
    const std::vector<Picture>& pictures = gPictureManager.pictures;
    for (size_t i = 1; i < pictures.size(); ++i) ASSERT_LT(pictures[i - 1].number, pictures[i].number);
    for (size_t i = 0; i < pictures.size(); i += step) {
      ASSERT_EQ(FindPictureIndex(pictures[i].number), static_cast<int32_t>(i));
      const bool gapBefore = i == 0 || pictures[i - 1].number < pictures[i].number - 1;
      if (pictures[i].number > INT_MIN && gapBefore) {
        ASSERT_EQ(FindPictureIndex(pictures[i].number - 1), static_cast<int32_t>(i));
      }
    }
  }
  static Picture& At(int32_t number) {
    return gPictureManager.pictures.at(static_cast<size_t>(FindPictureIndex(number)));
  }
};

TEST_F(presentation_picture_range, CopiesAndMovesFillTheRangeAndKeepTheListSorted) {
  struct Case {
    const char* what;
    std::vector<int32_t> before;
    int32_t code, from, to, source;
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      {"copy onto missing numbers", {3}, kRangeCopy, 5, 7, 3, {"3:p3", "5:p3", "6:p3", "7:p3"}},
      {"copy onto existing numbers", {3, 5, 6, 7, 8}, kRangeCopy, 5, 7, 3, {"3:p3", "5:p3", "6:p3", "7:p3", "8:p8"}},
      {"copy onto a range with one", {3, 6}, kRangeCopy, 5, 8, 3, {"3:p3", "5:p3", "6:p3", "7:p3", "8:p3"}},
      {"copy of a number of the range", {3, 6}, kRangeCopy, 5, 7, 6, {"3:p3", "5:p6", "6:p6", "7:p6"}},
      {"copy before a long tail", {1, 3, 100, 101}, kRangeCopy, 10, 12, 3,
       {"1:p1", "3:p3", "10:p3", "11:p3", "12:p3", "100:p100", "101:p101"}},
      {"copy from the end", {1, 9}, kRangeCopy, -2, 0, 9, {"-2:p9", "-1:p9", "0:p9", "1:p1", "9:p9"}},
      {"move onto one number", {3}, kRangeMove, 5, 5, 3, {"5:p3"}},
      {"move onto its own and the next", {3}, kRangeMove, 3, 4, 3, {"3:p3", "4:p3"}},
      {"move over existing", {2, 3, 4, 6}, kRangeMove, 4, 5, 3, {"2:p2", "4:p3", "5:p3", "6:p6"}},
      {"copy onto itself", {5}, kRangeCopy, 5, 5, 5, {"5:p5"}},
      {"move onto itself", {4, 5}, kRangeMove, 5, 5, 5, {"4:p4", "5:p5"}},
      {"copy of a missing number", {3, 6}, kRangeCopy, 7, 9, 4, {"3:p3", "6:p6"}},
      {"copy of a number past the end", {3, 6}, kRangeMove, 7, 9, 8, {"3:p3", "6:p6"}},
      {"copy in an empty list", {}, kRangeCopy, 1, 3, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    List(c.before);
    ApplyPictureRange(c.from, c.to, c.code, c.source, 0, 0, 0);
    EXPECT_EQ(Contents(), c.after);
    ExpectExactLookups();
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(presentation_picture_range, EachCopyIsRecordedAsShownByTheRunningEvent) {
  List({3});
  gMapState.mapNumber = 4;
  gRunningMapEventId = -1;
  gRunningCommonEventId = 12;
  gRunningLine = 9;
  ApplyPictureRange(5, 6, kRangeCopy, 3, 0, 0, 0);
  for (const int32_t n : {5, 6}) {
    const Picture& p = At(n);
    EXPECT_EQ(p.shownOnMap, 4);
    EXPECT_EQ(p.shownByMapEvent, -1);
    EXPECT_EQ(p.shownByCommonEvent, 12);
    EXPECT_EQ(p.shownAtLine, 9);
  }
  EXPECT_EQ(At(3).shownByCommonEvent, -1);
}

TEST_F(presentation_picture_range, EveryCopyOfAFilteredPictureHasItsOwnFilteredCopy) {
  WriteImage("pic/a.png", MakeSolidImage(8, 4, ColourRgba{10, 20, 30, 255}));
  List({3, 6});
  Picture& source = At(3);
  ASSERT_TRUE(LoadPictureImage(source, 2, 1, "pic/a.png"));
  source.fileName = "pic/a.png";
  ApplyPictureEffect(source, kEffectInvert, 0, 0, 0, 0);
  const int32_t shared = At(3).sharedImage;
  ApplyPictureRange(5, 7, kRangeCopy, 3, 0, 0, 0);
  std::vector<int32_t> copies;
  for (const int32_t n : {3, 5, 6, 7}) {
    const Picture& p = At(n);
    ASSERT_NE(p.privateImage, -1) << n;
    EXPECT_EQ(p.image, p.privateImage);
    EXPECT_EQ(p.sharedImage, shared);
    EXPECT_EQ(p.filters.size(), 1u);
    EXPECT_EQ(p.cells.size(), 2u);
    EXPECT_EQ(ImagePixel(p.image, 0, 0), (ColourRgba{245, 235, 225, 255}));
    copies.push_back(p.privateImage);
  }
  std::sort(copies.begin(), copies.end());
  EXPECT_EQ(std::unique(copies.begin(), copies.end()), copies.end());
  // Dropping the filters of one copy leaves the others filtered.
  ApplyPictureRange(6, 6, kEffectRemoveFilters, 0, 0, 0, 0);
  EXPECT_EQ(At(6).image, shared);
  for (const int32_t n : {3, 5, 7}) EXPECT_TRUE(IsImage(At(n).privateImage));
  // Copying a filtered picture onto its own number makes its copy anew.
  const int32_t before = At(5).privateImage;
  ApplyPictureRange(4, 5, kRangeCopy, 5, 0, 0, 0);
  EXPECT_FALSE(IsImage(before));
  EXPECT_NE(At(5).privateImage, -1);
  EXPECT_NE(At(4).privateImage, At(5).privateImage);
  // A moved filtered picture takes a copy of its own and lets the old go.
  const int32_t moved = At(7).privateImage;
  ApplyPictureRange(9, 9, kRangeMove, 7, 0, 0, 0);
  EXPECT_FALSE(IsImage(moved));
  EXPECT_EQ(FindPictureIndex(7), FindPictureIndex(9));
  EXPECT_TRUE(IsImage(At(9).privateImage));
}

TEST_F(presentation_picture_range, ACopyStopsAtTheListLimitWithOneReport) {
  List({0, INT_MAX});
  ApplyPictureRange(1, INT_MAX, kRangeCopy, 0, 0, 0, 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(gPictureManager.pictures.size(), kMaxPictures);
  EXPECT_EQ(gPictureManager.pictures[kMaxPictures - 2].number, static_cast<int32_t>(kMaxPictures - 2));
  // The number past the last copy kept its own picture.
  EXPECT_EQ(gPictureManager.pictures.back().fileName, "p" + std::to_string(INT_MAX));
  ExpectExactLookups(97);
  // A full list still replaces what it holds, and stops at the first
  // number it would have to add.
  At(7).fileName = "seven";
  ApplyPictureRange(0, 100, kRangeCopy, 7, 0, 0, 0);
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(At(100).fileName, "seven");
  ApplyPictureRange(INT_MIN, INT_MAX, kRangeCopy, 7, 0, 0, 0);
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_EQ(gPictureManager.pictures.size(), kMaxPictures);
  EXPECT_EQ(At(0).fileName, "seven");
}

TEST_F(presentation_picture_range, FilteredCopiesOverAHugeRangeStopAtTheSpriteLimit) {
  WriteImage("pic/a.png", MakeSolidImage(2, 2, ColourRgba{10, 20, 30, 255}));
  List({0});
  ASSERT_TRUE(LoadPictureImage(At(0), 1, 1, "pic/a.png"));
  At(0).fileName = "pic/a.png";
  ApplyPictureEffect(At(0), kEffectInvert, 0, 0, 0, 0);
  ApplyPictureRange(1, INT_MAX, kRangeCopy, 0, 0, 0, 0);
  EXPECT_EQ(gPictureManager.pictures.size(), kMaxPictures);
  EXPECT_LT(KitGetImageCount(), 32000);
  size_t filtered = 0;
  for (const Picture& p : gPictureManager.pictures) {
    EXPECT_EQ(p.filters.size(), 1u);
    if (p.privateImage != -1) {
      ++filtered;
    } else {
      // Without a copy of its own a picture shows the shared image.
      ASSERT_EQ(p.image, p.sharedImage == -1 ? gPictureImageCache.handles.at(0) : p.sharedImage);
    }
  }
  EXPECT_GT(filtered, 10000u);
  EXPECT_LT(filtered, kMaxPictures);
}

TEST_F(presentation_picture_range, MaskCodesAndEffectsActOnTheExistingPicturesOfTheRange) {
  List({-5, 1, 4, 9, 12});
  ApplyPictureRange(0, 10, kRangeMaskOn, 0, 0, 0, 0);
  std::vector<int32_t> flags;
  for (const Picture& p : gPictureManager.pictures) flags.push_back(p.rangeFlag);
  EXPECT_EQ(flags, (std::vector<int32_t>{0, 1, 1, 1, 0}));
  ApplyPictureRange(4, 4, kRangeMaskOff, 0, 0, 0, 0);
  EXPECT_EQ(At(4).rangeFlag, 0);
  EXPECT_EQ(At(9).rangeFlag, 1);
  ApplyPictureRange(-2147483647, 2147483646, kRangeMaskOn, 0, 0, 0, 0);
  ApplyPictureRange(-2147483647, 2147483646, kRangeMaskOff, 0, 0, 0, 0);
  for (const Picture& p : gPictureManager.pictures) EXPECT_EQ(p.rangeFlag, 0);

  ApplyPictureRange(2, 9, kEffectFlash, 200, 0, 0, 30);
  std::vector<int32_t> flashes;
  for (const Picture& p : gPictureManager.pictures) flashes.push_back(p.flashLeft);
  EXPECT_EQ(flashes, (std::vector<int32_t>{0, 0, 30, 30, 0}));
  EXPECT_EQ(At(4).flashColour, PackEffectColour(200, 0, 0));
  // Any code of the effect command but the copies is an effect kind.
  ApplyPictureRange(INT_MIN, INT_MAX, 255, 1, 1, 1, 1);
  ApplyPictureRange(INT_MIN, INT_MAX, kEffectShake, 3, 4, 5, 6);
  for (const Picture& p : gPictureManager.pictures) EXPECT_EQ(p.shakeCount, 5);
  EXPECT_EQ(gPictureManager.lastFound, 0);
  ExpectExactLookups();
}

}  // namespace
