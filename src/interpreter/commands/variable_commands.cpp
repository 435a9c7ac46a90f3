// Registers the handlers of this family of commands (command_families.h) as
// they are built.
#include "interpreter/commands/command_families.h"
#include "interpreter/commands/command_table.h"
#include "interpreter/event_interpreter.h"

namespace {

constexpr int32_t kVariableOperation = 121;

bool OperateVariable(EventInterpreter& interpreter, EventLine& line) { return interpreter.OperateVariable(line); }

}  // namespace

void RegisterVariableCommands(CommandTable& table) {
  table.Register(kVariableOperation, OperateVariable, LineFlow::kNext);
}
