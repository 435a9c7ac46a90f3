#include "platform/runtime_version.h"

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

OsVersionRecord PlatformOsVersionRecord() {
  OsVersionRecord record;
  record.major = kOsMajor;
  record.minor = kOsMinor;
  record.build = kOsBuild;
  record.platformId = kOsPlatformNt;
  return record;
}
