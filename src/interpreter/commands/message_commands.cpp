// Registers the handlers of this family of commands (command_families.h) as
// they are built.
#include "interpreter/commands/command_families.h"
#include "interpreter/commands/command_table.h"

void RegisterMessageCommands(CommandTable&) {}
