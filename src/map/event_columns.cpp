/*
 * Keeps one process-wide index that buckets the live map's events by their wrapped column, where
 * the column count is HalfTileSpan of the map's width. EventColumnScope objects nest through a
 * depth counter, and opening the outermost one marks the index stale. Current then rebuilds the
 * index lazily whenever the event list's address, its size or the column count no longer match.
 * Inside a scope, NoteCharacterMoved moves a single slot from one bucket to another.
 * ForgetEventColumns and the bypass flag make the next lookup rebuild the index or skip it
 * altogether.
 */
#include "map/event_columns.h"

#include <algorithm>
#include <cstddef>
#include <functional>

#include "map/game_event.h"
#include "map/map_state.h"
#include "map/tile_rules.h"

namespace {

// The bucket index and the facts it was built from; only the depth and the two flags change
// outside Rebuild.
struct ColumnIndex {
  int scopeDepth = 0;
  bool bypassed = false;
  bool built = false;
  // What the buckets were built from: a different list or width rebuilds them.
  const Game_Event* events = nullptr;
  size_t count = 0;
  int64_t columns = 0;
  std::vector<std::vector<uint32_t>> buckets;
  std::vector<int64_t> columnOf;
};

ColumnIndex gIndex;

// Refills every bucket from scratch and records each event's column in columnOf, so that a later
// move can find its old bucket without searching all of them.
void Rebuild(const MapState& map, int64_t columns) {
  gIndex.events = map.events.data();
  gIndex.count = map.events.size();
  gIndex.columns = columns;
  gIndex.buckets.assign(static_cast<size_t>(columns), {});
  gIndex.columnOf.resize(gIndex.count);
  for (size_t i = 0; i < gIndex.count; ++i) {
    const int64_t column = WrapInto(map.events[i].x, columns);
    gIndex.columnOf[i] = column;
    gIndex.buckets[static_cast<size_t>(column)].push_back(static_cast<uint32_t>(i));
  }
  gIndex.built = true;
}

bool InUse() { return gIndex.scopeDepth > 0 && !gIndex.bypassed; }

// The index, rebuilt first if the live map no longer matches it.
bool Current() {
  // Outside any scope, or when bypassed, the index is neither used nor rebuilt, so callers fall
  // back to scanning every event.
  if (!InUse()) return false;
  const MapState& map = gMapState;
  const int64_t columns = HalfTileSpan(MapState::Width(map));
  if (!gIndex.built || gIndex.events != map.events.data() || gIndex.count != map.events.size() ||
      gIndex.columns != columns) {
    Rebuild(map, columns);
  }
  return true;
}

}  // namespace

EventColumnScope::EventColumnScope() {
  // Only the outermost scope marks the index stale; nested scopes reuse what the outer one built.
  if (gIndex.scopeDepth++ == 0) gIndex.built = false;
}

EventColumnScope::~EventColumnScope() { --gIndex.scopeDepth; }

void NoteCharacterMoved(const Game_Character& c) {
  // Before the first build there is nothing to keep in step, because the rebuild reads every
  // event's position afresh.
  if (!InUse() || !gIndex.built) return;
  const MapState& map = gMapState;
  if (gIndex.events != map.events.data() || gIndex.count != map.events.size() || gIndex.count == 0) return;
  // Only an event of the live list has a bucket: find its slot by address.
  const Game_Character* first = &map.events.front();
  const Game_Character* last = &map.events.back();
  // std::less gives a total order on pointers, so this range test is well defined even for a
  // character outside the vector.
  if (std::less<const Game_Character*>()(&c, first) || std::less<const Game_Character*>()(last, &c)) return;
  const auto offset = reinterpret_cast<uintptr_t>(&c) - reinterpret_cast<uintptr_t>(first);
  const size_t slot = offset / sizeof(Game_Event);
  // The address must be exactly the element at that slot; a pointer into the middle of an element
  // falls through here.
  if (slot >= gIndex.count || static_cast<const Game_Character*>(&map.events[slot]) != &c) return;
  const int64_t column = WrapInto(c.x, gIndex.columns);
  const int64_t old = gIndex.columnOf[slot];
  if (column == old) return;
  std::vector<uint32_t>& from = gIndex.buckets[static_cast<size_t>(old)];
  const auto at = std::find(from.begin(), from.end(), static_cast<uint32_t>(slot));
  // Swap-and-pop removal: the order of slots within a bucket is not kept.
  if (at != from.end()) {
    *at = from.back();
    from.pop_back();
  }
  gIndex.buckets[static_cast<size_t>(column)].push_back(static_cast<uint32_t>(slot));
  gIndex.columnOf[slot] = column;
}

void ForgetEventColumns() { gIndex.built = false; }

const std::vector<uint32_t>* EventsInColumn(int64_t column) {
  if (!Current()) return nullptr;
  // Callers pass wrapped columns; the wrap guards the rest.
  return &gIndex.buckets[static_cast<size_t>(WrapInto(column, gIndex.columns))];
}

void SetEventColumnsBypassed(bool bypassed) { gIndex.bypassed = bypassed; }
