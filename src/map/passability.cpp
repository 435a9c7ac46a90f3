// Whether a character may step: the map's bounds, the tiles it leaves and
// enters, and the other characters in the way.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "data/records/game_info.h"
#include "map/event_columns.h"
#include "map/game_character.h"
#include "map/game_player.h"
#include "map/map_state.h"
#include "map/tile_queries.h"
#include "map/tile_rules.h"

namespace {

struct Target {
  int64_t x;
  int64_t y;
};

bool InsideBounds(const MapState& map, const Game_Character& c, Target& t) {
  const int64_t columns = HalfTileSpan(MapState::Width(map));
  const int64_t rows = HalfTileSpan(MapState::Height(map));
  if (map.loopX != 0) {
    t.x = WrapInto(t.x, columns);
  } else if (t.x < 0 || t.x >= columns - 1) {
    return false;
  }
  if (map.loopY != 0) {
    t.y = WrapInto(t.y, rows);
  } else if (t.y < (c.tall != 0 ? -1 : 0) || t.y >= rows - 1) {
    return false;
  }
  return true;
}

// A character whose footprint column is tx - 1, tx or tx + 1 stands where a
// footprint at tx would overlap it.
bool ColumnOverlaps(int64_t column, int64_t tx, int64_t columns) {
  return column == WrapInto(tx - 1, columns) || column == WrapInto(tx, columns) ||
         column == WrapInto(tx + 1, columns);
}

// Whether blocks(e) holds for an event: with the column index, only the
// events standing in the given columns are asked; without it, every event.
// blocks must itself refuse events outside those columns, so the two agree.
template <class Blocks>
bool AnyEventBlocks(const MapState& map, std::initializer_list<int64_t> columns, Blocks blocks) {
  int64_t seen[3];
  size_t count = 0;
  for (const int64_t column : columns) {
    if (std::find(seen, seen + count, column) != seen + count) continue;
    seen[count++] = column;
    const std::vector<uint32_t>* bucket = EventsInColumn(column);
    if (bucket == nullptr) {
      for (const Game_Event& e : map.events) {
        if (blocks(e)) return true;
      }
      return false;
    }
    for (const uint32_t i : *bucket) {
      if (blocks(map.events[i])) return true;
    }
  }
  return false;
}

bool EventsAllow(const MapState& map, const Game_Character& c, const Target& t) {
  const int64_t columns = HalfTileSpan(MapState::Width(map));
  const int64_t rows = HalfTileSpan(MapState::Height(map));
  const bool partyMover = c.isPlayer != 0 || c.isFollower != 0;
  const int64_t row = WrapInto(t.y, rows);
  const int64_t rowBelow = WrapInto(t.y + 1, rows);
  const bool headRow = c.tall != 0 && c.stepSize == 2;
  // The footprint columns that overlap one at the target.
  const int64_t left = WrapInto(t.x - 1, columns);
  const int64_t middle = WrapInto(t.x, columns);
  const int64_t right = WrapInto(t.x + 1, columns);
  const auto blocks = [&](const Game_Event& e) {
    if (e.id == c.id || e.passThrough != 0) return false;
    const int64_t ex = WrapInto(e.x, columns);
    if (ex != left && ex != middle && ex != right) return false;
    const int64_t ey = WrapInto(e.y, rows);
    const bool covers = ey == row || (e.tall != 0 && ey == rowBelow) || (headRow && ey == t.y - 1);
    // An event without graphic stands aside for the party.
    return covers && (!partyMover || Game_Character::HasGraphic(e));
  };
  return !AnyEventBlocks(map, {left, middle, right}, blocks);
}

bool PlayerAllows(const MapState& map, const Game_Character& c, const Target& t) {
  if (c.isPlayer != 0) return true;
  const Game_Player& p = gPlayer;
  if (p.passThrough != 0 || !Game_Character::HasGraphic(c)) return true;
  const int64_t columns = HalfTileSpan(MapState::Width(map));
  const int64_t rows = HalfTileSpan(MapState::Height(map));
  if (!ColumnOverlaps(WrapInto(p.x, columns), t.x, columns)) return true;
  const int64_t row = WrapInto(t.y, rows);
  const bool covers = WrapInto(p.y, rows) == row || (p.tall != 0 && row == WrapInto(p.y - int64_t{1}, rows));
  return !covers;
}

// One run of the test from (x, y) toward d.
bool CanMoveFrom(const Game_Character& c, int64_t x, int64_t y, int d) {
  const MapState& map = gMapState;
  const int s = c.stepSize;
  Target t{x + StepDx(d, s), y + StepDy(d, s)};
  if (!InsideBounds(map, c, t)) return false;
  if (c.passThrough != 0) return true;
  const bool tall = c.tall != 0;
  if (!IsPassableAt(map, x, y, d, s, tall) || !IsPassableAt(map, t.x, t.y, 10 - d, s, tall)) return false;
  return EventsAllow(map, c, t) && PlayerAllows(map, c, t);
}

}  // namespace

bool Game_Character::CanMove(const Game_Character& c, int32_t x, int32_t y, int d) {
  if (!CanMoveFrom(c, x, y, d)) return false;
  // A tall character stepping by half tiles also tests its head row.
  if (c.stepSize == 1 && c.tall != 0) return CanMoveFrom(c, x, static_cast<int64_t>(y) - 1, d);
  return true;
}

bool Game_Character::IsPassableByOthers(const Game_Character& c) {
  if (HasGraphic(c) && c.passThrough == 0) return false;
  const int s = CharacterSettingByte(kSettingByteStepSize) == 1 ? 2 : 1;
  return IsPassableAt(gMapState, c.x, c.y, kDirectionNone, s, false);
}

bool IsPointFreeOfEvents(int32_t x, int32_t y) {
  const MapState& map = gMapState;
  const int64_t columns = HalfTileSpan(MapState::Width(map));
  const int64_t rows = HalfTileSpan(MapState::Height(map));
  const int64_t column = WrapInto(x, columns);
  const int64_t left = WrapInto(static_cast<int64_t>(x) - 1, columns);
  const int64_t row = WrapInto(y, rows);
  const auto blocks = [&](const Game_Event& e) {
    if (e.passThrough != 0 || !Game_Character::HasGraphic(e)) return false;
    const int64_t ex = WrapInto(e.x, columns);
    const int64_t ey = WrapInto(e.y, rows);
    return (ex == column || ex == left) && (ey == row || (e.tall != 0 && ey == static_cast<int64_t>(y) - 1));
  };
  return !AnyEventBlocks(map, {column, left}, blocks);
}

bool Game_Player::CanStep(const Game_Player& player, int32_t x, int32_t y, int d) {
  const MapState& map = gMapState;
  const int64_t columns = HalfTileSpan(MapState::Width(map));
  const int64_t rows = HalfTileSpan(MapState::Height(map));
  const int64_t tx = (x + StepDx(d, player.stepSize)) % columns;
  const int64_t ty = (y + StepDy(d, player.stepSize)) % rows;
  if (map.loopX == 0 && (tx < 0 || tx > columns - 2)) return false;
  if (map.loopY == 0 && (ty < 0 || ty > rows - 2)) return false;
  return CanMove(player, x, y, d);
}
