/*
 * Reads move routes, command lines, event pages and map-event heads from gDataStream, and moves
 * routes both ways through gSaveStream. ReadEventPage reads a page head, its settings and
 * conditions, its route through ReadMoveRoute, then every line through ReadEventLine, which may
 * itself read one route. Data-stream reads leave a damaged state that is checked after a group of
 * reads, while each save-stream read reports failure through its return value. WriteMoveRoute
 * writes exactly the layout that ReadMoveRoute reads with fromSave 1.
 */
#include "data/records/event_record_readers.h"

#include <algorithm>

#include "data/data_stream.h"
#include "data/records/record_stream.h"
#include "data/save_stream.h"

namespace {

// The smallest stored forms, for testing counts against the bytes left.
constexpr int64_t kMinStringBytes = 4;
// A command with no arguments and empty text still stores three bytes, so 1,000 commands with
// fewer than 3,000 bytes left cannot be real.
constexpr int64_t kMinRouteCommandBytes = 3;  // code, argument count, text length
constexpr int64_t kMinEventLineBytes = 4;     // counts of ints and strings, indent, route flag

// The six bytes are stored in the order animSpeed, moveSpeed, frequency, movementType, options,
// routeFlags, matching WriteMoveRoute rather than the struct's order; they land in a local buffer
// first, so a failed read leaves the route untouched.
bool ReadSettings(MoveRoute& route, uint8_t fromSave) {
  uint8_t bytes[6] = {};
  if (fromSave) {
    if (!gSaveStream.ReadBytes(bytes, sizeof bytes)) return false;
  } else {
    gDataStream.ReadBytes(bytes, sizeof bytes);
    if (gDataStream.Damaged()) return false;
  }
  route.animSpeed = bytes[0];
  route.moveSpeed = bytes[1];
  route.frequency = bytes[2];
  route.movementType = bytes[3];
  route.options = bytes[4];
  route.routeFlags = bytes[5];
  return true;
}

}  // namespace

// Stored as code byte, argument count byte, four-byte arguments, text length byte and text bytes.
// The 256-byte buffer holds any one-byte length. Text stops at the first zero inside the length:
// length 5 holding "ab", zero, "cd" gives "ab", and the zero WriteMoveRoute appends is dropped the
// same way.
bool ReadMoveRouteCommand(MoveRouteCommand& command, uint8_t fromSave) {
  uint8_t textBytes[256];
  if (fromSave) {
    SaveStream& s = gSaveStream;
    uint8_t code = 0;
    uint8_t argCount = 0;
    if (!s.ReadByte(code) || !s.ReadByte(argCount)) return false;
    command.code = code;
    // Arguments are sized before they are read, so a failed read leaves them partly filled.
    command.args.assign(argCount, 0);
    for (int32_t& arg : command.args) {
      if (!s.ReadInt32(arg)) return false;
    }
    uint8_t length = 0;
    if (!s.ReadByte(length) || !s.ReadBytes(textBytes, length)) return false;
    command.text.assign(reinterpret_cast<const char*>(textBytes),
                        std::find(textBytes, textBytes + length, 0) - textBytes);
    return true;
  }
  DataStream& s = gDataStream;
  command.code = s.ReadByte();
  const uint8_t argCount = s.ReadByte();
  // Each argument takes four bytes, so the count is tested against the bytes left before the
  // vector is sized.
  if (s.Damaged() || !s.CheckCount(argCount, 4)) return false;
  command.args.assign(argCount, 0);
  for (int32_t& arg : command.args) arg = s.ReadInt32();
  const uint8_t length = s.ReadByte();
  s.ReadBytes(textBytes, length);
  if (s.Damaged()) return false;
  command.text.assign(reinterpret_cast<const char*>(textBytes),
                      std::find(textBytes, textBytes + length, 0) - textBytes);
  return true;
}

bool ReadMoveRoute(MoveRoute& route, uint8_t fromSave) {
  if (!ReadSettings(route, fromSave)) return false;
  int32_t count = 0;
  if (fromSave) {
    if (!gSaveStream.ReadInt32(count)) return false;
    // A count above the limit fails without setting the overrun flag.
    if (count > kMaxRouteCommands) return false;
    // A save that cannot hold the commands overruns at once rather than
    // allocating for them.
    const int64_t left = static_cast<int64_t>(gSaveStream.size) - gSaveStream.position;
    // A negative count is treated as an overrun too; 100 commands with 250 bytes left need at
    // least 300 and fail here.
    if (count < 0 || static_cast<int64_t>(count) * kMinRouteCommandBytes > left) {
      gSaveStream.overrun = 1;
      return false;
    }
  } else {
    count = gDataStream.ReadInt32();
    if (gDataStream.Damaged()) return false;
    if (count > kMaxRouteCommands) return false;
    if (!gDataStream.CheckCount(count, kMinRouteCommandBytes)) return false;
  }
  // The commands are replaced only once the count has passed; if a later command fails, the ones
  // after it stay default.
  route.commands.assign(static_cast<size_t>(count), MoveRouteCommand{});
  for (MoveRouteCommand& command : route.commands) {
    if (!ReadMoveRouteCommand(command, fromSave)) return false;
  }
  return true;
}

