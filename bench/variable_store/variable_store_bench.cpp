// The variable store's speed: writing its part of a save (both passes) and
// reading it back, for a large store, beside memcpy of the same bytes; and
// reads and stores by variable ID beside a plain vector read. At the end
// the program prints the two save figures as shares of memcpy's speed
// (target: a quarter or more each).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "builder/reader_capture.h"
#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "data/save_stream.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"

namespace {

// The large store in optimised builds; a sanitizer Debug build
// (which CI runs once to see that it works) gets a tenth.
#ifdef NDEBUG
constexpr int kScale = 1;
#else
// With kScale at 10 the counts below drop to 1,000 common events, 10,000 normal variables and
// 1,000 string variables.
constexpr int kScale = 10;
#endif
constexpr int kCommonEvents = 10'000 / kScale;
constexpr int kNormalVariables = 100'000 / kScale;
constexpr int kStringVariables = 10'000 / kScale;
constexpr size_t kStringBytes = 20;

const char* const kMemcpyName = "Memcpy";
const char* const kWriteName = "WriteBothPasses";
const char* const kReadName = "Read";

// Built once, on the first call, and shared by every benchmark. SetVariableById writes into this
// same object, so its contents can differ from the ones built here once that benchmark has run.
VariableStore& LargeStore() {
  static VariableStore store = [] {
    VariableStore s{VariableStore::BeforeStartup{}};
    s.numberSets[0].resize(kNormalVariables);
    // Variable i holds i * 7, so index 3 holds 21 and the largest, 99,999, holds 699,993, well
    // inside int32_t.
    for (int i = 0; i < kNormalVariables; ++i) s.numberSets[0][static_cast<size_t>(i)] = i * 7;
    s.stringVariables.assign(kStringVariables, std::string(kStringBytes, 'v'));
    // Each common event gets 100 number slots set to 3 and 5 string slots holding "text".
    s.commonSelfNumbers.assign(kCommonEvents, std::vector<int32_t>(100, 3));
    s.commonSelfStrings.assign(kCommonEvents, std::vector<std::string>(5, "text"));
    return s;
  }();
  return store;
}

// Cached on the first call: both passes run in the same order WriteBothPasses times, so the byte
// count used by all three save benchmarks is the size of one two-pass write. Each caller gets its
// own copy of the cached vector.
std::vector<uint8_t> WrittenPart() {
  static const std::vector<uint8_t> bytes = [] {
    gSaveStream.BeginPass(true);
    LargeStore().WriteVariableStore();
    gSaveStream.BeginPass(false);
    LargeStore().WriteVariableStore();
    const std::string_view written = gSaveStream.Written();
    std::vector<uint8_t> out(written.begin(), written.end());
    // The bytes are copied out of the stream's view before Release, so the cache does not depend
    // on the stream's buffer.
    gSaveStream.Release();
    return out;
  }();
  return bytes;
}

void Memcpy(benchmark::State& state) {
  // memcpy copies exactly the bytes of the save part, so its bytes_per_second is measured over the
  // same amount as the other two.
  const std::vector<uint8_t> source = WrittenPart();
  std::vector<uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    // Both calls keep the compiler from dropping or merging the copies across iterations.
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  // Setting bytes processed produces the bytes_per_second counter that SummaryReporter collects.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}

void WriteBothPasses(benchmark::State& state) {
  const VariableStore& store = LargeStore();
  // Uses the cached size rather than the stream's, so the throughput compares equal work with
  // Memcpy and Read.
  const size_t size = WrittenPart().size();
  for (auto _ : state) {
    gSaveStream.BeginPass(true);
    store.WriteVariableStore();
    gSaveStream.BeginPass(false);
    store.WriteVariableStore();
    benchmark::DoNotOptimize(gSaveStream.buffer.data());
  }
  // The stream's buffer is reused across iterations and released only once, after timing ends.
  gSaveStream.Release();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

// Into a fresh store each time, as a load does.
void Read(benchmark::State& state) {
  const std::vector<uint8_t> bytes = WrittenPart();
  gCommonEvents.clear();
  gSaveStream.LoadBytes(bytes);
  // The stream is loaded once; each iteration only rewinds position to 0.
  gSaveStream.utf8 = 1;
  for (auto _ : state) {
    // Building the fresh store and rewinding are kept out of the timing, so only ReadVariableStore
    // is measured.
    state.PauseTiming();
    VariableStore store{VariableStore::BeforeStartup{}};
    gSaveStream.position = 0;
    state.ResumeTiming();
    // A failed read marks the whole run as errored instead of reporting a figure for it.
    if (!store.ReadVariableStore(false)) state.SkipWithError("the part did not read back");
    benchmark::DoNotOptimize(store.commonSelfNumbers.data());
    // Replacing the filled store, which frees its contents, also happens while timing is paused.
    state.PauseTiming();
    store = VariableStore{VariableStore::BeforeStartup{}};
    state.ResumeTiming();
  }
  gSaveStream.Release();
  // The read started from an empty gCommonEvents; it ends with one entry in it.
  ResizeCommonEvents(gCommonEvents, 1);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// Reads and stores by ID: a normal variable, a common-self slot and a
// database cell, 1024 different cells a round.
constexpr int kCellsPerRound = 1024;

// Runs its setup only once, while the user database is still empty: one type with four number
// fields and 1,024 entries, each holding {1, 2, 3, 4}.
void PrepareDatabase() {
  if (!gUserDb.contents.empty()) return;
  DatabaseTypeContent content;
  content.fieldKinds = {1000, 1001, 1002, 1003};
  DatabaseDataEntry entry;
  entry.numbers = {1, 2, 3, 4};
  content.entries.assign(kCellsPerRound, entry);
  gUserDb.contents = {content};
  gUserDb.kind = kUserDbKind;
  gMapState.mapNumber = 0;
}

// Worked numbers: kind 0, i = 5 gives 2,000,005. Kind 1, i = 1,234 gives 15,000,000 + 123,400 + 4
// = 15,123,404. Kind 2, i = 3 gives 1,000,000,303.
int32_t IdOf(int kind, int i) {
  switch (kind) {
    case 0: return 2'000'000 + i;
    // In a Debug build kCommonEvents is 1,000, so i from 1,000 to 1,023 wraps back to events 0 to
    // 23.
    case 1: return 15'000'000 + (i % kCommonEvents) * 100 + i % 5;
    default: return 1'000'000'000 + i * 100 + i % 4;
  }
}

void ReportCalls(benchmark::State& state, int kind) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCellsPerRound);
  state.SetLabel(kind == 0 ? "normal variable" : kind == 1 ? "common-self slot" : "database cell");
}

void GetVariableById(benchmark::State& state) {
  PrepareDatabase();
  VariableStore& store = LargeStore();
  // The argument is 0, 1 or 2, as registered with Arg below. It picks both the ID form and the
  // label.
  const int kind = static_cast<int>(state.range(0));
  int64_t sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCellsPerRound; ++i) sum += store.GetVariable(IdOf(kind, i));
  }
  benchmark::DoNotOptimize(sum);
  ReportCalls(state, kind);
}

