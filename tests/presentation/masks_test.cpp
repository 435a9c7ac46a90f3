// The mask screen: drawing positions, the log, clears, the replay after a
// lost device and the once-only report of a missing mask image.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/files/start_paths.h"
#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "presentation/mask_screen.h"
#include "runtime/start_globals.h"
#include "support/presentation_fixture.h"

namespace {

constexpr unsigned int kWhite = 0xFFFFFF;
constexpr ColourRgba kBlack{0, 0, 0, 255};
constexpr ColourRgba kWhiteOpaque{255, 255, 255, 255};

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool operator==(const Box&) const = default;
};

class presentation_masks : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    gMaskScreen = MaskScreen();
  }
  void TearDown() override {
    gMaskScreen = MaskScreen();
    gScreenScale = 1;
    PresentationTest::TearDown();
  }
  // The effect command's fill: the buffer is made (and its creation logged)
  // when the mask screen is off, then filled and the fill logged.
  static void Fill(int value) {
    if (gMaskScreen.on == 0) {
      KitCreateMaskBuffer();
      gMaskScreen.on = 1;
      gMaskScreen.LogOperation(kMaskLogClear, 0, 0, 0, "");
    }
    KitFillMaskBuffer(value);
    gMaskScreen.LogOperation(kMaskLogClear, 0, 0, value, "");
  }
  // Paints the screen white through the mask: the revealed pixels turn
  // white, the hidden ones stay black.
  static void PaintThroughMask() {
    KitClearDrawTarget();
    KitEnableMaskBuffer(1);
    KitDrawRectangle(0, 0, 640, 480, kWhite, 1);
    KitEnableMaskBuffer(0);
  }
  static Box RevealedBox() {
    PaintThroughMask();
    Box b;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (PixelAt(x, y) != kWhite) continue;
        b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1), std::max(b.bottom, y + 1)};
      }
    }
    return b;
  }
};

TEST_F(presentation_masks, ACentredMaskOnADoubledGame) {
  gScreenScale = 2;
  WriteImage("Mask/hole.png", MakeSolidImage(100, 60, kBlack));
  Fill(1);
  ApplyMaskCommand(50, 40, 0, 1, "Mask/hole.png");
  EXPECT_EQ(RevealedBox(), (Box{50, 50, 150, 110}));
  ASSERT_EQ(gMaskScreen.log.size(), 2u);
  EXPECT_EQ(gMaskScreen.log[1].x, 50);
  EXPECT_EQ(gMaskScreen.log[1].y, 50);
  EXPECT_EQ(gMaskScreen.log[1].value, 0);
  EXPECT_EQ(gMaskScreen.logNames[1], "Mask/hole.png");
}

TEST_F(presentation_masks, TheFirstDrawingTurnsTheScreenOnAndXIsKeptAboveTheClearMark) {
  WriteImage("m.png", MakeSolidImage(4, 4, kBlack));
  ApplyMaskCommand(-20000, 7, 1, 0, "m.png");
  EXPECT_EQ(gMaskScreen.on, 1);
  ASSERT_EQ(gMaskScreen.log.size(), 2u);
  EXPECT_EQ(gMaskScreen.log[0].x, kMaskClearRecordX);
  EXPECT_EQ(gMaskScreen.log[0].value, 0);
  EXPECT_EQ(gMaskScreen.log[1].x, -9998);
  EXPECT_EQ(gMaskScreen.log[1].y, 7);
  // Huge positions are clamped, never overflowed.
  gScreenScale = 2;
  ApplyMaskCommand(2147483647, -2147483647, 0, 0, "m.png");
  EXPECT_EQ(gMaskScreen.log[2].x, 2147483647);
  EXPECT_EQ(gMaskScreen.log[2].y, -2147483647 - 1);
  // Other draw modes neither draw nor log.
  ApplyMaskCommand(0, 0, 2, 0, "m.png");
  EXPECT_EQ(gMaskScreen.log.size(), 3u);
}

TEST_F(presentation_masks, ARebuildReplaysTheLogInOrder) {
  WriteImage("reveal.png", MakeSolidImage(20, 20, kBlack));
  WriteImage("hide.png", MakeSolidImage(10, 10, kWhiteOpaque));
  Fill(1);
  ApplyMaskCommand(0, 0, 0, 0, "reveal.png");
  ApplyMaskCommand(0, 0, 1, 0, "hide.png");
  ASSERT_EQ(gMaskScreen.log.size(), 3u);
  EXPECT_EQ(gMaskScreen.log[0].value, 1);
  const auto check = [] {
    PaintThroughMask();
    EXPECT_NE(PixelAt(5, 5), kWhite);   // hidden again by the second drawing
    EXPECT_EQ(PixelAt(15, 15), kWhite);  // revealed by the first
    EXPECT_NE(PixelAt(25, 25), kWhite);  // the fill
  };
  check();
  // The device is lost: the buffer and every mask go.
  KitDeleteMaskBuffer();
  KitDeleteAllMasks();
  RebuildMaskScreen();
  check();
  EXPECT_EQ(gMaskScreen.on, 1);
  EXPECT_EQ(gMaskScreen.logging, 1);
  EXPECT_EQ(gMaskScreen.log.size(), 3u);
  EXPECT_EQ(gMaskScreen.images.size(), 2u);
}

TEST_F(presentation_masks, ClearMasksFreesTheImagesAndLogsOnlyWhileOn) {
  WriteImage("m.png", MakeSolidImage(4, 4, kBlack));
  gMaskScreen.images.emplace("m.png", KitLoadMaskImage((gPathPrefix + "m.png").c_str()));
  ClearMasks();
  EXPECT_TRUE(gMaskScreen.images.empty());
  EXPECT_EQ(KitHandles().Count(KitHandleKind::kMask), 0);
  EXPECT_TRUE(gMaskScreen.log.empty());
  EXPECT_EQ(gMaskScreen.on, 0);

  Fill(1);
  ApplyMaskCommand(0, 0, 0, 0, "m.png");
  ClearMasks();
  EXPECT_EQ(KitHandles().Count(KitHandleKind::kMask), 0);
  ASSERT_EQ(gMaskScreen.log.size(), 1u);
  EXPECT_EQ(gMaskScreen.log[0].value, 0);
  // Filled with 0, everything shows.
  EXPECT_EQ(RevealedBox(), (Box{0, 0, 640, 480}));
}

TEST_F(presentation_masks, AMissingMaskIsReportedOnce) {
  ApplyMaskCommand(0, 0, 0, 0, "Mask/none.png");
  ApplyMaskCommand(5, 5, 0, 0, "Mask/none.png");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1, "■LoadGraphic error:以下のファイルが見つかりません");
  EXPECT_EQ(reports[0].line2, "Mask/none.png");
  EXPECT_EQ(gMaskScreen.images.at("Mask/none.png"), -1);
  // Still logged, so the replay does the same nothing.
  EXPECT_EQ(gMaskScreen.log.size(), 3u);
}

TEST_F(presentation_masks, ARebuildWithAnEmptyLogLeavesTheScreenOff) {
  RebuildMaskScreen();
  EXPECT_EQ(gMaskScreen.on, 0);
  // No buffer exists to fill.
  EXPECT_EQ(KitFillMaskBuffer(1), -1);
  EXPECT_EQ(gMaskScreen.logging, 1);
}

}  // namespace
