// The icon list: numbers from file names and from the list file, loading,
// replacement and the release of the old icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/icon_list_writer.h"
#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/icon_list.h"
#include "support/presentation_fixture.h"

namespace {

// Only sizes and handles are checked in these tests, so the colour of the images does not matter.
constexpr ColourRgba kRed{255, 0, 0, 255};

using presentation_icons = PresentationTest;

TEST_F(presentation_icons, FileNamesGiveNumbers) {
  struct Case {
    const char* name;
    int number;  // -1: no entry
  };
  // Each name is tried alone. Case is ignored in both the prefix and the extension. A name with no
  // digits gives 0. A five-digit name, a non-png extension or any text before "icon" gives no
  // entry. "icon0012.png" also gives none, while "icon1234.png" gives 1234.
  const Case cases[] = {
      {"icon005.png", 5},   {"icon0012.png", -1}, {"icon1234.png", 1234}, {"ICON007.PNG", 7},
      {"icon5.png", 5},     {"icon05.png", 5},    {"iconab.png", 0},      {"icon12345.png", -1},
      {"icon005.jpg", -1},  {"xicon005.png", -1}, {"icon9999.png", 9999}, {"icon999.png", 999},
      {"icon.png", 0},
  };
  for (const Case& c : cases) {
    // A single name can match at most once, so a found case must give exactly one entry.
    const std::vector<IconListEntry> entries = FindIconFiles({c.name});
    if (c.number < 0) {
      EXPECT_TRUE(entries.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(entries.size(), 1u) << c.name;
    EXPECT_EQ(entries[0].number, c.number) << c.name;
    // The entry's path is the name as listed, with its case kept, after "BasicData/". For example,
    // "ICON007.PNG" becomes "BasicData/ICON007.PNG".
    EXPECT_EQ(entries[0].path, std::string("BasicData/") + c.name);
  }
  // Names of three digits come before those of four, each in listing order.
  const std::vector<IconListEntry> both = FindIconFiles({"icon1000.png", "icon002.png"});
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].number, 2);
  EXPECT_EQ(both[1].number, 1000);
}

TEST_F(presentation_icons, ListLinesGiveNumbers) {
  // Seven lines, ended by CRLF or by a bare LF, give five entries. The last line needs neither a
  // line end nor an extension.
  const std::string bytes = "icon003a.png\r\nab\r\n\r\nicon-01.png\nicon12345.png\r\nicon\r\nicon7";
  const std::vector<IconListEntry> entries = ParseIconList(bytes);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].path, "BasicData/icon003a.png");
  EXPECT_EQ(entries[0].number, 3);
  EXPECT_EQ(entries[1].number, -1);
  EXPECT_EQ(entries[2].number, 1234);
  EXPECT_EQ(entries[3].number, 0);
  EXPECT_EQ(entries[4].path, "BasicData/icon7");
  EXPECT_EQ(entries[4].number, 7);
  // Empty bytes give an empty list, not one empty entry.
  EXPECT_TRUE(ParseIconList("").empty());
}

TEST_F(presentation_icons, TheFolderIsSearchedWithoutAListFile) {
  WriteImage("BasicData/icon005.png", MakeSolidImage(8, 6, kRed));
  WriteImage("BasicData/icon1234.png", MakeSolidImage(4, 4, kRed));
  WriteImage("BasicData/icon0012.png", MakeSolidImage(4, 4, kRed));
  WriteImage("BasicData/ICON007.PNG", MakeSolidImage(3, 2, kRed));
  // A font handle requested before the load no longer shows in createdCount once the icons are
  // loaded.
  gFontCache.GetFontHandle(0, 20, 5, 0, kFontKindPlain);
  LoadIconList();
  EXPECT_EQ(gFontCache.createdCount, 0);
  // The handle list is sized to the highest found number plus one: 1234 + 1 = 1235. Numbers that
  // are not found hold 0.
  ASSERT_EQ(gFontCache.iconHandles.size(), 1235u);
  EXPECT_GT(gFontCache.iconHandles[5], 0);
  EXPECT_GT(gFontCache.iconHandles[7], 0);
  EXPECT_GT(gFontCache.iconHandles[1234], 0);
  // "icon0012.png" was not taken, so slot 12 stays empty.
  EXPECT_EQ(gFontCache.iconHandles[12], 0);
  EXPECT_EQ(gFontCache.iconWidths[5], 8);
  EXPECT_EQ(gFontCache.iconHeights[5], 6);
  EXPECT_EQ(gFontCache.iconWidths[7], 3);
  // The width and height lists always hold 10000 slots, unlike the handle list.
  EXPECT_EQ(gFontCache.iconWidths.size(), 10000u);
  EXPECT_TRUE(reports.empty());
}

TEST_F(presentation_icons, AListNamingANumberTwiceLoadsBothAndTheSecondWins) {
  WriteImage("BasicData/icon003a.png", MakeSolidImage(8, 8, kRed));
  WriteImage("BasicData/icon003b.png", MakeSolidImage(5, 9, kRed));
  // A file the folder search would find is not used while the list exists.
  WriteImage("BasicData/icon004.png", MakeSolidImage(2, 2, kRed));
  // The list names icon009.png, which was never written, and leaves out icon004.png, which exists.
  WriteDataFile("BasicData/EncodedIconList.xxxxx", WriteIconList({"icon003a.png", "icon003b.png", "icon009.png"}));
  LoadIconList();
  // Only files that loaded size the list: the highest is 3, giving 4 slots. The missing 9 does not
  // extend it.
  ASSERT_EQ(gFontCache.iconHandles.size(), 4u);
  // Both files give number 3, and the later one (5 x 9) overwrites the first (8 x 8).
  EXPECT_EQ(gFontCache.iconWidths[3], 5);
  EXPECT_EQ(gFontCache.iconHeights[3], 9);
  EXPECT_EQ(gFontCache.iconHandles[0], 0);
  // The first image of number 3 was released; only the second is alive.
  EXPECT_EQ(KitGetImageCount(), 1);
  // The missing file is quiet.
  EXPECT_TRUE(reports.empty());
}

TEST_F(presentation_icons, ASecondRunReleasesTheOldHandles) {
  WriteImage("BasicData/icon001.png", MakeSolidImage(4, 4, kRed));
  WriteDataFile("BasicData/EncodedIconList.xxxxx", WriteIconList({"icon001.png"}, false));
  LoadIconList();
  // at() is used so that a wrong list size stops the test instead of reading past the end.
  const int first = gFontCache.iconHandles.at(1);
  LoadIconList();
  // The second load released the first handle, so its kind reads back as kCount.
  EXPECT_EQ(KitHandles().KindOf(first), KitHandleKind::kCount);
  EXPECT_GT(gFontCache.iconHandles.at(1), 0);
  // Releasing the old image and loading the new one leaves exactly one image alive.
  EXPECT_EQ(KitGetImageCount(), 1);
  // With neither the list nor matching files the list is empty.
  RemoveDataFile("BasicData/EncodedIconList.xxxxx");
  RemoveDataFile("BasicData/icon001.png");
  LoadIconList();
  // Without the list file and without matching files, loading clears the list and releases the
  // last icon.
  EXPECT_TRUE(gFontCache.iconHandles.empty());
  EXPECT_EQ(KitGetImageCount(), 0);
}

}  // namespace
