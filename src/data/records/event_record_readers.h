// Readers of the event records from gDataStream, and the route's save form
// through gSaveStream.
//
// Counts are tested against the bytes left before anything is allocated; a
// count that cannot fit, a negative count or a name beyond its buffer
// marks gDataStream damaged and the reader returns false.
#pragma once

#include "data/records/event_records.h"

// A route holds at most this many commands.
inline constexpr int32_t kMaxRouteCommands = 65536;
// The one-byte counts of a route command.
inline constexpr size_t kMaxRouteCommandArgs = 255;
inline constexpr size_t kMaxRouteTextBytes = 254;

bool ReadEventLine(EventLine& line);
// fromSave 0: gDataStream; 1: gSaveStream (a read past its end sets the
// overrun flag). False when the count is above 65,536 (commands left as
// they were) or a read failed.
bool ReadMoveRoute(MoveRoute& route, uint8_t fromSave);
bool ReadMoveRouteCommand(MoveRouteCommand& command, uint8_t fromSave);
// Writes the route's save form to gSaveStream (only advancing the position
// while it measures). At most 255 arguments of a command and 254 bytes of
// its text are written, so the one-byte counts stay right.
bool WriteMoveRoute(const MoveRoute& route);

void ReadEventPageHead(EventPage& page);
// The whole page; the first int of its last line becomes the end code.
// False when the page is damaged (also when it stores no line, since none
// could carry the end code).
bool ReadEventPage(EventPage& page);
bool ReadMapEventHead(MapEventDef& event);
