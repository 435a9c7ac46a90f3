// The show-range walk: one number or a range, the warning at 10,000
// numbers, existing pictures reused in place and missing ones inserted at
// their sorted places, the origin of every show, one file search for a
// delayed show over a range, the create kind each operation passes, and the
// list's limit on a range over every int32.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interpreter/event_interpreter.h"
#include "kit/kit_file_source.h"
#include "map/map_state.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_show_range.h"
#include "support/picture_fixture.h"

namespace {

constexpr const char* kManyPicturesWarning =
    "[ピクチャ表示] 10000枚以上のピクチャを同時表示しようとしています！　クラッシュの危険性があります！";

// The kit's file source, counting the opens asked of it.
class CountingFileSource : public KitFileSource {
 public:
  // Keeps the source installed before, so every open still reaches the real files and only the
  // count is added.
  explicit CountingFileSource(std::shared_ptr<KitFileSource> inner) : inner_(std::move(inner)) {}
  // The count goes up before forwarding, so an open that finds no file is counted too; the
  // delayed-range test relies on that to see one open per missing picture.
  KitStreamHandle Open(std::string_view path) override {
    ++opens;
    return inner_->Open(path);
  }
  // Closes pass straight through and are not counted.
  int Close(KitStreamHandle stream) override { return inner_->Close(stream); }
  int opens = 0;

 private:
  // Shared ownership keeps the previous source alive while the wrapper is installed, and the test
  // puts that same pointer back when it ends.
  std::shared_ptr<KitFileSource> inner_;
};

class presentation_picture_show_range : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    // The one real file these tests show; "<SQUARE>" needs no file, and "pic/missing.png" is never
    // written, so its lookup fails.
    WriteImage("pic/a.png", MakeSolidImage(8, 8, ColourRgba{1, 2, 3, 255}));
  }

  static std::vector<int32_t> Numbers() {
    std::vector<int32_t> numbers;
    // List order is kept, so comparing against a vector checks both the numbers and their order.
    for (const Picture& p : gPictureManager.pictures) numbers.push_back(p.number);
    return numbers;
  }

  // The list is sorted and every lookup finds its picture.
  static void ExpectSortedAndIndexed() {
    const std::vector<Picture>& pictures = gPictureManager.pictures;
    // count is held apart from the vector, so each insert must keep the two equal.
    EXPECT_EQ(gPictureManager.count, static_cast<int32_t>(pictures.size()));
    for (size_t i = 0; i < pictures.size(); ++i) {
      if (i > 0) {
        // Strictly less, which also rules out a number listed twice.
        EXPECT_LT(pictures[i - 1].number, pictures[i].number);
      }
      // Each lookup must return the picture's own position, so an insert that shifts later
      // pictures must leave the lookup consistent.
      EXPECT_EQ(FindPictureIndex(pictures[i].number), static_cast<int32_t>(i));
    }
  }
};

TEST_F(presentation_picture_show_range, OneNumberShowsOnePictureAndNotesWhereTheShowCameFrom) {
  gMapState.mapNumber = 4;
  gRunningMapEventId = 9;
  gRunningCommonEventId = -1;
  gRunningLine = 12;
  // The last flag picks the window-show kind (4 instead of 0, as EachOperationPassesItsCreateKind
  // checks); the origin fields come from the running globals set just above.
  ShowPictures(3, 3, "pic/a.png", {.x = 5}, false);
  ASSERT_EQ(Numbers(), std::vector<int32_t>{3});
  const Picture& p = gPictureManager.pictures[0];
  EXPECT_EQ(p.fileName, "pic/a.png");
  EXPECT_EQ(p.xTarget, 5.0);
  EXPECT_EQ(p.shownOnMap, 4);
  EXPECT_EQ(p.shownByMapEvent, 9);
  EXPECT_EQ(p.shownByCommonEvent, -1);
  EXPECT_EQ(p.shownAtLine, 12);
  // A show sets no move origin, so movedAtLine stays -1.
  EXPECT_EQ(p.movedAtLine, -1);
  EXPECT_TRUE(reports.empty());
  ExpectSortedAndIndexed();
}

