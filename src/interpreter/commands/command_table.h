// The table of command handlers: the commands the dispatcher does not run
// inline. A family of commands registers its handlers in its own file
// (command_families.h lists the families); the dispatcher finds a handler
// by direct indexing on the code, so every line costs the same whatever
// the table holds. A code without a handler is skipped.
#pragma once

#include <array>
#include <cstdint>

#include "data/records/event_records.h"

class EventInterpreter;

// What the dispatcher does after a handler.
enum class LineFlow : uint8_t {
  // The next line runs in the same frame, whatever the handler returned.
  kNext,
  // The handler's result: true goes on after the frame step has tested its
  // waits again, false ends the interpreter's frame (the same line runs
  // again next frame unless the handler moved lineIndex).
  kResult,
};

// A handler runs one line. The line lives in the interpreter's current list
// only while the handler runs: a handler that may replace that list (calls,
// loads, an event start) takes what it needs of the line first.
using CommandHandler = bool (*)(EventInterpreter& interpreter, EventLine& line);

struct CommandEntry {
  CommandHandler handler = nullptr;
  LineFlow flow = LineFlow::kNext;
};

// Handlers are registered for codes 0-999 and for the system command.
inline constexpr int32_t kHandlerCodeLimit = 1000;
inline constexpr int32_t kSystemCommandCode = 10001;

class CommandTable {
 public:
  // A later registration of a code replaces the earlier one. Codes outside
  // 0-999 other than the system command are ignored.
  void Register(int32_t code, CommandHandler handler, LineFlow flow);
  // The entry of a code, null when no handler is registered.
  const CommandEntry* Find(int32_t code) const {
    if (code >= 0 && code < kHandlerCodeLimit) {
      const CommandEntry& entry = entries_[static_cast<size_t>(code)];
      return entry.handler != nullptr ? &entry : nullptr;
    }
    if (code == kSystemCommandCode && systemCommand_.handler != nullptr) return &systemCommand_;
    return nullptr;
  }

 private:
  std::array<CommandEntry, kHandlerCodeLimit> entries_{};
  CommandEntry systemCommand_;
};

// The table every family has registered into, built on first use. Tests
// may register handlers of their own into it.
CommandTable& CommandHandlers();
