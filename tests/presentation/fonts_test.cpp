// Fonts: the default face by language, the slot faces, the handle cache
// with its resets and bounds, the once-only report of a face that cannot be
// made, and the size rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records/game_info.h"
#include "kit/text/kit_text.h"
#include "kit/text/kit_text_probe.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "support/presentation_fixture.h"

namespace {

// The Japanese default face where the kit's stand-ins are installed, and the
// advances of 'i' and 'W' at 22 pixels in its stand-in, IPAPGothic.
constexpr const char* kJapaneseDefault = "Yu Gothic UI";
constexpr int kProportionalI = 6;
constexpr int kProportionalW = 20;

class presentation_fonts : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    ResetGameInfo();
    gSystemState = SystemState();
    gFontCache = FontCache();
  }
  void TearDown() override {
    KitHideInstalledFamilies({});
    SetFontMakerForTest(nullptr);
    ResetGameInfo();
    gScreenScale = 1;
    gRuntimeState.oldDataFontRemap = 0;
    PresentationTest::TearDown();
  }
  static void SetLanguage(int value) {
    gGameInfo.settingBytes[kSettingByteDataEncoding] = static_cast<uint8_t>(value);
  }
  static void SetDataVersion(int version) {
    gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(version);
  }
  static size_t ListOf(int slot, int outline, int kind) {
    return static_cast<size_t>(slot * 20 + outline * 2 + kind);
  }
};

TEST_F(presentation_fonts, TheDefaultFaceFollowsTheLanguage) {
  struct Case {
    int language;
    const char* installed;  // registered for the case, or null
    const char* face;
    const char* firstTried;  // the list's first face
  };
  // The Windows faces of the kit's alias table exist where their chosen
  // stand-in is installed: the setup's IPA faces stand in for the Japanese
  // faces. The Korean, Chinese and Latin stand-ins are not installed there,
  // so those lists fall to their last step until a case registers one of
  // their faces (for the rest of the test); such a case means nothing where
  // the list's first face has its stand-in.
  const Case cases[] = {
      {0, nullptr, kJapaneseDefault, nullptr},
      {101, nullptr, kJapaneseDefault, nullptr},
      {2, nullptr, "Malgun Gothic", nullptr},
      {4, nullptr, "Microsoft YaHei", nullptr},
      {5, "Liberation Sans", "Tahoma", "Tahoma"},
      {6, nullptr, "Segoe UI", nullptr},
      {7, nullptr, "Segoe UI", nullptr},
      {102, "Gulim", "Gulim", "Malgun Gothic"},
      {3, "新細明體", "新細明體", "Microsoft JhengHei"},
      {204, "宋体", "宋体", "Microsoft YaHei"},
  };
  for (const Case& c : cases) {
    if (c.installed != nullptr) {
      if (KitFontExists(c.firstTried, -1) != 0) continue;
      AddPrivateFace(c.installed);
    }
    SetLanguage(c.language);
    ChooseFontFaces();
    EXPECT_EQ(gFontCache.defaultFace, c.face) << c.language;
    EXPECT_EQ(gSystemState.defaultFontName, c.face) << c.language;
  }
  // Languages from 8 on keep the face chosen before.
  const std::string before = gFontCache.defaultFace;
  SetLanguage(8);
  ChooseFontFaces();
  EXPECT_EQ(gFontCache.defaultFace, before);
}

// A machine with no face of a language's list, under its own name or
// through its chosen stand-in: the Japanese list falls back to "MS Gothic"
// (whose stand-in is still there) and the Latin lists to "Arial".
TEST_F(presentation_fonts, WithoutAnyFaceOfItsListALanguageTakesItsFallback) {
  KitHideInstalledFamilies({"IPAPGothic", "Liberation Sans", "Liberation Serif", "Yu Gothic UI", "Meiryo", "Tahoma",
                            "Segoe UI", "Times New Roman", "MS Serif", "System"});
  for (const char* face : {"Yu Gothic UI", "Meiryo", "Tahoma", "Segoe UI", "Times New Roman", "MS Serif", "System"}) {
    ASSERT_EQ(KitFontExists(face, -1), 0) << face;
  }
  const struct {
    int language;
    const char* face;
  } cases[] = {{0, "MS Gothic"}, {101, "MS Gothic"}, {5, "Arial"}, {6, "Arial"}, {7, "Arial"}};
  for (const auto& c : cases) {
    SetLanguage(c.language);
    ChooseFontFaces();
    EXPECT_EQ(gFontCache.defaultFace, c.face) << c.language;
    EXPECT_EQ(gSystemState.defaultFontName, c.face) << c.language;
  }
}