bool WriteMoveRoute(const MoveRoute& route) {
  SaveStream& s = gSaveStream;
  s.WriteByte(route.animSpeed);
  s.WriteByte(route.moveSpeed);
  s.WriteByte(route.frequency);
  s.WriteByte(route.movementType);
  s.WriteByte(route.options);
  s.WriteByte(route.routeFlags);
  // The count is written as is; no limit is applied on this side.
  s.WriteInt32(static_cast<int32_t>(route.commands.size()));
  for (const MoveRouteCommand& command : route.commands) {
    s.WriteByte(command.code);
    const size_t argCount = std::min(command.args.size(), kMaxRouteCommandArgs);
    s.WriteByte(static_cast<uint8_t>(argCount));
    for (size_t i = 0; i < argCount; ++i) s.WriteInt32(command.args[i]);
    std::string_view text(command.text);
    // find gives npos when there is no zero, so min falls back to the 254-byte cap.
    text = text.substr(0, std::min(text.find('\0'), kMaxRouteTextBytes));
    // The stored length counts the trailing zero written below, so 254 text bytes store 255 and
    // still fit in one byte.
    s.WriteByte(static_cast<uint8_t>(text.size() + 1));
    s.WriteBytes(text.data(), text.size());
    s.WriteByte(0);
  }
  return true;
}

bool ReadEventLine(EventLine& line) {
  DataStream& s = gDataStream;
  // The count is read as a signed byte, so stored bytes 128 to 255 become negative and are
  // rejected; at most 127 arguments.
  const int argCount = static_cast<int8_t>(s.ReadByte());
  if (s.Damaged() || argCount < 0 || !s.CheckCount(argCount, 4)) {
    s.MarkDamaged();
    return false;
  }
  line.args.assign(static_cast<size_t>(argCount), 0);
  for (int32_t& arg : line.args) arg = s.ReadInt32();
  line.indent = s.ReadByte();
  const int stringCount = static_cast<int8_t>(s.ReadByte());
  if (s.Damaged() || stringCount < 0 || !s.CheckCount(stringCount, kMinStringBytes)) {
    s.MarkDamaged();
    return false;
  }
  line.strings.assign(static_cast<size_t>(stringCount), std::string());
  for (std::string& text : line.strings) text = s.ReadString();
  // Any value of 1 or more means a route follows; 0 or negative means none, and routes is not
  // resized then.
  const int routeFlag = static_cast<int8_t>(s.ReadByte());
  if (s.Damaged()) return false;
  if (routeFlag >= 1) {
    line.routes.resize(1);
    if (!ReadMoveRoute(line.routes[0], 0)) {
      s.MarkDamaged();
      return false;
    }
  }
  return true;
}

void ReadEventPageHead(EventPage& page) {
  DataStream& s = gDataStream;
  page.graphicIndex = s.ReadInt32();
  page.graphicName = ReadCappedString(s, kEventNameCapacity);
  page.direction = s.ReadByte();
  page.pattern = s.ReadByte();
  page.opacity = s.ReadByte();
  page.blendMode = s.ReadByte();
}

bool ReadEventPage(EventPage& page) {
  DataStream& s = gDataStream;
  // One byte before the head is skipped unread.
  s.Skip(1);
  ReadEventPageHead(page);
  page.trigger = s.ReadByte();
  for (uint8_t& flag : page.conditionFlags) flag = s.ReadByte();
  for (int32_t& left : page.conditionLeft) left = s.ReadInt32();
  for (int32_t& right : page.conditionRight) right = s.ReadInt32();
  if (s.Damaged()) return false;
  // A count above the limit leaves the stream misaligned; in a data file
  // that can only be damage.
  if (!ReadMoveRoute(page.route, 0)) {
    s.MarkDamaged();
    return false;
  }
  page.lineCount = s.ReadInt32();
  // At least one line is required, since the last line receives the end code below.
  if (s.Damaged() || page.lineCount < 1 || !s.CheckCount(page.lineCount, kMinEventLineBytes)) {
    s.MarkDamaged();
    return false;
  }
  page.lines.clear();
  // Lines are appended one by one and read in place, so lines read before a failure stay in the
  // page.
  page.lines.reserve(static_cast<size_t>(page.lineCount));
  for (int32_t i = 0; i < page.lineCount; ++i) {
    page.lines.emplace_back();
    if (!ReadEventLine(page.lines.back())) return false;
  }
  std::vector<int32_t>& lastArgs = page.lines.back().args;
  if (lastArgs.empty()) {
    s.MarkDamaged();
    return false;
  }
  // The first int of the last line is overwritten whatever code was stored there.
  lastArgs[0] = kEndCommandCode;
  // A negative result from ReadCount is treated as failure.
  const int32_t optionCount = ReadCount(s, 1);
  if (optionCount < 0) return false;
  page.pageOptions.assign(static_cast<size_t>(optionCount), 0);
  s.ReadBytes(page.pageOptions.data(), optionCount);
  // A trailing byte after the options is skipped.
  s.Skip(1);
  return !s.Damaged();
}

// pageCount is stored here unchecked; ReadEvents tests it against the bytes left before reading
// pages.
bool ReadMapEventHead(MapEventDef& event) {
  DataStream& s = gDataStream;
  s.Skip(4);
  event.id = s.ReadInt32();
  event.name = ReadCappedString(s, kEventNameCapacity);
  event.x = s.ReadInt32();
  event.y = s.ReadInt32();
  event.pageCount = s.ReadInt32();
  const int32_t extraCount = ReadCount(s, 1);
  if (extraCount < 0) return false;
  event.extraBytes.assign(static_cast<size_t>(extraCount), 0);
  s.ReadBytes(event.extraBytes.data(), extraCount);
  return !s.Damaged();
}
