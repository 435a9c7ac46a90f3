/*
 * Stores handlers by code and builds the shared table once, on first use, from every family.
 */
#include "interpreter/commands/command_table.h"

#include "interpreter/commands/command_families.h"

// Codes 0-999 index the array directly, 10001 has its own slot, and any other code is dropped
// without notice.
void CommandTable::Register(int32_t code, CommandHandler handler, LineFlow flow) {
  if (code >= 0 && code < kHandlerCodeLimit) {
    entries_[static_cast<size_t>(code)] = {handler, flow};
  } else if (code == kSystemCommandCode) {
    systemCommand_ = {handler, flow};
  }
}

CommandTable& CommandHandlers() {
  // A function-local static, so registration runs on the first call only.
  static CommandTable table = [] {
    CommandTable built;
    RegisterCommandFamilies(built);
    return built;
  }();
  return table;
}
