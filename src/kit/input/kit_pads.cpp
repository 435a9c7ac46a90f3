/*
 * Keeps the connected pads in connection order and turns each pad's raw state, reported by the
 * backends in SDL's terms, into the DirectInput-style record, the XInput-style record or the
 * button mask that the game reads. A pad's slot is its index in the list, and the game's pad
 * number is that slot plus kKitFirstPad. Backends call KitPadsAdd, KitPadsFind and KitPadsRemove
 * as devices come and go, and fill the device's axes, buttons and hats. The public calls look a
 * pad up through PadOf, which first copies in the dead zone kept for that pad number, and then run
 * the pure mapping functions. KitPadsClear empties the list and resets every dead zone.
 */
#include "kit/input/kit_pads.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace kit_pad;

namespace {

// Function-local static, so the list is built on first use. Adding or removing a pad may move the
// vector's elements, so any KitPadDevice pointer from KitPadsAt or KitPadsFind is only good until
// the next add or remove.
std::vector<KitPadDevice>& Pads() {
  static std::vector<KitPadDevice> pads;
  return pads;
}

// Dead zones belong to the pad ids, so a zone set before a pad connects
// (the game sets it at its first poll) holds for it.
double gDeadZones[kKitMaxPads] = {};

// The dead zone comes from gDeadZones by slot, not from the device, so a removal that moves a pad
// down a slot gives it that slot's zone. The index stays in range because KitPadsAdd keeps the
// list at or below kKitMaxPads, and KitPadsAt returns null for any slot outside the list.
KitPadDevice* PadOf(int pad) {
  int slot = pad - kKitFirstPad;
  KitPadDevice* p = KitPadsAt(slot);
  if (p) p->deadZone = gDeadZones[slot];
  return p;
}

int Clamp1000(int v) { return std::clamp(v, -1000, 1000); }

// Triggers are 0..32767 in SDL's terms.
int TriggerRaw(const KitPadDevice& pad, int axis) { return std::max<int>(0, pad.axes[axis]); }
// Raw values below zero count as 0 through TriggerRaw; with the threshold at 8192, a raw 8191
// reads up and 8192 reads down.
bool TriggerDown(const KitPadDevice& pad, int axis) {
  return TriggerRaw(pad, axis) >= kTriggerButtonThreshold;
}

// Dead zone per axis: inside the zone 0, outside rescaled so that full
// deflection stays +-1000.
int ApplyDeadZone(int v, double zone) {
  // Example with zone 0.2, so z = 200: v = 150 gives 0, v = 600 gives (600 - 200) * 1000 / 800 =
  // 500, and v = -1000 gives -1000. A zone of 1 or more returns 0 before the division by 1000 - z,
  // which would be zero there.
  if (zone <= 0.0) return v;
  if (zone >= 1.0) return 0;
  double z = zone * 1000.0;
  double a = std::fabs(static_cast<double>(v));
  if (a <= z) return 0;
  double scaled = (a - z) * 1000.0 / (1000.0 - z);
  int r = static_cast<int>(scaled + 0.5);
  return Clamp1000(v < 0 ? -r : r);
}

// Counts every type numbered from kKitPadJoyConLeft to kKitPadHori, so it depends on the Switch
// types staying contiguous in that enum.
bool IsSwitch(int type) { return type >= kKitPadJoyConLeft && type <= kKitPadHori; }
bool IsXbox(int type) { return type == kKitPadXbox360 || type == kKitPadXboxOne; }

// Only ever sets a button to 128 and never clears one, so the record must start zeroed, as
// KitMapPadDirectInput makes it. Numbers outside 1..32 are dropped.
void SetButton(KitPadStateDirectInput* s, int number, bool down) {
  if (number >= 1 && number <= 32 && down) s->buttons[number - 1] = 128;
}

// Where the game's button n + 1 comes from on each controller layout: a
// controller button, or a trigger read as a button.
struct ButtonSource {
  // When true, id is an axis index read through TriggerDown; otherwise it is a controller button
  // index.
  bool trigger;
  int id;
};
constexpr ButtonSource Button(int id) { return {false, id}; }
constexpr ButtonSource Trigger(int axis) { return {true, axis}; }

// Xbox: no button 11 or 12, the poll puts the triggers there.
constexpr ButtonSource kXboxButtons[] = {
    Button(kButtonA),         Button(kButtonB),     Button(kButtonX),         Button(kButtonY),
    Button(kButtonLeftShoulder), Button(kButtonRightShoulder), Button(kButtonBack), Button(kButtonStart),
    Button(kButtonLeftStick), Button(kButtonRightStick)};

// Nintendo pads by their labels (SDL reports them by label).
constexpr ButtonSource kSwitchButtons[] = {
    Button(kButtonB),           Button(kButtonA),           Button(kButtonY),
    Button(kButtonX),           Button(kButtonLeftShoulder), Button(kButtonRightShoulder),
    Trigger(kAxisLeftTrigger),  Trigger(kAxisRightTrigger), Button(kButtonBack),
    Button(kButtonStart),       Button(kButtonLeftStick),   Button(kButtonRightStick),
    Button(kButtonGuide),       Button(kButtonMisc1)};

// PlayStation and recognised controllers of unknown type: square, cross,
// circle, triangle first.
constexpr ButtonSource kPlayStationButtons[] = {
    Button(kButtonX),           Button(kButtonA),           Button(kButtonB),
    Button(kButtonY),           Button(kButtonLeftShoulder), Button(kButtonRightShoulder),
    Trigger(kAxisLeftTrigger),  Trigger(kAxisRightTrigger), Button(kButtonBack),
    Button(kButtonStart),       Button(kButtonLeftStick),   Button(kButtonRightStick),
    Button(kButtonGuide),       Button(kButtonTouchpad)};

// Entry i of the layout becomes game button i + 1. Buttons past the end of a layout are left as
// they are, which is up in a zeroed record.
template <size_t N>
void SetButtons(const KitPadDevice& pad, const ButtonSource (&layout)[N], KitPadStateDirectInput* s) {
  for (size_t i = 0; i < N; ++i) {
    const ButtonSource& source = layout[i];
    const bool down = source.trigger ? TriggerDown(pad, source.id) : pad.buttons[source.id] != 0;
    SetButton(s, static_cast<int>(i) + 1, down);
  }
}

// The left stick always goes to X and Y, and the D-pad always goes to the first hat. The type then
// chooses where the right stick, the triggers and the buttons go.
void MapController(const KitPadDevice& pad, KitPadStateDirectInput* s) {
  auto b = [&](int button) { return pad.buttons[button] != 0; };
  s->x = KitScalePadAxis(pad.axes[kAxisLeftX]);
  s->y = KitScalePadAxis(pad.axes[kAxisLeftY]);
  if (IsXbox(pad.type)) {
    int lt = KitScalePadAxis(TriggerRaw(pad, kAxisLeftTrigger));
    int rt = KitScalePadAxis(TriggerRaw(pad, kAxisRightTrigger));
    // Z = right trigger - left trigger; the right stick on Rx, Ry is what
    // the game reads for XInput pads.
    s->rx = KitScalePadAxis(pad.axes[kAxisRightX]);
    s->ry = KitScalePadAxis(pad.axes[kAxisRightY]);
    // Example: left trigger fully in (1000) and right released (0) gives Z = -1000; both fully in
    // gives 0.
    s->z = Clamp1000(rt - lt);
    SetButtons(pad, kXboxButtons, s);
  } else if (IsSwitch(pad.type)) {
    s->rx = KitScalePadAxis(pad.axes[kAxisRightX]);
    s->ry = KitScalePadAxis(pad.axes[kAxisRightY]);
    SetButtons(pad, kSwitchButtons, s);
  } else {
    // Right stick on Z, Rz; the L2, R2 triggers on Rx, Ry from -1000
    // (released) to 1000 (the game maps them as (Rx + 1000) / 2).
    s->z = KitScalePadAxis(pad.axes[kAxisRightX]);
    s->rz = KitScalePadAxis(pad.axes[kAxisRightY]);
    // Maps 0..32767 onto -1000..1000: raw 0 gives -1000, 16384 gives 1000 - 1000 = 0, and 32767
    // gives 1000.
    s->rx = Clamp1000(TriggerRaw(pad, kAxisLeftTrigger) * 2000 / 32767 - 1000);
    s->ry = Clamp1000(TriggerRaw(pad, kAxisRightTrigger) * 2000 / 32767 - 1000);
    SetButtons(pad, kPlayStationButtons, s);
  }
  s->pov[0] = KitDpadToHat(b(kButtonDpadUp), b(kButtonDpadDown), b(kButtonDpadLeft), b(kButtonDpadRight));
}

// The first six raw axes go to X, Y, Z, Rx, Ry, Rz in order, and axes 6 and 7 go to the two
// sliders. Hats are copied unchanged, since the device already keeps them in hundredths with -1
// for centred.
void MapJoystick(const KitPadDevice& pad, KitPadStateDirectInput* s) {
  int32_t* axes[6] = {&s->x, &s->y, &s->z, &s->rx, &s->ry, &s->rz};
  for (int i = 0; i < 6; ++i) *axes[i] = KitScalePadAxis(pad.axes[i]);
  s->slider[0] = KitScalePadAxis(pad.axes[6]);
  s->slider[1] = KitScalePadAxis(pad.axes[7]);
  for (int i = 0; i < kJoystickHats; ++i) s->pov[i] = pad.hats[i];
  for (int i = 0; i < kJoystickButtons; ++i) s->buttons[i] = pad.buttons[i] ? 128 : 0;
}

}  // namespace

