// The panorama and the fog: applying a setting number or a text, the drift
// by speed and frame step, the link to the map scroll, the four pieces
// drawn plain or stretched, the blends and the reports.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "builder/image_gen.h"
#include "data/database/database.h"
#include "map/scroll_layer.h"
#include "presentation/system_state.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "support/map_draw_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// A fixture on MapDrawTest whose two layers are static and shared by every test, so each test
// starts by assigning a fresh ScrollLayer to the layer it uses.
class map_scroll_layers : public MapDrawTest {
 protected:
  // The sky is a 640x480 gradient from (0,0,80) on the left to (255,0,80) on the right, which
  // later pixel checks rely on; the fog is a solid grey at alpha 128.
  void SetUp() override {
    MapDrawTest::SetUp();
    UseMap({"...."}, {}, {});
    WriteImage("sky.png", MakeHorizontalGradient(640, 480, {0, 0, 80, 255}, {255, 0, 80, 255}));
    WriteImage("fog.png", MakeSolidImage(640, 480, {200, 200, 200, 128}));
    // Rows 0 and 1: the sky and the fog at speed 8 without a link; row 3
    // names a missing file.
    SetSystemDbType(13, {"sky.png", "fog.png", "", "gone.png"}, {{8, 0, 0}, {8, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  }

  // Only the setting is written here; the draw call is what notices the new number and applies it,
  // as the first test sees from an offset that has already advanced once.
  static void ShowPanorama(int32_t number) {
    gSystemState.panoramaSettings[0] = number;
    DrawPanorama(panorama);
  }

  // Defined at namespace scope below, so their state survives between tests until a test resets
  // them.
  static ScrollLayer panorama;
  static ScrollLayer fog;
};

ScrollLayer map_scroll_layers::panorama;
ScrollLayer map_scroll_layers::fog;

// offsetX counts eighths of a pixel, so speed 8 adds 8 a frame. After frame 640 the value wraps
// from 8*640 back to 0, and frame 641 gives 8 again, while accumX stays within one image width of
// eighths.
TEST_F(map_scroll_layers, APanoramaAtSpeed8MovesAPixelAFrameAndWraps) {
  panorama = ScrollLayer();
  ShowPanorama(0);
  EXPECT_EQ(panorama.number, 0);
  EXPECT_EQ(panorama.width, 640);
  EXPECT_EQ(gSystemState.codeTexts[0], "sky.png");
  // Applying advanced once.
  EXPECT_EQ(panorama.offsetX, 8);
  for (int frame = 2; frame <= 641; ++frame) {
    ScrollLayer::UpdatePanorama(panorama);
    ASSERT_EQ(panorama.offsetX, frame % 640 * 8) << frame;
    ASSERT_GE(panorama.accumX, -8 * 640);
    ASSERT_LE(panorama.accumX, 8 * 640);
  }
}

// With frame step 2, the panorama's step of 8 doubles to 16 while the fog's step of 8 halves to 4;
// fog setting 1 picks row 1 at speed 8.
TEST_F(map_scroll_layers, TheFrameStepDividesTheFogAndMultipliesThePanorama) {
  gFrameStep = 2;
  panorama = ScrollLayer();
  fog = ScrollLayer();
  ShowPanorama(0);
  gSystemState.fogSettings[0] = 1;
  DrawFog(fog);
  const int32_t panoramaStart = panorama.offsetX;
  const int32_t fogStart = fog.offsetX;
  ScrollLayer::UpdatePanorama(panorama);
  ScrollLayer::UpdateFog(fog);
  EXPECT_EQ(panorama.offsetX - panoramaStart, 16);
  EXPECT_EQ(fog.offsetX - fogStart, 4);
}

// scrollX is written in quarter pixels, so 32*4 is 32 pixels; the divisor goes into both
// layerValues[1] and the database row's third number so either source gives the same result.
TEST_F(map_scroll_layers, TheLinkFollowsTheMapScroll) {
  struct Case {
    int32_t divisor;
    int32_t pixels;  // where the image's left edge shows
  };
  // The map scrolled 32 pixels right: divisor 1 moves the image with the
  // map, 2 at half the speed, -2 at half the speed the other way, 0 not.
  const Case cases[] = {{1, 640 - 32}, {2, 640 - 16}, {-2, 16}, {0, 0}};
  // For divisor 1 the left edge shows at 640 - 32 = 608; for divisor 2 it shows at 640 - 16 = 624.
  gMapState.scrollX = 32 * 4;
  SetSystemDbType(13, {"sky.png"}, {{0, 0, 0}});
  for (const Case& c : cases) {
    panorama = ScrollLayer();
    gSystemState.layerValues[1] = c.divisor;
    gSystemDb.contents[13].entries[0].numbers[2] = c.divisor;
    ShowPanorama(0);
    EXPECT_EQ(panorama.offsetX / 8, c.pixels) << c.divisor;
  }
}

// The row's speeds of -3000 and 7 and its link value of 1 are driven against int32 extremes to
// check that the offsets stay in [0, 8*width) and [0, 8*height).
TEST_F(map_scroll_layers, AFarScrollKeepsTheOffsetsInsideTheImage) {
  SetSystemDbType(13, {"sky.png"}, {{-3000, 7, 1}});
  panorama = ScrollLayer();
  for (int32_t scroll : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), -12345}) {
    gMapState.scrollX = scroll;
    gMapState.scrollY = scroll;
    for (int frame = 0; frame < 3; ++frame) {
      ShowPanorama(0);
      ScrollLayer::UpdatePanorama(panorama);
      EXPECT_GE(panorama.offsetX, 0);
      EXPECT_LT(panorama.offsetX, 8 * 640);
      EXPECT_GE(panorama.offsetY, 0);
      EXPECT_LT(panorama.offsetY, 8 * 480);
    }
  }
}

// The text lines hold the file name, the x speed, the y speed and the divisor, split on CRLF or
// LF. A divisor of 5000 is clamped to 999 and one of -99999999999 to -999, the flag is lowered,
// and the number stays -2.
TEST_F(map_scroll_layers, TheTextSetsFileSpeedsAndAClampedDivisor) {
  panorama = ScrollLayer();
  gSystemState.panoramaSettings[0] = -2;
  panorama.number = -2;
  for (const auto& [text, divisor] : std::vector<std::pair<std::string, int32_t>>{
           {"sky.png\r\n16\r\n0\r\n1", 1}, {"sky.png\n16\n0\n5000", 999}, {"sky.png\n16\n0\n-99999999999", -999}}) {
    gSystemState.codeTexts[0] = text;
    gRuntimeState.panoramaFlag = 1;
    DrawPanorama(panorama);
    EXPECT_EQ(gRuntimeState.panoramaFlag, 0);
    EXPECT_EQ(gSystemState.panoramaSettings[1], 16);
    EXPECT_EQ(gSystemState.panoramaSettings[2], 0);
    EXPECT_EQ(gSystemState.layerValues[1], divisor) << text;
    EXPECT_EQ(gSystemState.codeTexts[0], "sky.png");
    EXPECT_EQ(panorama.number, -2);
  }
  // A name alone keeps the settings; an empty name hides the layer.
  gSystemState.codeTexts[0] = "sky.png";
  // This follows the last case, so the earlier divisor of -999 is still expected.
  gRuntimeState.panoramaFlag = 1;
  DrawPanorama(panorama);
  EXPECT_EQ(gSystemState.layerValues[1], -999);
  // An empty name sets the setting number to -1 and produces no report.
  gSystemState.codeTexts[0] = "";
  gRuntimeState.panoramaFlag = 1;
  ClearCalls();
  DrawPanorama(panorama);
  EXPECT_EQ(gSystemState.panoramaSettings[0], -1);
  EXPECT_TRUE(reports.empty());
}

// The fog text is split on LF only, so the name keeps its trailing CR, matches no file, and leaves
// the layer with no image entry.
TEST_F(map_scroll_layers, TheFogTextKeepsItsCarriageReturns) {
  fog = ScrollLayer();
  gSystemState.fogSettings[0] = -2;
  fog.number = -2;
  gSystemState.codeTexts[1] = "fog.png\r\n8";
  gRuntimeState.fogFlag = 1;
  DrawFog(fog);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1], (Strings{"フォグ画像が変更されましたが、以下の画像はありません！", "fog.png\r", ""}));
  EXPECT_EQ(fog.imageEntry, -1);
}

