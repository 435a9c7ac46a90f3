#include "map/loop_wrap.h"

#include "map/character_math.h"
#include "map/event_columns.h"
#include "map/game_character.h"
#include "map/map_state.h"
#include "map/tile_rules.h"

namespace {

// The whole spans that bring cell into 0..span - 1 (signed: negative moves
// it back).
int64_t SpansInto(int64_t cell, int64_t span) {
  if (cell < 0) return (-cell + span - 1) / span;
  if (cell >= span) return -(cell / span);
  return 0;
}

// One axis: the shift in half tiles, applied to the cell and the drawn
// position together.
int64_t WrapAxis(int32_t& cell, int32_t offset, int32_t& drawn, int64_t span, LoopWrapWhen when) {
  if (cell >= 0 && cell < span) return 0;
  const int64_t cellStart = static_cast<int64_t>(cell) * gChipSize * 2;
  bool ready;
  if (when == LoopWrapWhen::kArrived) {
    ready = drawn == DrawnPositionOf(cell, offset);
  } else {
    ready = cell < 0 ? drawn >= cellStart : drawn <= cellStart;
  }
  if (!ready) return 0;
  const int64_t shift = SpansInto(cell, span) * span;
  cell = SaturateToInt32(cell + shift);
  drawn = SaturateToInt32(drawn + shift * gChipSize * 2);
  return shift;
}

}  // namespace

LoopShift WrapOnLoopingMap(Game_Character& c, LoopWrapWhen when) {
  const MapState& map = gMapState;
  LoopShift shift;
  if (map.loopX != 0) shift.x = WrapAxis(c.x, c.subX, c.drawX, HalfTileSpan(MapState::Width(map)), when);
  if (map.loopY != 0) shift.y = WrapAxis(c.y, c.subY, c.drawY, HalfTileSpan(MapState::Height(map)), when);
  if (shift.x != 0) NoteCharacterMoved(c);
  return shift;
}
