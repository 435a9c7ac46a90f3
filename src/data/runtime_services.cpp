#include "data/runtime_services.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

namespace {

constexpr const char* kErrorLogName = "Game_ErrorLog.txt";
constexpr const char* kErrorLogSeparator = "--------------------";

std::function<void(int)> gExitProgramHandler;
std::function<uint32_t()> gCurrentTimeSource;
RuntimeErrorHandler gRuntimeErrorHandler;

// The log is read by players and tools made for the Windows runtime, which
// wrote it in text mode: every "\n" of a text became CR LF, and each line
// ended in "\r\n" written as CR CR LF.
void AppendErrorLogLine(std::FILE* file, std::string_view line) {
  std::string bytes;
  for (char c : line) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  bytes += "\r\r\n";
  std::fwrite(bytes.data(), 1, bytes.size(), file);
}

void DefaultRuntimeErrorReport(bool /*flushSaves*/, std::string_view line1,
                               std::string_view line2, std::string_view line3) {
  for (std::string_view line : {line1, line2, line3}) {
    if (!line.empty()) std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  std::FILE* log = std::fopen(kErrorLogName, "ab");
  if (log == nullptr) return;
  for (std::string_view line : {line1, line2, line3, std::string_view(kErrorLogSeparator)}) {
    AppendErrorLogLine(log, line);
  }
  std::fclose(log);
}

}  // namespace

void ExitProgram(int code) {
  if (gExitProgramHandler) {
    gExitProgramHandler(code);
    return;
  }
  std::exit(code);
}

void SetExitProgramHandler(std::function<void(int code)> handler) {
  gExitProgramHandler = std::move(handler);
}

uint32_t CurrentTimeSeconds() {
  if (gCurrentTimeSource) return gCurrentTimeSource();
  // The C library's 32-bit seed takes the low bits of the time, as srand
  // with time(NULL) does.
  return static_cast<uint32_t>(std::time(nullptr));
}

void SetCurrentTimeSource(std::function<uint32_t()> source) {
  gCurrentTimeSource = std::move(source);
}

void ReportRuntimeError(bool flushSaves, std::string_view line1, std::string_view line2,
                        std::string_view line3) {
  if (gRuntimeErrorHandler) {
    gRuntimeErrorHandler(flushSaves, line1, line2, line3);
    return;
  }
  DefaultRuntimeErrorReport(flushSaves, line1, line2, line3);
}

void SetRuntimeErrorHandler(RuntimeErrorHandler handler) {
  gRuntimeErrorHandler = std::move(handler);
}
