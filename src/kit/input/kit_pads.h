// Internal: the connected pads and the mapping of their raw state to the
// records the game reads. Backends report raw state in SDL's terms (game
// controller axes and buttons, or plain joystick axes, hats and buttons);
// the mapping here is shared, so the headless tests check the code that
// ships.
#pragma once

#include <cstdint>
#include <string>

#include "kit/kit_input.h"

// Game controller axes and buttons, numbered as SDL_GameControllerAxis and
// SDL_GameControllerButton (the SDL backend checks that they agree).
namespace kit_pad {
inline constexpr int kAxisLeftX = 0, kAxisLeftY = 1, kAxisRightX = 2, kAxisRightY = 3,
                     kAxisLeftTrigger = 4, kAxisRightTrigger = 5, kControllerAxes = 6;
inline constexpr int kButtonA = 0, kButtonB = 1, kButtonX = 2, kButtonY = 3, kButtonBack = 4,
                     kButtonGuide = 5, kButtonStart = 6, kButtonLeftStick = 7, kButtonRightStick = 8,
                     kButtonLeftShoulder = 9, kButtonRightShoulder = 10, kButtonDpadUp = 11,
                     kButtonDpadDown = 12, kButtonDpadLeft = 13, kButtonDpadRight = 14,
                     kButtonMisc1 = 15, kButtonPaddle1 = 16, kButtonPaddle4 = 19, kButtonTouchpad = 20,
                     kControllerButtons = 21;
inline constexpr int kJoystickAxes = 8, kJoystickHats = 4, kJoystickButtons = 32;
// A trigger counts as a pressed button (L2, R2, ZL, ZR) from this value on
// (of 0..32767).
inline constexpr int kTriggerButtonThreshold = 8192;
}  // namespace kit_pad

struct KitPadDevice {
  int backendId = -1;
  bool controller = false;  // SDL game controller (else a plain joystick)
  int type = kKitPadUnknown;
  std::string name;
  int16_t axes[kit_pad::kJoystickAxes] = {};    // controller: kAxis...; joystick: axes 0-7
  uint8_t buttons[kit_pad::kJoystickButtons] = {};  // controller: kButton...; joystick: device order
  int hats[kit_pad::kJoystickHats] = {-1, -1, -1, -1};  // joystick: hundredths of a degree, -1 centred
  double deadZone = 0.0;
};

// The pad type of a game controller from SDL's controller type numbering
// (SDL_GameControllerType) and its name ("HORI" in a Switch pad's name).
int KitPadTypeFromController(int sdlControllerType, const std::string& name);

// Mapping (pure functions of a device).
void KitMapPadDirectInput(const KitPadDevice& pad, KitPadStateDirectInput* state);
bool KitMapPadXInput(const KitPadDevice& pad, KitPadStateXInput* state);
uint32_t KitMapPadButtons(const KitPadDevice& pad);
// Hundredths of a degree from the four D-pad buttons, -1 when none (or
// opposite ones) are down; and back.
int KitDpadToHat(bool up, bool down, bool left, bool right);
void KitHatToDpad(int hundredths, bool* up, bool* down, bool* left, bool* right);
// Scales a raw axis (-32768..32767) to -1000..1000.
int KitScalePadAxis(int raw);

// The connected pads in connection order.
// Returns the slot, or -1 when kKitMaxPads are connected.
int KitPadsAdd(int backendId, bool controller, int type, const std::string& name);
void KitPadsRemove(int backendId);
KitPadDevice* KitPadsFind(int backendId);
KitPadDevice* KitPadsAt(int slot);
int KitPadsCount();
void KitPadsClear();
