// The live map's events bucketed by the half-tile column they stand on, so
// that the move check looks at the events near its target instead of every
// event on the map.
//
// The index is used only while an EventColumnScope is open (the map's and
// the player's frame update open one). It is rebuilt on first use in each
// scope and whenever the event list or the map's width changes; within a
// scope every code path that changes a character's column reports it with
// NoteCharacterMoved. Outside a scope the check scans every event, so code
// that places events directly stays exact.
#pragma once
#include <cstdint>
#include <vector>

class Game_Character;

class EventColumnScope {
 public:
  EventColumnScope();
  ~EventColumnScope();
  EventColumnScope(const EventColumnScope&) = delete;
  EventColumnScope& operator=(const EventColumnScope&) = delete;
};

// Moves c to the bucket of its current column when it is an event of the
// live map and an index is in use; otherwise does nothing.
void NoteCharacterMoved(const Game_Character& c);

// Drops the index; the next use rebuilds it (the event list was replaced).
void ForgetEventColumns();

// The indices into the live map's events of those in the wrapped column,
// or nullptr when no index is in use (the caller then scans every event).
const std::vector<uint32_t>* EventsInColumn(int64_t column);

// Makes the move check scan every event even inside a scope (tests compare
// the two).
void SetEventColumnsBypassed(bool bypassed);
