// Command 124, the variable operation+.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "data/records/event_records.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "interpreter/normal_variables.h"
#include "interpreter/variable_ids.h"
#include "map/game_character.h"
#include "map/game_player.h"
#include "map/map_state.h"

// Set at start-up: the test-play warning of a map point outside the map is
// still to be shown (once per run).
extern uint8_t gPointOutsideWarningPending;

namespace variable_plus {

inline constexpr int32_t kClampBit = 1 << 0;
inline constexpr int32_t kIndirectBit = 1 << 4;
inline constexpr int32_t kAssignmentShift = 8;
inline constexpr int32_t kKindShift = 12;
inline constexpr int32_t kCharacterKind = 1;
inline constexpr int32_t kSixDigitBound = 999'999;
enum : size_t { kTargetArg = 1, kWordArg, kFirstArg, kSecondArg };

// (value + span) mod span, the value itself on an axis without cells. A
// value within one span of the axis needs no division.
inline int64_t WrapFigure(int64_t value, int64_t span) {
  if (span == 0) return value;
  const int64_t shifted = value + span;
  if (shifted >= 0 && shifted < span) return shifted;
  if (value >= 0 && value < span) return value;
  return shifted % span;
}

inline int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Items 0-3 of a character: its x and y in tiles, then in half tiles,
// wrapped to the map.
inline int32_t PositionFigure(const Game_Character& c, int32_t item) {
  const int64_t width = MapState::Width(gMapState);
  const int64_t height = MapState::Height(gMapState);
  switch (item) {
    case 0: return Clamp32(WrapFigure(c.x / 2, width));
    case 1: return Clamp32(WrapFigure(c.y / 2, height));
    case 2: return Clamp32(WrapFigure(c.x, 2 * width));
    default: return Clamp32(WrapFigure(c.y, 2 * height));
  }
}

}  // namespace variable_plus

// The form of the command that loops read most: the player's position
// stored into a normal variable by plain assignment. It does what the
// general command does for that line, without its decoding; false, doing
// nothing, for every other line.
[[gnu::always_inline]] inline bool StorePlayerPositionDirectly(EventInterpreter& interpreter, const EventLine& line) {
  using namespace variable_plus;
  if (ArgCount(line) <= kSecondArg) return false;
  const int32_t* args = line.args.data();
  const int32_t word = args[kWordArg];
  constexpr int32_t kFormMask = (0xF << kKindShift) | (0xF << kAssignmentShift) | kIndirectBit;
  if ((word & kFormMask) != (kCharacterKind << kKindShift)) return false;
  const int32_t target = args[kTargetArg];
  const int32_t item = args[kSecondArg];
  if (args[kFirstArg] != kPlayerCharacterId || item < 0 || item > 3 || !NormalVariableIds.Contains(target)) {
    return false;
  }
  gMapState.refreshRequested = 1;
  int32_t result = PositionFigure(gPlayer, item);
  if ((word & kClampBit) != 0) result = std::clamp(result, -kSixDigitBound, kSixDigitBound);
  if (!StoreNormalVariable(target, result)) interpreter.StoreNumber(target, result);
  return true;
}