TEST_F(presentation_picture_show_range, TenThousandNumbersAreWarnedAboutAndShownAllTheSame) {
  // Exactly 10,000 numbers is the boundary: shown with no report.
  ShowPictures(1, 10000, "<SQUARE>", {}, true);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(gPictureManager.pictures.size(), 10000u);
  // One number more gives one report, yet all 10,001 pictures are shown; the first 10,000 already
  // exist and are reused, and only 10001 is added at the end.
  ShowPictures(1, 10001, "<SQUARE>", {}, true);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, kManyPicturesWarning);
  // The second field holds the range as given, start first.
  EXPECT_EQ(reports[0].second, "1 - 10001");
  EXPECT_NE(reports[0].third.find("処理地点"), std::string::npos);
  EXPECT_EQ(gPictureManager.pictures.size(), 10001u);
  EXPECT_EQ(gPictureManager.pictures.back().number, 10001);
  ExpectSortedAndIndexed();
}

TEST_F(presentation_picture_show_range, ABackwardRangeShowsNothingButAWideOneIsStillWarnedAbout) {
  // A start above the end walks no numbers and, being narrow, gives no report.
  ShowPictures(5, 3, "pic/a.png", {}, false);
  EXPECT_TRUE(gPictureManager.pictures.empty());
  EXPECT_TRUE(reports.empty());
  // 10000 down to 0 is still wide enough to warn, so the width is measured without regard to
  // direction, but nothing is shown.
  ShowPictures(10000, 0, "pic/a.png", {}, false);
  EXPECT_TRUE(gPictureManager.pictures.empty());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].second, "10000 - 0");
}

TEST_F(presentation_picture_show_range, ExistingPicturesAreReusedInPlaceAndMissingOnesInsertedInOrder) {
  // Five scattered numbers, one below the range and one above it, each shown on its own.
  for (const int32_t n : {-5, 1, 3, 5, 100}) ShowPictures(n, n, "pic/a.png", {}, false);
  // Marks each existing record with its own number, so a reused record can be told from a freshly
  // made one.
  for (Picture& p : gPictureManager.pictures) p.toneTarget = p.number;
  // The range 2..6 covers 3 and 5, which are reused, and inserts 2, 4 and 6 between the existing
  // pictures.
  ShowPictures(2, 6, "<SQUARE>", {}, true);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{-5, 1, 2, 3, 4, 5, 6, 100}));
  ExpectSortedAndIndexed();
  for (const Picture& p : gPictureManager.pictures) {
    SCOPED_TRACE(p.number);
    const bool inRange = p.number >= 2 && p.number <= 6;
    EXPECT_EQ(p.fileName, inRange ? "<SQUARE>" : "pic/a.png");
    // The existing records keep their effects; the new ones have none.
    const bool existed = p.number == -5 || p.number == 1 || p.number == 3 || p.number == 5 || p.number == 100;
    EXPECT_EQ(p.toneTarget, existed ? p.number : kNeutralPackedColour);
  }
}

TEST_F(presentation_picture_show_range, ADelayedShowInsertsItsPictureAtOnceWithItsOrigin) {
  gRunningCommonEventId = 12;
  gRunningLine = 10;
  // With a delay the picture is inserted now but not loaded: no image, graphics marked released,
  // no file name yet, and one queued command.
  ShowPictures(7, 7, "pic/a.png", {.delay = 3}, false);
  ASSERT_EQ(gPictureManager.pictures.size(), 1u);
  const Picture& p = gPictureManager.pictures[0];
  EXPECT_EQ(p.number, 7);
  EXPECT_EQ(p.image, 0);
  EXPECT_EQ(p.graphicsReleased, 1);
  EXPECT_TRUE(p.fileName.empty());
  EXPECT_EQ(p.shownByCommonEvent, 12);
  EXPECT_EQ(p.shownAtLine, 10);
  ASSERT_EQ(p.commandValues.size(), 1u);
  // A missing file is reported when it is queued; the picture is inserted
  // and noted all the same.
  ShowPictures(8, 8, "pic/missing.png", {.delay = 3}, false);
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(gPictureManager.pictures[1].shownAtLine, 10);
  // The missing file was not queued, yet picture 8 still carries the origin of the show.
  EXPECT_TRUE(gPictureManager.pictures[1].commandValues.empty());
}

