// The database command (250) in the inner loops of table-driven games, on
// a Variable DB of 20 types x 1,000 Data x 20 fields, against Lua 5.4 in
// the same run:
//   write           an unprepared cell += (operand form 1, which the
//                   speed-up pass leaves as it is); Lua:
//                   t[2][305][6] = t[2][305][6] + v (target 0.5 x);
//   read            an unprepared read of the cell into a variable named by
//                   a variable (target 0.5 x the same Lua loop);
//   prepared_write  the write and the read (operand form 0) as the speed-up
//   prepared_read   pass rewrites them in a common event, 250100 and 250101
//                   (target 1.0 x);
//   by_name         a read by type, Data and field name; Lua: a read
//                   through three string-keyed tables (target 0.25 x).
// Lines per second as context.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "bench_game.h"
#include "builder/event_script.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/records/common_event_def.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "lua_ratio_summary.h"
#include "map/map_state.h"
#include "runtime/runtime_state.h"

namespace {

#ifdef NDEBUG
constexpr int32_t kRounds = 200;
constexpr int64_t kLuaIterations = 20'000'000;
#else
constexpr int32_t kRounds = 5;
constexpr int64_t kLuaIterations = 200'000;
#endif
constexpr int32_t kTypes = 20;
constexpr int32_t kData = 1000;
constexpr int32_t kFields = 20;
// The cell every form works on, and the lines of one list.
constexpr int32_t kType = 2;
constexpr int32_t kDatum = 305;
constexpr int32_t kField = 6;
constexpr int32_t kCell = 1'100'000'000 + kType * 1'000'000 + kDatum * 100 + kField;
constexpr int32_t kLinesPerList = 1000;
constexpr int32_t kAddend = 3;
// Normal variables: V1 names V2, which holds the addend; V4 names V3, the
// target of the reads.
constexpr int32_t kNamesAddend = 2'000'001;
constexpr int32_t kAddendVariable = 2'000'002;
constexpr int32_t kTarget = 2'000'003;
constexpr int32_t kNamesTarget = 2'000'004;
constexpr const char* kRateCounter = "iterations_per_second";

void PrepareGame() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  SetUpBenchGame(1, 10);
  gVariableDb = Database();
  DatabaseTypeContent content;
  DatabaseType definition;
  content.fieldKinds.clear();
  definition.fieldNames.clear();
  definition.dataNames.clear();
  for (int32_t f = 0; f < kFields; ++f) {
    content.fieldKinds.push_back(1000 + f);
    definition.fieldNames.push_back("Field" + std::to_string(f));
  }
  definition.fieldDefaults.assign(kFields, 0);
  DatabaseDataEntry entry;
  entry.numbers.assign(kFields, 0);
  entry.strings.clear();
  content.entries.assign(kData, entry);
  for (int32_t d = 0; d < kData; ++d) definition.dataNames.push_back("Data" + std::to_string(d));
  for (int32_t t = 0; t < kTypes; ++t) {
    gVariableDb.contents.push_back(content);
    definition.name = "Type" + std::to_string(t);
    gVariableDb.types.push_back(definition);
  }
  LinkDatabases();
  gVariableStore.SetVariable(kNamesAddend, kAddendVariable);
  gVariableStore.SetVariable(kAddendVariable, kAddend);
  gVariableStore.SetVariable(kNamesTarget, kTarget);
}

std::vector<EventLine> Repeated(const EventLine& line) {
  std::vector<EventLine> lines(kLinesPerList, line);
  lines.push_back(EventScript().Lines().back());
  return lines;
}

CellRef DatabaseRecord() {
  CellRef ref;
  ref.kind = CellKind::kDatabaseRecord;
  ref.database = kVariableDbKind;
  return ref;
}

// A line as the speed-up pass prepares a direct (operand form 0) line on
// the cell: the database, the Data number, the value or target cell and
// the field's default.
EventLine Prepared(int32_t code, int32_t op, int32_t valueId) {
  CellRef fieldDefault;
  fieldDefault.kind = CellKind::kFieldDefault;
  fieldDefault.database = kVariableDbKind;
  fieldDefault.outer = kType;
  fieldDefault.field = kField;
  EventScript script;
  script.FastLine(code, {1, kField, op, code - 250100, 0},
                  {DatabaseRecord(), MakeLiteralCellRef(kDatum), gVariableStore.FindIntSlot(valueId, 0), fieldDefault},
                  {kType, kDatum, kField, DatabaseWord(kDbVariable, code - 250100, op), valueId});
  return script.Body().front();
}

