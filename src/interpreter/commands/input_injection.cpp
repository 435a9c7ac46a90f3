// Commands 125 and 126: input injected for the next poll, and the
// permissions that let the poll and the player read key groups, key codes,
// the mouse and the pads. The poll applies the injections and clears them.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "runtime/input_state.h"

namespace {

constexpr size_t kWordArg = 1;
constexpr size_t kFirstValueArg = 2;
constexpr size_t kSecondValueArg = 3;

constexpr int32_t kTopShift = 28;
enum : int32_t { kTopGroups = 0, kTopKeyCode = 1, kTopMouse = 2 };

// The option word's group bits, by the group each names.
struct GroupBit {
  int32_t bit;
  InputGroup group;
};
constexpr GroupBit kGroupBits[] = {{0, kGroupConfirm}, {1, kGroupCancel}, {2, kGroupSubKey}, {4, kGroupDown},
                                   {5, kGroupLeft},    {6, kGroupRight},  {7, kGroupUp}};

constexpr int32_t kMouseLeftBit = 1 << 0;
constexpr int32_t kMouseRightBit = 1 << 1;
constexpr int32_t kMouseMiddleBit = 1 << 2;
constexpr int32_t kMousePositionBit = 1 << 3;
constexpr int32_t kMouseWheelBit = 1 << 4;

// 126: bit 9 keeps a group out of the poll, bits 8 or 9 away from the
// player; for key codes and devices bit 8 switches off.
constexpr int32_t kPermissionBit8 = 1 << 8;
constexpr int32_t kPermissionBit9 = 1 << 9;
enum : int32_t { kCodeOne = 0, kCodeMouse = 1, kCodePads = 2, kCodeAll = 3 };
// int 2 written as this switches every key code at once.
constexpr int32_t kAllKeyCodes = -1;

// The key table entry a key code addresses: codes below the first key
// code address entry 0, codes past the last one the last entry.
size_t KeyEntry(int32_t keyCode) {
  const int64_t entry = static_cast<int64_t>(keyCode) - kFirstKeyCode;
  return static_cast<size_t>(std::clamp<int64_t>(entry, 0, kKeyTableSize - 1));
}

}  // namespace

bool EventInterpreter::InjectInput(EventLine& line) {
  const int32_t word = ArgAt(line, kWordArg);
  gInput.injectionMade = 1;
  switch (static_cast<uint32_t>(word) >> kTopShift) {
    case kTopGroups:
      for (const GroupBit& g : kGroupBits) {
        if ((word & (1 << g.bit)) != 0) gInput.injectedGroups[g.group] = 1;
      }
      break;
    case kTopKeyCode: gInput.injectedKeys[KeyEntry(ResolveNumber(ArgAt(line, kFirstValueArg)))] = 1; break;
    case kTopMouse:
      if ((word & kMouseLeftBit) != 0) gInput.injectedMouseLeft = 1;
      if ((word & kMouseRightBit) != 0) gInput.injectedMouseRight = 1;
      if ((word & kMouseMiddleBit) != 0) gInput.injectedMouseMiddle = 1;
      if ((word & kMousePositionBit) != 0) {
        gInput.injectedMouseX = ResolveNumber(ArgAt(line, kFirstValueArg));
        gInput.injectedMouseY = ResolveNumber(ArgAt(line, kSecondValueArg));
      }
      if ((word & kMouseWheelBit) != 0) {
        gInput.injectedWheelSet = 1;
        gInput.injectedWheel = ResolveNumber(ArgAt(line, kFirstValueArg));
      }
      break;
    default: break;
  }
  return true;
}

bool EventInterpreter::SetInputPermissions(EventLine& line) {
  const int32_t word = ArgAt(line, kWordArg);
  switch (static_cast<uint32_t>(word) >> kTopShift) {
    case kTopGroups: {
      const uint8_t poll = (word & kPermissionBit9) == 0 ? 1 : 0;
      const uint8_t player = (word & (kPermissionBit8 | kPermissionBit9)) == 0 ? 1 : 0;
      for (const GroupBit& g : kGroupBits) {
        if ((word & (1 << g.bit)) == 0) continue;
        gInput.groupPollEnabled[g.group] = poll;
        gInput.groupPlayerEnabled[g.group] = player;
      }
      break;
    }
    case kTopKeyCode: {
      const uint8_t enabled = (word & kPermissionBit8) == 0 ? 1 : 0;
      switch (word & 0xF) {
        case kCodeOne:
          // Only the literal -1 means every code; a variable holding -1
          // addresses one entry like any other code.
          if (ArgAt(line, kFirstValueArg) == kAllKeyCodes) {
            std::memset(gInput.keyCodeEnabled, enabled, sizeof gInput.keyCodeEnabled);
          } else {
            gInput.keyCodeEnabled[KeyEntry(ResolveNumber(ArgAt(line, kFirstValueArg)))] = enabled;
          }
          break;
        case kCodeMouse: gInput.mouseEnabled = enabled; break;
        case kCodePads: gInput.padEnabled = enabled; break;
        case kCodeAll:
          std::memset(gInput.keyCodeEnabled, enabled, sizeof gInput.keyCodeEnabled);
          gInput.mouseEnabled = enabled;
          gInput.padEnabled = enabled;
          break;
        default: break;
      }
      break;
    }
    default: break;
  }
  return true;
}
