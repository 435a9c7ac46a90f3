// Registers the handlers of this family of commands (command_families.h) as
// they are built. The variable operation (121) is run by the dispatcher
// itself (EventInterpreter::OperateVariable).
#include "interpreter/commands/command_families.h"
#include "interpreter/commands/command_table.h"

void RegisterVariableCommands(CommandTable&) {}