// Integer division truncates toward zero: 32767 gives 1000, 16384 gives 500, and -32768 gives
// -1000 after the clamp.
int KitScalePadAxis(int raw) { return Clamp1000(raw * 1000 / 32767); }

// The "HORI" match is case-sensitive. It only matters for the Switch types, and any type not
// listed maps to kKitPadUnknown.
int KitPadTypeFromController(int sdlType, const std::string& name) {
  // SDL_GameControllerType: 1 XBOX360, 2 XBOXONE, 3 PS3, 4 PS4,
  // 5 NINTENDO_SWITCH_PRO, 6 VIRTUAL, 7 PS5, 8 AMAZON_LUNA, 9 GOOGLE_STADIA,
  // 10 NVIDIA_SHIELD, 11 JOYCON_LEFT, 12 JOYCON_RIGHT, 13 JOYCON_PAIR.
  bool hori = name.find("HORI") != std::string::npos;
  switch (sdlType) {
    case 1: return kKitPadXbox360;
    case 2: return kKitPadXboxOne;
    case 3: return kKitPadDualShock3;
    case 4: return kKitPadDualShock4;
    case 7: return kKitPadDualSense;
    case 5:
    case 13: return hori ? kKitPadHori : kKitPadSwitchPro;
    case 11: return hori ? kKitPadHori : kKitPadJoyConLeft;
    case 12: return hori ? kKitPadHori : kKitPadJoyConRight;
    default: return kKitPadUnknown;
  }
}

