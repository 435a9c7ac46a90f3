// The keyboard text entry: how the frame step settles it (confirm, cancel,
// Escape by data version, an injected Enter), what it stores, and the box
// with the game's colours, font kind and position.
#include <gtest/gtest.h>

#include <string>

#include "data/database/database.h"
#include "data/records/game_info.h"
#include "interpreter/input_waits.h"
#include "interpreter/variable_store.h"
#include "kit/headless/kit_headless.h"
#include "kit/input/scancode_table.h"
#include "kit/kit.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "kit/text/default_font.h"
#include "kit/text/kit_text.h"
#include "kit/text/kit_text_input.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "support/interpreter_fixture.h"

namespace {

class interp_text_entry : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    gInput = InputState();
    // System DB type 12 with Data 10-12 of three number fields.
    gSystemDb.contents[12] = TypeWithData(13, {1000, 1001, 1002});
  }
  void TearDown() override {
    gInput = InputState();
    gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(kDefaultDataVersionWord);
    InterpreterTest::TearDown();
  }
  // Writes fields 0, 1 and 2 of a type 12 data row as red, green and blue; the box test sets rows
  // 10, 11 and 12.
  static void SetColour(int data, int red, int green, int blue) {
    gSystemDb.WriteInt(12, data, 0, red);
    gSystemDb.WriteInt(12, data, 1, green);
    gSystemDb.WriteInt(12, data, 2, blue);
  }
  // An interpreter with an open entry into S1 whose base text is "base",
  // as the string operation opens one.
  void Open(EventInterpreter& interpreter, bool cancelForbidden = false) {
    EventScript script;
    script.Wait(100);
    StartOn(interpreter, script);
    // The second argument is 0 only when cancelling is forbidden, so the kit's field and the
    // interpreter's textCancelForbidden agree.
    interpreter.textInput = KitCreateTextInput(100, cancelForbidden ? 0 : 1);
    ASSERT_GT(interpreter.textInput, 0);
    KitActivateTextInput(interpreter.textInput);
    interpreter.textTarget = S(1);
    interpreter.textOriginal = "base";
    interpreter.textCancelForbidden = cancelForbidden ? 1 : 0;
    // An open entry holds 1 here and in inputValues[0]; the tests expect 0 after a confirm and -1
    // after a cancel.
    gSystemState.systemValue39 = 1;
    gRuntimeState.inputValues[0] = 1;
    // S1 differs from the base text, so a cancel, which writes "base" back, can be told apart from
    // a refused Escape, which leaves "typed so far".
    gVariableStore.SetStringVariable(S(1), nullptr, "typed so far");
  }
  static void Type(std::string_view text) {
    KitHeadlessText(text);
    // The headless kit delivers queued text and keys only on a pump, so each helper pumps at once.
    KitPumpMessages();
  }
  static void PressKey(int scancode) {
    KitHeadlessKeyDown(scancode);
    KitPumpMessages();
  }
  static std::string Stored() { return gVariableStore.GetStringVariable(S(1)); }
  // Counts back-buffer pixels in the half-open box [x0, x1) x [y0, y1) whose first three bytes
  // match; pixels are 4 bytes each, so (200, 160) on a 640-wide buffer starts at byte (160 x 640 +
  // 200) x 4 = 410,400.
  static int CountColour(int x0, int y0, int x1, int y1, int red, int green, int blue) {
    const KitPixelStore& bb = KitBackBuffer();
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(bb.width) + static_cast<size_t>(x)) * 4;
        n += bb.pixels[i] == red && bb.pixels[i + 1] == green && bb.pixels[i + 2] == blue;
      }
    }
    return n;
  }
};

TEST_F(interp_text_entry, ConfirmStoresTheTypedTextAfterTheBase) {
  EventInterpreter interpreter;
  Open(interpreter);
  // The literal is split so that "c" is not read as a further hex digit of \x01, which would make
  // \x1c.
  Type("a\\b\x01" "c");
  // Two frames without Return leave the field open and system value 39 at 1.
  RunFrames(interpreter, 2);
  EXPECT_NE(interpreter.textInput, 0) << "still editing";
  EXPECT_EQ(gSystemState.systemValue39, 1);
  PressKey(kit_sc::kReturn);
  // Kept before the frame, because a confirm zeroes textInput while the check below needs the old
  // handle.
  const int field = interpreter.textInput;
  RunFrames(interpreter);
  EXPECT_EQ(interpreter.textInput, 0);
  EXPECT_EQ(KitCheckTextInput(field), -1) << "the field is deleted";
  EXPECT_EQ(gSystemState.systemValue39, 0);
  EXPECT_EQ(gRuntimeState.inputValues[0], 0);
  EXPECT_EQ(interpreter.textOriginal, "basea\x01\x02\x01" "bc");
  EXPECT_EQ(Stored(), "basea\x01\x02\x01" "bc");
}

TEST_F(interp_text_entry, AnInjectedEnterConfirmsWhileTheKitStillEdits) {
  EventInterpreter interpreter;
  Open(interpreter, true);
  Type("xy");
  // Cancel is forbidden here, and the entry still closes: the injected Enter confirms without a
  // Return key passing through the kit.
  gInput.injectedEnter = 1;
  RunFrames(interpreter);
  EXPECT_EQ(interpreter.textInput, 0);
  EXPECT_EQ(gSystemState.systemValue39, 0);
  EXPECT_EQ(Stored(), "basexy");
}

