// Command 151 (screen tone and flash) and the transition capture of
// command 162.
#include <gtest/gtest.h>

#include "interpreter/commands/media_commands.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "support/command_recorder.h"

namespace {

using Triple = std::vector<int>;

class cmd_screen_tone : public MediaCommandTest {
 protected:
  // Target and Flash copy the three int16 channels into a vector so each check compares all three
  // at once.
  static Triple Target() {
    const int16_t* t = gSystemState.screenTone.toneTarget;
    return {t[0], t[1], t[2]};
  }
  static Triple Flash() {
    const int16_t* c = gSystemState.screenFlash.flashColour;
    return {c[0], c[1], c[2]};
  }
};

TEST_F(cmd_screen_tone, PercentsBecomeToneTargets) {
  RunScript(EventScript().ScreenTone(0, 100, 100, 0));
  EXPECT_EQ(Target(), (Triple{-255, 0, 0}));
  // The frames are the given count plus one, so 0 gives 1 and 10 gives 11.
  EXPECT_EQ(gSystemState.screenTone.toneLeft, 1);
  EXPECT_EQ(gSystemState.screenTone.toneDuration, 1);
  RunScript(EventScript().ScreenTone(50, 200, 255, 10));
  EXPECT_EQ(Target(), (Triple{-127, 255, 395}));
  EXPECT_EQ(gSystemState.screenTone.toneLeft, 11);
  // Three ints: the percents in the option word's bytes (red 200, green
  // 100, blue 50).
  RunScript(EventScript().Command(151, {0x003264C8, 0}));
  EXPECT_EQ(Target(), (Triple{255, 0, -127}));
  // Four or five ints: the missing percents are 100.
  RunScript(EventScript().Command(151, {0, 0, 0}));
  EXPECT_EQ(Target(), (Triple{-255, 0, 0}));
  // Percents from variables.
  Set(V(1), 200);
  RunScript(EventScript().ScreenTone(V(1), 100, 100, 0));
  EXPECT_EQ(Target()[0], 255);
}

TEST_F(cmd_screen_tone, ToneStartsFromTheCurrentTone) {
  ScreenTone& tone = gSystemState.screenTone;
  tone.toneCurrent[0] = -40;
  tone.toneCurrent[1] = 12;
  tone.toneCurrent[2] = 7;
  RunScript(EventScript().ScreenTone(100, 100, 100, 5));
  // The fade starts from toneCurrent, not from the previous target.
  EXPECT_EQ((Triple{tone.toneStart[0], tone.toneStart[1], tone.toneStart[2]}), (Triple{-40, 12, 7}));
}

TEST_F(cmd_screen_tone, FlashColours) {
  // A flash colour is percent*255/100 with no offset: 200 gives 510 and 100 gives 255. Its frames
  // are also count plus one.
  RunScript(EventScript().ScreenFlash(200, 200, 200, 30));
  EXPECT_EQ(Flash(), (Triple{510, 510, 510}));
  EXPECT_EQ(gSystemState.screenFlash.flashLeft, 31);
  EXPECT_EQ(gSystemState.screenFlash.flashDuration, 31);
  RunScript(EventScript().ScreenFlash(100, 0, 0, 600));
  EXPECT_EQ(Flash(), (Triple{255, 0, 0}));
  // Percents far out of range stay within 16 bits.
  Set(V(1), 2'000'000'000);
  // 2'000'000'000 percent clamps to 32767 instead of wrapping.
  RunScript(EventScript().ScreenFlash(V(1), 100, 100, 0));
  EXPECT_EQ(Flash()[0], 32767);
}

TEST_F(cmd_screen_tone, DurationsFitSixteenBits) {
  const ScreenTone& tone = gSystemState.screenTone;
  // -1 plus one gives 0, -500 clamps to 0, and 40'000 clamps to 32767, for both toneLeft and
  // toneDuration.
  RunScript(EventScript().ScreenTone(100, 100, 100, -1));
  EXPECT_EQ(tone.toneLeft, 0);
  EXPECT_EQ(tone.toneDuration, 0);
  RunScript(EventScript().ScreenTone(100, 100, 100, -500));
  EXPECT_EQ(tone.toneLeft, 0);
  RunScript(EventScript().ScreenTone(100, 100, 100, 40'000));
  EXPECT_EQ(tone.toneLeft, 32767);
  EXPECT_EQ(tone.toneDuration, 32767);
}

class cmd_screen_tone_capture : public cmd_screen_tone {
 protected:
  void SetUp() override {
    cmd_screen_tone::SetUp();
    // The buffers, including screenImage, must exist before a capture. transitionLength 20 is what
    // a started transition copies into transitionLeft.
    gRuntimeState.CreateTransitionBuffers();
    gRuntimeState.transitionLength = 20;
  }
  // The colour at the centre of the old screen.
  static uint32_t OldScreenCentre() {
    // The captured image is drawn onto a cleared target and its centre pixel packed in the order
    // of the drawn colour values, so a fill of 0xFF0000 reads back as 0xFF0000.
    KitClearDrawTarget();
    KitDrawImage(0, 0, gRuntimeState.screenImage, 0);
    const uint8_t* p = KitBackBuffer().At(320, 240);
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
};

TEST_F(cmd_screen_tone_capture, CapturesAndStartsATransition) {
  KitDrawRectangle(0, 0, 640, 480, 0xFF0000, 1);
  EventScript script;
  AddTo(script.CaptureTransition(), V(5));
  RunScript(script);
  EXPECT_EQ(gRuntimeState.transitionStarted, 1);
  // Capturing starts the transition directly and clears prepared, and transitionLeft takes
  // transitionLength.
  EXPECT_EQ(gRuntimeState.transitionPrepared, 0);
  EXPECT_EQ(gRuntimeState.transitionLeft, 20);
  EXPECT_EQ(OldScreenCentre() , 0xFF0000u);
  // The line after it ran in the same frame.
  EXPECT_EQ(Get(V(5)), 1);
}

TEST_F(cmd_screen_tone_capture, APreparedScreenOrAnOpenWindowIsNotCapturedAgain) {
  KitDrawRectangle(0, 0, 640, 480, 0x0000FF, 1);
  // screenImage holds blue while the live screen is green. With transitionPrepared set, the
  // capture keeps the blue image and still returns true.
  KitCopyScreenToImage(0, 0, 640, 480, gRuntimeState.screenImage);
  KitDrawRectangle(0, 0, 640, 480, 0x00FF00, 1);
  gRuntimeState.transitionPrepared = 1;
  EXPECT_TRUE(CaptureTransitionScreen());
  EXPECT_EQ(OldScreenCentre() , 0x0000FFu);
  gRuntimeState.transitionStarted = 0;
  // An open message window also keeps the old image, but the transition still starts.
  gRuntimeState.messageRequest.windowOpen = 1;
  EXPECT_TRUE(CaptureTransitionScreen());
  EXPECT_EQ(OldScreenCentre() , 0x0000FFu);
  EXPECT_EQ(gRuntimeState.transitionStarted, 1);
}

TEST_F(cmd_screen_tone_capture, WaitsWhileATransitionRuns) {
  // While a transition runs, the capture line waits: lineIndex stays 0 and V(5) stays 0 across
  // frames. The frame after it ends captures and runs the next line.
  gRuntimeState.transitionStarted = 1;
  EventScript script;
  AddTo(script.CaptureTransition(), V(5));
  RunScript(script);
  // The line runs again next frame.
  EXPECT_EQ(Get(V(5)), 0);
  EXPECT_EQ(interpreter.lineIndex, 0);
  EXPECT_EQ(gRuntimeState.transitionPrepared, 0);
  RunFrames(interpreter);
  EXPECT_EQ(Get(V(5)), 0);
  gRuntimeState.transitionStarted = 0;
  RunFrames(interpreter);
  EXPECT_EQ(gRuntimeState.transitionStarted, 1);
  EXPECT_EQ(Get(V(5)), 1);
}

}  // namespace