// Runs the list kRounds times; lines and cell checks as counters. With
// prepared, the list is the general line repeated as the speed-up pass
// rewrites it, which must give the hand-prepared form.
void RunForm(benchmark::State& state, const EventLine& line, bool writes,
             const std::optional<EventLine>& prepared = std::nullopt) {
  PrepareGame();
  gCommonEvents[0].lines = Repeated(line);
  if (prepared) {
    SpeedUpCommonEvents();
    // The hand-prepared form with the general line's texts, which the pass
    // keeps.
    EventLine expected = *prepared;
    expected.strings = line.strings;
    if (!(gCommonEvents[0].lines == Repeated(expected))) {
      state.SkipWithError("the speed-up pass made other lines than the form prepared by hand");
      return;
    }
  }
  gVariableStore.SetVariable(kCell, 0);
  gVariableStore.SetVariable(kTarget, 0);
  int64_t lines = 0;
  uint32_t expected = 0;
  for (auto _ : state) {
    for (int32_t round = 0; round < kRounds; ++round) {
      if (!writes) gVariableStore.SetVariable(kCell, round);
      RunCommonEventToEnd(0);
      lines += kLinesPerList;
      if (writes) expected += static_cast<uint32_t>(kAddend * kLinesPerList);
    }
  }
  const int32_t want = writes ? static_cast<int32_t>(expected) : kRounds - 1;
  if (gVariableStore.GetVariable(writes ? kCell : kTarget) != want) state.SkipWithError("the cell is not as expected");
  state.counters[kRateCounter] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

void Write(benchmark::State& state) {
  PrepareGame();
  RunForm(state,
          EventScript().OperateDatabase(kType, kDatum, kField, DatabaseWord(kDbVariable, kDbWrite, 1, 1), kNamesAddend)
              .Body()
              .front(),
          true);
}

void Read(benchmark::State& state) {
  PrepareGame();
  RunForm(state,
          EventScript().OperateDatabase(kType, kDatum, kField, DatabaseWord(kDbVariable, kDbRead, 0, 1), kNamesTarget)
              .Body()
              .front(),
          false);
}

void PreparedWrite(benchmark::State& state) {
  PrepareGame();
  RunForm(state,
          EventScript().OperateDatabase(kType, kDatum, kField, DatabaseWord(kDbVariable, kDbWrite, 1), kAddendVariable)
              .Body()
              .front(),
          true, Prepared(250100, 1, kAddendVariable));
}

void PreparedRead(benchmark::State& state) {
  PrepareGame();
  RunForm(state,
          EventScript().OperateDatabase(kType, kDatum, kField, DatabaseWord(kDbVariable, kDbRead), kTarget).Body().front(),
          false, Prepared(250101, 0, kTarget));
}

void ByName(benchmark::State& state) {
  PrepareGame();
  const int32_t word = DatabaseWord(kDbVariable, kDbRead, 0, 0, kDbTypeName | kDbDataName | kDbFieldName);
  RunForm(state,
          EventScript()
              .OperateDatabase(0, 0, 0, word, kTarget, "",
                               DatabaseNames{"Type" + std::to_string(kType), "Data" + std::to_string(kDatum),
                                             "Field" + std::to_string(kField)})
              .Body()
              .front(),
          false);
}

// The tables Lua works on: numbers, and the same cells keyed by names.
std::string LuaTables() {
  return "local t, byName = {}, {}\n"
         "for a = 0, " + std::to_string(kTypes - 1) + " do\n"
         "  local ta, na = {}, {}\n"
         "  for b = 0, " + std::to_string(kData - 1) + " do\n"
         "    local tb, nb = {}, {}\n"
         "    for c = 0, " + std::to_string(kFields - 1) + " do tb[c] = 0; nb['Field' .. c] = c end\n"
         "    ta[b] = tb; na['Data' .. b] = nb\n"
         "  end\n"
         "  t[a] = ta; byName['Type' .. a] = na\n"
         "end\n";
}

std::string LuaAdd() {
  return "local n = " + std::to_string(kLuaIterations) + "\n" + LuaTables() +
         "local v = " + std::to_string(kAddend) + "\n"
         "local t0 = os.clock()\n"
         "for i = 1, n do\n"
         "  t[2][305][6] = t[2][305][6] + v\n"
         "end\n"
         "print(n, os.clock() - t0, t[2][305][6])\n";
}

std::string LuaByName() {
  return "local n = " + std::to_string(kLuaIterations) + "\n" + LuaTables() +
         "local tn, dn, fn = 'Type2', 'Data305', 'Field6'\n"
         "local x = 0\n"
         "local t0 = os.clock()\n"
         "for i = 1, n do\n"
         "  x = byName[tn][dn][fn]\n"
         "end\n"
         "print(n, os.clock() - t0, x)\n";
}

void LuaAddBench(benchmark::State& state) {
  RunLuaBenchmark(state, LuaAdd(), {kLuaIterations * kAddend}, kRateCounter);
}
void LuaByNameBench(benchmark::State& state) { RunLuaBenchmark(state, LuaByName(), {kField}, kRateCounter); }

// Each side runs five times; the summary compares the best runs of each.
constexpr int kRepetitions = 5;
BENCHMARK(Write)->Name("write")->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(Read)->Name("read")->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(PreparedWrite)->Name("prepared_write")->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(PreparedRead)->Name("prepared_read")->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(ByName)->Name("by_name")->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(LuaAddBench)
    ->Name("lua54_add")
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LuaByNameBench)
    ->Name("lua54_by_name")
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

constexpr LuaRatio kRatios[] = {{"write", "lua54_add", 0.5},          {"read", "lua54_add", 0.5},
                                {"prepared_write", "lua54_add", 1.0}, {"prepared_read", "lua54_add", 1.0},
                                {"by_name", "lua54_by_name", 0.25}};

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithSummary(
      argc, argv, kRateCounter,
      [](const CounterSummaryReporter& rates) { PrintLuaRatios(rates, "database command lines", kRatios); },
      /*keepLargest=*/true);
}
