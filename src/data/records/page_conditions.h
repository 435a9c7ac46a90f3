// Whether the conditions of a map-event page hold.
#pragma once

#include <cstdint>

#include "data/records/event_records.h"

// Takes the four conditions in order: the first one switched off ends the
// test with true; a failing comparison ends it with false. IDs that mean
// this event's self variables or its information are turned into the IDs
// of map event eventId first.
bool CheckPageConditions(const EventPage& page, int32_t eventId);
