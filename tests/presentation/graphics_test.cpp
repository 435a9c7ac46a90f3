// The graphic cache and the uncached divided loader: grids, names, the
// three reports, reloads, releases and the bounds on cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/files/start_paths.h"
#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "presentation/graphic_cache.h"
#include "presentation/text/text_render.h"
#include "runtime/start_globals.h"
#include "support/presentation_fixture.h"
#include "support/text_fixture.h"

namespace {

constexpr const char* kNotFound = "■LoadGraphic error:以下のファイルが見つかりません";
constexpr const char* kMovie = "■LoadGraphic error:動画ファイルは読み込めません";
constexpr const char* kAccess = "【アクセスエラー】ファイルにアクセスできませんでした。 ";

class presentation_graphics : public PresentationTest {
 protected:
  static const std::vector<int>& Entry(const std::string& name) {
    const int index = gGraphicCache.Find(name);
    EXPECT_GE(index, 0) << name;
    return gGraphicCache.entries.at(static_cast<size_t>(index));
  }
  static std::pair<int, int> SizeOf(int image) {
    int w = 0, h = 0;
    KitGetImageSize(image, &w, &h);
    return {w, h};
  }
  // The colour of a cell's top-left pixel, drawn at the origin.
  static unsigned int FirstPixelOf(int image) {
    KitClearDrawTarget();
    KitDrawImage(0, 0, image, 0);
    return PixelAt(0, 0);
  }
};

TEST_F(presentation_graphics, TheSameNameKeepsItsFirstGrid) {
  WriteImage("a.png", MakePositionImage(40, 40));
  ASSERT_TRUE(LoadImageFile(2, 2, kImageGridByCount, "a.png"));
  EXPECT_TRUE(LoadImageFile(4, 4, kImageGridByCount, "a.png"));
  EXPECT_EQ(Entry("a.png").size(), 5u);
  EXPECT_EQ(gGraphicCache.columns[0], 2);
  EXPECT_EQ(gGraphicCache.rows[0], 2);
  EXPECT_EQ(gGraphicCache.entries.size(), 1u);
}

TEST_F(presentation_graphics, NamesCompareByteWise) {
  WriteImage("a.png", MakePositionImage(4, 4));
  // The file system finds "A.png" as a.png, but the cache keeps two names.
  ASSERT_TRUE(LoadImageFile(1, 1, kImageGridByCount, "a.png"));
  ASSERT_TRUE(LoadImageFile(1, 1, kImageGridByCount, "A.png"));
  EXPECT_EQ(gGraphicCache.entries.size(), 2u);
  EXPECT_EQ(gGraphicCache.Find("a.png"), 0);
  EXPECT_EQ(gGraphicCache.Find("A.png"), 1);
}

TEST_F(presentation_graphics, CellsAreCutRowByRowAndDropTheRemainders) {
  WriteImage("sheet.png", MakePositionImage(100, 70));
  ASSERT_TRUE(LoadImageFile(3, 2, kImageGridByCount, "sheet.png"));
  const std::vector<int>& handles = Entry("sheet.png");
  ASSERT_EQ(handles.size(), 7u);
  EXPECT_EQ(SizeOf(handles[0]), std::make_pair(100, 70));
  const std::pair<int, int> origins[] = {{0, 0}, {33, 0}, {66, 0}, {0, 35}, {33, 35}, {66, 35}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(SizeOf(handles[i + 1]), std::make_pair(33, 35)) << i;
    const unsigned int expected = (static_cast<unsigned int>(origins[i].first) << 16) |
                                  (static_cast<unsigned int>(origins[i].second) << 8);
    EXPECT_EQ(FirstPixelOf(handles[i + 1]), expected) << i;
  }
}

TEST_F(presentation_graphics, CellSizesBecomeCounts) {
  WriteImage("tiles.png", MakePositionImage(64, 48));
  ASSERT_TRUE(LoadImageFile(16, 16, kImageGridByCellSize, "tiles.png"));
  EXPECT_EQ(gGraphicCache.columns[0], 4);
  EXPECT_EQ(gGraphicCache.rows[0], 3);
  EXPECT_EQ(Entry("tiles.png").size(), 13u);
  // A cell size of 0 gives no cells, not a division by zero.
  WriteImage("zero.png", MakePositionImage(8, 8));
  ASSERT_TRUE(LoadImageFile(0, 4, kImageGridByCellSize, "zero.png"));
  EXPECT_EQ(Entry("zero.png").size(), 1u);
}

TEST_F(presentation_graphics, NoCellIsSmallerThanAPixel) {
  WriteImage("thin.png", MakePositionImage(5, 3));
  ASSERT_TRUE(LoadImageFile(2, 10, kImageGridByCount, "thin.png"));
  EXPECT_EQ(gGraphicCache.columns[0], 2);
  EXPECT_EQ(gGraphicCache.rows[0], 3);
  EXPECT_EQ(Entry("thin.png").size(), 7u);
  ASSERT_TRUE(LoadImageFile(1000000, 1000000, kImageGridByCount, "Thin.png"));
  EXPECT_EQ(gGraphicCache.columns[1], 5);
  EXPECT_EQ(gGraphicCache.rows[1], 3);
  EXPECT_EQ(Entry("Thin.png").size(), 16u);
  ASSERT_TRUE(LoadImageFile(-3, 2, kImageGridByCount, "THIN.png"));
  EXPECT_EQ(Entry("THIN.png").size(), 1u);
}

TEST_F(presentation_graphics, ReportsNameTheirCase) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;  // empty: no file
    const char* report;
  };
  const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  const Case cases[] = {
      {"missing.png", {}, kNotFound},
      {"C:\\x.png", {}, kNotFound},
      {"../outside.png", {}, kNotFound},
      {"clip.Mp4", junk, kMovie},
      {"clip.ogv", junk, kMovie},
      {"junk.png", junk, kAccess},
  };
  folder.WriteFile("outside.png", std::string("x"));
  for (const Case& c : cases) {
    reports.clear();
    if (!c.bytes.empty()) WriteDataFile(c.name, c.bytes);
    EXPECT_FALSE(LoadImageFile(1, 1, kImageGridByCount, c.name)) << c.name;
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_EQ(reports[0].line1, c.report) << c.name;
    EXPECT_EQ(gGraphicCache.Find(c.name), -1);
  }
  reports.clear();
  LoadImageFile(1, 1, kImageGridByCount, "missing.png");
  EXPECT_EQ(reports.size(), 0u);
  EXPECT_TRUE(gGraphicCache.entries.empty());
  // An empty name is no image, without a report.
  EXPECT_FALSE(LoadImageFile(1, 1, kImageGridByCount, ""));
  EXPECT_TRUE(reports.empty());
}

