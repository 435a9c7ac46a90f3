// Start-up of the demo game on the headless kit up to the first presented
// frame (VESK_FRAMES=1), plain and from Data.vesk. Each run is a fresh
// process (start-up enters the game folder once and fills process-wide
// state), timed from the fork to the child's exit, so the figure includes
// the fork and the shutdown as well.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "builder/message_box_recorder.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "data/runtime_services.h"
#include "shell/run/startup.h"

namespace {

void RunStartupOnce(const std::string& folder) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(2);
    setenv("VESK_HEADLESS", "1", 1);
    setenv("VESK_FRAMES", "1", 1);
    MessageBoxRecorder boxes;
    SetExitProgramHandler([](int code) { _exit(code); });
    char name[] = "vesk-player";
    char* argv[] = {name, nullptr};
    RunPlayer(1, argv);
    _exit(3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
}

void StartupDemo(benchmark::State& state, GameFolderForm form) {
  TempGameFolder folder("vesk-bench-startup");
  BuildStartupGame(folder, {}, form);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    RunStartupOnce(folder.Path());
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
  }
}

void BM_StartupDemoPlain(benchmark::State& state) { StartupDemo(state, GameFolderForm::kPlain); }
void BM_StartupDemoArchive(benchmark::State& state) { StartupDemo(state, GameFolderForm::kArchive); }

BENCHMARK(BM_StartupDemoPlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupDemoArchive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
