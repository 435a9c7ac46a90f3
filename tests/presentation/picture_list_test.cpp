// The picture list: lookups through the index, rebuilding it, clearing the
// list with and without the image cache, and the insertion limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "builder/kit_image_loader.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "support/picture_fixture.h"

namespace {

// Fixture over PictureTest whose helpers write straight into the global gPictureManager, so each
// test builds the exact list it needs before looking anything up.
class presentation_picture_list : public PictureTest {
 protected:
  // Makes the live list hold pictures of these numbers, index rebuilt.
  static void Fill(const std::vector<int32_t>& numbers) {
    // Clearing first makes the given numbers the whole list; callers pass them in ascending order,
    // since both Walk and the index assume a sorted list.
    gPictureManager.pictures.clear();
    for (const int32_t number : numbers) {
      gPictureManager.pictures.emplace_back();
      gPictureManager.pictures.back().number = number;
    }
    // Without this rebuild the keys and count would still describe the previous list and lookups
    // would disagree with Walk.
    gPictureManager.RebuildIndex();
  }
  // The lookup by walking the whole list, which the index must agree with.
  static int32_t Walk(int32_t number) {
    int32_t position = 0;
    for (const Picture& p : gPictureManager.pictures) {
      // Stops at the first picture whose number is not below the one sought, giving a lower-bound
      // position: for {1, 5, 9} and 6 it steps past 1 and 5 and returns 2.
      if (p.number >= number) break;
      ++position;
    }
    // Equals the list size when every number is smaller, the position an insert would append at.
    return position;
  }
};

TEST_F(presentation_picture_list, AnEmptyListFindsZeroAndKeepsItsKeys) {
  for (const int32_t n : {-5, 0, 7}) EXPECT_EQ(FindPictureIndex(n), 0);
  // After rebuilding an empty list, key 30 still holds the marker 3: a rebuild with nothing to
  // sample leaves the keys as they were.
  gPictureManager.keys.fill(3);
  gPictureManager.RebuildIndex();
  EXPECT_EQ(gPictureManager.count, 0);
  EXPECT_EQ(gPictureManager.keys[30], 3);
}

TEST_F(presentation_picture_list, LookupsGiveThePositionOfTheFirstNumberNotBelow) {
  Fill({-100000, -5, 3, 100000});
  EXPECT_EQ(FindPictureIndex(-200000), 0);
  EXPECT_EQ(FindPictureIndex(-6), 1);
  EXPECT_EQ(FindPictureIndex(0), 2);
  EXPECT_EQ(FindPictureIndex(3), 2);
  EXPECT_EQ(FindPictureIndex(100000), 3);
  // 100001 is above every number, so the lookup returns 4, the list size.
  EXPECT_EQ(FindPictureIndex(100001), 4);
  // With one picture every key samples it.
  Fill({42});
  for (const int32_t key : gPictureManager.keys) EXPECT_EQ(key, 42);
  EXPECT_EQ(FindPictureIndex(41), 0);
  // 41 sits before the lone 42 and gives 0; 43 is past it and gives 1.
  EXPECT_EQ(FindPictureIndex(43), 1);
}

TEST_F(presentation_picture_list, LongListsAgreeWithAFullWalk) {
  // Sizes on both sides of 32 and far beyond it check the index against Walk for short, boundary
  // and long lists.
  for (const int size : {5, 31, 32, 33, 1000}) {
    std::vector<int32_t> numbers;
    // Numbers step by 3 from -700, so two absent numbers lie between each pair; for size 5 the
    // list is -700, -697, -694, -691, -688.
    for (int i = 0; i < size; ++i) numbers.push_back(i * 3 - 700);
    Fill(numbers);
    EXPECT_EQ(gPictureManager.count, size);
    // n runs from 5 below the first number to 8 past the last; the streamed size and n name the
    // first mismatch.
    for (int32_t n = -705; n <= size * 3 - 695; ++n) ASSERT_EQ(FindPictureIndex(n), Walk(n)) << size << " " << n;
  }
}

// Inserts land where FindPictureIndex points and the index is never rebuilt, so the lookups prove
// it stays exact after the list changes.
TEST_F(presentation_picture_list, InsertsWithoutARebuildStayExact) {
  std::vector<int32_t> numbers;
  for (int i = 0; i < 200; ++i) numbers.push_back(i * 10);
  Fill(numbers);
  // 505 goes mid-list between 500 and 510, -3 to the front, 2001 past 1990 to the end.
  for (const int32_t number : {505, -3, 2001}) {
    ASSERT_TRUE(InsertDefaultPicture(gPictureManager, static_cast<size_t>(FindPictureIndex(number)), number));
  }
  for (size_t i = 1; i < gPictureManager.pictures.size(); ++i) {
    ASSERT_LT(gPictureManager.pictures[i - 1].number, gPictureManager.pictures[i].number);
  }
  for (int32_t n = -10; n <= 2010; ++n) ASSERT_EQ(FindPictureIndex(n), Walk(n)) << n;
  // One removal without a rebuild stays exact too.
  gPictureManager.pictures.erase(gPictureManager.pictures.begin() + 100);
  for (int32_t n = -10; n <= 2010; ++n) ASSERT_EQ(FindPictureIndex(n), Walk(n)) << n;
}

TEST_F(presentation_picture_list, ClearEmptiesTheListAndWithTheFlagTheCache) {
  // Two files of different sizes give the cache two separate entries, so Size() reads 2 after the
  // loads.
  WriteImage("a.png", MakeSolidImage(8, 8, ColourRgba{1, 2, 3, 255}));
  WriteImage("b.png", MakeSolidImage(4, 4, ColourRgba{1, 2, 3, 255}));
  Fill({1, 2});
  // The 77 shows that Clear leaves lastFound untouched.
  gPictureManager.lastFound = 77;
  Picture& first = gPictureManager.pictures[0];
  ASSERT_TRUE(LoadPictureImage(first, 2, 2, "a.png"));
  ASSERT_TRUE(LoadPictureImage(gPictureManager.pictures[1], 1, 1, "b.png"));
  // Handles and cells are copied before the clears so their release can be checked afterwards.
  const std::vector<int32_t> handles = gPictureImageCache.handles;
  std::vector<int32_t> cells = gPictureImageCache.cells[0];
  cells.insert(cells.end(), gPictureImageCache.cells[1].begin(), gPictureImageCache.cells[1].end());
  // A pending release name set beforehand, to show that Clear(true) leaves the release list alone.
  gPictureReleaseNames["x.png"] = 1;

  // Clear(false) empties the list, count and keys but keeps the cache and its images alive.
  gPictureManager.Clear(false);
  EXPECT_TRUE(gPictureManager.pictures.empty());
  EXPECT_EQ(gPictureManager.count, 0);
  for (const int32_t key : gPictureManager.keys) EXPECT_EQ(key, 0);
  EXPECT_EQ(gPictureManager.lastFound, 77);
  EXPECT_EQ(gPictureImageCache.Size(), 2u);
  for (const int32_t h : handles) EXPECT_TRUE(IsImage(h));

  // Clear(true) also drops the cache entries, their cells and cell widths, and frees every image
  // they held.
  gPictureManager.Clear(true);
  EXPECT_EQ(gPictureImageCache.Size(), 0u);
  EXPECT_TRUE(gPictureImageCache.cells.empty());
  EXPECT_TRUE(gPictureImageCache.cellWidths.empty());
  for (const int32_t h : handles) EXPECT_FALSE(IsImage(h));
  for (const int32_t h : cells) EXPECT_FALSE(IsImage(h));
  // The release lists are the purge's to empty.
  EXPECT_EQ(gPictureReleaseNames.size(), 1u);
}

TEST_F(presentation_picture_list, TheListStopsAt32000PicturesWithOneReport) {
  // The filler pictures' numbers do not matter, because both inserts take explicit positions.
  gPictureManager.pictures.resize(kMaxPictures - 1);
  ASSERT_TRUE(InsertDefaultPicture(gPictureManager, 0, -7));
  EXPECT_EQ(gPictureManager.pictures.front().number, -7);
  EXPECT_TRUE(reports.empty());
  // The refused insert returns false, leaves the size at kMaxPictures and adds exactly one report.
  EXPECT_FALSE(InsertDefaultPicture(gPictureManager, 5, 9));
  EXPECT_EQ(gPictureManager.pictures.size(), kMaxPictures);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first,
            "総スプライト数が32000を超えました！　これ以上は正常に表示されません。表示中のピクチャや、"
            "ピクチャの分割数を減らしてください");
  // Only part of the second report field is matched, not the whole text.
  EXPECT_NE(reports[0].second.find("処理地点"), std::string::npos);
  EXPECT_EQ(reports[0].third, "");
}

TEST_F(presentation_picture_list, AnInsertPastTheEndAppends) {
  Fill({1, 2});
  // Position 99 lies past the two-picture list, yet the insert appends instead of failing.
  ASSERT_TRUE(InsertDefaultPicture(gPictureManager, 99, 3));
  EXPECT_EQ(gPictureManager.pictures.back().number, 3);
  // An inserted picture starts from default fields, such as a zoom of 100.
  EXPECT_EQ(gPictureManager.pictures.back().zoomX, 100.0);
}

}  // namespace
