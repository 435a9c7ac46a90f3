// The runtime's own version and the operating-system version record.
#pragma once

#include <cstdint>
#include <string>

// The runtime version games compare their data's version against, as
// major * 100 + minor: 0 until start-up takes it from the build.
extern int gRuntimeVersion;

// The version this build carries (999 unless the build sets another).
int PlatformRuntimeVersion();

// The player's own release ("0.1.0"), from the build.
const char* PlatformPlayerVersion();

// The operating-system version as the game's state records it. Fixed values:
// nothing the game does depends on them beyond storing them.
struct OsVersionRecord {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
  uint32_t platformId = 0;
};

OsVersionRecord PlatformOsVersionRecord();

// A runtime version as games show it: 999 is "9.99", 250 is "2.50".
std::string FormatRuntimeVersion(int version);