// The real font loader: a game that keeps the Japanese default draws in the
// proportional stand-in of "Yu Gothic UI", not in a monospaced Gothic.
TEST_F(presentation_fonts, TheJapaneseDefaultDrawsWithTheProportionalGothic) {
  SetLanguage(0);
  ChooseFontFaces();
  ASSERT_EQ(gFontCache.defaultFace, kJapaneseDefault);
  EXPECT_EQ(gFontCache.slotFaces[0], kJapaneseDefault);
  const int font = gFontCache.GetFontHandle(0, 22, GetFontThickness(), 0, 0);
  ASSERT_GT(font, 0);
  EXPECT_EQ(KitFontFaceForCharacter(font, 'i'), "IPAPGothic");
  EXPECT_EQ(KitMeasureTextWithFont("i", font), kProportionalI);
  EXPECT_EQ(KitMeasureTextWithFont("W", font), kProportionalW);
  // The monospaced Gothic gives both letters half an em.
  const int mono = KitCreateFont("MS Gothic", 22, 5, 0);
  EXPECT_EQ(KitMeasureTextWithFont("i", mono), 11);
  EXPECT_EQ(KitMeasureTextWithFont("W", mono), 11);
}

TEST_F(presentation_fonts, SlotFacesComeFromGameDatOrTheDefault) {
  gGameInfo.strings[kGameStringFirstFontFace] = "Slot Zero";
  gGameInfo.strings[kGameStringFirstFontFace + 2] = "Slot Two";
  ChooseFontFaces();
  EXPECT_EQ(gFontCache.slotFaces,
            (std::vector<std::string>{"Slot Zero", kJapaneseDefault, "Slot Two", kJapaneseDefault}));
  for (int charset : gFontCache.slotCharsets) EXPECT_EQ(charset, 7);
  EXPECT_EQ(gFontCache.codePage, 65001);
}

TEST_F(presentation_fonts, TheSmoothingByteConfiguresTheKind) {
  struct Case {
    int byte;
    int types[2];
    int kind;
    int percent;
  };
  gFontCache.defaultKind = 1;
  const Case cases[] = {{1, {0, 1}, 0, 100}, {0, {34, 35}, 1, 100}, {1, {0, 1}, 0, 100}, {2, {0, 1}, 0, 200},
                        {0, {34, 35}, 1, 100}, {2, {0, 1}, 1, 200}};
  for (const Case& c : cases) {
    gGameInfo.settingBytes[kSettingByteFontSmoothing] = static_cast<uint8_t>(c.byte);
    ChooseFontFaces();
    EXPECT_EQ(gFontCache.configuredTypes[0], c.types[0]) << c.byte;
    EXPECT_EQ(gFontCache.configuredTypes[1], c.types[1]) << c.byte;
    EXPECT_EQ(gFontCache.defaultKind, c.kind) << c.byte;
    EXPECT_EQ(gFontCache.fontPercent, c.percent) << c.byte;
  }
}

TEST_F(presentation_fonts, SlotNamesSetTheFaceOrItsFallback) {
  AddPrivateFace("Game Face");
  gGameInfo.strings[kGameStringFirstFontFace + 1] = "Dat Face";
  ChooseFontFaces();
  EXPECT_TRUE(SetFontSlotName(0, "Game Face"));
  EXPECT_EQ(gSystemState.fontSlotFlags[0], 1);
  EXPECT_EQ(gFontCache.slotFaces[0], "Game Face");
  EXPECT_TRUE(SetFontSlotName(1, "Missing Face"));
  EXPECT_EQ(gSystemState.fontSlotFlags[1], -1);
  EXPECT_EQ(gSystemState.fontSlotNames[1], "Missing Face");
  EXPECT_EQ(gFontCache.slotFaces[1], "Dat Face");
  EXPECT_TRUE(SetFontSlotName(2, "Missing Face"));
  EXPECT_EQ(gFontCache.slotFaces[2], kJapaneseDefault);
  EXPECT_TRUE(SetFontSlotName(3, ""));
  EXPECT_EQ(gSystemState.fontSlotFlags[3], 0);
  EXPECT_TRUE(SetFontSlotName(4, "Game Face"));
  EXPECT_EQ(gSystemState.fontSlotFlags[4], 1);
  EXPECT_EQ(gSystemState.defaultFontName, "Game Face");
  EXPECT_TRUE(SetFontSlotName(4, "Missing Face"));
  EXPECT_EQ(gSystemState.defaultFontName, kJapaneseDefault);
  // Slots outside 0-4 change nothing.
  const std::vector<std::string> names = gSystemState.fontSlotNames;
  EXPECT_TRUE(SetFontSlotName(5, "Game Face"));
  EXPECT_TRUE(SetFontSlotName(-1, "Game Face"));
  EXPECT_EQ(gSystemState.fontSlotNames, names);
}