TEST_F(interp_text_entry, EscapeByDataVersion) {
  struct Case {
    int version;
    bool forbidden;
    bool cancels;
  };
  // At version 202 Escape cancels even when cancelling is forbidden; from 203 on it cancels only
  // when allowed.
  for (const Case c : {Case{202, true, true}, Case{203, true, false}, Case{203, false, true}}) {
    SCOPED_TRACE(c.version);
    SCOPED_TRACE(c.forbidden);
    gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(c.version);
    EventInterpreter interpreter;
    Open(interpreter, c.forbidden);
    Type("typed");
    gInput.escapePressed = 1;
    RunFrames(interpreter);
    // Cleared so the next case does not start with Escape held.
    gInput.escapePressed = 0;
    EXPECT_EQ(interpreter.textInput == 0, c.cancels);
    if (c.cancels) {
      EXPECT_EQ(gSystemState.systemValue39, -1);
      EXPECT_EQ(Stored(), "base") << "the base text goes back";
      EXPECT_EQ(interpreter.textCancelForbidden, 0);
    } else {
      EXPECT_EQ(gSystemState.systemValue39, 1);
      EXPECT_EQ(Stored(), "typed so far");
    }
  }
}

TEST_F(interp_text_entry, TheBoxTakesTheGamesColoursFontKindAndPosition) {
  struct Case {
    int red, green, blue;
    int backgroundRed, backgroundGreen, backgroundBlue;
  };
  // 0.299 r + 0.587 g + 0.114 b of C10 at most 70 lifts the candidate
  // window's background by 70, above it the background is black.
  for (const Case c : {Case{10, 20, 30, 80, 90, 100}, Case{200, 200, 200, 0, 0, 0}, Case{-5, 0, 0, 70, 70, 70}}) {
    // In the first case 0.299 x 10 + 0.587 x 20 + 0.114 x 30 = 18.15, at most 70, so the
    // background is (80, 90, 100); grey 200 gives 200 and black.
    SCOPED_TRACE(c.red);
    SetColour(10, c.red, c.green, c.blue);
    SetColour(11, 1, 2, 3);
    SetColour(12, 4, 5, 6);
    gSystemState.systemValue42 = 3;
    EventInterpreter interpreter;
    Open(interpreter);
    DrawTextEntryBox(interpreter);
    // Red below 0 is taken as 0, so the third case's text colour is (0, 0, 0) and its background
    // (70, 70, 70).
    const int text = static_cast<int>(KitMakeColor(std::max(c.red, 0), c.green, c.blue));
    EXPECT_EQ(KitGetTextInputColour(0).colour, text);
    EXPECT_EQ(KitGetTextInputColour(1).colour, text);
    EXPECT_EQ(KitGetTextInputColour(2).colour, static_cast<int>(KitMakeColor(1, 2, 3)));
    EXPECT_EQ(KitGetTextInputColour(3).colour, text);
    EXPECT_EQ(KitGetTextInputColour(4).colour, static_cast<int>(KitMakeColor(4, 5, 6)));
    EXPECT_EQ(KitGetTextInputColour(5).colour, static_cast<int>(KitMakeColor(255, 255, 255)));
    EXPECT_EQ(KitGetTextInputColour(6).colour, static_cast<int>(KitMakeColor(4, 5, 6)));
    EXPECT_EQ(KitGetTextInputColour(7).colour, static_cast<int>(KitMakeColor(0, 0, 0)));
    EXPECT_EQ(KitGetTextInputColour(11).colour,
              static_cast<int>(KitMakeColor(c.backgroundRed, c.backgroundGreen, c.backgroundBlue)));
    // The font kind is expected to be 35 with system value 42 at 3.
    EXPECT_EQ(DefaultFontType(), 35);
  }
}

TEST_F(interp_text_entry, TheBoxIsDrawnAtTheScaledPositionOfTheInnermostChild) {
  SetColour(10, 250, 10, 10);
  SetColour(11, 0, 0, 0);
  SetColour(12, 0, 0, 0);
  gSystemState.systemValue42 = 0;
  // Values 40 and 41 place the box at (100, 80); at screen scale 2 it lands at (200, 160) on the
  // back buffer.
  gSystemState.systemValue40 = 100;
  gSystemState.systemValue41 = 80;
  gScreenScale = 2;
  EventInterpreter parent;
  EventScript script;
  script.Wait(100);
  StartOn(parent, script);
  // The back buffer is cleared so that the counts see only this draw.
  KitSetDrawTarget(kKitBackBufferTarget);
  KitClearDrawTarget();
  DrawTextEntryBox(parent);
  // The parent has no open field, so drawing through it leaves no pixel in the C10 colour.
  EXPECT_EQ(CountColour(0, 0, 640, 480, 250, 10, 10), 0) << "no field, nothing drawn";

  // The box is looked for through the parent's children, so the field opened on this child is the
  // one drawn.
  EventInterpreter& child = parent.children.emplace_back();
  Open(child);
  // Wide letters make sure the box draws pixels in the C10 colour.
  Type("WWWW");
  DrawTextEntryBox(parent);
  EXPECT_GT(CountColour(200, 160, 400, 220, 250, 10, 10), 0) << "at (200, 160)";
  // Nothing above y = 150 or left of x = 190: the box is not drawn at the unscaled (100, 80).
  EXPECT_EQ(CountColour(0, 0, 640, 150, 250, 10, 10), 0);
  EXPECT_EQ(CountColour(0, 0, 190, 480, 250, 10, 10), 0);
}

}  // namespace
