// The page reads of the map-event calls over the live events' definitions.
#include "interpreter/map_event_queries.h"

int32_t MapEventPageCount(const Game_Event& event) { return static_cast<int32_t>(event.def.pages.size()); }

std::vector<EventLine> MapEventPageLines(const Game_Event& event, int32_t page) {
  if (page < 0 || static_cast<size_t>(page) >= event.def.pages.size()) return {};
  return event.def.pages[static_cast<size_t>(page)].lines;
}

std::vector<EventLine> MapEventCurrentLines(const Game_Event& event) { return event.lines; }

void RefreshMapEventPage(Game_Event& event, int force) { event.RefreshPage(force); }