// After -1 clears the text and the image, applying 0 again loads sky.png a second time instead of
// skipping the same number.
TEST_F(map_scroll_layers, NoneEmptiesTheTextAndTheSameNumberLoadsAgain) {
  panorama = ScrollLayer();
  ShowPanorama(0);
  EXPECT_NE(panorama.imageEntry, -1);
  ShowPanorama(-1);
  EXPECT_EQ(panorama.imageEntry, -1);
  EXPECT_EQ(gSystemState.codeTexts[0], "");
  ClearCalls();
  ShowPanorama(0);
  EXPECT_EQ(LoadsOf("sky.png"), 2);
  EXPECT_EQ(gSystemState.codeTexts[0], "sky.png");
  EXPECT_EQ(CallsOf("Region(").size(), 4u);
}

// Row 3 names gone.png. Applying it twice yields one loader report and one layer report in total,
// keeps the number 3, and draws nothing.
TEST_F(map_scroll_layers, AMissingImageIsReportedOnce) {
  panorama = ScrollLayer();
  ShowPanorama(3);
  ShowPanorama(3);
  // The loader's report, then the layer's.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1], (Strings{"遠景画像3番に変更されましたが、画像がありません！", "gone.png", ""}));
  EXPECT_EQ(panorama.number, 3);
  EXPECT_TRUE(CallsOf("Region(").empty());
}

