// Command 290: picture effects handed to the picture range operation, and
// the mask screen's operations.
#include <gtest/gtest.h>

#include "interpreter/variable_store.h"
#include "kit/render/kit_render.h"
#include "presentation/mask_screen.h"
#include "presentation/system_state.h"
#include "support/command_recorder.h"

namespace {

using Ints = std::vector<int32_t>;

class cmd_effect : public MediaCommandTest {
 protected:
  void TearDown() override {
    gMaskScreen = MaskScreen();
    KitDeleteMaskBuffer();
    MediaCommandTest::TearDown();
  }
  std::vector<RecordedCall> Run(int32_t family, int32_t effect, std::vector<int32_t> ints,
                                const std::string& text = "") {
    RunScript(EventScript().Effect(family, effect, std::move(ints), text));
    return gRecordedCalls;
  }
};

TEST_F(cmd_effect, PictureEffectsGoToTheRange) {
  // Ints 2-7: parameter 4, first, last, parameters 1-3; the range ordered.
  auto calls = Run(0, 12, {40, 9, 3, 1, 2, 3});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "ApplyPictureRange");
  EXPECT_EQ(calls[0].ints, (Ints{3, 9, 12, 1, 2, 3, 40}));
  // Every value may come from a variable; the effect byte is whole.
  Set(V(1), 17);
  calls = Run(0, 255, {V(1), V(1), V(1), V(1), V(1), V(1)});
  EXPECT_EQ(calls[0].ints, (Ints{17, 17, 255, 17, 17, 17, 17}));
}

TEST_F(cmd_effect, MaskOperations) {
  // 0: every picture's mask flag cleared, then the masks.
  auto calls = Run(3, 0, {1, 2, 3, 4, 5, 6});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ints, (Ints{-2'147'483'647, 2'147'483'646, 1002, 4, 5, 6, 1}));
  // 1 and 2: the range's flag set and cleared.
  calls = Run(3, 1, {0, 8, 2, 0, 0, 0});
  EXPECT_EQ(calls[0].ints, (Ints{2, 8, 1001, 0, 0, 0, 0}));
  calls = Run(3, 2, {0, 2, 8, 0, 0, 0});
  EXPECT_EQ(calls[0].ints, (Ints{2, 8, 1002, 0, 0, 0, 0}));
  // 3 and 4: the mask screen made once and filled, each step logged.
  Run(3, 4, {});
  EXPECT_EQ(gMaskScreen.on, 1);
  ASSERT_EQ(gMaskScreen.log.size(), 1u);
  EXPECT_EQ(gMaskScreen.log[0].value, 1);
  Run(3, 3, {});
  ASSERT_EQ(gMaskScreen.log.size(), 1u);
  EXPECT_EQ(gMaskScreen.log[0].value, 0);
  // 9 and 10: the map layers drawn through the mask.
  Run(3, 9, {});
  EXPECT_EQ(gSystemState.layerDrawValue, 1);
  Run(3, 10, {});
  EXPECT_EQ(gSystemState.layerDrawValue, 0);
  // Operations past 10 and families past 3 do nothing.
  EXPECT_TRUE(Run(3, 11, {0, 1, 2}).empty());
  EXPECT_TRUE(Run(4, 0, {0, 1, 2}).empty());
  EXPECT_TRUE(Run(15, 0, {0, 1, 2}).empty());
}

TEST_F(cmd_effect, MaskImagesUseTheExpandedName) {
  // A missing mask image is reported with the expanded name, and the draw
  // is logged where the mask would have gone.
  Set(V(2), 4);
  Run(3, 6, {0, 0, 0, 10, 20, 0}, "Mask\\v[2].png");
  const auto taken = TakeReports();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].line2, "Mask4.png");
  EXPECT_EQ(gMaskScreen.on, 1);
  ASSERT_EQ(gMaskScreen.logNames.size(), 2u);
  EXPECT_EQ(gMaskScreen.logNames[1], "Mask4.png");
  EXPECT_EQ(gMaskScreen.log[1].value, 1);
  EXPECT_EQ(gMaskScreen.log[1].x, 10);
  EXPECT_EQ(gMaskScreen.log[1].y, 20);
}

}  // namespace