// A missing image is reported once, but every request looks for the file
// again: one that appears later (a download, a copy) loads without a
// release, and so does a file that could not be read before.
TEST_F(presentation_graphics, AFailedImageIsReportedOnceAndLoadsOnceItsFileIsThere) {
  for (int walk = 0; walk < 5; ++walk) EXPECT_FALSE(LoadImageFile(1, 1, kImageGridByCount, "face.png"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line2, "■エラー:「face.png」が見つかりません\n");
  EXPECT_EQ(reports[0].line3, "ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐れがあります");
  // The file appears but cannot be decoded: a failure of another kind, so
  // it has its own report, again only once.
  WriteDataFile("face.png", {'b', 'r', 'o', 'k', 'e', 'n'});
  for (int walk = 0; walk < 3; ++walk) EXPECT_FALSE(LoadImageFile(1, 1, kImageGridByCount, "face.png"));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].line1, kAccess);
  EXPECT_EQ(reports[1].line3, "face.png");
  WriteImage("face.png", MakePositionImage(4, 6));
  EXPECT_TRUE(LoadImageFile(2, 3, kImageGridByCount, "face.png"));
  EXPECT_EQ(Entry("face.png").size(), 7u);
  EXPECT_EQ(reports.size(), 2u);

  WriteDataFile("late.png", {'n', 'o', 't', ' ', 'y', 'e', 't'});
  for (int walk = 0; walk < 3; ++walk) EXPECT_FALSE(LoadImageFile(1, 1, kImageGridByCount, "late.png"));
  EXPECT_EQ(reports.size(), 3u);
  WriteImage("late.png", MakePositionImage(4, 4));
  EXPECT_TRUE(LoadImageFile(1, 1, kImageGridByCount, "late.png"));
  EXPECT_EQ(reports.size(), 3u);

  // After a release a name that fails is reported again, once.
  EXPECT_TRUE(ReleaseCachedGraphics());
  for (int walk = 0; walk < 3; ++walk) EXPECT_FALSE(LoadImageFile(1, 1, kImageGridByCount, "gone.png"));
  EXPECT_EQ(reports.size(), 4u);
}

