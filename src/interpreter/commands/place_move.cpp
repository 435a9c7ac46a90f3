// Command 130: moves a character. The player is moved by a transfer request
// that the scene carries out (loading another map when the map changes);
// any other character is placed on the current map at once. Either may
// start a screen transition from a copy of the present screen.
#include <cstdint>

#include "data/database/database.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "kit/render/kit_render.h"
#include "map/game_character.h"
#include "map/map_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

enum : size_t { kTargetArg = 1, kXArg, kYArg, kMapArg, kOptionArg };
// The option word is read from lines of this many ints.
constexpr size_t kOptionArgCount = kOptionArg + 1;

// Targets taken as written.
constexpr int32_t kRegisteredPlace = -10001;
constexpr int32_t kWrittenPlayer = -1;
constexpr int32_t kWrittenThisEvent = -2;
// Targets read from a variable.
constexpr int32_t kVariablePlayer = -2;
constexpr int32_t kNothingBelow = -1000;
constexpr int32_t kThisEvent = -1;
constexpr int32_t kCurrentMap = -1;

constexpr int32_t kHalfTileBit = 1;
constexpr int32_t kTransitionShift = 4;
enum : int32_t { kFadeThroughCapture = 1, kFadeOutAndIn = 2 };

// Registered places: System DB type 7, one row each, fields map, x, y (tiles).
constexpr int kPlaceType = 7;
enum : int { kPlaceMapField = 0, kPlaceXField = 1, kPlaceYField = 2 };
constexpr int32_t kHalfTilesPerTile = 2;

int32_t OptionWord(const EventLine& line) { return ArgCount(line) >= kOptionArgCount ? ArgAt(line, kOptionArg) : 0; }

int32_t ToHalfTiles(int32_t tiles) { return WrapMul(tiles, kHalfTilesPerTile); }

// Starts the transition a line asks for, unless a window is open or a
// transition already runs; the second phase (fade in again) belongs only to
// a transition this line starts.
void StartLineTransition(const EventLine& line) {
  const int32_t kind = (OptionWord(line) >> kTransitionShift) & 0xF;
  if (kind != kFadeThroughCapture && kind != kFadeOutAndIn) return;
  RuntimeState& runtime = gRuntimeState;
  if (runtime.messageRequest.windowOpen != 0 || runtime.transitionStarted != 0) return;
  if (kind == kFadeOutAndIn) runtime.secondPhase = 1;
  KitCopyScreenToImage(0, 0, gScreenWidth, gScreenHeight, runtime.screenImage);
  runtime.StartTransition();
}

}  // namespace

bool EventInterpreter::TransferCharacter(EventLine& line) {
  const int32_t written = ArgAt(line, kTargetArg);
  const int32_t word = OptionWord(line);
  enum class Target { kPlayer, kPlayerHere, kPlace, kCharacter } target = Target::kCharacter;
  int32_t characterNumber = kThisEvent;
  if (written == kRegisteredPlace) {
    target = Target::kPlace;
  } else if (written == kWrittenPlayer) {
    target = Target::kPlayer;
  } else if (written != kWrittenThisEvent) {
    const int32_t value = ResolveNumber(written);
    if (value <= kNothingBelow) return true;
    if (value == kVariablePlayer) {
      target = Target::kPlayerHere;
    } else {
      characterNumber = value;
    }
  }

  if (target == Target::kCharacter) {
    Game_Character* character = FindCharacter(characterNumber);
    if (character == nullptr) return true;
    const int32_t x = ResolveNumber(ArgAt(line, kXArg));
    const int32_t y = ResolveNumber(ArgAt(line, kYArg));
    Game_Character::MoveTo(*character, x, y, (word & kHalfTileBit) != 0 ? 1 : 0);
    StartLineTransition(line);
    return true;
  }

  RuntimeState& runtime = gRuntimeState;
  if (runtime.transferRequested != 0 || runtime.transitionStarted != 0) return false;
  if (target == Target::kPlace) {
    const int32_t place = ResolveNumber(ArgAt(line, kXArg));
    const int32_t map = ResolveNumber(gSystemDb.ReadInt(kPlaceType, place, kPlaceMapField));
    const int32_t x = ResolveNumber(gSystemDb.ReadInt(kPlaceType, place, kPlaceXField));
    const int32_t y = ResolveNumber(gSystemDb.ReadInt(kPlaceType, place, kPlaceYField));
    runtime.transferMap = map;
    runtime.transferX = ToHalfTiles(x);
    runtime.transferY = ToHalfTiles(y);
  } else {
    // A line too short to name a map keeps the current one.
    const bool current = target == Target::kPlayerHere || ArgCount(line) <= kMapArg ||
                         ArgAt(line, kMapArg) == kCurrentMap;
    runtime.transferMap = current ? gMapState.mapNumber : ResolveNumber(ArgAt(line, kMapArg));
    const int32_t x = ResolveNumber(ArgAt(line, kXArg));
    const int32_t y = ResolveNumber(ArgAt(line, kYArg));
    const bool halfTiles = (word & kHalfTileBit) != 0;
    runtime.transferX = halfTiles ? x : ToHalfTiles(x);
    runtime.transferY = halfTiles ? y : ToHalfTiles(y);
  }
  runtime.transferRequested = 1;
  runtime.transferFacing = gPlayer.facing;
  waitFrames = 1;
  StartLineTransition(line);
  return true;
}
