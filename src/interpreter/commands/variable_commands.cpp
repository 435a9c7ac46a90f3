// Registers the handlers of this family of commands (command_families.h) as
// they are built. The variable operation (121) is run by the dispatcher
// itself (EventInterpreter::OperateVariable).
#include "interpreter/commands/command_families.h"
#include "interpreter/commands/command_table.h"
#include "interpreter/event_interpreter.h"

namespace {

constexpr int32_t kKeyInput = 123;
constexpr int32_t kVariablePlus = 124;
constexpr int32_t kInjectInput = 125;
constexpr int32_t kInputPermissions = 126;

bool StartKeyInput(EventInterpreter& interpreter, EventLine& line) { return interpreter.StartKeyInput(line); }
bool OperateVariablePlus(EventInterpreter& interpreter, EventLine& line) {
  return interpreter.OperateVariablePlus(line);
}
bool InjectInput(EventInterpreter& interpreter, EventLine& line) { return interpreter.InjectInput(line); }
bool SetInputPermissions(EventInterpreter& interpreter, EventLine& line) {
  return interpreter.SetInputPermissions(line);
}

}  // namespace

void RegisterVariableCommands(CommandTable& table) {
  table.Register(kKeyInput, StartKeyInput, LineFlow::kResult);
  table.Register(kVariablePlus, OperateVariablePlus, LineFlow::kNext);
  table.Register(kInjectInput, InjectInput, LineFlow::kNext);
  table.Register(kInputPermissions, SetInputPermissions, LineFlow::kNext);
}