TEST_F(presentation_graphics, AReloadStopsAtTheFirstMissingFile) {
  for (const char* name : {"a.png", "b.png", "c.png"}) WriteImage(name, MakePositionImage(8, 8, 10));
  // Loaded out of name order: the reload walks the names sorted.
  for (const char* name : {"c.png", "a.png", "b.png"}) ASSERT_TRUE(LoadImageFile(2, 1, kImageGridByCount, name));
  for (const char* name : {"a.png", "c.png"}) WriteImage(name, MakePositionImage(8, 8, 99));
  RemoveDataFile("b.png");
  EXPECT_FALSE(ReloadCachedGraphics(kReloadIntoSameHandles));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1, "■ReLoadGraphic error:ファイル " + gPathPrefix + "b.png が見つかりません\nb.png");
  EXPECT_EQ(reports[0].line2, "ファイル読み込みエラー");
  // The cells share their image's pixels, so a's second cell shows the new
  // blue; c, after the missing name, still shows the old.
  EXPECT_EQ(FirstPixelOf(Entry("a.png")[2]) & 0xFF, 99u);
  EXPECT_EQ(FirstPixelOf(Entry("c.png")[1]) & 0xFF, 10u);
}

TEST_F(presentation_graphics, AReloadAfterAModeChangeMakesNewHandles) {
  WriteImage("a.png", MakePositionImage(30, 20, 5));
  ASSERT_TRUE(LoadImageFile(3, 2, kImageGridByCount, "a.png"));
  const std::vector<int> before = Entry("a.png");
  WriteImage("a.png", MakePositionImage(30, 20, 77));
  EXPECT_TRUE(ReloadCachedGraphics(kReloadAsNewHandles));
  const std::vector<int>& after = Entry("a.png");
  ASSERT_EQ(after.size(), 7u);
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(KitHandles().KindOf(before[i]), KitHandleKind::kCount) << "old handle " << i << " freed";
    EXPECT_NE(after[i], before[i]);
  }
  EXPECT_EQ(FirstPixelOf(after[5]), (10u << 16) | (10u << 8) | 77u);
  // Another mode reads the files and changes nothing.
  EXPECT_TRUE(ReloadCachedGraphics(7));
  EXPECT_EQ(Entry("a.png"), after);
}

TEST_F(presentation_graphics, ReleaseFreesEveryHandle) {
  EXPECT_TRUE(ReleaseCachedGraphics());
  EXPECT_TRUE(gGraphicCache.names.empty());
  WriteImage("a.png", MakePositionImage(8, 8));
  ASSERT_TRUE(LoadImageFile(2, 2, kImageGridByCount, "a.png"));
  const int before = KitGetImageCount();
  EXPECT_TRUE(ReleaseCachedGraphics());
  EXPECT_EQ(KitGetImageCount(), before - 5);
  EXPECT_TRUE(gGraphicCache.entries.empty());
  EXPECT_TRUE(gGraphicCache.columns.empty());
  EXPECT_TRUE(gGraphicCache.rows.empty());
  // After a release the next load takes the grid it asks for.
  ASSERT_TRUE(LoadImageFile(4, 1, kImageGridByCount, "a.png"));
  EXPECT_EQ(gGraphicCache.columns[0], 4);
}

