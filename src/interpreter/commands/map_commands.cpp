// Registers the handlers of this family of commands (command_families.h):
// the place move, map chips, party and scroll commands, each of which the
// dispatcher follows by its result.
#include "interpreter/commands/command_families.h"
#include "interpreter/commands/command_table.h"
#include "interpreter/event_interpreter.h"

namespace {

enum : int32_t { kPlaceMove = 130, kMapChips = 242, kParty = 270, kScroll = 281 };

bool TransferCharacter(EventInterpreter& interpreter, EventLine& line) { return interpreter.TransferCharacter(line); }
bool RewriteMapChips(EventInterpreter& interpreter, EventLine& line) { return interpreter.RewriteMapChips(line); }
bool OperateParty(EventInterpreter& interpreter, EventLine& line) { return interpreter.OperateParty(line); }
bool ScrollScreen(EventInterpreter& interpreter, EventLine& line) { return interpreter.ScrollScreen(line); }

}  // namespace

void RegisterMapCommands(CommandTable& table) {
  table.Register(kPlaceMove, TransferCharacter, LineFlow::kResult);
  table.Register(kMapChips, RewriteMapChips, LineFlow::kResult);
  table.Register(kParty, OperateParty, LineFlow::kResult);
  table.Register(kScroll, ScrollScreen, LineFlow::kResult);
}
