/*
 * Runs the event commands the dispatcher handles itself, each writing its result into shared
 * global state (system, runtime and map state) rather than into the interpreter, except the wait
 * and the ends of events. Commands that change what is drawn only raise request flags such as
 * graphicsReloadRequest and refreshEventGraphics for the rest of the program to act on. Numbers
 * taken from a line mostly go through ResolveNumber first, so a variable ID stands for that
 * variable's value.
 */
#include "interpreter/commands/inline_commands.h"

#include <algorithm>
#include <cmath>

#include "catalogue/message_catalogue.h"
#include "data/files/chip_number.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "data/records/tileset_def.h"
#include "data/runtime_services.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "interpreter/map_event_queries.h"
#include "interpreter/variable_ids.h"
#include "kit/render/kit_render.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/debug_text_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"

namespace {

// 160: with at least this many ints (the code included) the frames are a
// resolved argument, else the low 16 bits of args[2]; the flag is bit 16.
constexpr size_t kTransitionFramesArgCount = 4;
// Example with three ints: option 0x1001E gives frames 0x1E = 30 and flag 1.
constexpr int32_t kTransitionFramesMask = 0xFFFF;
constexpr int kTransitionFlagShift = 16;
// gResetCause of the return-to-title command.
constexpr int32_t kResetByEvent = 2;
// 211: targets below are map event ids; common events from here, relative
// to the running common event from the next.
constexpr int32_t kFirstCommonEventTarget = 500'000;
// Example: 500,003 requests common event 3; 600,002 run from common event 5 requests common event
// 7.
constexpr int32_t kFirstRelativeCommonEventTarget = 600'000;
// 240: this argument restores the map's own tile flags.
constexpr int32_t kRestoreTileFlags = -1'000'000;
// Chip numbers from variables of older data skip the 16 autotile slots of
// the editor's numbering.
constexpr int32_t kVariableChipShift = 16;
// Data of at least this version whose strings are UTF-8 already count chip numbers without the
// 16-slot shift.
constexpr int kUtf8ChipNumberVersion = 230;
// Picture-tile drawing mode of system value 121.
constexpr int32_t kPictureTileMode = 1;
// 280: the option word: amplitude exponent in bits 0-3, speed exponent in
// bits 4-7, kind in bits 8-11.
constexpr int kShakeSpeedShift = 4;
constexpr int kShakeKindShift = 8;
constexpr int32_t kShakeVertical = 0;
constexpr int32_t kShakeHorizontal = 1;
constexpr int32_t kShakeStop = 2;

// The exponents come from 4-bit fields, so they run from 0 to 15 and the results from 1 to 32768.
int32_t PowerOfTwo(int32_t exponent) { return static_cast<int32_t>(std::pow(2.0, exponent)); }

}  // namespace

void ClearDebugText() {
  // With the debug window closed the text is kept as it is.
  if (gDebugWindowOpen != 1) return;
  gDebugText.clear();
  gDebugTextChanged = true;
}

void ReportSpeechSynthesis() {
  ReportRuntimeError(
      true,
      LocalizeMessage("【合成音声】＜エラー＞ VESK RPGエディターVer2.00より、合成音声機能は使用できなくなりました。"),
      LocalizeMessage("この処理は実行されません。"), AppendErrorLocation());
}

void SetTransition(EventInterpreter& interpreter, const EventLine& line) {
  const int32_t rule = ArgAt(line, 1);
  const int32_t option = ArgAt(line, 2);
  const int32_t frames =
      ArgCount(line) >= kTransitionFramesArgCount ? interpreter.ResolveNumber(ArgAt(line, 3)) : option & kTransitionFramesMask;
  const uint8_t flag = static_cast<uint8_t>((option >> kTransitionFlagShift) & 1);
  gSystemState.transitionRule = rule;
  gSystemState.transitionFrames = frames;
  gSystemState.transitionFlag = flag;
  // The values are both kept in the system state and loaded at once.
  gRuntimeState.LoadTransitionRule(rule, frames, flag);
}

bool PrepareTransition() {
  // Returning false leaves the line to be tried again next frame; nothing is captured then.
  if (gRuntimeState.messageRequest.windowOpen != 0 || gRuntimeState.transitionStarted != 0) return false;
  gRuntimeState.transitionPrepared = 1;
  KitCopyScreenToImage(0, 0, gScreenWidth, gScreenHeight, gRuntimeState.screenImage);
  return true;
}

void ReturnToTitle(EventInterpreter& interpreter) {
  gRuntimeState.scene = 0;
  // The cause lets later code tell a title return made by an event apart from the others.
  gResetCause = kResetByEvent;
  EventInterpreter::EndEvent(interpreter);
}

void FreezeMapDisplay() {
  gSystemState.liveMapShown = 0;
  // The still copy is taken before the map display would stop, so the frozen scene shows the last
  // drawn frame.
  KitCopyScreenToImage(0, 0, gScreenWidth, gScreenHeight, gRuntimeState.frozenScreenImage);
}

void ResumeMapDisplay() { gSystemState.liveMapShown = 1; }

void Wait(EventInterpreter& interpreter, const EventLine& line) {
  const int32_t ticks = interpreter.ResolveNumber(ArgAt(line, 1));
  // Negative waits become zero.
  interpreter.waitFrames = ticks < 0 ? 0 : interpreter.ResolveNumber(ArgAt(line, 1));
}