TEST_F(presentation_graphics, DividedImagesFillTheListOnlyForAGrid) {
  WriteImage("skin.png", MakePositionImage(48, 48));
  std::vector<int> handles = {42};
  const int whole = LoadDividedImage(1, 1, &handles, false, "skin.png");
  EXPECT_GT(whole, 0);
  EXPECT_EQ(handles, std::vector<int>{42});
  DividedImageGrid made;
  const int divided = LoadDividedImage(3, 3, &handles, false, "skin.png", &made);
  ASSERT_EQ(handles.size(), 10u);
  EXPECT_EQ(handles[0], divided);
  EXPECT_EQ(SizeOf(handles[9]), std::make_pair(16, 16));
  EXPECT_EQ(FirstPixelOf(handles[9]), (32u << 16) | (32u << 8));
  EXPECT_EQ(made.columns, 3);
  EXPECT_EQ(made.rows, 3);
  // A cursor sheet asking for more frames than pixel rows.
  LoadDividedImage(3, 1000000, &handles, false, "skin.png", &made);
  EXPECT_EQ(made.rows, 48);
  EXPECT_EQ(handles.size(), 1u + 3 * 48);
  EXPECT_TRUE(reports.empty());
  // The cache is not touched.
  EXPECT_TRUE(gGraphicCache.entries.empty());
}

TEST_F(presentation_graphics, DividedImageFailures) {
  EXPECT_EQ(LoadDividedImage(1, 1, nullptr, false, ""), -1);
  EXPECT_EQ(LoadDividedImage(1, 1, nullptr, true, "BasicData/icon001.png"), -1);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(LoadDividedImage(3, 6, nullptr, false, "Window.png"), -1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1, "■ファイル " + gPathPrefix + "Window.png (分割 3,6)が見つかりません\n");
  EXPECT_EQ(reports[0].line2, "ファイル読み込みエラー");
  reports.clear();
  WriteDataFile("broken.png", {1, 2, 3});
  for (int testPlay : {0, 1}) {
    gTestPlay = testPlay;
    EXPECT_EQ(LoadDividedImage(1, 1, nullptr, true, "broken.png"), -1);
  }
  gTestPlay = 0;
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].line1, "【ERROR】 ファイル[ broken.png ]が正常に読み込めませんでした。");
  EXPECT_EQ(reports[0].line3.rfind("処理地点:【", 0), 0u);
}

using presentation_graphics_inline = TextRenderTest;

TEST_F(presentation_graphics_inline, AMissingInlineImageIsReportedOnce) {
  TextLayout layout = ShownLayout("a" + Expand("\\img[Picture/none.png]") + "b");
  layout.originMapEvent = 4;
  layout.originLine = 12;
  // Every window walks its text twice a frame.
  for (int frame = 0; frame < 5; ++frame) {
    RenderText(layout, false, 0.0, 1.0, 1.0);
    RenderText(layout, true, 0.0, 1.0, 1.0);
  }
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].line1, kNotFound);
  EXPECT_EQ(reports[1].line1, "【エラー】\\i,\\iS,\\img,\\imgSで指定されたファイルが見つかりません！");
  EXPECT_EQ(reports[1].line2, "Picture/none.png");
  EXPECT_EQ(reports[1].line3, "処理地点:【マップEv 4 行 12 】");
  // The text around it is still drawn.
  EXPECT_EQ(BoxOf(TextColour(0)).count, 400);
  // Once the file is there, the next walk shows it, quietly: "b" moves
  // right by the image's width.
  const int bLeftBefore = BoxOf(TextColour(0)).right;
  WriteImage("Picture/none.png", MakePositionImage(12, 4, 200));
  KitClearDrawTarget();
  RenderText(layout, false, 0.0, 1.0, 1.0);
  RenderText(layout, true, 0.0, 1.0, 1.0);
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_GE(gGraphicCache.Find("Picture/none.png"), 0);
  EXPECT_EQ(BoxOf(TextColour(0)).right, bLeftBefore + 12);
}

}  // namespace
