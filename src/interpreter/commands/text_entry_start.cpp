// The start of the keyboard text entry (string operation, source kind 3):
// a kit text-input field in the game's default font, preset with the
// target's text when the line asks for it. The frame step ends the entry
// and stores the typed text (interpreter/input_waits.h).
#include <algorithm>
#include <cstdint>

#include "data/records/game_info.h"
#include "interpreter/commands/string_operation_steps.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "kit/text/kit_text.h"
#include "kit/text/kit_text_input.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/text_code_conversions.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

// The text-entry-open flag of the runtime state and system value 39.
constexpr size_t kTextEntryOpenFlag = 0;
constexpr int32_t kTextEntryOpen = 1;
constexpr uint32_t kCancelAllowed = 1u << 12;
constexpr uint32_t kPresetTargetText = 1u << 13;
// The slot of the system state's own font face.
constexpr size_t kSystemFontSlot = 4;
constexpr int kFontTypeSmooth = 2;
constexpr int kFontTypePlain = 0;
constexpr int kTextInputOption = 1;
// Lengths count bytes: data before this version, or in a code page, allows
// half as much again.
constexpr int kFirstByteLengthVersion = 230;
constexpr int64_t kShortestEntry = 4;
constexpr int64_t kLongestEntry = 5000;

int64_t MaximumLength(int32_t asked) {
  int64_t length = asked;
  if (gDataVersion < kFirstByteLengthVersion || gGameInfo.stringsAreUtf8 != 1) length = length * 3 / 2;
  return std::clamp(length, kShortestEntry, kLongestEntry);
}

void UseGameFont() {
  const SystemState& state = gSystemState;
  KitSetDefaultFontSize(state.defaultFontSize * gScreenScale);
  const bool ownFace = !state.defaultFontName.empty() && state.fontSlotFlags.size() > kSystemFontSlot &&
                       state.fontSlotFlags[kSystemFontSlot] != 0;
  KitSetDefaultFontFace(ownFace ? state.defaultFontName : gFontCache.defaultFace, 0);
  KitSetDefaultFontThickness(state.systemValue125);
  const bool smooth = gGameInfo.settingBytes.size() > static_cast<size_t>(kSettingByteFontSmoothing) &&
                      gGameInfo.settingBytes[kSettingByteFontSmoothing] == 0;
  KitSetDefaultFontType(smooth ? kFontTypeSmooth : kFontTypePlain);
}

}  // namespace

bool IsTextEntryOpen() { return gRuntimeState.inputValues[kTextEntryOpenFlag] != 0; }

void StartTextEntry(EventInterpreter& interpreter, const EventLine& line, int32_t target, const std::string& base) {
  const auto word = static_cast<uint32_t>(ArgAt(line, 2));
  gRuntimeState.inputValues[kTextEntryOpenFlag] = kTextEntryOpen;
  gSystemState.systemValue39 = kTextEntryOpen;
  UseGameFont();
  KitSetTextInputOption(kTextInputOption);
  KitSetImeEnabled(1);
  const int64_t length = MaximumLength(interpreter.ResolveNumber(ArgAt(line, 3)));
  interpreter.textMaxLength = static_cast<int32_t>(length);
  const bool cancelAllowed = (word & kCancelAllowed) != 0;
  interpreter.textInput = KitCreateTextInput(static_cast<int>(length), cancelAllowed ? 1 : 0, 0, 0, 0, 0);
  KitActivateTextInput(interpreter.textInput);
  interpreter.textCancelForbidden = cancelAllowed ? 0 : 1;
  if ((word & kPresetTargetText) != 0) {
    KitSetTextInputString(interpreter.textInput, SwapBackslashEscape(interpreter.ResolveString(target)));
  }
  interpreter.textTarget = target;
  interpreter.textOriginal = base;
}