// Opposite directions cancel before the angle is chosen, so up + down + right gives 9000. Angles
// run clockwise from up in hundredths of a degree.
int KitDpadToHat(bool up, bool down, bool left, bool right) {
  if (up && down) up = down = false;
  if (left && right) left = right = false;
  if (up) return right ? 4500 : left ? 31500 : 0;
  if (down) return right ? 13500 : left ? 22500 : 18000;
  if (right) return 9000;
  if (left) return 27000;
  return -1;
}

// Each direction owns a 45-degree sector centred on it. For example, 4500 gives (4500 + 2250) /
// 4500 = 1, up-right; 33750 gives 36000 / 4500 = 8, and % 8 makes it 0, up. Values of 36000 or
// more wrap through the % 36000.
void KitHatToDpad(int hundredths, bool* up, bool* down, bool* left, bool* right) {
  *up = *down = *left = *right = false;
  if (hundredths < 0) return;
  int sector = ((hundredths % 36000) + 2250) / 4500 % 8;  // 0 up, 1 up-right, ... 7 up-left
  *up = sector == 7 || sector == 0 || sector == 1;
  *right = sector >= 1 && sector <= 3;
  *down = sector >= 3 && sector <= 5;
  *left = sector >= 5 && sector <= 7;
}

// The record is zeroed and every hat centred first, because the mapping functions fill only some
// fields. The dead zone is applied last, to the six main axes only (including trigger values that
// a layout places there) and never to the sliders.
void KitMapPadDirectInput(const KitPadDevice& pad, KitPadStateDirectInput* s) {
  std::memset(s, 0, sizeof *s);
  for (int& pov : s->pov) pov = -1;
  if (pad.controller) {
    MapController(pad, s);
  } else {
    MapJoystick(pad, s);
  }
  int32_t* axes[6] = {&s->x, &s->y, &s->z, &s->rx, &s->ry, &s->rz};
  for (int32_t* a : axes) *a = ApplyDeadZone(*a, pad.deadZone);
}

