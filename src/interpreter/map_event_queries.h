// What the interpreter asks of a live map event before it starts it or
// files a start request for it.
#pragma once

#include "map/map_state.h"

// An erase fade runs (its countdown is not -1): the event may not start.
inline bool IsEraseFadeRunning(const Game_Event& event) { return event.eraseFramesLeft != -1; }

// The live map event with that id, null when there is none.
inline Game_Event* LiveMapEventById(int32_t id) {
  const int32_t index = FindMapEventIndex(id);
  if (index < 0 || static_cast<size_t>(index) >= gMapState.events.size()) return nullptr;
  return &gMapState.events[static_cast<size_t>(index)];
}