void RequestEventStart(EventInterpreter& interpreter, const EventLine& line) {
  const int32_t target = interpreter.ResolveNumber(ArgAt(line, 1));
  const int64_t count = static_cast<int64_t>(gCommonEvents.size());
  if (target < kFirstCommonEventTarget) {
    Game_Event* event = LiveMapEventById(target);
    // A missing event, one with no lines or one that MayStart rejects gets no request.
    if (event != nullptr && !event->lines.empty() && Game_Event::MayStart(*event)) event->startRequest = 1;
    return;
  }
  if (target < kFirstRelativeCommonEventTarget) {
    // A common event that does not exist is not requested.
    const int32_t id = target - kFirstCommonEventTarget;
    if (id < count) gRuntimeState.gPendingCommonEvent = id;
    return;
  }
  const int64_t id = static_cast<int64_t>(interpreter.commonEventId) + target - kFirstRelativeCommonEventTarget;
  // A relative target is clamped into the list: from common event 5 with 10 common events, 600,020
  // requests event 9 and 599,999 cannot occur here.
  if (count > 0) gRuntimeState.gPendingCommonEvent = static_cast<int32_t>(std::clamp<int64_t>(id, 0, count - 1));
}

void ChangeTileFlags(EventInterpreter& interpreter, const EventLine& line) {
  const int32_t chip = ArgAt(line, 1);
  if (chip == kRestoreTileFlags) {
    gMapState.tileFlags = gMapState.tileFlagsOriginal;
  } else {
    int32_t n = interpreter.ResolveNumber(chip);
    // A literal chip number goes through ConvertChipNumber; a value from a variable that is at
    // least 16 is shifted by 16 in older data, so 20 becomes 36.
    if (chip < kFirstVariableId) {
      n = ConvertChipNumber(n);
    } else if (n >= kVariableChipShift &&
               !(gDataVersion >= kUtf8ChipNumberVersion && gGameInfo.stringsAreUtf8 == 1)) {
      n = WrapAdd(n, kVariableChipShift);
    }
    // Picture-tile mode counts one further.
    if (gSystemState.systemValue121 == kPictureTileMode) n = WrapAdd(n, 1);
    // A chip outside the flag table changes nothing, yet the reload below is still requested.
    if (n >= 0 && static_cast<size_t>(n) < gMapState.tileFlags.size()) {
      gMapState.tileFlags[static_cast<size_t>(n)] = ArgAt(line, 2);
    }
  }
  gRuntimeState.graphicsReloadRequest = 1;
}

void SwitchTileset(EventInterpreter& interpreter, const EventLine& line) {
  const int32_t n = interpreter.ResolveNumber(ArgAt(line, 1));
  if (n < 0 || static_cast<size_t>(n) >= gTileSets.size()) return;
  MapState& map = gMapState;
  map.tileSet = gTileSets[static_cast<size_t>(n)];
  // Image 0 holds the base tiles; images 1 to the last fill autotile slots 0 to count - 2, and the
  // final slot is emptied.
  map.baseTileImageName = map.tileSet.imageNames[0];
  for (size_t k = 1; k < kTileSetImageCount; ++k) map.autotileImageNames[k - 1] = map.tileSet.imageNames[k];
  map.autotileImageNames[kTileSetImageCount - 1].clear();
  map.tileFlags = map.tileSet.chipFlags;
  // Resetting the originals makes a later -1,000,000 restore this tileset's flags rather than the
  // old map's.
  map.tileFlagsOriginal = map.tileSet.chipFlags;
  map.tileTags = map.tileSet.chipTags;
  gRuntimeState.refreshEventGraphics = 1;
  gRuntimeState.graphicsReloadRequest = 1;
  // Picture-tile mode also marks the layer cache to be rebuilt.
  if (gSystemState.systemValue121 == kPictureTileMode) gRuntimeState.gLayerCacheDirty = 1;
}

void ShakeScreen(EventInterpreter& interpreter, const EventLine& line) {
  const int32_t option = ArgAt(line, 1);
  // Example: option 0x0123 is kind 1 (horizontal), speed 2^2 = 4, amplitude 2^3 = 8.
  const int32_t kind = (option >> kShakeKindShift) & 0x0F;
  MapState& map = gMapState;
  if (kind == kShakeStop) {
    // Stopping clears both axes at once, whatever axis was shaking.
    map.shakeFramesX = 0;
    map.shakeFramesY = 0;
    return;
  }
  // Kinds above 2 leave the shake untouched.
  if (kind != kShakeVertical && kind != kShakeHorizontal) return;
  // One frame is added to the resolved count, wrapping on overflow.
  const int32_t frames = WrapAdd(interpreter.ResolveNumber(ArgAt(line, 2)), 1);
  const int32_t amplitude = PowerOfTwo(option & 0x0F);
  const int32_t speed = PowerOfTwo((option >> kShakeSpeedShift) & 0x0F);
  if (kind == kShakeVertical) {
    map.shakeAmplitudeY = amplitude;
    map.shakeSpeedY = speed;
    map.shakeFramesY = frames;
    // Each start sets the axis's direction back to 1, so a restarted shake begins the same way.
    map.shakeDirY = 1;
  } else {
    map.shakeAmplitudeX = amplitude;
    map.shakeSpeedX = speed;
    map.shakeFramesX = frames;
    map.shakeDirX = 1;
  }
}