void SetVariableById(benchmark::State& state) {
  PrepareDatabase();
  VariableStore& store = LargeStore();
  const int kind = static_cast<int>(state.range(0));
  int32_t value = 0;
  for (auto _ : state) {
    // Each store writes a new value, and it goes into the shared LargeStore.
    for (int i = 0; i < kCellsPerRound; ++i) store.SetVariable(IdOf(kind, i), ++value);
  }
  ReportCalls(state, kind);
}

// The context: a plain vector read.
void PlainVectorRead(benchmark::State& state) {
  // Reads the first 1,024 normal variables directly. DoNotOptimize on every add keeps the loop
  // from being folded away.
  const std::vector<int32_t>& values = LargeStore().numberSets[0];
  int64_t sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCellsPerRound; ++i) {
      sum += values[static_cast<size_t>(i)];
      benchmark::DoNotOptimize(sum);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCellsPerRound);
}

// The Name strings are the keys PrintSummary looks up, so a renamed benchmark would drop out of
// the summary.
BENCHMARK(Memcpy)->Name(kMemcpyName)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteBothPasses)->Name(kWriteName)->Unit(benchmark::kMicrosecond);
BENCHMARK(Read)->Name(kReadName)->Unit(benchmark::kMicrosecond);
BENCHMARK(GetVariableById)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(SetVariableById)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(PlainVectorRead);

// Prints the runs as usual and keeps the save figures for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Runs without a bytes_per_second counter, such as the by-ID ones, are skipped. A later run with
  // the same name replaces the earlier figure.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto found = run.counters.find("bytes_per_second");
      if (found != run.counters.end()) bytesPerSecond_[run.benchmark_name()] = found->second.value;
    }
  }

  void PrintSummary() const {
    const auto memcpy = bytesPerSecond_.find(kMemcpyName);
    // Without a positive memcpy figure the ratios have no base, so nothing is printed.
    if (memcpy == bytesPerSecond_.end() || memcpy->second <= 0) return;
    std::printf("\nsave part of %zu bytes, against memcpy (target 0.25 or more):\n", WrittenPart().size());
    for (const char* name : {kWriteName, kReadName}) {
      const auto found = bytesPerSecond_.find(name);
      if (found == bytesPerSecond_.end()) continue;
      // For example, 2 GB/s against memcpy's 8 GB/s prints 0.250.
      std::printf("  %-16s %.3f of memcpy\n", name, found->second / memcpy->second);
    }
  }

 private:
  std::map<std::string, double> bytesPerSecond_;
};

}  // namespace

int main(int argc, char** argv) {
  ReaderCapture capture;
  benchmark::Initialize(&argc, argv);
  // Unknown arguments end the program with status 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Printed after all runs have been reported, so every collected figure is available.
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
