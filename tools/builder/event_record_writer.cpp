/*
 * Writes map events as byte records through ByteWriter, with each writer handing its parts to the
 * one below it. A page writes its move route and its command lines, a line writes at most one
 * route, and a route writes its commands. The event head carries only the event's own fields and
 * the page count.
 */
#include "builder/event_record_writer.h"

#include "builder/data_string_writer.h"

// Counts are single bytes. The length byte counts the text plus the zero written after it, e.g.
// "ab" gives 3, then 'a', 'b', 0.
void WriteMoveRouteCommandRecord(ByteWriter& w, const MoveRouteCommand& command) {
  w.U8(command.code);
  w.U8(static_cast<uint8_t>(command.args.size()));
  for (int32_t arg : command.args) w.I32(arg);
  w.U8(static_cast<uint8_t>(command.text.size() + 1));
  w.Text(command.text);
  w.U8(0);
}

void WriteMoveRouteRecord(ByteWriter& w, const MoveRoute& route) {
  w.U8(route.animSpeed);
  w.U8(route.moveSpeed);
  w.U8(route.frequency);
  w.U8(route.movementType);
  w.U8(route.options);
  w.U8(route.routeFlags);
  w.I32(static_cast<int32_t>(route.commands.size()));
  for (const MoveRouteCommand& command : route.commands) WriteMoveRouteCommandRecord(w, command);
}

// A line with no route ends in the caller's flag byte. Otherwise it ends in 1 and only its first
// route, and any further routes are not written.
void WriteEventLineRecord(ByteWriter& w, const EventLine& line, uint8_t routeFlagWithoutRoute) {
  w.U8(static_cast<uint8_t>(line.args.size()));
  for (int32_t arg : line.args) w.I32(arg);
  w.U8(line.indent);
  w.U8(static_cast<uint8_t>(line.strings.size()));
  for (const std::string& text : line.strings) WriteDataString(w, text);
  if (line.routes.empty()) {
    w.U8(routeFlagWithoutRoute);
  } else {
    w.U8(1);
    WriteMoveRouteRecord(w, line.routes[0]);
  }
}

// The condition arrays go out without a count in front, so their sizes must match what the reader
// expects. The page is framed by a 0 byte at each end.
void WriteEventPageRecord(ByteWriter& w, const EventPage& page) {
  w.U8(0);
  w.I32(page.graphicIndex);
  WriteDataString(w, page.graphicName);
  w.U8(page.direction);
  w.U8(page.pattern);
  w.U8(page.opacity);
  w.U8(page.blendMode);
  w.U8(page.trigger);
  for (uint8_t flag : page.conditionFlags) w.U8(flag);
  for (int32_t left : page.conditionLeft) w.I32(left);
  for (int32_t right : page.conditionRight) w.I32(right);
  WriteMoveRouteRecord(w, page.route);
  w.I32(static_cast<int32_t>(page.lines.size()));
  for (const EventLine& line : page.lines) WriteEventLineRecord(w, line);
  w.I32(static_cast<int32_t>(page.pageOptions.size()));
  w.Bytes(page.pageOptions);
  w.U8(0);
}

// pageCount is written as stored, not counted from the pages, which this record does not include.
void WriteMapEventHeadRecord(ByteWriter& w, const MapEventDef& event) {
  w.I32(0);
  w.I32(event.id);
  WriteDataString(w, event.name);
  w.I32(event.x);
  w.I32(event.y);
  w.I32(event.pageCount);
  w.I32(static_cast<int32_t>(event.extraBytes.size()));
  w.Bytes(event.extraBytes);
}
