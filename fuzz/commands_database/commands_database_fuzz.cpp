// Any bytes as one database command line (250, 251 or 252) and a CSV body,
// run against three small databases with hostile names inside a sandbox
// game folder that holds the body as In/f.csv; then a second 250 line,
// prepared by the speed-up pass as a common event before the first line
// ran, runs after it, on Data the first line may have moved or freed.
// Afterwards no type holds more than 10,000 Data and the sandbox holds
// nothing but the game folder.
//
// Layout: a byte choosing the command (mod 3: 250, 251, 252), a byte with
// the count of ints (0-8), per int a selector byte (below 0xE0: a value
// from a table of special forms, option words, boundaries and IDs; 0xFF:
// four raw bytes, little-endian; else a small number), a byte with the
// count of strings (0-4), each a 16-bit little-endian length (at most
// 1,024) and its bytes, then the second line's count of ints and ints,
// then the CSV body in the same text form.
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "builder/csv_fixture.h"
#include "builder/event_script.h"
#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "fuzz_byte_reader.h"
#include "fuzz_command_game.h"
#include "fuzz_entry.h"
#include "fuzz_line_codec.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr size_t kMostInts = 8;
constexpr size_t kMostStrings = 4;
constexpr size_t kMostText = 1024;
constexpr uint8_t kRawValue = 0xFF;
constexpr uint8_t kFirstSmallValue = 0xE0;
constexpr int32_t kCommands[] = {250, 251, 252};
constexpr const char* kFileName = "In/f.csv";
constexpr int kMaxData = 10'000;

// The special forms, option words of every operation and database, Data
// near the limits, and IDs of variables, strings and cells.
constexpr std::array<int32_t, 48> kValues = {
    -3,          -2,          -1,          0,           1,           2,           99,          100,
    9'999,       10'000,      2'000'000'000, INT32_MAX, INT32_MIN,   0x0010,      0x0040,      0x0050,
    0x0001,      0x0002,      0x0012,      0x0080,      0x0100,      0x0200,      0x0300,      0x1000,
    0x1100,      0x1200,      0x2000,      0x70000,     0x71000,     0x30000,     0x1F00F,     0xF000,
    2'000'000,   2'000'001,   2'000'002,   3'000'000,   3'000'001,   1'600'005,   1'100'000'000,
    1'100'000'201, 1'101'000'102, 1'300'000'000, 1'000'000'101, 1'000'000'000, 1'200'000'000, 15'000'005,
    8'000'010,   -2'000'000'000};

int32_t ReadValue(FuzzByteReader& in) { return in.Value(kValues, kRawValue, kFirstSmallValue); }

void ReadInts(FuzzByteReader& in, EventLine& line) {
  const size_t ints = std::min<size_t>(in.Byte(), kMostInts);
  for (size_t k = 0; k < ints; ++k) line.args.push_back(ReadValue(in));
}

struct FuzzCase {
  EventLine line;
  EventLine prepared;
  std::string body;
};

FuzzCase Decode(const uint8_t* data, size_t size) {
  FuzzByteReader in{data, size};
  FuzzCase c;
  c.line.args = {kCommands[in.Byte() % std::size(kCommands)]};
  ReadInts(in, c.line);
  const size_t strings = std::min<size_t>(in.Byte(), kMostStrings);
  for (size_t k = 0; k < strings; ++k) c.line.strings.push_back(ReadFuzzText(in, kMostText));
  c.prepared.args = {250};
  ReadInts(in, c.prepared);
  c.prepared.strings = {"", "Items", "Item3", "Stock"};
  c.body = ReadFuzzText(in, kMostText);
  return c;
}

void AppendInts(std::vector<uint8_t>& bytes, const EventLine& line) {
  bytes.push_back(static_cast<uint8_t>(line.args.size() - 1));
  for (size_t k = 1; k < line.args.size(); ++k) AppendRawFuzzValue(bytes, kRawValue, line.args[k]);
}

// The same layout from two lines and a body: the seeds.
std::vector<uint8_t> Encode(const EventLine& line, const EventLine& prepared, std::string_view body) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(line.args[0] - kCommands[0])};
  AppendInts(bytes, line);
  bytes.push_back(static_cast<uint8_t>(line.strings.size()));
  for (const std::string& text : line.strings) AppendFuzzText(bytes, text);
  AppendInts(bytes, prepared);
  AppendFuzzText(bytes, body);
  return bytes;
}

