// vesk-loopback-serve <folder> [seconds]: serves the files of a folder over
// HTTP on 127.0.0.1 (a free port, printed as the first line of output)
// until it is stopped (SIGINT, SIGTERM) or the seconds (default 3600) have
// passed. The demo's downloads talk to it; nothing outside this machine can.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "builder/loopback_http_server.h"

namespace {

constexpr int kDefaultSeconds = 3600;
constexpr const char* kUsage =
    "usage: vesk-loopback-serve <folder> [seconds]\n"
    "Serves the files of <folder> over HTTP on 127.0.0.1, on a free port printed as\n"
    "the first line, until stopped or until [seconds] (default 3600) have passed.\n";
volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) { gStop = 1; }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 2 || argc > 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string folder = argv[1];
  if (folder.empty() || folder.back() != '/') folder += '/';
  const int seconds = argc == 3 ? std::atoi(argv[2]) : kDefaultSeconds;
  if (seconds <= 0) {
    std::fprintf(stderr, "vesk-loopback-serve: the seconds must be above 0\n");
    return 2;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  LoopbackHttpServer server(seconds);
  if (server.Port() == 0) {
    std::fprintf(stderr, "vesk-loopback-serve: no port could be opened on 127.0.0.1\n");
    return 1;
  }
  server.ServeFolder(folder);
  std::printf("%d\n", server.Port());
  std::fflush(stdout);
  for (int tenths = 0; gStop == 0 && tenths < seconds * 10; ++tenths) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}
