// What the interpreter asks of a live map event before it starts it or
// files a start request for it.
#pragma once

#include "map/map_state.h"

// The live map event with that id, null when there is none.
inline Game_Event* LiveMapEventById(int32_t id) {
  const int32_t index = FindMapEventIndex(id);
  if (index < 0 || static_cast<size_t>(index) >= gMapState.events.size()) return nullptr;
  return &gMapState.events[static_cast<size_t>(index)];
}

// The pages of a live map event as the calls of map event pages read them.
// The number of pages of the event's definition.
int32_t MapEventPageCount(const Game_Event& event);
// A copy of the lines of page `page` of the definition (0 <= page < count).
std::vector<EventLine> MapEventPageLines(const Game_Event& event, int32_t page);
// A copy of the lines of the page that applies now.
std::vector<EventLine> MapEventCurrentLines(const Game_Event& event);
// The event evaluates its page conditions again (force 1: applies the page
// even when it did not change).
void RefreshMapEventPage(Game_Event& event, int force);
