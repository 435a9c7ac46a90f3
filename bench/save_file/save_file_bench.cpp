// Saves of a large game state (see LargeSaveParts: 10,000 variables, 1,000
// string variables, 200 pictures, a 100 x 100 map with 100 routed events, a
// Variable DB of 20 types):
//   Write        the whole file into memory: both passes, header, scrambling
//   RecordLoad   from memory: descrambling, every part, the check byte
//   SaveGame     the running game's snapshot written into a game folder
//   LoadSaveFile the record load of that file (cache emptied each time)
//   FileWrite    the atomic replacement of the N bytes alone (context)
//   LiveLoad     the load of that file into the running game (context)
//   FrameWrite   the save part of a frame in which an event writes 10
//                saved variables into that save: the writes and the
//                end-of-frame flush that hands the file to the background
//                writer; the writer's work is done in the rest of the
//                frame (timing paused), as the frame pacing's wait gives it
//                room to in a running game
//   FrameWriteSmall the same into a save of its own that holds only what
//                is written into it (a "system save" kept by the game)
//   FrameNoWrite the same frame without writes: a read of a saved variable
//                and the flush with nothing pending
//   FrameWriteBackToBack FrameWrite with no rest of the frame: the frames
//                follow each other at once and the writer shares the
//                core with them (context)
// The reference is DescrambleDataFile over the same N bytes in the same
// run. The summary gives the ratios against the targets: Write within 2x
// the reference, RecordLoad within 3x, SaveGame and LoadSaveFile within
// 10 ms each, and FrameWrite at most 1 ms more than FrameNoWrite.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/reader_capture.h"
#include "builder/save_file_builder.h"
#include "builder/temp_game_folder.h"
#include "counter_summary.h"
#include "data/database/database.h"
#include "data/descrambler.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/save_stream.h"
#include "interpreter/variable_store.h"
#include "map/game_player.h"
#include "map/map_state.h"
#include "platform/fs/plain_file.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/system_state.h"
#include "saves/save_cache.h"
#include "saves/save_files.h"
#include "saves/save_io.h"
#include "saves/save_paths.h"

namespace {

constexpr const char* kCounter = "seconds_per_op";
constexpr const char* kPrefix = "Save/SaveData";
constexpr int32_t kSlot = 1;
constexpr double kWriteTarget = 2.0;
constexpr double kRecordLoadTarget = 3.0;
constexpr double kFileTargetMs = 10.0;
constexpr double kFlushTargetMs = 1.0;
constexpr int32_t kVariablesWrittenPerFrame = 10;
constexpr int32_t kFirstNormalVariable = 2'000'000;
// The slot of the small save: no file before the benchmark writes it.
constexpr int32_t kSmallSlot = 2;
size_t gSmallSaveBytes = 0;
constexpr uint8_t kSeeds[3] = {0x21, 0x42, 0x63};

struct LargeGame {
  TempGameFolder folder{"vesk-bench-save"};
  ReaderCapture capture;
  std::vector<uint8_t> file;
  SavePath where;

