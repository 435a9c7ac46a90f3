// Command 123, the key input: reads the keyboard, a pad or the mouse into a
// variable at once, or starts a wait for the answer. A waiting read first
// notes the key or pad button that is already down in this frame, so that
// the press that started the event is not taken as its answer.
#include <cstdint>

#include "interpreter/event_interpreter.h"
#include "interpreter/input_waits.h"
#include "interpreter/line_args.h"
#include "presentation/key_config_values.h"
#include "runtime/input_state.h"

namespace {

constexpr size_t kWordArg = 2;
constexpr size_t kRequestedCodeArg = 3;
// The line holds the requested code when it has this many ints.
constexpr size_t kRequestedCodeArgCount = 4;

constexpr int32_t kWaitBit = 1 << 7;
constexpr int32_t kOneCodeBit = 1 << 12;
constexpr int32_t kDeviceShift = 8;
constexpr int32_t kDeviceMask = 0xF;
enum : int32_t { kKeyboardDevice = 1, kPadDevice = 2 };

// Pad buttons sit in bits 4-18 of the pad mask; bit b reports code 297 + b.
constexpr int32_t kFirstPadButtonBit = 4;
constexpr int32_t kLastPadButtonBit = 18;
constexpr int32_t kPadCodeBase = 297;

// The pad code of the lowest button down now, 0 none.
int32_t LowestPadCode(uint32_t mask) {
  for (int32_t bit = kFirstPadButtonBit; bit <= kLastPadButtonBit; ++bit) {
    if ((mask & (uint32_t{1} << bit)) != 0) return kPadCodeBase + bit;
  }
  return 0;
}

}  // namespace

bool EventInterpreter::StartKeyInput(EventLine& line) {
  const int32_t word = ArgAt(line, kWordArg);
  requestedKeyCode = 0;
  if ((word & kOneCodeBit) != 0 && ArgCount(line) >= kRequestedCodeArgCount) {
    requestedKeyCode = ResolveNumber(ArgAt(line, kRequestedCodeArg));
  }
  if ((word & kWaitBit) == 0) {
    PollKeyInput(*this);
    return true;
  }
  waitingForKey = 1;
  switch ((word >> kDeviceShift) & kDeviceMask) {
    case kKeyboardDevice:
      // Start mode: only a key pressed in this very poll is noted.
      FirstPressedKeyCode(true, true, lastKeyCode, 0);
      break;
    case kPadDevice: lastPadCode = LowestPadCode(gInput.padMask); break;
    default: break;
  }
  return true;
}
