// Command 290: effects on a range of pictures, on one character, on the
// map zoom and on the mask screen. The handler only sets the state that the
// frame steps and the drawing read; the effects run over later frames.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "interpreter/commands/character_effects.h"
#include "interpreter/commands/command_services.h"
#include "interpreter/commands/command_text.h"
#include "interpreter/commands/media_commands.h"
#include "interpreter/commands/picture_watch_log.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "kit/render/kit_render.h"
#include "presentation/mask_screen.h"
#include "presentation/system_state.h"

namespace {

// Int 1: the family in bits 0-3, the effect in bits 4-11.
constexpr int32_t kFamilyMask = 0xF;
// For example, a word of 0x123 gives family 3 (mask) and effect 0x12, which is 18.
constexpr int kEffectShift = 4;
constexpr int32_t kEffectMask = 0xFF;
// Families 4 to 15 fall to the default case of ApplyEffect and do nothing.
enum : int32_t { kPictureFamily = 0, kCharacterFamily = 1, kZoomFamily = 2, kMaskFamily = 3 };

// Positions among the line's int args.
constexpr size_t kArg2 = 2;
constexpr size_t kArg3 = 3;
constexpr size_t kArg4 = 4;
constexpr size_t kArg5 = 5;
constexpr size_t kArg6 = 6;
constexpr size_t kArg7 = 7;

// Mask operations.
enum : int32_t {
  // These operations are the effect field of the mask family; 11 and above do nothing.
  kMaskReset = 0,
  kMaskPicturesOn = 1,
  kMaskPicturesOff = 2,
  kMaskFillZero = 3,
  kMaskFillOne = 4,
  kMaskDrawSkipWhite = 5,
  kMaskDrawSkipBlack = 6,
  kMaskCharactersOn = 7,
  kMaskCharactersOff = 8,
  kMaskLayersOn = 9,
  kMaskLayersOff = 10,
};
// The range codes of the picture range operation that set and clear the
// pictures' mask flag; the reset clears it over every number.
constexpr int32_t kRangeMaskCodeBase = 1000;
// Equal to kRangeMaskCodeBase + kMaskPicturesOff, so the reset sends the same code as turning the
// mask off for a range.
constexpr int32_t kRangeMaskOff = 1002;
constexpr int32_t kLowestPictureNumber = -2'147'483'647;
constexpr int32_t kHighestPictureNumber = 2'147'483'646;

// Int args 5, 6, 7 and 2 resolved in the order the command reads them.
struct Parameters {
  // p1 comes from arg 5, p2 from arg 6, p3 from arg 7 and p4 from arg 2.
  int32_t p1 = 0, p2 = 0, p3 = 0, p4 = 0;
};
Parameters ResolveParameters(EventInterpreter& interpreter, const EventLine& line) {
  Parameters p;
  // p4 is resolved first and p1 last; keep this sequence when parameters are added or moved.
  p.p4 = interpreter.ResolveNumber(ArgAt(line, kArg2));
  p.p3 = interpreter.ResolveNumber(ArgAt(line, kArg7));
  p.p2 = interpreter.ResolveNumber(ArgAt(line, kArg6));
  p.p1 = interpreter.ResolveNumber(ArgAt(line, kArg5));
  return p;
}

void ApplyToPictures(EventInterpreter& interpreter, const EventLine& line, int32_t effect) {
  // The range ends are resolved before the parameters.
  const int32_t first = interpreter.ResolveNumber(ArgAt(line, kArg3));
  const int32_t last = interpreter.ResolveNumber(ArgAt(line, kArg4));
  const Parameters p = ResolveParameters(interpreter, line);
  // A reversed range works: first 10 and last 3 give 3 to 10.
  const int32_t low = std::min(first, last);
  const int32_t high = std::max(first, last);
  gCommandServices.applyPictureRange(low, high, effect, p.p1, p.p2, p.p3, p.p4);
  LogWatchedPictures(low, high, PictureWatchOperation::kEffect, 0);
}

void FillMaskScreen(int32_t value) {
  MaskScreen& screen = gMaskScreen;
  // The first fill creates the buffer and logs a clear with 0; the fill then logs a second clear
  // carrying the value.
  if (screen.on == 0) {
    KitCreateMaskBuffer();
    screen.on = 1;
    screen.LogOperation(kMaskLogClear, 0, 0, 0, "");
  }
  KitFillMaskBuffer(value);
  screen.LogOperation(kMaskLogClear, 0, 0, value, "");
}

void OperateMask(EventInterpreter& interpreter, const EventLine& line, int32_t operation) {
  switch (operation) {
    case kMaskReset: {
      const Parameters p = ResolveParameters(interpreter, line);
      // Clears the mask flag over the whole picture number range before ClearMasks.
      gCommandServices.applyPictureRange(kLowestPictureNumber, kHighestPictureNumber, kRangeMaskOff, p.p1, p.p2,
                                         p.p3, p.p4);
      ClearMasks();
      break;
    }
    case kMaskPicturesOn:
    case kMaskPicturesOff: {
      const int32_t first = interpreter.ResolveNumber(ArgAt(line, kArg3));
      const int32_t last = interpreter.ResolveNumber(ArgAt(line, kArg4));
      const Parameters p = ResolveParameters(interpreter, line);
      gCommandServices.applyPictureRange(std::min(first, last), std::max(first, last),
                                         kRangeMaskCodeBase + operation, p.p1, p.p2, p.p3, p.p4);
      break;
    }
    case kMaskFillZero: FillMaskScreen(0); break;
    case kMaskFillOne: FillMaskScreen(1); break;
    case kMaskDrawSkipWhite:
    case kMaskDrawSkipBlack: {
      const std::string name = ExpandForEvent(interpreter, StringAt(line, 0), true);
      // Skip-white maps to 0 and skip-black to 1; args 5 and 6 are resolved, but arg 7 is passed
      // as stored.
      ApplyMaskCommand(interpreter.ResolveNumber(ArgAt(line, kArg5)), interpreter.ResolveNumber(ArgAt(line, kArg6)),
                       operation - kMaskDrawSkipWhite, ArgAt(line, kArg7), name);
      break;
    }
    case kMaskCharactersOn:
    // Operation 7 marks characters and operation 8 unmarks them.
    case kMaskCharactersOff: MarkCharactersForMask(interpreter, line, operation == kMaskCharactersOn); break;
    case kMaskLayersOn: gSystemState.layerDrawValue = 1; break;
    case kMaskLayersOff: gSystemState.layerDrawValue = 0; break;
    default: break;
  }
}

}  // namespace

bool ApplyEffect(EventInterpreter& interpreter, EventLine& line) {
  const int32_t word = ArgAt(line, 1);
  const int32_t effect = (word >> kEffectShift) & kEffectMask;
  switch (word & kFamilyMask) {
    case kPictureFamily: ApplyToPictures(interpreter, line, effect); break;
    case kCharacterFamily: ApplyCharacterEffect(interpreter, line, effect); break;
    case kZoomFamily:
      // Only effect 0 starts a zoom; every other zoom effect does nothing.
      if (effect == 0) StartMapZoom(interpreter, line);
      break;
    case kMaskFamily: OperateMask(interpreter, line, effect); break;
    default: break;
  }
  // Always true, whatever the family.
  return true;
}
