// Command 151 starts a screen tone fade or a screen flash; command 162
// captures the screen and starts a transition from it.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "interpreter/commands/media_commands.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "kit/render/kit_render.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

// Bit 24 of the option word: a flash, else a tone.
constexpr int32_t kFlashBit = 1 << 24;
// Lines of fewer ints keep the three percents in the option word's bytes.
constexpr size_t kPercentArgumentsFrom = 4;
constexpr size_t kDurationArg = 2;
constexpr size_t kRedArg = 3;
constexpr int32_t kNeutralPercent = 100;
constexpr int64_t kFullComponent = 255;
constexpr int kByteBits = 8;
constexpr int32_t kByteMask = 0xFF;

int16_t ToInt16(int64_t value) {
  return static_cast<int16_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace

bool ChangeScreenTone(EventInterpreter& interpreter, EventLine& line) {
  const int32_t word = ArgAt(line, 1);
  const int32_t frames = interpreter.ResolveNumber(ArgAt(line, kDurationArg));
  int64_t component[kToneComponents];
  for (size_t c = 0; c < kToneComponents; ++c) {
    int32_t percent = kNeutralPercent;
    if (ArgCount(line) < kPercentArgumentsFrom) {
      percent = (word >> (kByteBits * static_cast<int>(c))) & kByteMask;
    } else if (ArgCount(line) > kRedArg + c) {
      percent = interpreter.ResolveNumber(ArgAt(line, kRedArg + c));
    }
    // (p - 100) * 255 / 100, truncated toward zero.
    component[c] = (int64_t{percent} - kNeutralPercent) * kFullComponent / kNeutralPercent;
  }
  // The fade's length is f + 1 frames; a length that does not fit 16 bits
  // is held at the longest one, not wrapped into a negative one.
  const int16_t length = ToInt16(std::clamp<int64_t>(int64_t{frames} + 1, 0, std::numeric_limits<int16_t>::max()));

  if ((word & kFlashBit) != 0) {
    ScreenFlash& flash = gSystemState.screenFlash;
    for (size_t c = 0; c < kToneComponents; ++c) flash.flashColour[c] = ToInt16(component[c] + kFullComponent);
    flash.flashLeft = length;
    flash.flashDuration = length;
  } else {
    ScreenTone& tone = gSystemState.screenTone;
    for (size_t c = 0; c < kToneComponents; ++c) {
      tone.toneStart[c] = tone.toneCurrent[c];
      tone.toneTarget[c] = ToInt16(component[c]);
    }
    tone.toneLeft = length;
    tone.toneDuration = length;
  }
  return true;
}

bool CaptureTransitionScreen() {
  RuntimeState& runtime = gRuntimeState;
  if (runtime.transitionPrepared == 0 && runtime.messageRequest.windowOpen == 0) {
    if (runtime.transitionStarted != 0) return false;
    runtime.transitionPrepared = 1;
    KitCopyScreenToImage(0, 0, gScreenWidth, gScreenHeight, runtime.screenImage);
  }
  if (runtime.transitionStarted != 0) return false;
  runtime.StartTransition();
  return true;
}

bool CaptureTransitionCommand(EventInterpreter&, EventLine&) { return CaptureTransitionScreen(); }
