// The real player run by a benchmark in a forked child on the headless kit
// (start-up enters the game folder and fills process-wide state, so each
// run is a fresh process), with a function of the benchmark's called at
// every present after the kit's own work for that frame (the sound mix).
// The child hands its figures back through a pipe.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "builder/message_box_recorder.h"
#include "data/runtime_services.h"
#include "kit/kit_core.h"
#include "shell/run/startup.h"

namespace bench_child {

inline const KitAudioHooks* gKitHooks = nullptr;
inline void (*gOnPresent)() = nullptr;
inline void (*gAtExit)() = nullptr;
inline int gFd = -1;

inline void Present() {
  if (gKitHooks != nullptr) gKitHooks->present();
  gOnPresent();
}
inline void Start() {
  if (gKitHooks != nullptr) gKitHooks->start();
}
inline void Stop() {
  if (gKitHooks != nullptr) gKitHooks->stop();
}
inline constexpr KitAudioHooks kHooks{Start, Stop, Present};

}  // namespace bench_child

// In the child: sends bytes to the benchmark (all of them, or none once the
// pipe is gone).
inline void SendToBench(const void* data, size_t bytes) {
  const char* at = static_cast<const char*>(data);
  for (size_t done = 0; done < bytes;) {
    const ssize_t n = write(bench_child::gFd, at + done, bytes - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// In the child: atExit runs, then the child ends with code.
[[noreturn]] inline void EndBenchChild(int code) {
  if (bench_child::gAtExit != nullptr) bench_child::gAtExit();
  close(bench_child::gFd);
  _exit(code);
}

struct BenchChildResult {
  std::vector<char> bytes;  // what the child sent
  bool exitedZero = false;
  long peakKb = 0;  // the child's peak resident memory
};

// Runs the player in folder for at most frames frames (VESK_FRAMES) without
// scripted input, message boxes captured; onPresent runs at every present
// and atExit (may be null) as the player exits.
inline BenchChildResult RunPlayerInBenchChild(const std::string& folder, int frames, void (*onPresent)(),
                                              void (*atExit)()) {
  BenchChildResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    bench_child::gFd = fds[1];
    bench_child::gOnPresent = onPresent;
    bench_child::gAtExit = atExit;
    if (chdir(folder.c_str()) != 0) _exit(2);
    setenv("VESK_HEADLESS", "1", 1);
    setenv("VESK_FRAMES", std::to_string(frames).c_str(), 1);
    unsetenv("VESK_INPUT_SCRIPT");
    bench_child::gKitHooks = KitGetAudioHooks();
    KitSetAudioHooks(&bench_child::kHooks);
    MessageBoxRecorder boxes;
    SetExitProgramHandler([](int code) { EndBenchChild(code); });
    char name[] = "vesk-player";
    char* argv[] = {name, nullptr};
    RunPlayer(1, argv);
    EndBenchChild(0);
  }
  close(fds[1]);
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n <= 0) break;
    result.bytes.insert(result.bytes.end(), chunk, chunk + n);
  }
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.exitedZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.peakKb = usage.ru_maxrss;
  return result;
}
