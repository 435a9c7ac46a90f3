// Registers the handlers of this family of commands (command_families.h) as
// they are built.
#include "interpreter/commands/command_families.h"
#include "interpreter/commands/command_table.h"
#include "interpreter/event_interpreter.h"

namespace {

constexpr int32_t kStringOperation = 122;

bool OperateString(EventInterpreter& interpreter, EventLine& line) { return interpreter.OperateString(line); }

}  // namespace

void RegisterStringCommands(CommandTable& table) {
  table.Register(kStringOperation, OperateString, LineFlow::kResult);
}