TEST_F(presentation_fonts, HandlesAreMadeOncePerCombination) {
  AddPrivateFace("Game Face");
  gGameInfo.strings[kGameStringFirstFontFace] = "Game Face";
  ChooseFontFaces();
  const int plain = gFontCache.GetFontHandle(0, 22, 5, 0, kFontKindPlain);
  EXPECT_GT(plain, 0);
  EXPECT_EQ(gFontCache.GetFontHandle(0, 22, 5, 0, kFontKindPlain), plain);
  EXPECT_EQ(gFontCache.handles[ListOf(0, 0, 0)][22], plain);
  // The configured kind is the smoothed one (byte 14 is 0).
  const int configured = gFontCache.GetFontHandle(0, 22, 5, 2, kFontKindConfigured);
  EXPECT_EQ(gFontCache.handles[ListOf(0, 2, 1)][22], configured);
  EXPECT_EQ(gFontCache.createdCount, 2);
  // Size 300 grows its list to 301 entries; a stored size of 10^8 grows no
  // list beyond the largest size the kit draws.
  gFontCache.GetFontHandle(1, 300, 5, 0, kFontKindPlain);
  EXPECT_EQ(gFontCache.handles[ListOf(1, 0, 0)].size(), 301u);
  gFontCache.GetFontHandle(1, 100000000, 5, 0, kFontKindPlain);
  EXPECT_EQ(gFontCache.handles[ListOf(1, 0, 0)].size(), 1025u);
  // Slot 4 draws with the system state's face; other slots count as 0.
  gFontCache.GetFontHandle(4, 10, 5, 0, kFontKindPlain);
  EXPECT_NE(gFontCache.handles[ListOf(4, 0, 0)][10], 0);
  gFontCache.GetFontHandle(9, 11, 5, 0, kFontKindPlain);
  EXPECT_NE(gFontCache.handles[ListOf(0, 0, 0)][11], 0);
}

TEST_F(presentation_fonts, The101stNewHandleResetsFirst) {
  ChooseFontFaces();
  for (int size = 1; size <= 101; ++size) gFontCache.GetFontHandle(0, size, 5, 0, kFontKindPlain);
  EXPECT_EQ(gFontCache.createdCount, 101);
  EXPECT_NE(gFontCache.handles[ListOf(0, 0, 0)][1], 0);
  gFontCache.GetFontHandle(0, 102, 5, 0, kFontKindPlain);
  EXPECT_EQ(gFontCache.createdCount, 1);
  EXPECT_EQ(gFontCache.handles[ListOf(0, 0, 0)][1], 0);
  EXPECT_EQ(gFontCache.handles[ListOf(0, 0, 0)].size(), 200u);
}

std::vector<std::string> gMadeFaces;
int FailingFaceMaker(std::string_view face, int, int, int, int, int) {
  gMadeFaces.emplace_back(face);
  return face == "Broken Face" ? -1 : 7;
}
int AlwaysFailingMaker(std::string_view face, int, int, int, int, int) {
  gMadeFaces.emplace_back(face);
  return -1;
}

TEST_F(presentation_fonts, AFaceThatCannotBeMadeIsReportedOnce) {
  gGameInfo.strings[kGameStringFirstFontFace] = "Broken Face";
  ChooseFontFaces();
  SetFontMakerForTest(FailingFaceMaker);
  gMadeFaces.clear();
  EXPECT_EQ(gFontCache.GetFontHandle(0, 20, 5, 0, kFontKindPlain), 7);
  // Made, reset, made again, then the default face.
  EXPECT_EQ(gMadeFaces, (std::vector<std::string>{"Broken Face", "Broken Face", kJapaneseDefault}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1, "Broken Face");
  EXPECT_EQ(reports[0].line2, "This font was not generable.");
  EXPECT_EQ(gFontCache.slotFaces[0], kJapaneseDefault);

  // When even the default face fails, the combination keeps -1 and is not
  // made or reported again on every glyph.
  SetFontMakerForTest(AlwaysFailingMaker);
  gMadeFaces.clear();
  reports.clear();
  for (int glyph = 0; glyph < 10; ++glyph) EXPECT_EQ(gFontCache.GetFontHandle(1, 20, 5, 0, kFontKindPlain), -1);
  EXPECT_EQ(gMadeFaces.size(), 3u);
  EXPECT_EQ(reports.size(), 1u);
  gFontCache.GetFontHandle(1, 21, 5, 0, kFontKindPlain);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(presentation_fonts, SizeRules) {
  struct Case {
    int scale;
    int version;
    int size;
    int expected;
  };
  const Case cases[] = {
      {1, 300, 13, 12}, {2, 300, 13, 12}, {1, 300, 200, 128}, {2, 300, 200, 64}, {1, 210, 3, 7},
      {1, 300, 3, 4},   {1, 210, 200, 128}, {2, 210, 100, 64}, {2, 210, 79, 64}, {2, 300, 1, 2},
      {1, 300, 8, 7},   {1, 300, 10, 9},  {1, 300, 11, 9},   {1, 300, 18, 17}, {1, 300, 22, 21},
      {1, 300, 26, 25}, {1, 300, 24, 24}, {2, 300, 4, 3},    {2, 300, 5, 6},   {2, 300, 9, 8},
      {2, 300, 11, 10}, {2, 300, 22, 22}, {3, 300, 60, 42},
  };
  for (const Case& c : cases) {
    gScreenScale = c.scale;
    SetDataVersion(c.version);
    EXPECT_EQ(AdjustFontSize(c.size), c.expected) << c.scale << " " << c.version << " " << c.size;
  }
  // With the remap switch at 2 or more sizes are not moved.
  gScreenScale = 2;
  SetDataVersion(219);
  gRuntimeState.oldDataFontRemap = 2;
  EXPECT_EQ(AdjustFontSize(13), 13);
  gScreenScale = 1;
  EXPECT_EQ(AdjustFontSize(22), 22);
}

}  // namespace
