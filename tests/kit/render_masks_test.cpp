// The mask buffer and mask images.
#include <gtest/gtest.h>

#include "builder/image_gen.h"
#include "builder/kit_image_loader.h"
#include "kit/kit_handles.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "render_test_support.h"

namespace {

class kit_masks : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetKitDrawing(8, 2);
    KitCreateMaskBuffer();
    KitEnableMaskBuffer(1);
  }
  void TearDown() override {
    KitEnableMaskBuffer(0);
    KitDeleteMaskBuffer();
  }
  // A 4 x 1 mask picture: black, grey 128, white, transparent black.
  static int FourMask() {
    ImageRgba m = MakeSolidImage(4, 1, ColourRgba{0, 0, 0, 255});
    SetPixel(m, 1, 0, ColourRgba{128, 128, 128, 255});
    SetPixel(m, 2, 0, ColourRgba{255, 255, 255, 255});
    SetPixel(m, 3, 0, ColourRgba{0, 0, 0, 0});
    return LoadGeneratedMask(m);
  }
  static std::vector<int> FillRow() {
    KitBackBuffer().Resize(8, 2, 0, 0, 0, 255);
    KitDrawRectangle(0, 0, 8, 2, 0xC8C8C8, 1);  // 200
    std::vector<int> row;
    for (int x = 0; x < 8; ++x) row.push_back(KitBackBuffer().At(x, 0)[0]);
    return row;
  }
};

TEST_F(kit_masks, FillPolarity) {
  KitFillMaskBuffer(1);
  EXPECT_EQ(FillRow(), std::vector<int>(8, 0));
  KitFillMaskBuffer(0);
  EXPECT_EQ(FillRow(), std::vector<int>(8, 200));
}

TEST_F(kit_masks, MaskImageModesAndTransparency) {
  const int mask = FourMask();
  ASSERT_GE(mask, 1);
  int w = 0, h = 0;
  EXPECT_EQ(KitGetMaskImageSize(&w, &h, mask), 0);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 1);
  // Mode 0 skips white: black reveals (200), grey 128 half (100), white and
  // transparent pixels leave the blocked fill.
  KitFillMaskBuffer(1);
  KitDrawMaskImage(0, 0, mask, 0);
  EXPECT_EQ(FillRow(), (std::vector<int>{200, 100, 0, 0, 0, 0, 0, 0}));
  // Mode 1 skips black: over a clear buffer only grey and white are written.
  KitFillMaskBuffer(0);
  KitDrawMaskImage(4, 0, mask, 1);
  EXPECT_EQ(FillRow(), (std::vector<int>{200, 200, 200, 200, 200, 100, 0, 200}));
  // Far outside on the left: clipped.
  KitFillMaskBuffer(0);
  KitDrawMaskImage(-9998, 0, mask, 0);
  KitDrawMaskImage(-2, 0, mask, 1);
  EXPECT_EQ(FillRow(), (std::vector<int>{0, 200, 200, 200, 200, 200, 200, 200}));
}

TEST_F(kit_masks, MaskAppliesToImagesAndBufferLifecycle) {
  const int img = LoadGeneratedImage(MakeSolidImage(8, 2, ColourRgba{200, 200, 200, 255}));
  KitFillMaskBuffer(1);
  KitBackBuffer().Resize(8, 2, 0, 0, 0, 255);
  KitDrawImage(0, 0, img, 1);
  EXPECT_EQ(KitBackBuffer().At(3, 1)[0], 0);
  // Creating the buffer again gives a clear buffer; use stays on.
  KitCreateMaskBuffer();
  KitCreateMaskBuffer();
  KitDrawImage(0, 0, img, 1);
  EXPECT_EQ(KitBackBuffer().At(3, 1)[0], 200);
  // Deleting the buffer with use on: draws pass unmasked.
  KitFillMaskBuffer(1);
  KitDeleteMaskBuffer();
  EXPECT_EQ(FillRow(), std::vector<int>(8, 200));
  // Use off: unmasked too.
  KitCreateMaskBuffer();
  KitFillMaskBuffer(1);
  KitEnableMaskBuffer(0);
  EXPECT_EQ(FillRow(), std::vector<int>(8, 200));
  KitDeleteAllMasks();
  EXPECT_EQ(KitGetMaskImageSize(nullptr, nullptr, FourMask() - 1), -1);
}

}  // namespace
