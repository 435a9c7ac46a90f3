// The page reads of the map-event calls over the map's events. Until the
// map's events keep their definitions, an event has the one page it runs.
#include "interpreter/map_event_queries.h"
#include "interpreter/stand_in_call_log.h"

int32_t MapEventPageCount(const Game_Event&) { return 1; }

std::vector<EventLine> MapEventPageLines(const Game_Event& event, int32_t) { return event.lines; }

std::vector<EventLine> MapEventCurrentLines(const Game_Event& event) { return event.lines; }

void RefreshMapEventPage(Game_Event&, int) { RecordStandInCall("Game_Event::RefreshPage"); }
