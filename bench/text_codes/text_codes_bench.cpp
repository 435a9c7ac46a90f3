// Text-code expansion over long texts against the live variable store and a
// builder-made User DB: a 64 KB text with 4,000 mixed codes and a 4 KB text
// with 250, in MB/s of source text, beside a copy of the same bytes. The
// expansion must stay linear: the 64 KB figure close to the 4 KB one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "presentation/text/text_code_expansion.h"
#include "runtime/start_globals.h"

namespace {

constexpr size_t kLargeBytes = 64 * 1024;
constexpr int kLargeCodes = 4000;
constexpr size_t kSmallBytes = 4 * 1024;
constexpr int kSmallCodes = 250;
constexpr int kVariables = 1000;
constexpr int kItems = 1000;
constexpr int kItemType = 2;
constexpr int kSystemDbTypes = 24;
constexpr int kNormalVariableType = 14;

// A game's store: 1,000 normal variables and string variables, and a User DB
// item table whose Data have a name, a number and a text field.
void SetUpGame() {
  SetRuntimeErrorHandler([](bool, std::string_view, std::string_view, std::string_view) {});
  gScreenWidth = 640;
  gGameInfo.settingValues[kSettingValueDataVersion] = 10000;
  ResizeCommonEvents(gCommonEvents, 1);
  gSystemDb = Database();
  gSystemDb.kind = kSystemDbKind;
  gSystemDb.contents.assign(kSystemDbTypes, MakeDatabaseContent({}, {}));
  gSystemDb.contents[kNormalVariableType] = MakeDatabaseContent({}, std::vector<DatabaseDataEntry>(kVariables));
  gUserDb = Database();
  gUserDb.kind = kUserDbKind;
  std::vector<std::string> names;
  std::vector<DatabaseDataEntry> entries;
  for (int d = 0; d < kItems; ++d) {
    names.push_back("Item" + std::to_string(d));
    DatabaseDataEntry entry;
    entry.numbers = {d * 3};
    entry.strings = {"text of item " + std::to_string(d)};
    entries.push_back(entry);
  }
  for (int t = 0; t <= kItemType; ++t) {
    gUserDb.types.push_back(MakeDatabaseType("Items", {"price", "text"}, names));
    gUserDb.contents.push_back(MakeDatabaseContent({1000, 2000}, entries));
  }
  gMapState.mapNumber = 0;
  gVariableStore = VariableStore();
  for (int i = 0; i < kVariables; ++i) {
    gVariableStore.SetVariable(2'000'000 + i, i * 7 - 300);
    gVariableStore.SetStringVariable(3'000'000 + i, nullptr, "name" + std::to_string(i));
  }
}

// codes codes of the kinds a message mixes, spread evenly over bytes bytes
// of plain text.
std::string MakeText(size_t bytes, int codes) {
  std::vector<std::string> written;
  size_t codeBytes = 0;
  for (int i = 0; i < codes; ++i) {
    const std::string n = std::to_string(i % kVariables);
    std::string code;
    switch (i % 8) {
      case 0: code = "\\v[" + n + "]"; break;
      case 1: code = "\\s[" + n + "]"; break;
      case 2: code = "\\udb[2:" + n + ":0]"; break;
      case 3: code = "\\udb[2:" + n + ":1]"; break;
      case 4: code = "\\c[" + std::to_string(i % 10) + "]"; break;
      case 5: code = "\\i[" + n + "]"; break;
      case 6: code = "\\f[" + std::to_string(12 + i % 20) + "]"; break;
      default: code = "\\udb[2:" + n + "]"; break;
    }
    codeBytes += code.size();
    written.push_back(code);
  }
  const std::string filler = "The hero walks along the quiet road. ";
  const size_t gap = bytes > codeBytes ? (bytes - codeBytes) / static_cast<size_t>(codes) : 0;
  std::string text;
  text.reserve(bytes + filler.size());
  for (const std::string& code : written) {
    for (size_t k = 0; k < gap; ++k) text.push_back(filler[(text.size() + k) % filler.size()]);
    text += code;
  }
  while (text.size() < bytes) text.push_back(' ');
  return text;
}

void Expand(benchmark::State& state, size_t bytes, int codes) {
  SetUpGame();
  const std::string text = MakeText(bytes, codes);
  for (auto _ : state) benchmark::DoNotOptimize(ExpandTextCodes(text, -1, 0, 0, false));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_Expand64K(benchmark::State& state) { Expand(state, kLargeBytes, kLargeCodes); }
void BM_Expand4K(benchmark::State& state) { Expand(state, kSmallBytes, kSmallCodes); }
BENCHMARK(BM_Expand64K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Expand4K)->Unit(benchmark::kMicrosecond);

// MB/s over a fixed share of time of work done on text.
template <typename Work>
double MegabytesPerSecond(const std::string& text, Work work) {
  using Clock = std::chrono::steady_clock;
  constexpr double kSeconds = 0.25;
  const auto start = Clock::now();
  size_t done = 0;
  double seconds = 0;
  do {
    work(text);
    done += text.size();
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
  } while (seconds < kSeconds);
  return static_cast<double>(done) / seconds / 1e6;
}

// Prints the figures once, after the timed runs above.
void BM_Summary(benchmark::State& state) {
  for (auto _ : state) {
    SetUpGame();
    const std::string large = MakeText(kLargeBytes, kLargeCodes);
    const std::string small = MakeText(kSmallBytes, kSmallCodes);
    auto expand = [](const std::string& text) { benchmark::DoNotOptimize(ExpandTextCodes(text, -1, 0, 0, false)); };
    std::string copy(large.size(), '\0');
    auto copyOf = [&copy](const std::string& text) {
      std::memcpy(copy.data(), text.data(), text.size());
      benchmark::DoNotOptimize(copy.data());
      benchmark::ClobberMemory();
    };
    const double largeRate = MegabytesPerSecond(large, expand);
    const double smallRate = MegabytesPerSecond(small, expand);
    std::printf("expand 64 KB, %d codes: %.1f MB/s (target >= 50)\n", kLargeCodes, largeRate);
    std::printf("expand 4 KB, %d codes: %.1f MB/s (target >= 50)\n", kSmallCodes, smallRate);
    std::printf("64 KB / 4 KB: %.2f (target >= 0.8)\n", largeRate / smallRate);
    std::printf("reference, memcpy of the 64 KB: %.0f MB/s\n", MegabytesPerSecond(large, copyOf));
    std::fflush(stdout);
  }
}
BENCHMARK(BM_Summary)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
