/*
 * Drives the headless kit's input path end to end. Tests press keys, move the mouse and pads, or
 * load scripted events, then read back what the game-facing calls report: keyboard state, mouse
 * position, pad records, touches and text hooks. Each case starts from the HeadlessKitTest
 * fixture, and most call Open() first so a 640 x 480 window exists. Script text is parsed into
 * KitScriptEvent lists and queued by present number. KitPumpMessages releases those events once
 * KitPresent has reached their number, and events due at the same present keep their load order
 * and file order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "builder/input_script_writer.h"
#include "headless_fixture.h"
#include "kit/input/kit_pads.h"
#include "kit/input/scancode_table.h"

namespace {

class kit_input : public HeadlessKitTest {};

// The DirectInput code a key gives through the whole path: scripted key,
// keyboard state table.
int CodeOf(int scancode) {
  // Presses the key, takes one keyboard-state snapshot and then releases the key. Exactly one
  // entry in the snapshot must be nonzero, and its index is the DirectInput code. Releasing only
  // after the read means the press has already been reported before the next call.
  KitHeadlessKeyDown(scancode);
  uint8_t keys[256];
  KitGetKeyboardState(keys);
  KitHeadlessKeyUp(scancode);
  int found = 0;
  for (int i = 0; i < 256; ++i) {
    if (keys[i]) {
      EXPECT_EQ(found, 0) << "one key gives one code";
      found = i;
    }
  }
  return found;
}

TEST_F(kit_input, ScancodesGiveDirectInputCodesOnTheUsLayout) {
  Open();
  struct Case {
    int scancode;
    int code;
  } cases[] = {
      {kit_sc::kZ, 44},           {kit_sc::kReturn, 28},         {kit_sc::kKpEnter, 156},
      {kit_sc::kPrintScreen, 183}, {kit_sc::kLGui, 219},          {kit_sc::kInternational3, 125},
      {kit_sc::kEquals, 13},      {kit_sc::kGrave, 41},          {kit_sc::kEscape, 1},
      {kit_sc::k1, 2},            {kit_sc::k0, 11},              {kit_sc::kQ, 16},
      {kit_sc::kA, 30},           {kit_sc::kM, 50},              {kit_sc::kF1, 59},
      {kit_sc::kF10, 68},         {kit_sc::kF11, 87},            {kit_sc::kF12, 88},
      {kit_sc::kF13, 100},        {kit_sc::kKp7, 71},            {kit_sc::kKp0, 82},
      {kit_sc::kKpPeriod, 83},    {kit_sc::kNonUsBackslash, 86}, {kit_sc::kInternational2, 112},
      {kit_sc::kInternational1, 115}, {kit_sc::kInternational4, 121}, {kit_sc::kInternational5, 123},
      {kit_sc::kKpEquals, 141},   {kit_sc::kLang5, 148},         {kit_sc::kRCtrl, 157},
      {kit_sc::kKpDivide, 181},   {kit_sc::kRAlt, 184},          {kit_sc::kPause, 197},
      {kit_sc::kHome, 199},       {kit_sc::kUp, 200},            {kit_sc::kPageUp, 201},
      {kit_sc::kLeft, 203},       {kit_sc::kRight, 205},         {kit_sc::kEnd, 207},
      {kit_sc::kDown, 208},       {kit_sc::kPageDown, 209},      {kit_sc::kInsert, 210},
      {kit_sc::kDelete, 211},     {kit_sc::kRGui, 220},          {kit_sc::kApplication, 221},
      {kit_sc::kLCtrl, 29},       {kit_sc::kLShift, 42},         {kit_sc::kRShift, 54},
      {kit_sc::kLAlt, 56},        {kit_sc::kSpace, 57},          {kit_sc::kBackslash, 43},
      {kit_sc::kLeftBracket, 26}, {kit_sc::kRightBracket, 27},   {kit_sc::kApostrophe, 40},
  };
  // Each pair holds a scancode and the code the US layout must give for it. KitScancodeName only
  // labels failures.
  for (const Case& c : cases) EXPECT_EQ(CodeOf(c.scancode), c.code) << KitScancodeName(c.scancode);
}

TEST_F(kit_input, TheJisLayoutGivesTheJisLegends) {
  Open();
  std::string error;
  // A present-0 layout line takes effect at the next pump. The keys whose legends differ then give
  // JIS codes, while Z, Return and others keep their US codes.
  ASSERT_TRUE(KitHeadlessLoadScript("0 layout jis\n", "test", &error)) << error;
  KitPumpMessages();
  struct Case {
    int scancode;
    int code;
  } cases[] = {
      {kit_sc::kEquals, 144},        {kit_sc::kLeftBracket, 145}, {kit_sc::kRightBracket, 26},
      {kit_sc::kBackslash, 27},      {kit_sc::kApostrophe, 146},  {kit_sc::kGrave, 148},
      {kit_sc::kInternational1, 43}, {kit_sc::kInternational3, 125}, {kit_sc::kZ, 44},
      {kit_sc::kReturn, 28},         {kit_sc::kKpEnter, 156},     {kit_sc::kPrintScreen, 183},
      {kit_sc::kLGui, 219},
  };
  for (const Case& c : cases) EXPECT_EQ(CodeOf(c.scancode), c.code) << KitScancodeName(c.scancode);
  // Switching the layout off directly restores code 13 for Equals.
  KitHeadlessLayout(false);
  EXPECT_EQ(CodeOf(kit_sc::kEquals), 13);
}

TEST_F(kit_input, KeyNamesAndNumbersAreScancodes) {
  EXPECT_EQ(KitScancodeFromName("z"), kit_sc::kZ);
  EXPECT_EQ(KitScancodeFromName("Return"), kit_sc::kReturn);
  EXPECT_EQ(KitScancodeFromName("KP_ENTER"), kit_sc::kKpEnter);
  // A lone digit is looked up as that digit key. "29" is read as a raw scancode and lands on Z.
  // 512 is out of range, and unknown names and the empty string give -1.
  EXPECT_EQ(KitScancodeFromName("1"), kit_sc::k1) << "a single digit is the key";
  EXPECT_EQ(KitScancodeFromName("29"), kit_sc::kZ) << "two digits or more are a scancode";
  EXPECT_EQ(KitScancodeFromName("512"), -1);
  EXPECT_EQ(KitScancodeFromName("NOKEY"), -1);
  EXPECT_EQ(KitScancodeFromName(""), -1);
}

TEST_F(kit_input, PrintScreenIsReadLikeGetAsyncKeyState) {
  Open();
  // Print Screen follows the held state directly: 1 while down and 0 as soon as it is released.
  EXPECT_EQ(KitIsPrintScreenDown(), 0);
  KitHeadlessKeyDown(kit_sc::kPrintScreen);
  EXPECT_EQ(KitIsPrintScreenDown(), 1);
  KitHeadlessKeyUp(kit_sc::kPrintScreen);
  EXPECT_EQ(KitIsPrintScreenDown(), 0);
}

TEST_F(kit_input, EveryPressOfAKeyReadsOnceAsANewPressHoweverTheReadsFall) {
  Open();
  // Steps: d key down, u key up, r a read (its Z written down), f focus
  // lost and regained, k the presses not read forgotten.
  struct Case {
    const char* name;
    const char* steps;
    const char* reads;
  } cases[] = {
      {"held over several reads", "drrrurr", "11100"},
      {"pressed and released between two reads", "rdurr", "010"},
      {"two presses between two reads", "ddudurrrrr", "10100"},
      {"released and pressed again while read down", "drudrrurr", "10100"},
      {"the system's repeat is no press", "dddrrurr", "1100"},
      {"focus lost drops the presses", "dudfrr", "00"},
      {"forgotten presses", "dudukrr", "00"},
      {"at most eight presses wait", "dududududududududududurrrrrrrrrrrrrrrrrrr", "1010101010101010000"},
  };
  // Worked cases: in "rdurr" a press and release between two reads still shows as one down read,
  // giving "010". In "dddrrurr" the repeated downs count as one press, so only the two reads while
  // held are 1. The last case queues eleven taps, and reads alternate 1 and 0 for eight of them
  // before staying 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reads;
    for (const char* step = c.steps; *step != '\0'; ++step) {
      switch (*step) {
        case 'd': KitHeadlessKeyDown(kit_sc::kZ); break;
        case 'u': KitHeadlessKeyUp(kit_sc::kZ); break;
        case 'f':
          KitHeadlessFocus(false);
          KitHeadlessFocus(true);
          break;
        case 'k': KitForgetKeyTaps(); break;
        case 'r': {
          uint8_t keys[256];
          KitGetKeyboardState(keys);
          // 44 is the code the US table gives Z.
          reads += keys[44] ? "1" : "0";
          break;
        }
      }
    }
    EXPECT_EQ(reads, c.reads);
  }
}

TEST_F(kit_input, TheMouseIsMappedBackThroughTheScale) {
  Open();
  KitSetWindowScale(2.0, -1.0);
  // At scale 2 window pixels are halved with floor division: 1279 gives 639 (from 639.5), -10
  // gives -5, and -1 gives -1 where truncation would give 0.
  KitHeadlessMouseMove(1279, 959);
  int x = 0, y = 0;
  KitGetMousePosition(&x, &y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 479);
  KitHeadlessMouseMove(0, 0);
  KitGetMousePosition(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Above the client area: negative, floor division (the game needs y < -1
  // there).
  KitHeadlessMouseMove(100, -10);
  KitGetMousePosition(&x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, -5);
  KitHeadlessMouseMove(-1, -1);
  KitGetMousePosition(&x, &y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
}

TEST_F(kit_input, APointInALetterboxBarReadsNegative) {
  Open();
  KitHeadlessUserResize(800, 480);  // bars of 80 pixels left and right
  int x = 0, y = 0;
  // At 800 x 480 the screen stays 640 wide with 80-pixel bars, so x 40 gives 40 - 80 = -40, 80
  // gives 0 and 719 gives 639.
  KitHeadlessMouseMove(40, 100);
  KitGetMousePosition(&x, &y);
  EXPECT_LT(x, 0);
  EXPECT_EQ(x, -40);
  EXPECT_EQ(y, 100);
  KitHeadlessMouseMove(80, 0);
  KitGetMousePosition(&x, &y);
  EXPECT_EQ(x, 0);
  KitHeadlessMouseMove(719, 479);
  KitGetMousePosition(&x, &y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 479);
  // Bars above and below, at 1.5 scale.
  KitHeadlessUserResize(960, 1000);  // game screen 960 x 720 at y 140
  // Worked: 1000 - 720 leaves 140 pixels, split as 140 above and below the screen. y 139 gives
  // (139 - 140) / 1.5 = -0.67, which floors to -1, and x 480 / 1.5 gives 320.
  KitHeadlessMouseMove(480, 139);
  KitGetMousePosition(&x, &y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, -1);
}

TEST_F(kit_input, SetMousePositionTakesBackBufferPixels) {
  Open();
  KitSetWindowScale(2.0, -1.0);
  // The position is given in screen pixels, not window pixels, so at scale 2 it reads back
  // unchanged.
  KitSetMousePosition(100, 50);
  int x = 0, y = 0;
  KitGetMousePosition(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
}

TEST_F(kit_input, MouseButtonBitsAreLeftRightMiddle) {
  Open();
  EXPECT_EQ(KitGetMouseButtons(), 0);
  std::string error;
  ASSERT_TRUE(KitHeadlessLoadScript("0 mouse-down right\n", "test", &error)) << error;
  KitPumpMessages();
  // The bits are left 1, right 2 and middle 4, whether a press comes from a script or from a
  // direct call.
  EXPECT_EQ(KitGetMouseButtons(), 2) << "right is bit 1";
  KitHeadlessMouseButton(kKitMouseMiddle, true);
  EXPECT_EQ(KitGetMouseButtons(), 2 | 4) << "middle is bit 2";
  KitHeadlessMouseButton(kKitMouseLeft, true);
  EXPECT_EQ(KitGetMouseButtons(), 7);
  KitHeadlessMouseButton(kKitMouseRight, false);
  EXPECT_EQ(KitGetMouseButtons(), 5);
}

TEST_F(kit_input, WheelNotchesAccumulateUntilReset) {
  Open();
  KitHeadlessWheel(1);
  KitHeadlessWheel(2);
  // Argument 0 reads the sum and leaves it pending. Argument 1 reads the sum and clears it.
  EXPECT_EQ(KitGetMouseWheel(0), 3);
  EXPECT_EQ(KitGetMouseWheel(0), 3) << "no reset: still there";
  EXPECT_EQ(KitGetMouseWheel(1), 3);
  EXPECT_EQ(KitGetMouseWheel(1), 0);
  // Precise wheels: fractions add up to whole notches.
  KitHeadlessWheel(0.5);
  EXPECT_EQ(KitGetMouseWheel(1), 0);
  KitHeadlessWheel(0.75);
  EXPECT_EQ(KitGetMouseWheel(1), 1);
  EXPECT_EQ(KitGetMouseWheel(1), 0);
  KitHeadlessWheel(0.75);
  EXPECT_EQ(KitGetMouseWheel(1), 1) << "0.25 + 0.75 left from before";
  // Flipped-direction events are negated.
  KitHeadlessWheel(2, true);
  EXPECT_EQ(KitGetMouseWheel(1), -2);
  std::string error;
  // The script sums to -1.5 + 0.5 - 3 = -4, since the flipped 3 counts as -3.
  ASSERT_TRUE(KitHeadlessLoadScript("0 wheel -1.5\n0 wheel 0.5\n0 wheel 3 flipped\n", "test", &error)) << error;
  KitPumpMessages();
  EXPECT_EQ(KitGetMouseWheel(1), -4);
}

// --- Pads ----------------------------------------------------------------

using kit_pad::kAxisLeftTrigger;
using kit_pad::kAxisLeftX;
using kit_pad::kAxisLeftY;
using kit_pad::kAxisRightTrigger;
using kit_pad::kAxisRightX;
using kit_pad::kAxisRightY;

KitPadStateDirectInput DirectInput(int pad = kKitFirstPad) {
  KitPadStateDirectInput s;
  // Filling the record with 0x55 bytes first shows whether the call writes each field. A field it
  // skipped would read as neither 0 nor -1.
  std::memset(&s, 0x55, sizeof s);
  KitGetPadStateDirectInput(pad, &s);
  return s;
}

TEST_F(kit_input, NoPadReadsZerosWithCentredHats) {
  Open();
  EXPECT_EQ(KitGetPadCount(), 0);
  KitPadStateDirectInput s = DirectInput();
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.rz, 0);
  for (int pov : s.pov) EXPECT_EQ(pov, -1);
  for (uint8_t b : s.buttons) EXPECT_EQ(b, 0);
  KitPadStateXInput x;
  // Without a pad the XInput query fails with -1, and the name, type, buttons and XInput flag all
  // read empty or 0.
  EXPECT_EQ(KitGetPadStateXInput(kKitFirstPad, &x), -1);
  EXPECT_EQ(KitGetPadButtons(kKitFirstPad), 0u);
  EXPECT_STREQ(KitGetPadName(kKitFirstPad), "");
  EXPECT_EQ(KitGetPadType(kKitFirstPad), 0);
  EXPECT_EQ(KitIsXInputPad(kKitFirstPad), 0);
}

TEST_F(kit_input, PadsAreNumberedInConnectionOrder) {
  Open();
  std::string error;
  // Pads take numbers from the first pad number onward in connection order. Removing slot 0 moves
  // the second pad up to the first number, so a number belongs to a slot, not to a device.
  ASSERT_TRUE(KitHeadlessLoadScript("0 pad-add 4 \"Wireless Controller\"\n0 pad-add 8 \"HORI Pad\"\n", "test",
                                    &error))
      << error;
  KitPumpMessages();
  EXPECT_EQ(KitGetPadCount(), 2);
  EXPECT_STREQ(KitGetPadName(4097), "Wireless Controller");
  EXPECT_EQ(KitGetPadType(4097), kKitPadDualShock4);
  EXPECT_STREQ(KitGetPadName(4098), "HORI Pad");
  EXPECT_EQ(KitGetPadType(4098), kKitPadSwitchPro);
  KitHeadlessRemovePad(0);
  EXPECT_EQ(KitGetPadCount(), 1);
  EXPECT_STREQ(KitGetPadName(4097), "HORI Pad") << "the second pad moves up";
}

TEST_F(kit_input, ControllerTypesFollowSdl) {
  // Each controller type number gives its own pad type, except 5, which is split by name into
  // Switch Pro and Hori. 0 and 9 give unknown.
  EXPECT_EQ(KitPadTypeFromController(1, "x"), kKitPadXbox360);
  EXPECT_EQ(KitPadTypeFromController(2, "x"), kKitPadXboxOne);
  EXPECT_EQ(KitPadTypeFromController(3, "x"), kKitPadDualShock3);
  EXPECT_EQ(KitPadTypeFromController(4, "x"), kKitPadDualShock4);
  EXPECT_EQ(KitPadTypeFromController(7, "x"), kKitPadDualSense);
  EXPECT_EQ(KitPadTypeFromController(11, "x"), kKitPadJoyConLeft);
  EXPECT_EQ(KitPadTypeFromController(12, "x"), kKitPadJoyConRight);
  EXPECT_EQ(KitPadTypeFromController(5, "Pro Controller"), kKitPadSwitchPro);
  EXPECT_EQ(KitPadTypeFromController(5, "HORI Fighting Commander"), kKitPadHori);
  EXPECT_EQ(KitPadTypeFromController(0, "x"), kKitPadUnknown);
  EXPECT_EQ(KitPadTypeFromController(9, "x"), kKitPadUnknown);
}

TEST_F(kit_input, PlayStationPadsPutTheTriggersOnRxRy) {
  Open();
  int slot = KitHeadlessAddPad(kKitPadDualShock4, "DS4");
  ASSERT_EQ(slot, 0);
  KitPadStateDirectInput s = DirectInput();
  // Triggers span -1000 when released to 1000 when fully pressed, so 16384 lands at 0. Left x
  // -20000 scales to about -610.4 and reads -610.
  EXPECT_EQ(s.rx, -1000) << "a released trigger";
  EXPECT_EQ(s.ry, -1000);
  KitHeadlessPadAxis(slot, kAxisLeftTrigger, 16384);  // L2 half pressed
  KitHeadlessPadAxis(slot, kAxisRightTrigger, 32767);
  KitHeadlessPadAxis(slot, kAxisRightX, 32767);
  KitHeadlessPadAxis(slot, kAxisRightY, -32768);
  KitHeadlessPadAxis(slot, kAxisLeftX, -20000);
  KitHeadlessPadButton(slot, kit_pad::kButtonA, true);  // cross
  KitHeadlessPadButton(slot, kit_pad::kButtonX, true);  // square
  KitHeadlessPadButton(slot, kit_pad::kButtonTouchpad, true);
  s = DirectInput();
  EXPECT_EQ(s.rx, 0) << "L2 half pressed";
  EXPECT_EQ(s.ry, 1000);
  EXPECT_EQ(s.z, 1000) << "the right stick on Z, Rz";
  EXPECT_EQ(s.rz, -1000);
  EXPECT_EQ(s.x, -610);
  // Pressed buttons read 128. Square comes first and cross second, and a pressed trigger also sets
  // button 7 or 8.
  EXPECT_EQ(s.buttons[0], 128) << "square is button 1";
  EXPECT_EQ(s.buttons[1], 128) << "cross is button 2";
  EXPECT_EQ(s.buttons[2], 0);
  EXPECT_EQ(s.buttons[6], 128) << "L2 pressed is button 7";
  EXPECT_EQ(s.buttons[7], 128) << "R2 is button 8";
  EXPECT_EQ(s.buttons[13], 128) << "the touchpad is button 14";
  // In the mask, button i sits at 16 << i, while the low bits carry directions: 2 for the stick
  // pushed left and 8 for up.
  uint32_t mask = KitGetPadButtons(kKitFirstPad);
  EXPECT_EQ(mask & (16u << 0), 16u << 0);
  EXPECT_EQ(mask & (16u << 1), 16u << 1);
  EXPECT_EQ(mask & (16u << 2), 0u);
  EXPECT_EQ(mask & 2u, 2u) << "stick left is the left direction bit";
  KitPadStateXInput x;
  EXPECT_EQ(KitGetPadStateXInput(kKitFirstPad, &x), -1) << "only Xbox pads are XInput pads";
  EXPECT_EQ(KitIsXInputPad(kKitFirstPad), 0);
}

TEST_F(kit_input, XboxPadsGiveTheXInputRecord) {
  Open();
  int slot = KitHeadlessAddPad(kKitPadXboxOne, "Xbox One");
  KitHeadlessPadAxis(slot, kAxisLeftTrigger, 32767);
  KitHeadlessPadAxis(slot, kAxisRightTrigger, 16384);
  KitHeadlessPadAxis(slot, kAxisLeftY, -32768);  // pushed up
  KitHeadlessPadAxis(slot, kAxisRightX, 1000);
  KitHeadlessPadButton(slot, kit_pad::kButtonA, true);
  KitHeadlessPadButton(slot, kit_pad::kButtonStart, true);
  KitHeadlessPadButton(slot, kit_pad::kButtonRightShoulder, true);
  KitPadStateXInput x;
  ASSERT_EQ(KitGetPadStateXInput(kKitFirstPad, &x), 0);
  EXPECT_EQ(KitIsXInputPad(kKitFirstPad), 1);
  // Triggers scale to 0..255, so 32767 reads 255 and 16384 reads 127. The stick's y is negated, so
  // -32768 reads 32767.
  EXPECT_EQ(x.leftTrigger, 255);
  EXPECT_EQ(x.rightTrigger, 127);
  EXPECT_EQ(x.thumbLY, 32767) << "XInput's y is positive up";
  EXPECT_EQ(x.thumbRX, 1000);
  EXPECT_EQ(x.buttons[kKitXButtonA], 1);
  EXPECT_EQ(x.buttons[kKitXButtonStart], 1);
  EXPECT_EQ(x.buttons[kKitXButtonRightShoulder], 1);
  EXPECT_EQ(x.buttons[kKitXButtonB], 0);
  KitPadStateDirectInput s = DirectInput();
  // The DirectInput view keeps y positive downward, so pushed up reads -1000. Z is 500 - 1000 =
  // -500, and right x 1000 of 32767 reads 30.
  EXPECT_EQ(s.y, -1000);
  EXPECT_EQ(s.z, 500 - 1000) << "Z = right trigger - left trigger";
  EXPECT_EQ(s.rx, 30) << "the right stick on Rx, Ry";
  EXPECT_EQ(s.buttons[0], 128) << "A is button 1";
  EXPECT_EQ(s.buttons[5], 128) << "RB is button 6";
  EXPECT_EQ(s.buttons[7], 128) << "Start is button 8";
  EXPECT_EQ(s.buttons[10], 0) << "no button 11: the poll puts the triggers there";
  EXPECT_EQ(KitGetPadButtons(kKitFirstPad) & 8u, 8u) << "stick up is the up direction bit";
}

TEST_F(kit_input, SwitchPadsPutZlOnButtonSeven) {
  Open();
  int slot = KitHeadlessAddPad(kKitPadSwitchPro, "Pro Controller");
  KitHeadlessPadAxis(slot, kAxisLeftTrigger, 32767);  // ZL
  KitHeadlessPadButton(slot, kit_pad::kButtonB, true);
  KitHeadlessPadButton(slot, kit_pad::kButtonMisc1, true);  // capture
  KitHeadlessPadAxis(slot, kAxisRightX, -32768);
  KitPadStateDirectInput s = DirectInput();
  // On a Switch pad the ZL trigger alone sets button 7, B comes first, capture is button 14, and
  // the right stick goes to Rx while Z stays 0.
  EXPECT_EQ(s.buttons[6], 128) << "ZL is button 7";
  EXPECT_EQ(s.buttons[7], 0) << "ZR is up";
  EXPECT_EQ(s.buttons[0], 128) << "B is button 1";
  EXPECT_EQ(s.buttons[1], 0) << "A is button 2";
  EXPECT_EQ(s.buttons[13], 128) << "capture is button 14";
  EXPECT_EQ(s.rx, -1000) << "the right stick on Rx, Ry";
  EXPECT_EQ(s.z, 0);
  KitPadStateXInput x;
  EXPECT_EQ(KitGetPadStateXInput(kKitFirstPad, &x), -1);
}

TEST_F(kit_input, HatsAreHundredthsOfADegreeClockwiseFromUp) {
  Open();
  int slot = KitHeadlessAddPad(kKitPadXbox360, "Xbox 360");
  EXPECT_EQ(DirectInput().pov[0], -1) << "centred";
  KitHeadlessPadButton(slot, kit_pad::kButtonDpadUp, true);
  KitHeadlessPadButton(slot, kit_pad::kButtonDpadRight, true);
  // Hats count hundredths of a degree clockwise from up: up plus right reads 4500 and right alone
  // 9000. A hat set directly reads back its own value, -1 means centred, and the second hat stays
  // -1.
  EXPECT_EQ(DirectInput().pov[0], 4500) << "up-right";
  KitHeadlessPadButton(slot, kit_pad::kButtonDpadUp, false);
  EXPECT_EQ(DirectInput().pov[0], 9000);
  KitHeadlessPadHat(slot, 22500);
  EXPECT_EQ(DirectInput().pov[0], 22500) << "down-left through the D-pad";
  KitHeadlessPadHat(slot, -1);
  EXPECT_EQ(DirectInput().pov[0], -1);
  EXPECT_EQ(DirectInput().pov[1], -1);
}

TEST_F(kit_input, PlainJoysticksMapAxesHatsAndButtonsInDeviceOrder) {
  Open();
  std::string error;
  // A plain joystick keeps device order. Axis 0 maps to X, axis 5 to Rz and axis 6 to the first
  // slider, where 16384 reads 500. Hat 0 maps to pov[0], and button 20 maps to buttons[20] and
  // mask bit 16 << 20.
  ASSERT_TRUE(KitHeadlessLoadScript("0 pad-add joystick \"Stick\"\n"
                                    "0 pad-axis 0 0 32767\n0 pad-axis 0 5 -32767\n0 pad-axis 0 6 16384\n"
                                    "0 pad-hat 0 31500\n0 pad-button 0 20 1\n",
                                    "test", &error))
      << error;
  KitPumpMessages();
  EXPECT_EQ(KitGetPadType(kKitFirstPad), kKitPadUnknown);
  KitPadStateDirectInput s = DirectInput();
  EXPECT_EQ(s.x, 1000);
  EXPECT_EQ(s.rz, -1000);
  EXPECT_EQ(s.slider[0], 500);
  EXPECT_EQ(s.pov[0], 31500);
  EXPECT_EQ(s.buttons[20], 128);
  EXPECT_EQ(KitGetPadButtons(kKitFirstPad) & (16u << 20), 16u << 20);
}

TEST_F(kit_input, TheDeadZoneZeroesSmallDeflectionsAndKeepsFullOnes) {
  Open();
  int slot = KitHeadlessAddPad(kKitPadXboxOne, "Xbox");
  // A zone of 0.15 is 150 of 1000, so 100 reads 0 and full deflection stays 1000. Values in
  // between are stretched from the zone's edge, and 411.8 rounds to 412.
  KitSetPadDeadZone(kKitFirstPad, 0.15);
  KitHeadlessPadAxis(slot, kAxisLeftX, 3277);  // 100 of 1000
  KitHeadlessPadAxis(slot, kAxisLeftY, -32768);
  KitHeadlessPadAxis(slot, kAxisRightX, 16384);  // 500 of 1000
  KitPadStateDirectInput s = DirectInput();
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, -1000) << "full deflection stays 1000";
  EXPECT_EQ(s.rx, 412) << "(500 - 150) * 1000 / 850";
  KitSetPadDeadZone(kKitFirstPad, 0.0);
  // With the zone at 0 the raw 100 comes back.
  EXPECT_EQ(DirectInput().x, 100);
  // A zone set before the pad connects holds for it.
  KitSetPadDeadZone(kKitFirstPad + 1, 0.5);
  int second = KitHeadlessAddPad(kKitPadXboxOne, "Second");
  KitHeadlessPadAxis(second, kAxisLeftX, 16384);
  EXPECT_EQ(DirectInput(kKitFirstPad + 1).x, 0);
}

TEST_F(kit_input, TouchPointsAreInBackBufferPixels) {
  Open();
  KitSetWindowScale(2.0, -1.0);
  EXPECT_EQ(KitGetTouchCount(), 0);
  std::string error;
  // At scale 2 the touch at 200, 100 reads 100, 50. Ids are kept exactly as given, including
  // 2147483647.
  ASSERT_TRUE(KitHeadlessLoadScript("0 touch-down 7 200 100\n0 touch-down 2147483647 10 10\n", "test", &error))
      << error;
  KitPumpMessages();
  ASSERT_EQ(KitGetTouchCount(), 2);
  int x = -1, y = -1, id = -1;
  ASSERT_EQ(KitGetTouchPoint(0, &x, &y, &id), 0);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(id, 7);
  ASSERT_EQ(KitGetTouchPoint(1, &x, &y, &id), 0);
  EXPECT_EQ(id, 2147483647);
  // Indexes outside 0..count-1 fail with -1.
  EXPECT_EQ(KitGetTouchPoint(2, &x, &y, &id), -1) << "out of range";
  EXPECT_EQ(KitGetTouchPoint(-1, &x, &y, &id), -1);
  // Moving id 7 to 400, 300 updates its point to 200, 150. Lifting it leaves only the other touch.
  KitHeadlessTouchMove(7, 400, 300);
  KitGetTouchPoint(0, &x, &y, &id);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 150);
  KitHeadlessTouchUp(7);
  EXPECT_EQ(KitGetTouchCount(), 1);
}

std::vector<std::pair<int, std::string>>& TextEvents() {
  // The hook lambda captures nothing, so it records into this function-local static.
  static std::vector<std::pair<int, std::string>> events;
  return events;
}

TEST_F(kit_input, TextAndCompositionGoToTheTextHook) {
  Open();
  TextEvents().clear();
  // Text sent before any hook is set is dropped, which keeps the list empty until the script runs.
  KitHeadlessText("dropped");  // no hook yet
  KitSetTextEventHook([](const KitTextEvent& e) {
    // Plain text is recorded with -1 in the cursor slot, and composition with its cursor.
    TextEvents().emplace_back(e.kind == KitTextEvent::kText ? -1 : e.cursor, e.utf8);
  });
  std::string error;
  ASSERT_TRUE(KitHeadlessLoadScript("0 text \"あい\"\n0 compose \"かな\" 1\n", "test", &error)) << error;
  KitPumpMessages();
  ASSERT_EQ(TextEvents().size(), 2u);
  EXPECT_EQ(TextEvents()[0], (std::pair<int, std::string>{-1, "あい"}));
  EXPECT_EQ(TextEvents()[1], (std::pair<int, std::string>{1, "かな"}));
  // The hook is cleared because the kit state outlives this test.
  KitSetTextEventHook(nullptr);
}

// --- Scripts -----------------------------------------------------------------

std::string ParseError(std::string_view text) {
  std::vector<KitScriptEvent> events;
  std::string error;
  // Expects the parse to fail and returns the message it produced.
  EXPECT_FALSE(KitParseInputScript(text, "bad.txt", &events, &error)) << text;
  return error;
}

TEST_F(kit_input, ScriptErrorsNameTheFileAndLine) {
  // Messages read "file:line: text", with lines counted from 1, comment lines included.
  // Out-of-range numbers, lines over 4096 bytes, bad UTF-8 inside strings and a wheel value like
  // "1e9" each get their own message.
  EXPECT_EQ(ParseError("# ok\n0 key-down Z\n0 jump\n"), "bad.txt:3: unknown event 'jump'");
  EXPECT_EQ(ParseError("x key-down Z\n"), "bad.txt:1: bad present number 'x'");
  EXPECT_EQ(ParseError("99999999999 key-down Z\n"), "bad.txt:1: bad present number '99999999999'");
  EXPECT_EQ(ParseError("0 key-down NOKEY\n"), "bad.txt:1: unknown key 'NOKEY'");
  EXPECT_EQ(ParseError("0 mouse-move 1\n"), "bad.txt:1: missing arguments for mouse-move");
  EXPECT_EQ(ParseError("0 close now\n"), "bad.txt:1: too many arguments for close");
  EXPECT_EQ(ParseError("0 text \"open\n"), "bad.txt:1: unterminated string");
  EXPECT_EQ(ParseError("0 text \"\xff\"\n"), "bad.txt:1: bad UTF-8");
  EXPECT_EQ(ParseError("0 pad-axis 0 9 0\n"), "bad.txt:1: bad axis '9' (0..7)");
  EXPECT_EQ(ParseError("0 mouse-move 1 99999999999\n"), "bad.txt:1: bad y '99999999999' (-100000..100000)");
  EXPECT_EQ(ParseError("0 " + std::string(5000, 'a') + "\n"), "bad.txt:1: line longer than 4096 bytes");
  EXPECT_EQ(ParseError("0 wheel 1e9\n"), "bad.txt:1: bad wheel notches '1e9'");
}

TEST_F(kit_input, ScriptsParseEveryEventKind) {
  // The 25 lines, less the comment line, give 24 events. The CRLF ending, the trailing # comment,
  // the escaped quotes and the # inside a string are all accepted.
  const char* script =
      "# every kind\n"
      "0 key-down Z\r\n"
      "0 key-up 29\n"
      "1 layout jis  # trailing comment\n"
      "1 mouse-move -5 7\n"
      "1 mouse-down left\n"
      "1 mouse-up middle\n"
      "2 wheel -0.5 flipped\n"
      "2 text \"a \\\"quoted\\\" #text\"\n"
      "2 compose \"\" 0\n"
      "3 pad-add 9 \"HORI\"\n"
      "3 pad-remove 0\n"
      "3 pad-axis 0 5 -32768\n"
      "3 pad-button 0 31 1\n"
      "3 pad-hat 0 -1\n"
      "4 touch-down 1 2 3\n"
      "4 touch-move 1 4 5\n"
      "4 touch-up 1\n"
      "5 focus 0\n"
      "5 maximise\n"
      "5 restore\n"
      "5 resize 320 240\n"
      "5 tool-click 1 2\n"
      "5 tool-close\n"
      "6 close\n";
  std::vector<KitScriptEvent> events;
  std::string error;
  ASSERT_TRUE(KitParseInputScript(script, "all.txt", &events, &error)) << error;
  ASSERT_EQ(events.size(), 24u);
  EXPECT_EQ(events[0].a, kit_sc::kZ);
  EXPECT_EQ(events[0].line, 2);
  EXPECT_EQ(events[2].atPresent, 1);
  EXPECT_EQ(events[3].a, -5);
  EXPECT_DOUBLE_EQ(events[6].value, -0.5);
  EXPECT_TRUE(events[6].flag);
  EXPECT_EQ(events[7].text, "a \"quoted\" #text");
  EXPECT_EQ(events[9].text, "HORI");
  EXPECT_EQ(events.back().kind, KitScriptEventKind::kClose);
}

TEST_F(kit_input, TheSeedCorpusScriptsParseExceptTheBrokenOnes) {
  for (const auto& [name, text] : InputScriptSeedCorpus()) {
    std::vector<KitScriptEvent> events;
    std::string error;
    bool ok = KitParseInputScript(text, name, &events, &error);
    // Names starting "bad-", and "long-line.txt", must fail with an error that begins with the
    // name and a colon. Every other script must parse to at least one event.
    if (name.rfind("bad-", 0) == 0 || name == "long-line.txt") {
      EXPECT_FALSE(ok) << name;
      EXPECT_EQ(error.rfind(name + ":", 0), 0u) << error;
    } else {
      EXPECT_TRUE(ok) << error;
      EXPECT_FALSE(events.empty()) << name;
    }
  }
}

TEST_F(kit_input, AnUnreadableScriptFileIsAnError) {
  std::string error;
  EXPECT_FALSE(KitHeadlessLoadScriptFile("/nonexistent/script.txt", &error));
  EXPECT_EQ(error, "/nonexistent/script.txt: cannot be read");
}

TEST_F(kit_input, ScriptedEventsWaitForTheirPresent) {
  Open();
  std::string error;
  // An event due at present 2 stays hidden through the pumps at presents 0 and 1, and appears
  // after the second KitPresent. 205 is Right's code.
  ASSERT_TRUE(KitHeadlessLoadScript("2 key-down RIGHT\n", "test", &error)) << error;
  uint8_t keys[256];
  for (int frame = 0; frame < 2; ++frame) {
    KitPumpMessages();
    KitGetKeyboardState(keys);
    EXPECT_EQ(keys[205], 0) << frame;
    KitPresent();
  }
  KitPumpMessages();
  KitGetKeyboardState(keys);
  EXPECT_EQ(keys[205], 1);
  EXPECT_EQ(KitHeadlessPendingEvents(), 0u);
}

TEST_F(kit_input, ScriptLinesInAnyOrderArriveByPresentAndKeepTheirOrderWithin) {
  Open();
  std::string error;
  // Already scheduled events due at present 1 come before a later file's.
  ASSERT_TRUE(KitHeadlessLoadScript("1 key-down A\n", "first", &error)) << error;
  // Worked: at present 0 only Z is down. At present 1 the first file's A press runs before the
  // second file's A release and then B, so A reads once as a tap. At present 2 A reads 0 and C
  // joins.
  ASSERT_TRUE(KitHeadlessLoadScript("2 key-down C\n1 key-up A\n1 key-down B\n0 key-down Z\n", "second", &error))
      << error;
  auto down = [] {
    uint8_t keys[256];
    KitGetKeyboardState(keys);
    std::string held;
    // These are the US codes of A, B, C and Z.
    for (int code : {30, 48, 46, 44}) held += keys[code] ? "1" : "0";  // A B C Z
    return held;
  };
  KitPumpMessages();
  EXPECT_EQ(down(), "0001");
  KitPresent();
  KitPumpMessages();
  EXPECT_EQ(down(), "1101") << "A went down and up again in the file's order (a tap, read once), then B";
  KitPresent();
  KitPumpMessages();
  EXPECT_EQ(down(), "0111");
  // Nothing is left queued once present 2 has passed.
  EXPECT_EQ(KitHeadlessPendingEvents(), 0u);
}

}  // namespace