// An image smaller than the screen is reported once and still drawn in four regions.
TEST_F(map_scroll_layers, ASmallImageIsReportedAndUsed) {
  WriteImage("small.png", MakeSolidImage(100, 50, {1, 2, 3, 255}));
  panorama = ScrollLayer();
  gSystemState.codeTexts[0] = "small.png";
  gRuntimeState.panoramaFlag = 1;
  DrawPanorama(panorama);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (Strings{"変更された遠景画像が、１画面以上のサイズになっていません！ > 横100 縦50 (必須 640x480以上)",
                                 "small.png", "このままでは正常に表示されません、画像のサイズを１画面分に増やしてください"}));
  EXPECT_EQ(CallsOf("Region(").size(), 4u);
}

// An offset of 8*100 + 3 eighths shows as 100 pixels, so the image's left edge falls at x 100 and
// its right part wraps to x 0.
TEST_F(map_scroll_layers, FourPiecesDrawnPlain) {
  panorama = ScrollLayer();
  ShowPanorama(0);
  panorama.offsetX = 8 * 100 + 3;
  panorama.offsetY = 8 * 50;
  ClearCalls();
  DrawPanorama(panorama);
  EXPECT_EQ(Calls(), (Strings{"Blend(0,255)", "Region(100,50,0,0,540,430,sky.png[0],0)",
                              "Region(0,0,540,430,100,50,sky.png[0],0)", "Region(0,50,540,0,100,430,sky.png[0],0)",
                              "Region(100,0,0,430,540,50,sky.png[0],0)"}));
  // The image's left edge at x = 100, its right part wrapped to x = 0.
  EXPECT_EQ(PixelAt(100, 10), 0x000050u);
  // The top byte is red, near 255 at the gradient's right end.
  EXPECT_EQ(PixelAt(99, 10) >> 16, 255u);
  // Soft mode changes the blend from (0,255) to (1,254).
  gSoftMode = 1;
  ClearCalls();
  DrawPanorama(panorama);
  EXPECT_EQ(Calls().front(), "Blend(1,254)");
  gSoftMode = 0;
}

