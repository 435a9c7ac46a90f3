/*
 * Each note is written and flushed to standard error, then passed to the installed sink.
 */
#include "platform/platform_log.h"

#include <atomic>
#include <cstdio>

namespace {
// Atomic, so installing a sink races no note.
std::atomic<PlatformLogSink> gPlatformLogSink{nullptr};
}

void PlatformSetLogSink(PlatformLogSink sink) { gPlatformLogSink.store(sink); }

void PlatformLogNote(std::string_view line) {
  std::fprintf(stderr, "vesk: %.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
  if (PlatformLogSink sink = gPlatformLogSink.load()) sink(line);
}