TEST_F(presentation_picture_show_range, ADelayedShowOverARangeSearchesForItsFileOnceAndReportsEachMiss) {
  const std::shared_ptr<KitFileSource> previous = KitGetFileSourceShared();
  const auto counting = std::make_shared<CountingFileSource>(previous);
  KitSetFileSource(counting);
  ShowPictures(1, 40, "pic/a.png", {.delay = 3}, false);
  // Forty pictures cost a single open, so the found file is looked up once per walk.
  EXPECT_EQ(counting->opens, 1);
  ASSERT_EQ(gPictureManager.pictures.size(), 40u);
  for (const Picture& p : gPictureManager.pictures) EXPECT_EQ(p.commandValues.size(), 1u);
  EXPECT_TRUE(reports.empty());
  // A missing file is still searched for and reported for every picture,
  // and a found file is searched for again by the next walk.
  ShowPictures(41, 43, "pic/missing.png", {.delay = 3}, false);
  EXPECT_EQ(reports.size(), 3u);
  // Three more opens for three missing pictures: a miss is not remembered within the walk.
  EXPECT_EQ(counting->opens, 4);
  ShowPictures(1, 2, "pic/a.png", {.delay = 3}, false);
  // A new walk opens the file again, since what was found is not kept from one walk to the next.
  EXPECT_EQ(counting->opens, 5);
  KitSetFileSource(previous);
}

TEST_F(presentation_picture_show_range, EachOperationPassesItsCreateKind) {
  ShowPictures(1, 1, "pic/a.png", {.delay = 1}, false);
  ShowPictures(2, 2, "pic/a.png", {.delay = 1}, true);
  ShowPictures4Point(3, 3, "pic/a.png", {.delay = 1});
  ShowTextPictures(4, 4, "text", {.delay = 1});
  std::vector<int32_t> kinds;
  // Element 1 of the queued values is the create kind; the delay keeps every show queued so the
  // kind can be read.
  for (const Picture& p : gPictureManager.pictures) kinds.push_back(p.commandValues.at(0).at(1));
  // Show 0, window show 4, four-point 5, text 1.
  EXPECT_EQ(kinds, (std::vector<int32_t>{0, 4, 5, 1}));
  // A text picture queues its text in commandTexts.
  EXPECT_EQ(gPictureManager.pictures[3].commandTexts[0][0], "text");
}

TEST_F(presentation_picture_show_range, ARangeOverEveryInt32StopsAtTheListLimitAfterTheWarning) {
  // The span holds 2^32 numbers, which does not fit in int32, yet the warning is raised, so the
  // width check does not wrap to a small value.
  ShowPictures(INT32_MIN, INT32_MAX, "<SQUARE>", {}, true);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].first, kManyPicturesWarning);
  EXPECT_EQ(reports[0].second, "-2147483648 - 2147483647");
  // Filling the list reaches the same sprite-limit report that picture_show_test expects when the
  // image count would pass 32000.
  EXPECT_EQ(reports[1].first,
            "総スプライト数が32000を超えました！　これ以上は正常に表示されません。表示中のピクチャや、ピクチャの分割数を減らしてください");
  ASSERT_EQ(gPictureManager.pictures.size(), kMaxPictures);
  EXPECT_EQ(gPictureManager.pictures.front().number, INT32_MIN);
  // The walk starts at INT32_MIN and stops after kMaxPictures consecutive numbers.
  EXPECT_EQ(gPictureManager.pictures.back().number, INT32_MIN + static_cast<int32_t>(kMaxPictures) - 1);
  EXPECT_EQ(gPictureManager.count, static_cast<int32_t>(kMaxPictures));
}

}  // namespace
