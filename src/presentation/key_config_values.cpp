/*
 * Stores configured keys into a KeyConfig, reads them back as codes, and scans gInput for the
 * first pressed key or pad button. Keyboard slots keep the key code; pad slots keep a one-bit
 * mask, which PadMaskToCode turns back into 300 plus the button number. The two scanners carry
 * what they last reported between polls in the caller's remembered value.
 */
#include "presentation/key_config_values.h"

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr int kScanFirstKey = 2;
constexpr int kScanLastKey = 146;
// DirectInput codes the scan passes over even while they are down.
constexpr int kSkippedKeys[] = {1, 14, 28, 42, 54, 57, 58, 112};
constexpr int kScanPadButtons = 15;
constexpr int kNoPadCode = 300;

bool Skipped(int code) {
  for (int skipped : kSkippedKeys) {
    if (code == skipped) return true;
  }
  return false;
}

uint32_t PadBit(int button) { return kFirstPadButtonMask << (button - 1); }

}  // namespace

void CheckKeyConfigValue(int value, int slot, bool keyboard, SystemState* state) {
  if (slot < 0 || slot >= kKeyConfigSlots) return;
  KeyConfig& config = (state != nullptr ? *state : gSystemState).keyConfig;
  int32_t stored = 0;
  if (keyboard) {
    if (value < kFirstKeyCode || value > kLastKeyCode) {
      if (gTestPlay) {
        ReportRuntimeError(true, LocalizeMessage("ERROR:キー設定(キーボード)で範囲外(100～355外)の値を与えました"));
      }
      return;
    }
    stored = value;
  } else {
    if (value < kFirstPadCode || value > kLastPadCode) {
      if (gTestPlay) {
        ReportRuntimeError(true, LocalizeMessage("ERROR:キー設定(パッド)で範囲外(301～320外)の値を与えました"));
      }
      return;
    }
    // The first pad code gives the unshifted mask, and each following code shifts it one more
    // place, so one button is one bit.
    stored = static_cast<int32_t>(kFirstPadButtonMask << (value - kFirstPadCode));
  }
  int32_t* values = keyboard ? config.keyCodes : config.padMasks;
  // A value another slot already holds is swapped rather than duplicated: with slots A, B, C,
  // setting slot 0 to B leaves B, A, C.
  for (int other = 0; other < kKeyConfigSlots; ++other) {
    if (other != slot && values[other] == stored) values[other] = values[slot];
  }
  values[slot] = stored;
}

int PadMaskToCode(int slot, bool keyboard, const SystemState* state) {
  if (slot < 0 || slot >= kKeyConfigSlots) return 0;
  const KeyConfig& config = (state != nullptr ? *state : gSystemState).keyConfig;
  if (keyboard) return config.keyCodes[slot];
  for (int button = 1; button <= kPadButtonCount; ++button) {
    if (static_cast<uint32_t>(config.padMasks[slot]) == PadBit(button)) return kNoPadCode + button;
  }
  return 0;
}

int FirstPressedKeyCode(bool tracking, bool newOnly, int& remembered, int requested) {
  const InputState& in = gInput;
  if (tracking) remembered = 0;
  if (requested >= kFirstKeyCode && requested <= kLastKeyCode) {
    // A requested key ignores tracking and newOnly: only its current state counts.
    return in.keys[requested - kFirstKeyCode] == 1 ? requested : 0;
  }
  for (int code = kScanFirstKey; code <= kScanLastKey; ++code) {
    if (in.keys[code] != 1 || Skipped(code)) continue;
    if (!tracking && !newOnly) return code + kFirstKeyCode;
    // Otherwise a key also down at the previous poll, or equal to remembered, is passed over.
    if (code == remembered || in.previousKeys[code] != 0) continue;
    remembered = tracking ? code : 0;
    return code + kFirstKeyCode;
  }
  remembered = 0;
  return 0;
}

int FirstPressedPadCode(bool tracking, bool newOnly, int& remembered, int requested) {
  const uint32_t mask = gInput.padMask;
  if (!tracking && !newOnly) remembered = 0;
  // report gives 0 for a code equal to remembered; plain mode clears remembered first, so there
  // every pressed code comes back.
  auto report = [&](int code) {
    if (remembered == code) return 0;
    remembered = tracking ? code : 0;
    return code;
  };
  if (requested >= kFirstPadCode && requested <= kNoPadCode + kScanPadButtons) {
    if ((mask & PadBit(requested - kNoPadCode)) != 0) return report(requested);
    remembered = 0;
    return 0;
  }
  // Code 300 and the codes above the scanned buttons, up to the last pad code, never match.
  if (requested == kNoPadCode || (requested > kNoPadCode + kScanPadButtons && requested <= kLastPadCode)) {
    remembered = 0;
    return 0;
  }
  for (int button = 1; button <= kScanPadButtons; ++button) {
    if ((mask & PadBit(button)) != 0) return report(kNoPadCode + button);
  }
  remembered = 0;
  return 0;
}
