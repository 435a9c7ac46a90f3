// Command 290's families that act on the map: one character's effects,
// the map zoom, and which characters are drawn through the mask screen.
#pragma once

#include <cstdint>

#include "data/records/event_records.h"

class EventInterpreter;

// Family 1: effect 0-8, 50 or 51 on the character int 3 names; others and
// a character that is not there do nothing.
void ApplyCharacterEffect(EventInterpreter& interpreter, const EventLine& line, int32_t effect);
// Family 2, effect 0: a zoom to int 7 percent about (int 5, int 6) over
// int 2 frames, from the zoom and centre shown now.
void StartMapZoom(EventInterpreter& interpreter, const EventLine& line);
// Mask operations 7 and 8: the followers, the player, this map event (-1)
// and the map events whose ids lie in the range of ints 3 and 4.
void MarkCharactersForMask(EventInterpreter& interpreter, const EventLine& line, bool on);