  LargeGame() {
    folder.WriteFile("Data/BasicData/CDataBase.project", WriteDatabaseProject(LargeSaveProjectTypes()));
    gExeFolder = folder.Path() + "/";
    gPathPrefix = gExeFolder + "Data/";
    gGameInfo.strings.assign(1, "T");
    SaveFileParts parts = LargeSaveParts();
    parts.seeds = {kSeeds[0], kSeeds[1], kSeeds[2]};
    file = BuildSaveFile(parts);
    where = MakeSavePath(kSlot, kPrefix);
    WriteSaveIntoGame(folder.Path(), kSlot, file);
    if (!LoadSaveFile(kSlot, false, false, kPrefix)) {
      std::fprintf(stderr, "the large save did not load\n");
      return;
    }
    // The running game becomes the large state, for SaveGame.
    const SaveRecord& record = Record();
    gVariableStore = record.variables;
    gVariableStore.systemState = &gSystemState;
    gSystemState = record.system;
    gMapState = record.map;
    gPlayer = record.player;
    gPictureManager = record.pictures;
    gVariableDb = record.variableDb;
  }
  SaveRecord& Record() { return gSaveCache.RecordOf(where.key); }
};

LargeGame& Game() {
  static LargeGame game;
  return game;
}

void CountSeconds(benchmark::State& state, size_t bytes) {
  state.counters[kCounter] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void Reference(benchmark::State& state) {
  std::vector<uint8_t> bytes = Game().file;
  for (auto _ : state) {
    DescrambleDataFile(bytes.data(), kSaveHeaderBytes, static_cast<int>(bytes.size()), 3, kSeeds, 0, nullptr, "");
    benchmark::DoNotOptimize(bytes.data());
    benchmark::ClobberMemory();
  }
  CountSeconds(state, bytes.size());
}

void Write(benchmark::State& state) {
  LargeGame& game = Game();
  SaveRecord& record = game.Record();
  int32_t size = 0;
  for (auto _ : state) {
    size = ComposeSaveFile(record, game.where.path);
    benchmark::DoNotOptimize(gSaveStream.buffer.data());
  }
  gSaveStream.Release();
  CountSeconds(state, static_cast<size_t>(size));
}

void RecordLoad(benchmark::State& state) {
  LargeGame& game = Game();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<uint8_t> bytes = game.file;
    SaveRecord record;
    state.ResumeTiming();
    if (!ReadSaveImage(std::move(bytes), game.where.path, record, false).ok) state.SkipWithError("not read");
    gSaveStream.Release();
    state.PauseTiming();
    record = SaveRecord();
    state.ResumeTiming();
  }
  CountSeconds(state, game.file.size());
}

void SaveGameToFolder(benchmark::State& state) {
  LargeGame& game = Game();
  for (auto _ : state) {
    if (!SaveGame(kSlot, kPrefix)) state.SkipWithError("not saved");
  }
  CountSeconds(state, game.file.size());
}

void LoadSaveFileFromFolder(benchmark::State& state) {
  LargeGame& game = Game();
  for (auto _ : state) {
    state.PauseTiming();
    gSaveCache = SaveCache();
    state.ResumeTiming();
    if (!LoadSaveFile(kSlot, false, false, kPrefix)) state.SkipWithError("not loaded");
  }
  CountSeconds(state, game.file.size());
}

void FileWrite(benchmark::State& state) {
  LargeGame& game = Game();
  const std::string_view bytes(reinterpret_cast<const char*>(game.file.data()), game.file.size());
  for (auto _ : state) {
    if (PlatformReplaceFileChecked(game.where.path, bytes) != PlatformReplaceResult::kReplaced) {
      state.SkipWithError("not written");
    }
  }
  CountSeconds(state, game.file.size());
}

// The rest of a frame, not timed: the background writer finishes the
// frame's file, as it does while the frame loop waits for the next frame.
void RestOfFrame(benchmark::State& state) {
  state.PauseTiming();
  WaitForPendingSaveWrites();
  state.ResumeTiming();
}

// Frames that write kVariablesWrittenPerFrame variables into slot.
void WriteFrames(benchmark::State& state, int32_t slot, bool rest) {
  int32_t value = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < kVariablesWrittenPerFrame; ++i) {
      WriteSaveVariable(slot, kFirstNormalVariable + i, ++value, kPrefix);
    }
    FlushPendingSaves();
    if (rest) RestOfFrame(state);
  }
  WaitForPendingSaveWrites();
}

void FrameWrite(benchmark::State& state) {
  WriteFrames(state, kSlot, true);
  CountSeconds(state, Game().file.size());
}

void FrameWriteBackToBack(benchmark::State& state) {
  WriteFrames(state, kSlot, false);
  CountSeconds(state, Game().file.size());
}

