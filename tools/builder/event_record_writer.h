// The stored forms of the event records, shared by the map and
// common-event writers. Texts are written as given (UTF-8, or bytes already
// in a code page).
#pragma once

#include "builder/byte_writer.h"
#include "data/records/event_records.h"

// An EventLine; the route flag is 1 when the line carries a route, else
// routeFlagWithoutRoute (0, or a value with the top bit set).
void WriteEventLineRecord(ByteWriter& w, const EventLine& line, uint8_t routeFlagWithoutRoute = 0);
// The six settings in their stored order, the count and the commands.
void WriteMoveRouteRecord(ByteWriter& w, const MoveRoute& route);
void WriteMoveRouteCommandRecord(ByteWriter& w, const MoveRouteCommand& command);
// A page with its skipped bytes; lineCount is written as lines.size().
void WriteEventPageRecord(ByteWriter& w, const EventPage& page);
// The map-event head; the pages are written by the map writer.
void WriteMapEventHeadRecord(ByteWriter& w, const MapEventDef& event);
