/*
 * Supplies version figures: the runtime and player versions come from build definitions with
 * fallbacks, and the OS record is a fixed set of constants.
 */
#include "platform/runtime_version.h"

#include <cstdio>

#ifndef VESK_PLAYER_VERSION
#define VESK_PLAYER_VERSION "0.0.0"
#endif

#ifndef VESK_RUNTIME_VERSION
#define VESK_RUNTIME_VERSION 999
#endif

namespace {
// A current Windows 10 release, so anything that ever reads the record sees
// a plausible, modern system.
constexpr uint32_t kOsMajor = 10;
constexpr uint32_t kOsMinor = 0;
constexpr uint32_t kOsBuild = 19045;
constexpr uint32_t kOsPlatformNt = 2;
}  // namespace

int gRuntimeVersion = 0;

int PlatformRuntimeVersion() { return VESK_RUNTIME_VERSION; }

const char* PlatformPlayerVersion() { return VESK_PLAYER_VERSION; }

std::string FormatRuntimeVersion(int version) {
  char text[32];
  // Integer division splits the hundreds from the rest: 250 gives 2 and 50, printed "2.50"; 5
  // gives "0.05".
  std::snprintf(text, sizeof text, "%d.%02d", version / 100, version % 100);
  return text;
}

OsVersionRecord PlatformOsVersionRecord() {
  OsVersionRecord record;
  record.major = kOsMajor;
  record.minor = kOsMinor;
  record.build = kOsBuild;
  record.platformId = kOsPlatformNt;
  return record;
}