DatabaseTypeContent Content(int data, const std::vector<int32_t>& kinds) {
  DatabaseTypeContent content;
  content.fieldKinds = kinds;
  DatabaseDataEntry entry;
  entry.strings.clear();
  for (const int32_t kind : kinds) {
    if (IsNumberFieldCode(kind)) entry.numbers.push_back(1);
    if (IsStringFieldCode(kind)) entry.strings.push_back("s");
  }
  content.entries.assign(static_cast<size_t>(data), entry);
  return content;
}

DatabaseType Definition(const std::string& name, std::vector<std::string> dataNames,
                        std::vector<std::string> fieldNames) {
  DatabaseType type;
  type.name = name;
  type.dataNames = std::move(dataNames);
  type.fieldNames = std::move(fieldNames);
  type.fieldDefaults.assign(type.fieldNames.size(), 3);
  return type;
}

// Names an author could type: empty, shared, "\d[" in every broken form.
void SetUpDatabases() {
  gVariableDb = Database();
  gVariableDb.contents = {Content(3, {1000, 2000}), Content(6, {1000, 1001, 2000, 1002}), Content(0, {2000})};
  gVariableDb.types = {Definition("", {"", "", "A"}, {"\\d[", "\\d[1]"}),
                       Definition("Items", {"Item0", "Item1", "Item2", "Item3", "Item3", "\\d[9"},
                                  {"Price", "Stock", "Note\\d[x]", "\\d[\\d[1]]"}),
                       Definition("Items", {}, {"a\\d[99999999999]"})};
  gVariableDbInitialDataCounts = {3, 6, 0};
  gSystemDb = Database();
  gSystemDb.kind = kSystemDbKind;
  gSystemDb.contents.assign(24, DatabaseTypeContent());
  gSystemDb.contents[1] = Content(12, {2000, 1000});
  gSystemDb.contents[14].entries.assign(50, DatabaseDataEntry());
  gSystemDb.types.assign(24, Definition("BGM", {}, {"File", "\\d[2]\\d[3]"}));
  gUserDb = Database();
  gUserDb.kind = kUserDbKind;
  gUserDb.contents = {Content(2, {2000, 1000}), Content(4, {1000})};
  gUserDb.types = {Definition("Actors", {"Hero", "Hero"}, {"Name", "Level"}), Definition("", {}, {})};
  LinkDatabases();
}

FuzzSandbox& Sandbox() {
  static FuzzSandbox sandbox("vesk-fuzz-commands-database");
  return sandbox;
}

void SetUpGame(const FuzzCase& c) {
  StartHeadlessKitOnce();
  Sandbox().ResetGame(kFileName, c.body);
  EnterGameFolder(Sandbox().Game());
  gGameInfo.stringsAreUtf8 = 1;
  ResizeCommonEvents(gCommonEvents, 2);
  SetUpDatabases();
  ResetGameScene();
  gVariableStore.SetVariable(2'000'001, 5);
  gVariableStore.SetVariable(2'000'002, 2'000'001);
  gVariableStore.SetStringVariable(3'000'001, nullptr, "text \\v[1]");
}

void RunList(const std::vector<EventLine>& lines) {
  EventInterpreter interpreter;
  interpreter.StartOwnLines(lines);
  interpreter.commonEventId = 0;
  gRuntimeState.scene = 1;
  gRuntimeState.gFrameLineCount = 0;
  EventInterpreter::RunFrame(interpreter);
}

void CheckLimits() {
  for (const Database* db : {&gUserDb, &gVariableDb, &gSystemDb}) {
    for (const DatabaseTypeContent& content : db->contents) {
      if (content.entries.size() > kMaxData) {
        std::fprintf(stderr, "a type holds %zu Data\n", content.entries.size());
        abort();
      }
    }
  }
}