// At scale 2 an offset of 5 eighths snaps to 8, one whole pixel, so the sub-images are 639 and 1
// pixels wide, their placement doubles (2 and 100), and all four are deleted after they are
// stretched.
TEST_F(map_scroll_layers, StretchedPiecesSnapTheHalfPixelAndFreeTheirSubImages) {
  gScreenScale = 2;
  gScreenWidth = 1280;
  gScreenHeight = 960;
  panorama = ScrollLayer();
  ShowPanorama(0);
  panorama.offsetX = 5;
  panorama.offsetY = 8 * 50;
  ClearCalls();
  DrawPanorama(panorama);
  EXPECT_EQ(panorama.offsetX, 8);
  EXPECT_EQ(Calls(), (Strings{"Blend(0,255)",
                              "Sub(0,0,639,430,sky.png[0])=sub0",
                              "Sub(639,430,1,50,sky.png[0])=sub1",
                              "Sub(639,0,1,430,sky.png[0])=sub2",
                              "Sub(0,430,639,50,sky.png[0])=sub3",
                              "Stretch(2,100,1280,960,sub0,0)",
                              "Stretch(0,0,2,100,sub1,0)",
                              "Stretch(0,100,2,960,sub2,0)",
                              "Stretch(2,0,1280,100,sub3,0)",
                              "Delete(sub0)",
                              "Delete(sub1)",
                              "Delete(sub2)",
                              "Delete(sub3)"}));
  // Zoom 50 at scale 2 is drawn plain.
  gMapState.viewZoom = 50;
  ClearCalls();
  DrawPanorama(panorama);
  EXPECT_EQ(CallsOf("Region(").size(), 4u);
}

TEST_F(map_scroll_layers, ZoomedEdgesMoveAboutTheCentre) {
  panorama = ScrollLayer();
  ShowPanorama(0);
  panorama.offsetX = 8 * 100;
  panorama.offsetY = 8 * 40;
  gMapState.viewZoom = 200;
  gMapState.viewZoomX = 320;
  gMapState.viewZoomY = 240;
  ClearCalls();
  DrawPanorama(panorama);
  // x0 = -320, xm = (100 - 320) + 100 = -120, xe = 320 + 640 = 960;
  // y0 = -240, ym = (40 - 240) + 40 = -160, ye = 240 + 480 = 720.
  EXPECT_EQ(CallsOf("Stretch(")[0], "Stretch(-120,-160,960,720,sub0,0)");
  // The second piece runs from the zoomed origin (x0, y0) to the seam (xm, ym).
  EXPECT_EQ(CallsOf("Stretch(")[1], "Stretch(-320,-240,-120,-160,sub1,0)");
}

// Blends of 0 or below map to mode 1, 1 to 2, 2 to 3, and 3 or above to 4. Opacity is clamped to
// 0..255, and soft mode turns 255 into 254.
TEST_F(map_scroll_layers, FogBlendsAndOpacity) {
  struct Case {
    int32_t blend;
    int32_t opacity;
    int soft;
    const char* expected;
  };
  const Case cases[] = {
      {0, 128, 0, "Blend(1,128)"}, {-4, 128, 0, "Blend(1,128)"}, {1, 128, 0, "Blend(2,128)"},
      {2, 128, 0, "Blend(3,128)"}, {3, 128, 0, "Blend(4,128)"},  {9, 128, 0, "Blend(4,128)"},
      {0, 300, 0, "Blend(1,255)"}, {0, 300, 1, "Blend(1,254)"},  {0, -20, 0, "Blend(1,0)"},
  };
  fog = ScrollLayer();
  gSystemState.fogSettings[0] = 1;
  DrawFog(fog);
  for (const Case& c : cases) {
    gSystemState.fogSettings[3] = c.blend;
    gSystemState.fogSettings[4] = c.opacity;
    gSoftMode = c.soft;
    ClearCalls();
    DrawFog(fog);
    EXPECT_EQ(Calls().front(), c.expected) << c.blend << " " << c.opacity;
    // The fog keeps its transparency.
    EXPECT_EQ(Calls().back().back(), ')');
    EXPECT_NE(Calls().back().find(",1)"), std::string::npos);
  }
  gSoftMode = 0;
}

}  // namespace
