// Registers the handlers of this family of commands (command_families.h) as
// they are built. The variable operation (121) is run by the dispatcher
// itself (EventInterpreter::OperateVariable).
#include "interpreter/commands/command_families.h"
#include "interpreter/commands/command_table.h"
#include "interpreter/event_interpreter.h"

namespace {

constexpr int32_t kKeyInput = 123;

bool StartKeyInput(EventInterpreter& interpreter, EventLine& line) { return interpreter.StartKeyInput(line); }

}  // namespace

void RegisterVariableCommands(CommandTable& table) {
  table.Register(kKeyInput, StartKeyInput, LineFlow::kResult);
}