// Non-Xbox pads and plain joysticks leave a zeroed record and return false. Stick values stay raw,
// with no scaling and no dead zone.
bool KitMapPadXInput(const KitPadDevice& pad, KitPadStateXInput* s) {
  std::memset(s, 0, sizeof *s);
  if (!pad.controller || !IsXbox(pad.type)) return false;
  auto b = [&](int button) -> uint8_t { return pad.buttons[button] ? 1 : 0; };
  s->buttons[kKitXButtonDpadUp] = b(kButtonDpadUp);
  s->buttons[kKitXButtonDpadDown] = b(kButtonDpadDown);
  s->buttons[kKitXButtonDpadLeft] = b(kButtonDpadLeft);
  s->buttons[kKitXButtonDpadRight] = b(kButtonDpadRight);
  s->buttons[kKitXButtonStart] = b(kButtonStart);
  s->buttons[kKitXButtonBack] = b(kButtonBack);
  s->buttons[kKitXButtonLeftThumb] = b(kButtonLeftStick);
  s->buttons[kKitXButtonRightThumb] = b(kButtonRightStick);
  s->buttons[kKitXButtonLeftShoulder] = b(kButtonLeftShoulder);
  s->buttons[kKitXButtonRightShoulder] = b(kButtonRightShoulder);
  s->buttons[kKitXButtonGuide] = b(kButtonGuide);
  s->buttons[kKitXButtonA] = b(kButtonA);
  s->buttons[kKitXButtonB] = b(kButtonB);
  s->buttons[kKitXButtonX] = b(kButtonX);
  s->buttons[kKitXButtonY] = b(kButtonY);
  // Example: a raw 32767 gives 255, and 16384 gives 4177920 / 32767 = 127.
  s->leftTrigger = static_cast<uint8_t>(TriggerRaw(pad, kAxisLeftTrigger) * 255 / 32767);
  s->rightTrigger = static_cast<uint8_t>(TriggerRaw(pad, kAxisRightTrigger) * 255 / 32767);
  // XInput's y axes are positive up; SDL's positive down.
  auto flip = [](int16_t v) -> int16_t { return v == -32768 ? int16_t{32767} : static_cast<int16_t>(-v); };
  s->thumbLX = pad.axes[kAxisLeftX];
  s->thumbLY = flip(pad.axes[kAxisLeftY]);
  s->thumbRX = pad.axes[kAxisRightX];
  s->thumbRY = flip(pad.axes[kAxisRightY]);
  return true;
}

// The mask's four low bits hold down, left, right and up. Game button n + 1 sits at bit n + 4, so
// button 1 is 16 and button 28 is bit 31; buttons 29 to 32 are not carried. A direction counts as
// held when either the first hat or the left stick, dead zone applied, is past 500.
uint32_t KitMapPadButtons(const KitPadDevice& pad) {
  KitPadStateDirectInput s;
  KitMapPadDirectInput(pad, &s);
  uint32_t mask = 0;
  bool up = false, down = false, left = false, right = false;
  KitHatToDpad(s.pov[0], &up, &down, &left, &right);
  if (s.y > 500) down = true;
  if (s.y < -500) up = true;
  if (s.x < -500) left = true;
  if (s.x > 500) right = true;
  if (down) mask |= 1u;
  if (left) mask |= 2u;
  if (right) mask |= 4u;
  if (up) mask |= 8u;
  for (int n = 0; n < 28; ++n) {
    if (s.buttons[n]) mask |= 16u << n;
  }
  return mask;
}

