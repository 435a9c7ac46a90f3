// Commands that move whole Data of a type: 251 writes a run of Data of any
// database to a CSV file in the game folder or reads one back, growing the
// type to hold it; 252 inserts empty Data into a Variable DB type, removes
// Data from it or copies one Data onto another, keeping the Data-name index
// in step. A type never holds more than 10,000 Data, and no file outside
// the game folder is written or read.
#include <algorithm>
#include <cstdint>
#include <string>

#include "data/database/database.h"
#include "data/database/database_csv.h"
#include "data/database/database_loading.h"
#include "data/database/database_messages.h"
#include "data/database/database_records.h"
#include "data/files/folder_creation.h"
#include "data/files/game_paths.h"
#include "data/runtime_services.h"
#include "interpreter/commands/database_operands.h"
#include "interpreter/commands/string_operation_steps.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "presentation/text/text_code_conversions.h"
#include "catalogue/message_catalogue.h"

namespace {

// Operations of 251 and 252 (option bits 12-15).
constexpr uint32_t kImportCsv = 0;
constexpr uint32_t kExportCsv = 1;
constexpr uint32_t kInsertData = 0;
constexpr uint32_t kRemoveData = 1;
constexpr uint32_t kCopyData = 2;

constexpr const char* kBadCsvDatabase = "DB操作：CSV読み書き　データベース指定がおかしいです";
constexpr const char* kOutsideGameFolder =
    "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
constexpr const char* kMissingType = "このDBにタイプ%dは存在しません、対象DBを間違えていないかご確認下さい";
constexpr const char* kCannotWrite = "%sに書き込めませんでした。\r\nアクセス権限などをご確認下さい。";
constexpr const char* kOnlyVariableDb = "DB操作：データの挿入/抜き取り　CDB以外のデータベース操作はできません";
constexpr const char* kCopyFailed = "DB操作：データのコピーに失敗しました (タイプ%d コピー先%d コピー元%d)";

// Data first .. first + count - 1, cut to the Data that exist (none when
// first lies past the end: the file then holds the mark and the header).
void ExportRows(Database& db, const std::string& file, const DatabaseOperands& operands, int32_t count) {
  const int n = db.CountData(operands.type);
  if (n < 0) {
    ReportDatabaseCommand(kMissingType, {operands.type}, AppendErrorLocation(), "");
    return;
  }
  const int64_t rows = std::clamp<int64_t>(count, 0, std::max<int64_t>(0, int64_t{n} - operands.data));
  CreateFolderPath(file, GetExeFolder());
  if (!db.ExportCsv(file, operands.type, operands.data, static_cast<int>(rows))) {
    ReportRuntimeError(true, FormatDatabaseMessage(LocalizeMessage(kCannotWrite), {file}), AppendErrorLocation(),
                       "");
  }
}

// The file's rows into Data first on, at most count of them. When they may
// reach past the type's end, a counting pass finds how many rows the file
// holds and the type grows to take them, never past 10,000 Data.
void ImportRows(Database& db, const std::string& file, const DatabaseOperands& operands, int32_t count) {
  if (!CsvFileExists(file)) {
    ReportMissingCsvFile(file);
    return;
  }
  const int64_t first = operands.data;
  if (first >= kMaxDatabaseData) return;
  const int n = db.CountData(operands.type);
  if (first + count >= n) {
    const int rows = db.ImportCsv(file, operands.type, operands.data, count, false);
    if (first + rows >= n) {
      db.GrowType(operands.type, static_cast<int>(std::min<int64_t>(first + rows, kMaxDatabaseData)));
    }
  }
  const int64_t applied = std::min<int64_t>(count, kMaxDatabaseData - first);
  db.ImportCsv(file, operands.type, operands.data, static_cast<int>(applied), true);
}

// v empty Data at data, cut so that the type (grown to data first when data
// lies past its end) keeps to 10,000 Data.
void InsertRows(const DatabaseOperands& operands, int32_t v) {
  if (v < 1) return;
  const int n = gVariableDb.CountData(operands.type);
  const int64_t room = kMaxDatabaseData - std::max<int64_t>(n, operands.data);
  const int32_t count = static_cast<int32_t>(std::min<int64_t>(v, room));
  if (count < 1) return;
  if (gVariableDb.InsertData(operands.type, operands.data, count)) {
    AdjustDataIndexes(kVariableDbSelector, operands.type, operands.data, count);
  }
}

// v Data from data on, cut to the Data that exist.
void RemoveRows(const DatabaseOperands& operands, int32_t v) {
  if (v < 1) return;
  const int n = gVariableDb.CountData(operands.type);
  if (n < 0 || operands.data >= n) return;
  const int32_t count = std::min(v, n - operands.data);
  if (gVariableDb.RemoveData(operands.type, operands.data, count)) {
    AdjustDataIndexes(kVariableDbSelector, operands.type, operands.data, -count);
  }
}

void CopyRow(const DatabaseOperands& operands, int32_t v) {
  const int32_t source = std::max(0, v);
  if (!gVariableDb.CopyData(operands.type, operands.data, source)) {
    ReportDatabaseCommand(kCopyFailed, {operands.type, operands.data, source}, AppendErrorLocation(), "");
  }
}

}  // namespace

bool EventInterpreter::TransferDatabaseCsv(EventLine& line) {
  DatabaseOperands operands = ResolveDatabaseOperands(*this, line, false);
  Database* db = DatabaseOfSelector(operands.Selector());
  if (db == nullptr) {
    ReportDatabaseCommand(kBadCsvDatabase, AppendErrorLocation(), "");
    return true;
  }
  if (!LookUpDatabaseNames(line, operands, NamedOperands::kTypeAndData)) return true;
  if (!CheckDatabaseNumbers(operands, NumberReportLayout::kLocationOnly, false, false)) return true;
  const int32_t count = ResolveNumber(ArgAt(line, 5));
  const uint32_t operation = operands.Operation();
  if (count < 1 || (operation != kImportCsv && operation != kExportCsv)) return true;
  // Codes become their values and the result plain text.
  const std::string file = StripTextCodes(ExpandForEvent(*this, StringAt(line, 0)));
  if (!IsPathInsideGameFolder(file)) {
    ReportDatabaseCommand(kOutsideGameFolder, file, AppendErrorLocation());
    return true;
  }
  if (operation == kExportCsv) {
    ExportRows(*db, file, operands, count);
  } else {
    ImportRows(*db, file, operands, count);
  }
  return true;
}

bool EventInterpreter::InsertOrRemoveData(EventLine& line) {
  DatabaseOperands operands = ResolveDatabaseOperands(*this, line, false);
  if (operands.Selector() != kVariableDbSelector) {
    ReportDatabaseCommand(kOnlyVariableDb, AppendErrorLocation(), "");
    return true;
  }
  if (!LookUpDatabaseNames(line, operands, NamedOperands::kTypeAndData)) return true;
  if (!CheckDatabaseNumbers(operands, NumberReportLayout::kLocationOnly, false, false)) return true;
  const int32_t v = ResolveNumber(ArgAt(line, 5));
  switch (operands.Operation()) {
    case kInsertData: InsertRows(operands, v); break;
    case kRemoveData: RemoveRows(operands, v); break;
    case kCopyData: CopyRow(operands, v); break;
    default: break;
  }
  return true;
}
