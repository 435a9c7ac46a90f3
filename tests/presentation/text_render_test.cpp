// The text layout and the renderer, read off the back buffer in pixels with
// the box face: glyphs of size 20 are solid boxes 10 wide (20 for the
// full-width characters) and 20 high, drawn at the pen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "builder/image_gen.h"
#include "data/records/game_info.h"
#include "data/text_command.h"
#include "kit/render/kit_render.h"
#include "presentation/graphic_cache.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/icon_list.h"
#include "presentation/text/text_command_encoding.h"
#include "presentation/text/text_render.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "support/text_fixture.h"

namespace {

using presentation_text_render = TextRenderTest;

const unsigned int kColour0 = TextColour(0);

// A command of the given code with its payload, as the expansion writes it.
std::string Command(uint8_t code, const std::string& payload = "") {
  std::string bytes = {static_cast<char>(kTextCommandByte), static_cast<char>(2 + payload.size()),
                       static_cast<char>(code)};
  return bytes + payload;
}
std::string Digits(uint32_t value, int count) {
  std::string digits;
  AppendTextCommandDigits(digits, value, count);
  return digits;
}

// ---- The layout ----------------------------------------------------------

TEST_F(presentation_text_render, AnEmptyTextIsNeverWalked) {
  TextLayout layout = ShownLayout("");
  MeasureAndDraw(layout);
  EXPECT_EQ(layout.restartedText, "");
  EXPECT_EQ(layout.unitScale, 1);
  EXPECT_EQ(BoxOf(kColour0).count, 0);
  int32_t width = -1, height = -1;
  MeasureText(layout, width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

TEST_F(presentation_text_render, OnlyAChangedTextRestarts) {
  TextLayout layout;
  layout.sourceText = "abc";
  RenderText(layout, true, 0.0, 1.0, 1.0);
  layout.progress = 2.0;
  layout.sourceText = "abc";
  RenderText(layout, true, 0.0, 1.0, 1.0);
  EXPECT_EQ(layout.progress, 2.0);
  layout.sourceText = "abd";
  RenderText(layout, true, 0.0, 1.0, 1.0);
  EXPECT_EQ(layout.progress, 0.0);
  EXPECT_EQ(layout.workingText, "abd");
}

TEST_F(presentation_text_render, ShowAllShowsTheWholeTextInTheFirstFrame) {
  TextLayout layout = ShownLayout("abcd");
  MeasureAndDraw(layout);
  EXPECT_EQ(layout.progress, kTextShowAllProgress);
  EXPECT_EQ(BoxOf(kColour0), (PixelBox{0, 0, 40, 20, 800}));
}

TEST_F(presentation_text_render, ColoursOutsideTheTableAreBlack) {
  TextLayout layout = ShownLayout("a");
  MeasureAndDraw(layout);
  ASSERT_EQ(layout.colorTable.size(), 20u);
  EXPECT_EQ(GetTextColor(layout, 3), TextColour(3));
  EXPECT_EQ(GetTextColor(layout, -1), 0u);
  EXPECT_EQ(GetTextColor(layout, 20), 0u);
  EXPECT_EQ(GetTextColor(layout, 2147483647), 0u);
}

TEST_F(presentation_text_render, ASpeedCommandCapsTheStartingSpeed) {
  TextLayout layout;
  layout.sourceText = "0123456789" + Expand("\\sp[5]") + "ab";
  layout.speed = 1000.0;
  layout.Restart();
  EXPECT_EQ(layout.speed, 330.0);
  layout.speed = 100.0;
  layout.Restart();
  EXPECT_EQ(layout.speed, 100.0);
}

TEST_F(presentation_text_render, MeasuringTwoLines) {
  TextLayout layout = ShownLayout("ab\nabcde");
  int32_t width = 0, height = 0;
  MeasureText(layout, width, height);
  EXPECT_EQ(width, 50);
  EXPECT_EQ(height, 40);
  EXPECT_EQ(layout.lineTops, (std::vector<int32_t>{0, 20}));
  EXPECT_EQ(layout.lineRawWidths, (std::vector<int32_t>{20, 50}));
  // A line spacing of 6 with 32-pixel tiles moves the second line down by 6;
  // with 16-pixel tiles by 3.
  gGameInfo.settingBytes[kSettingByteMessageLineSpacing] = 6;
  MeasureText(layout, width, height);
  EXPECT_EQ(height, 46);
  gGameInfo.settingBytes[kSettingByteChipSize] = 16;
  MeasureText(layout, width, height);
  EXPECT_EQ(height, 43);
}

// ---- The walk ------------------------------------------------------------

TEST_F(presentation_text_render, ProgressCountsDisplayUnits) {
  TextLayout layout;
  layout.sourceText = "ab漢";
  RenderText(layout, false, 0.0, 1.0, 1.0);
  RenderText(layout, true, 0.0, 1.0, 1.0);
  EXPECT_EQ(BoxOf(kColour0).count, 0);
  // The three-byte character counts two units: at 3 it is not due.
  layout.progress = 3.0;
  RenderText(layout, true, 0.0, 1.0, 1.0);
  EXPECT_EQ(BoxOf(kColour0), (PixelBox{0, 0, 20, 20, 400}));
  layout.progress = 4.0;
  RenderText(layout, true, 0.0, 1.0, 1.0);
  EXPECT_EQ(BoxOf(kColour0), (PixelBox{0, 0, 40, 20, 800}));
}

TEST_F(presentation_text_render, ACommandTakesNoTime) {
  TextLayout layout;
  layout.sourceText = "a" + Expand("\\c[2]") + "b";
  RenderText(layout, false, 0.0, 1.0, 1.0);
  layout.progress = 2.0;
  RenderText(layout, true, 0.0, 1.0, 1.0);
  EXPECT_EQ(BoxOf(kColour0), (PixelBox{0, 0, 10, 20, 200}));
  EXPECT_EQ(BoxOf(TextColour(2)), (PixelBox{10, 0, 20, 20, 200}));
}

TEST_F(presentation_text_render, SmallTextSitsOnTheLinesBottom) {
  TextLayout layout = ShownLayout(Expand("\\f[40]A\\f[20]B"));
  MeasureAndDraw(layout);
  EXPECT_EQ(BoxOf(kColour0), (PixelBox{0, 0, 30, 40, 20 * 40 + 10 * 20}));
  KitClearDrawTarget();
  // The second glyph alone: level with the larger one's bottom.
  layout.sourceText = Expand("\\f[40]\\c[1]A\\c[0]\\f[20]B");
  MeasureAndDraw(layout);
  EXPECT_EQ(BoxOf(kColour0), (PixelBox{20, 20, 30, 40, 200}));
}

TEST_F(presentation_text_render, LeadingLineFeedsAtVersion202) {
  for (const auto& [version, top] : {std::pair{202, 0}, std::pair{203, 40}}) {
    SetDataVersion(version);
    KitClearDrawTarget();
    TextLayout layout = ShownLayout("\n\nA");
    MeasureAndDraw(layout);
    EXPECT_EQ(BoxOf(kColour0).top, top) << version;
  }
}

TEST_F(presentation_text_render, RightAlignmentUsesTheLastMeasuringWalk) {
  TextLayout layout = ShownLayout(Expand("<R>ab\nabcd"));
  MeasureAndDraw(layout);
  // The widest line is 40, the first 20: shifted by 20.
  EXPECT_EQ(BoxOf(kColour0), (PixelBox{0, 0, 40, 40, 1200}));
  KitClearDrawTarget();
  layout.sourceText = Expand("<R>\\c[1]ab\\c[0]\nabcd");
  MeasureAndDraw(layout);
  EXPECT_EQ(BoxOf(TextColour(1)), (PixelBox{20, 0, 40, 20, 400}));
  // Centred: half the difference.
  KitClearDrawTarget();
  layout.sourceText = Expand("<C>\\c[1]ab\\c[0]\nabcd");
  MeasureAndDraw(layout);
  EXPECT_EQ(BoxOf(TextColour(1)).left, 10);
}

TEST_F(presentation_text_render, ASpaceIsWiderUnderAnOutline) {
  int32_t plain = 0, outlined = 0, height = 0;
  TextLayout layout = ShownLayout("a b");
  MeasureText(layout, plain, height);
  layout.sourceText = Expand("\\Ea b");
  MeasureText(layout, outlined, height);
  EXPECT_EQ(plain, 30);
  EXPECT_EQ(outlined, 32);
}

TEST_F(presentation_text_render, TheAngleIsIgnoredBeforeVersion230) {
  SetDataVersion(229);
  TextLayout layout = ShownLayout("AB", 100.0f, 100.0f);
  MeasureAndDraw(layout, M_PI / 2);
  EXPECT_EQ(BoxOf(kColour0), (PixelBox{100, 100, 120, 120, 400}));
}

TEST_F(presentation_text_render, ZoomAndAQuarterTurnAtVersion230) {
  SetDataVersion(230);
  TextLayout layout = ShownLayout("AB", 100.0f, 100.0f);
  MeasureAndDraw(layout, 0.0, 2.0);
  EXPECT_EQ(BoxOf(kColour0), (PixelBox{100, 100, 140, 140, 1600}));
  KitClearDrawTarget();
  // A quarter turn lays the line downwards, turning about the origin.
  MeasureAndDraw(layout, M_PI / 2);
  const PixelBox turned = BoxOf(kColour0);
  EXPECT_NEAR(turned.left, 80, 1);
  EXPECT_NEAR(turned.right, 100, 1);
  EXPECT_NEAR(turned.top, 100, 1);
  EXPECT_NEAR(turned.bottom, 120, 1);
}

TEST_F(presentation_text_render, TheDoubleSizeFontMode) {
  gGameInfo.settingBytes[kSettingByteFontSmoothing] = 2;
  ChooseFontFaces();
  TextLayout layout = ShownLayout("AB");
  MeasureAndDraw(layout);
  EXPECT_EQ(layout.unitScale, 1);
  // Glyphs made at half the size and drawn doubled.
  EXPECT_EQ(BoxOf(kColour0), (PixelBox{0, 0, 20, 20, 400}));
}

// ---- The commands --------------------------------------------------------

TEST_F(presentation_text_render, AColourPastTheTableTakesTheLastColour) {
  TextLayout layout = ShownLayout(Expand("\\c[99]A"));
  MeasureAndDraw(layout);
  EXPECT_EQ(layout.colorIndex, 19);
  EXPECT_EQ(BoxOf(TextColour(19)).count, 200);
}

TEST_F(presentation_text_render, AFontSlotOutsideTheFourIsTheLast) {
  // Written as an unclamped digit, as older expansions stored it.
  TextLayout layout = ShownLayout(Command(kTextCommandFontSlot, Digits(7, 1) + "\x01") + "A");
  MeasureAndDraw(layout);
  EXPECT_EQ(layout.fontSlot, 3);
}

TEST_F(presentation_text_render, SpeedZeroIsTheDefaultSpeed) {
  gSystemState.systemValue11 = 77;
  TextLayout layout = ShownLayout(Expand("a\\sp[0]b"));
  MeasureAndDraw(layout);
  EXPECT_EQ(layout.speed, 77.0);
}

TEST_F(presentation_text_render, AShortWaitStopsOnceFor16Ticks) {
  TextLayout layout = ShownLayout(Expand("a\\.b"));
  MeasureAndDraw(layout);
  EXPECT_EQ(layout.waitFrames, 16);
  EXPECT_EQ(BoxOf(kColour0).count, 200);
  // Measuring walks stop at the same place while the wait runs.
  RenderText(layout, false, 0.0, 1.0, 1.0);
  EXPECT_EQ(layout.readPos, 4);
  // The owner counts the wait down; the same command does not wait again.
  layout.waitFrames = 0;
  MeasureAndDraw(layout);
  EXPECT_EQ(layout.waitFrames, 0);
  EXPECT_EQ(BoxOf(kColour0).count, 400);
}

TEST_F(presentation_text_render, KeyWaitsAndTheCloseAreLeftForTheOwner) {
  TextLayout layout = ShownLayout(Expand("a\\!b\\^"));
  MeasureAndDraw(layout);
  EXPECT_EQ(layout.keyStop, 1);
  EXPECT_EQ(layout.autoClose, 0);
  EXPECT_EQ(BoxOf(kColour0).count, 200);
  layout.keyStop = 0;
  MeasureAndDraw(layout);
  EXPECT_EQ(layout.autoClose, 1);
  EXPECT_EQ(BoxOf(kColour0).count, 400);
}

TEST_F(presentation_text_render, PenPositionsAndTheLineHeight) {
  for (const auto& [version, top] : {std::pair{219, 20}, std::pair{220, 0}}) {
    SetDataVersion(version);
    KitClearDrawTarget();
    // "\ax[0]" goes back to the left edge and keeps the line height.
    TextLayout back = ShownLayout(Expand("\\f[40]AB\\ax[0]\\c[1]\\f[20]C"));
    MeasureAndDraw(back);
    EXPECT_EQ(BoxOf(TextColour(1)), (PixelBox{0, 20, 10, 40, 200})) << version;
    KitClearDrawTarget();
    // "\ay[0]" goes back to the top; from 220 the line height starts again.
    TextLayout top0 = ShownLayout(Expand("\\f[40]A\\ay[0]\\c[1]\\f[20]B"));
    MeasureAndDraw(top0);
    EXPECT_EQ(BoxOf(TextColour(1)).top, top) << version;
  }
}

TEST_F(presentation_text_render, IconsPastTheListDrawNothing) {
  WriteImage("BasicData/icon001.png", MakeSolidImage(12, 8, ColourRgba{255, 0, 0, 255}));
  LoadIconList();
  TextLayout layout = ShownLayout(Expand("\\i[1]A") + Command(kTextCommandIcon, Digits(10000, 3)) + "B");
  MeasureAndDraw(layout);
  EXPECT_EQ(BoxOf(0xFF0000), (PixelBox{0, 0, 12, 8, 96}));
  EXPECT_EQ(BoxOf(kColour0), (PixelBox{12, 0, 32, 20, 400}));
}

TEST_F(presentation_text_render, CellImagesShowTheirCell) {
  WriteImage("tiles.png", MakeNumberedTiles(10, 10, 3, 2));
  for (const auto& [cell, tile] : {std::pair{1, 0}, std::pair{6, 5}, std::pair{9, 5}, std::pair{0, 0}}) {
    KitClearDrawTarget();
    TextLayout layout = ShownLayout(Expand("\\img[<DIV/X3/Y2/" + std::to_string(cell) + ">tiles.png]"));
    MeasureAndDraw(layout);
    const ColourRgba c = TileColour(tile);
    // Inside the tile, clear of its frame and digits.
    EXPECT_EQ(PixelAt(7, 7), (static_cast<unsigned>(c.r) << 16) | (static_cast<unsigned>(c.g) << 8) | c.b) << cell;
  }
}

TEST_F(presentation_text_render, AnimatedImagesChangeCellWithTheFrameCounter) {
  WriteImage("anime.png", MakeNumberedTiles(10, 10, 2, 2));
  const std::pair<int, int> cases[] = {{0, 0}, {9, 0}, {10, 1}, {25, 2}, {39, 3}, {40, 0}, {-15, 3}};
  for (const auto& [counter, tile] : cases) {
    gSystemState.systemValue28 = counter;
    KitClearDrawTarget();
    TextLayout layout = ShownLayout(Expand("\\img[<ANIME/X2/Y2/10>anime.png]"));
    MeasureAndDraw(layout);
    const ColourRgba c = TileColour(tile);
    EXPECT_EQ(PixelAt(7, 7), (static_cast<unsigned>(c.r) << 16) | (static_cast<unsigned>(c.g) << 8) | c.b)
        << counter;
  }
}

TEST_F(presentation_text_render, ACutImageAndItsSize) {
  WriteImage("cut.png", MakePositionImage(40, 30));
  TextLayout layout = ShownLayout(Expand("\\isize[200]\\img[<CUT/X10-14/Y5-8>cut.png]A"));
  MeasureAndDraw(layout);
  // A 4 x 3 piece at (10, 5) drawn at twice its size.
  EXPECT_EQ(PixelAt(0, 0), (10u << 16) | (5u << 8));
  EXPECT_EQ(PixelAt(7, 5), (13u << 16) | (7u << 8));
  EXPECT_EQ(BoxOf(kColour0).left, 8);
}

TEST_F(presentation_text_render, RubyWiderAndNarrowerThanItsBase) {
  // Ruby size 10 over base size 20: the ruby's row is 10 above the base.
  TextLayout wide = ShownLayout(Expand("\\r[漢,かんじ]"), 100.0f, 50.0f);
  MeasureAndDraw(wide);
  EXPECT_EQ(BoxOf(kColour0), (PixelBox{100, 50, 120, 70, 400}));
  EXPECT_EQ(BoxOf(TextColour(13)), (PixelBox{95, 40, 125, 50, 300}));
  KitClearDrawTarget();
  TextLayout narrow = ShownLayout(Expand("\\r[漢字,かん]"), 100.0f, 50.0f);
  MeasureAndDraw(narrow);
  EXPECT_EQ(BoxOf(kColour0), (PixelBox{100, 50, 140, 70, 800}));
  // Each ruby character centred in its half of the base.
  EXPECT_EQ(BoxOf(TextColour(13)), (PixelBox{105, 40, 135, 50, 200}));
  EXPECT_EQ(PixelAt(116, 45), 0u);
  EXPECT_EQ(narrow.colorIndex, 0);
}

TEST_F(presentation_text_render, ChoiceLinesFollowTheItemCount) {
  gRuntimeState.choiceRequest.itemCount = 3;
  TextLayout layout = ShownLayout(Expand("\\f[40]a\nb\nc\nd\ne"));
  layout.choiceMode = 1;
  RenderText(layout, false, 0.0, 1.0, 1.0);
  EXPECT_EQ(layout.lineHeights.size(), 3u);
  // Each line feed starts the line height again.
  EXPECT_EQ(layout.lineTops[1], 40);
  gRuntimeState.choiceRequest.itemCount = 0;
}

TEST_F(presentation_text_render, TheRenderersReportsAppearOncePerText) {
  SetFontMakerForTest([](std::string_view, int, int, int, int, int) { return -1; });
  TextLayout layout = ShownLayout("abc");
  for (int frame = 0; frame < 3; ++frame) MeasureAndDraw(layout);
  SetFontMakerForTest(nullptr);
  EXPECT_EQ(CountReports("次の文字がキャッシュできませんでした。サイズを小さくしてください =>　文字「a」 フォントサイズ 20"),
            1u);
  // A new text may report again.
  layout.sourceText = "de";
  SetFontMakerForTest([](std::string_view, int, int, int, int, int) { return -1; });
  MeasureAndDraw(layout);
  SetFontMakerForTest(nullptr);
  EXPECT_EQ(CountReports("次の文字がキャッシュできませんでした。サイズを小さくしてください =>　文字「d」 フォントサイズ 20"),
            1u);
}

TEST_F(presentation_text_render, AFailedDrawIsReportedOncePerText) {
  // Without the glyph-cache test (software drawing), a font no face could
  // make reaches the draw call, which fails.
  gSoftMode = 1;
  SetFontMakerForTest([](std::string_view, int, int, int, int, int) { return -1; });
  TextLayout layout = ShownLayout("abc");
  for (int frame = 0; frame < 3; ++frame) MeasureAndDraw(layout);
  SetFontMakerForTest(nullptr);
  gSoftMode = 0;
  ASSERT_EQ(CountReports("Can't Draw Message."), 1u);
  EXPECT_EQ(reports.back().line2, "abc");
  EXPECT_EQ(reports.back().line3, "a");
}

TEST_F(presentation_text_render, BrokenTextsEndInsideTheText) {
  const std::string colour = Expand("\\c[2]");
  const std::string cases[] = {
      "ab" + colour.substr(0, colour.size() - 2),  // a command cut inside its payload
      "ab\x01",                                    // a mark without its head
      "ab\x01\x7F\x02",                          // a length past the end
      "ab\xE3",                                    // a lead byte without its trail
  };
  for (const std::string& text : cases) {
    KitClearDrawTarget();
    TextLayout layout = ShownLayout(text);
    MeasureAndDraw(layout);
    EXPECT_LE(static_cast<size_t>(layout.readPos), text.size());
    EXPECT_EQ(BoxOf(kColour0).left, 0);
    EXPECT_GE(BoxOf(kColour0).right, 20);
  }
  // Ruby and an image name running to the end stop there.
  TextLayout ruby = ShownLayout(Expand("\\r[漢かん"));
  MeasureAndDraw(ruby);
  EXPECT_EQ(static_cast<size_t>(ruby.readPos), ruby.workingText.size());
  TextLayout image = ShownLayout(Expand("\\img[none"));
  MeasureAndDraw(image);
  EXPECT_EQ(static_cast<size_t>(image.readPos), image.workingText.size());
}

TEST_F(presentation_text_render, LinesNoMeasuringWalkReachedAreNotAligned) {
  TextLayout layout = ShownLayout(Expand("<R>ab\nabcd"));
  // A drawing walk with no measuring walk before it knows no widths.
  RenderText(layout, true, 0.0, 1.0, 1.0);
  EXPECT_EQ(BoxOf(kColour0).left, 0);
}

}  // namespace
