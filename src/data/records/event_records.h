// The records that carry the game logic: command lines, move routes with
// their steps, map-event pages and map events.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/records/cell_ref.h"

// The command code the readers put on the last line of every list.
inline constexpr int32_t kEndCommandCode = -1;

struct MoveRouteCommand {
  uint8_t code = 0;
  std::vector<int32_t> args;
  // The bytes as stored, never converted, up to the first zero.
  std::string text;

  bool operator==(const MoveRouteCommand&) const = default;
};

struct MoveRoute {
  uint8_t movementType = 0;  // 0 none, 1 custom, 2 random, 3 toward the player
  uint8_t animSpeed = 3;
  uint8_t moveSpeed = 3;
  uint8_t frequency = 3;
  uint8_t options = 3;
  uint8_t routeFlags = 2;  // bit 0 repeat, bit 1 skip moves that cannot be made
  std::vector<MoveRouteCommand> commands;

  bool operator==(const MoveRoute&) const = default;
};

struct EventLine {
  // The command code first, then the integer arguments.
  std::vector<int32_t> args{0};
  uint8_t indent = 0;
  // Kept by the interpreter's dispatcher beside the line, never read from
  // or written to a file and no part of the line's value: the command code
  // it last found in args[0] and that code's entry in its table (0, the
  // entry of code 0, until then). The dispatcher compares the code with
  // args[0] before it uses the entry, so a line edited since is found again.
  uint16_t dispatchEntry = 0;
  int32_t dispatchCode = 0;
  std::vector<std::string> strings;
  // The route of a move-route line: 0 or 1 entries.
  std::vector<MoveRoute> routes;
  // Filled by the interpreter's speed-up pass, never read from a file:
  // the fast form's precomputed values (line indexes, operators, counts)
  // and its operand cells.
  std::vector<int32_t> jumpTargets;
  std::vector<CellRef> valuePointers;

  // Every member but the dispatcher's, the fast form included.
  bool operator==(const EventLine& other) const {
    return args == other.args && indent == other.indent && strings == other.strings && routes == other.routes &&
           jumpTargets == other.jumpTargets && valuePointers == other.valuePointers;
  }
};

inline constexpr int kPageConditionCount = 4;
inline constexpr uint8_t kConditionOffFlags = 0x20;
inline constexpr int kDefaultPageOptionCount = 3;

struct EventPage {
  int32_t graphicIndex = -1;  // -1: the file named in graphicName
  std::string graphicName;
  uint8_t direction = 2;
  uint8_t pattern = 1;
  uint8_t opacity = 255;
  uint8_t blendMode = 0;
  uint8_t trigger = 0;
  // Bit 0: the condition is on; bits 4-7: its operator.
  std::array<uint8_t, kPageConditionCount> conditionFlags{kConditionOffFlags, kConditionOffFlags,
                                                          kConditionOffFlags, kConditionOffFlags};
  std::array<int32_t, kPageConditionCount> conditionLeft{};
  std::array<int32_t, kPageConditionCount> conditionRight{};
  MoveRoute route;
  int32_t lineCount = 0;
  std::vector<EventLine> lines = std::vector<EventLine>(1);
  std::vector<uint8_t> pageOptions = std::vector<uint8_t>(kDefaultPageOptionCount, 0);
};

struct MapEventDef {
  int32_t id = -1;
  std::string name;
  int32_t x = 0;
  int32_t y = 0;
  int32_t pageCount = 1;
  std::vector<uint8_t> extraBytes;
  std::vector<EventPage> pages = std::vector<EventPage>(1);
};