const EventLine& First(const EventScript& script) { return script.Body().front(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ReaderCapture capture;
  const FuzzCase c = Decode(data, size);
  SetUpGame(c);
  // The second line is prepared the way the game's load prepares common
  // events, before the first line moves anything.
  gCommonEvents[0].lines = {c.prepared, EventScript().Lines().back()};
  SpeedUpCommonEvents();
  RunList({c.line});
  RunList(gCommonEvents[0].lines);
  CheckLimits();
  Sandbox().CheckOnlyGame();
  capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  const EventLine prepared =
      First(EventScript().OperateDatabase(1, 3, 1, DatabaseWord(kDbVariable, kDbWrite, 1), 2'000'001));
  const EventLine preparedRead =
      First(EventScript().OperateDatabase(1, 5, 0, DatabaseWord(kDbVariable, kDbRead, 5), 2'000'003));
  const std::string csv = MakeCsvText("\"a\",\"b\",", {"1,\"x\"\"y\",", "\"two\r\nlines\",3,", "4,5,6,7,8,"});
  int n = 0;
  const auto seed = [&](const EventScript& script, const EventLine& second = {}) {
    const std::string_view body = n % 2 == 0 ? std::string_view(csv) : std::string_view("h\n1\n2\n");
    WriteSeed(dir, "db-" + std::to_string(n), Encode(First(script), second.args.empty() ? prepared : second, body));
    ++n;
  };
  // The write table, the read table and the row table of the tests.
  const int32_t writes[][5] = {
      {1, 2, 3, 0x0000, 7},  {1, 2, 3, 0x0200, 7},  {1, 2, 3, 0x0100, 7}, {1, 0, 0, 0x0010, 5},
      {1, 0, 0, 0x0040, 0},  {1, 0, 0, 0x0050, 0},  {1, 0, 0, 0x0070, 4}, {1, 0, 0, 0x0080, 4},
      {1, 0, 0, 0x0001, 2'000'002}, {1, 0, 0, 0x0002, 0}, {1, 0, 2, 0x0020, 3'000'001}, {1, 0, 2, 0x0012, 0},
      {-1, 0, -1, 0x0000, 7}, {1, -2, 0, 0x0000, 0}, {1, 3, -2, 0x0000, 0}, {100, 10'000, 100, 0x0000, 7},
      {0, 2'000'001, 0, 0x0000, 7}};
  for (const auto& w : writes) seed(EventScript().OperateDatabase(w[0], w[1], w[2], w[3], w[4], "cd"));
  const int32_t reads[][4] = {{1, -3, -3, 3'000'002}, {1, -3, -3, 2'000'003}, {1, 2, -3, 3'000'002},
                              {1, -3, 3, 3'000'002},  {1, -3, 2, 3'000'002},  {1, -1, 0, 2'000'003},
                              {1, -1, -1, 2'000'003}, {7, 0, -1, 2'000'003},  {7, -1, 0, 2'000'003},
                              {1, 0, 2, 2'000'003},   {1, 0, 0, 3'000'002},   {1, 0, 2, 3'000'002}};
  for (const int32_t database : {kDbVariable, kDbSystem, kDbUser}) {
    for (const auto& r : reads) {
      seed(EventScript().OperateDatabase(r[0], r[1], r[2], DatabaseWord(database, kDbRead, 1), r[3]), preparedRead);
    }
  }
  seed(EventScript().OperateDatabase(0, -3, -3, DatabaseWord(kDbVariable, kDbRead, 0, 0, kDbTypeName), 2'000'003, "",
                                     DatabaseNames{"Items", "", ""}));
  seed(EventScript().OperateDatabase(0, 0, 0, DatabaseWord(kDbVariable, kDbWrite, 0, 0, 0x70000), 9, "",
                                     DatabaseNames{"Items", "Item3", "\\d[\\d[1]]"}));
  for (const int32_t database : {kDbVariable, kDbSystem, kDbUser, 3}) {
    seed(EventScript().TransferDatabaseCsv(1, 3, DatabaseWord(database, kDbExport), 100, "Out/x.csv"));
    seed(EventScript().TransferDatabaseCsv(1, 2, DatabaseWord(database, kDbImport), 20, kFileName));
  }
  seed(EventScript().TransferDatabaseCsv(1, 9'990, DatabaseWord(kDbVariable, kDbImport), 20, kFileName));
  for (const std::string name : {"../x.csv", "/x.csv", "C:x.csv", "\\v[1].csv", ""}) {
    seed(EventScript().TransferDatabaseCsv(1, 0, DatabaseWord(kDbVariable, kDbExport), 3, name));
  }
  const int32_t rows[][4] = {{1, 0, kDbInsert, 5}, {1, 12, kDbInsert, 3}, {1, 8, kDbRemove, 4}, {1, 1, kDbRemove, 2},
                             {1, 0, kDbRemove, -1}, {1, 12, kDbCopy, 1},  {1, 0, kDbCopy, 90}, {1, 10'000, kDbCopy, 1}};
  for (const auto& r : rows) {
    seed(EventScript().InsertOrRemoveData(r[0], r[1], DatabaseWord(kDbVariable, r[2]), r[3]));
    seed(EventScript().InsertOrRemoveData(r[0], r[1], DatabaseWord(kDbUser, r[2]), r[3]));
  }
  WriteSeed(dir, "empty", {});
}
