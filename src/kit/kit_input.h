// Keyboard, mouse, wheel, pads and touch, mapped to the values the game
// reads.
#pragma once

#include <cstdint>

// --- Keyboard -------------------------------------------------------------
// Indexed by DirectInput key codes; non-zero = down. The frame's read:
// every press of a key reads as a new press once, however the reads fall:
// a key pressed and released since the last read reads as down once;
// several presses since the last read read as down, up, down ... at the
// reads that follow; a key released and pressed again since a read that
// saw it down reads as up, then down.
void KitGetKeyboardState(uint8_t table[256]);
// Forgets the presses not read yet, for a frame that reads no keys and for
// a fresh start, so that no old press acts later.
void KitForgetKeyTaps();
// GetAsyncKeyState(VK_SNAPSHOT).
int KitIsPrintScreenDown();

// --- Mouse ----------------------------------------------------------------
// Back-buffer pixels: window pixels mapped back through the letterbox and
// scale (floor division), so positions left of or above the game area are
// negative.
void KitGetMousePosition(int* x, int* y);
// Back-buffer pixels mapped to the window, then the pointer is warped there.
void KitSetMousePosition(int x, int y);
inline constexpr int kKitMouseLeft = 1;
inline constexpr int kKitMouseRight = 2;
inline constexpr int kKitMouseMiddle = 4;
int KitGetMouseButtons();
// Whole notches since the last reset, positive away from the user; the
// fraction of precise wheels stays for later calls.
int KitGetMouseWheel(int reset);
int KitGetMouseVisible();
void KitSetMouseVisible(int visible);

// --- Pads -----------------------------------------------------------------
// Pads in connection order have the ids 4097 (first), 4098, ...
inline constexpr int kKitFirstPad = 4097;
inline constexpr int kKitMaxPads = 16;
enum KitPadType : int {
  kKitPadUnknown = 0,
  kKitPadXbox360 = 1,
  kKitPadXboxOne = 2,
  kKitPadDualShock3 = 3,
  kKitPadDualShock4 = 4,
  kKitPadDualSense = 5,
  kKitPadJoyConLeft = 6,
  kKitPadJoyConRight = 7,
  kKitPadSwitchPro = 8,
  kKitPadHori = 9,
};

// DirectInput's DIJOYSTATE as the game reads it: 80 bytes.
struct KitPadStateDirectInput {
  int32_t x, y, z;      // -1000..1000
  int32_t rx, ry, rz;   // -1000..1000
  int32_t slider[2];    // -1000..1000
  int32_t pov[4];       // hundredths of a degree clockwise from up, -1 centred
  uint8_t buttons[32];  // 128 down, 0 up
};
static_assert(sizeof(KitPadStateDirectInput) == 80);

// XInput's state as the game reads it: 26 bytes.
inline constexpr int kKitXButtonDpadUp = 0, kKitXButtonDpadDown = 1, kKitXButtonDpadLeft = 2,
                     kKitXButtonDpadRight = 3, kKitXButtonStart = 4, kKitXButtonBack = 5,
                     kKitXButtonLeftThumb = 6, kKitXButtonRightThumb = 7, kKitXButtonLeftShoulder = 8,
                     kKitXButtonRightShoulder = 9, kKitXButtonGuide = 10, kKitXButtonA = 12,
                     kKitXButtonB = 13, kKitXButtonX = 14, kKitXButtonY = 15;
struct KitPadStateXInput {
  uint8_t buttons[16];  // 1 down (indexes kKitXButton...)
  uint8_t leftTrigger;  // 0..255
  uint8_t rightTrigger;
  int16_t thumbLX, thumbLY, thumbRX, thumbRY;  // y positive up
};
static_assert(sizeof(KitPadStateXInput) == 26);

int KitGetPadCount();
// The device name; "" for no pad.
const char* KitGetPadName(int pad);
int KitGetPadType(int pad);  // KitPadType; 0 for no pad
// Bits 0-3 directions (down, left, right, up), bit 4 + n = button n + 1.
uint32_t KitGetPadButtons(int pad);
// Zeros with the hats -1 when there is no such pad.
void KitGetPadStateDirectInput(int pad, KitPadStateDirectInput* state);
// 0 only when the pad is an Xbox pad (types 1 and 2); else -1 and zeros.
int KitGetPadStateXInput(int pad, KitPadStateXInput* state);
int KitIsXInputPad(int pad);
// Per axis: values inside the zone read 0, outside are rescaled so full
// deflection stays +-1000. zone 0..1 (fraction of full deflection).
void KitSetPadDeadZone(int pad, double zone);

// --- Touch ----------------------------------------------------------------
int KitGetTouchCount();
// x, y in back-buffer pixels (as the mouse); id the finger id's low 31 bits.
// 0, or -1 for an index out of range.
int KitGetTouchPoint(int index, int* x, int* y, int* id);

// --- Text entry -----------------------------------------------------------
// Text and composition (IME) events go to this hook, which the kit text
// issue installs; without one they are dropped.
struct KitTextEvent {
  enum Kind { kText, kComposition } kind = kText;
  const char* utf8 = "";  // valid during the call only
  int cursor = 0;         // composition: cursor position in characters
};
using KitTextEventHook = void (*)(const KitTextEvent& event);
void KitSetTextEventHook(KitTextEventHook hook);
KitTextEventHook KitGetTextEventHook();
