/*
 * Fills one command table from every family in a fixed order; a code two families register keeps
 * the later family's handler.
 */
#include "interpreter/commands/command_families.h"

void RegisterCommandFamilies(CommandTable& table) {
  RegisterMessageCommands(table);
  RegisterCallCommands(table);
  RegisterVariableCommands(table);
  RegisterStringCommands(table);
  RegisterDatabaseCommands(table);
  RegisterMapCommands(table);
  RegisterMediaCommands(table);
  RegisterSaveCommands(table);
  RegisterSystemCommands(table);
}