// A type outside the known range is stored as kKitPadUnknown, and the name is cut to its first 255
// bytes. The new pad's slot is the last index of the list.
int KitPadsAdd(int backendId, bool controller, int type, const std::string& name) {
  auto& pads = Pads();
  if (static_cast<int>(pads.size()) >= kKitMaxPads) return -1;
  KitPadDevice pad;
  pad.backendId = backendId;
  pad.controller = controller;
  pad.type = (type >= kKitPadUnknown && type <= kKitPadHori) ? type : kKitPadUnknown;
  pad.name = name.substr(0, 255);
  pads.push_back(std::move(pad));
  return static_cast<int>(pads.size()) - 1;
}

// Removes every pad with this id. Pads after it move down a slot, which changes their public pad
// number.
void KitPadsRemove(int backendId) {
  auto& pads = Pads();
  pads.erase(std::remove_if(pads.begin(), pads.end(),
                            [&](const KitPadDevice& p) { return p.backendId == backendId; }),
             pads.end());
}

// Returns the first pad with the id, or null when none matches.
KitPadDevice* KitPadsFind(int backendId) {
  for (KitPadDevice& p : Pads()) {
    if (p.backendId == backendId) return &p;
  }
  return nullptr;
}

KitPadDevice* KitPadsAt(int slot) {
  auto& pads = Pads();
  if (slot < 0 || slot >= static_cast<int>(pads.size())) return nullptr;
  return &pads[static_cast<size_t>(slot)];
}

int KitPadsCount() { return static_cast<int>(Pads().size()); }
// Dead zones are reset with the list, so a zone does not carry over to the next set of pads.
void KitPadsClear() {
  Pads().clear();
  for (double& zone : gDeadZones) zone = 0.0;
}

// --- Public pad calls --------------------------------------------------------

int KitGetPadCount() { return KitPadsCount(); }

// An unknown pad number gives an empty string. Otherwise the pointer refers to the device's name
// and stays good until that pad is removed or the list changes.
const char* KitGetPadName(int pad) {
  KitPadDevice* p = PadOf(pad);
  return p ? p->name.c_str() : "";
}

int KitGetPadType(int pad) {
  KitPadDevice* p = PadOf(pad);
  return p ? p->type : kKitPadUnknown;
}

uint32_t KitGetPadButtons(int pad) {
  KitPadDevice* p = PadOf(pad);
  return p ? KitMapPadButtons(*p) : 0;
}

// Without a pad the caller still gets a neutral record: every axis and button zero and every hat
// centred (-1).
void KitGetPadStateDirectInput(int pad, KitPadStateDirectInput* state) {
  if (!state) return;
  KitPadDevice* p = PadOf(pad);
  if (!p) {
    std::memset(state, 0, sizeof *state);
    for (int& pov : state->pov) pov = -1;
    return;
  }
  KitMapPadDirectInput(*p, state);
}

// A null state is allowed: the mapping then writes into a local scratch record and only the result
// is returned, 0 for an Xbox controller and -1 otherwise.
int KitGetPadStateXInput(int pad, KitPadStateXInput* state) {
  KitPadStateXInput scratch;
  KitPadStateXInput* s = state ? state : &scratch;
  KitPadDevice* p = PadOf(pad);
  if (!p) {
    std::memset(s, 0, sizeof *s);
    return -1;
  }
  return KitMapPadXInput(*p, s) ? 0 : -1;
}

int KitIsXInputPad(int pad) {
  KitPadDevice* p = PadOf(pad);
  return (p && p->controller && IsXbox(p->type)) ? 1 : 0;
}

// A negative or NaN zone fails the zone >= 0.0 test and is ignored. A zone above 1 is stored as 1,
// which ApplyDeadZone reads as every axis 0. The zone is kept even while no pad holds that number.
void KitSetPadDeadZone(int pad, double zone) {
  int slot = pad - kKitFirstPad;
  if (slot < 0 || slot >= kKitMaxPads || !(zone >= 0.0)) return;
  gDeadZones[slot] = std::min(zone, 1.0);
}