void FrameWriteSmall(benchmark::State& state) {
  Game();
  WriteFrames(state, kSmallSlot, true);
  std::error_code error;
  const std::string path = MakeSavePath(kSmallSlot, kPrefix).path;
  gSmallSaveBytes = static_cast<size_t>(std::filesystem::file_size(path, error));
  CountSeconds(state, gSmallSaveBytes);
}

void FrameNoWrite(benchmark::State& state) {
  LargeGame& game = Game();
  int32_t sum = 0;
  for (auto _ : state) {
    sum += ReadSaveVariable(kSlot, kFirstNormalVariable, kPrefix);
    FlushPendingSaves();
    RestOfFrame(state);
  }
  benchmark::DoNotOptimize(sum);
  CountSeconds(state, game.file.size());
}

void LiveLoad(benchmark::State& state) {
  LargeGame& game = Game();
  for (auto _ : state) {
    if (!LoadSaveFile(kSlot, true, false, kPrefix)) state.SkipWithError("not loaded");
  }
  CountSeconds(state, game.file.size());
}

BENCHMARK(Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(Write)->Unit(benchmark::kMicrosecond);
BENCHMARK(RecordLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveGameToFolder)->Name("SaveGame")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(LoadSaveFileFromFolder)->Name("LoadSaveFile")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FileWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FrameWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FrameWriteSmall)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FrameNoWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FrameWriteBackToBack)->Unit(benchmark::kMicrosecond)->UseRealTime();
// Last: it replaces the running game the others save.
BENCHMARK(LiveLoad)->Unit(benchmark::kMicrosecond)->UseRealTime();

void Summary(const CounterSummaryReporter& report) {
  const double reference = report.Value("Reference");
  std::printf("\nlarge save: N = %zu bytes\n", Game().file.size());
  if (reference > 0) {
    std::printf("Write:      %.2fx the reference (target %.0fx or less)\n", report.Value("Write") / reference,
                kWriteTarget);
    std::printf("RecordLoad: %.2fx the reference (target %.0fx or less)\n", report.Value("RecordLoad") / reference,
                kRecordLoadTarget);
  }
  for (const char* name : {"SaveGame", "LoadSaveFile"}) {
    std::printf("%-14s%.2f ms (target %.0f ms or less)\n", name, report.Value(name) * 1000.0, kFileTargetMs);
  }
  std::printf("FileWrite:  %.2f ms (the N bytes alone)\n", report.Value("FileWrite") * 1000.0);
  // The atomic replacement syncs the file and its folder to the disk: its
  // time is the disk's, the rest of SaveGame the runtime's.
  std::printf("SaveGame less FileWrite: %.2f ms\n", (report.Value("SaveGame") - report.Value("FileWrite")) * 1000.0);
  std::printf("LiveLoad:   %.2f ms (context)\n", report.Value("LiveLoad") * 1000.0);
  const double frameWrite = report.Value("FrameWrite") * 1000.0;
  const double frameNoWrite = report.Value("FrameNoWrite") * 1000.0;
  const double frameWriteSmall = report.Value("FrameWriteSmall") * 1000.0;
  std::printf("FrameWrite: %.3f ms beside FrameNoWrite %.3f ms: %.3f ms more (target %.0f ms or less)\n", frameWrite,
              frameNoWrite, frameWrite - frameNoWrite, kFlushTargetMs);
  std::printf("FrameWriteSmall (%zu bytes): %.3f ms beside FrameNoWrite %.3f ms: %.3f ms more (target %.0f ms or less)\n",
              gSmallSaveBytes, frameWriteSmall, frameNoWrite, frameWriteSmall - frameNoWrite, kFlushTargetMs);
  // With no rest of the frame, the writer's scrambling and file work take
  // their share of the same core from the frames.
  std::printf("FrameWriteBackToBack: %.3f ms a frame (context: the writer shares the core)\n",
              report.Value("FrameWriteBackToBack") * 1000.0);
}

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithSummary(argc, argv, kCounter, Summary); }
