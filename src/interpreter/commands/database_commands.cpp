// Registers the database commands: the cell operation (250), the CSV
// transfer (251) and the Data insert, removal and copy (252). The next line
// runs in the same frame whatever they return.
#include "interpreter/commands/command_families.h"
#include "interpreter/commands/command_table.h"
#include "interpreter/event_interpreter.h"

namespace {

constexpr int32_t kDatabaseOperation = 250;
constexpr int32_t kDatabaseCsvTransfer = 251;
constexpr int32_t kDataInsertOrRemoval = 252;

bool OperateDatabase(EventInterpreter& interpreter, EventLine& line) { return interpreter.OperateDatabase(line); }
bool TransferDatabaseCsv(EventInterpreter& interpreter, EventLine& line) {
  return interpreter.TransferDatabaseCsv(line);
}
bool InsertOrRemoveData(EventInterpreter& interpreter, EventLine& line) {
  return interpreter.InsertOrRemoveData(line);
}

}  // namespace

void RegisterDatabaseCommands(CommandTable& table) {
  table.Register(kDatabaseOperation, OperateDatabase, LineFlow::kNext);
  table.Register(kDatabaseCsvTransfer, TransferDatabaseCsv, LineFlow::kNext);
  table.Register(kDataInsertOrRemoval, InsertOrRemoveData, LineFlow::kNext);
}
