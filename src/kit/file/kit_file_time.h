// Windows file times (100-nanosecond units since 1601-01-01 UTC), as archive
// entries store them, turned into the kit's local date records.
#pragma once

#include <cstdint>

#include "kit/kit_file_source.h"

// Seconds between 1601-01-01 and 1970-01-01, in file-time units.
inline constexpr int64_t kKitFileTimeUnixEpoch = 116444736000000000;
inline constexpr int64_t kKitFileTimeUnitsPerSecond = 10000000;

// The local date of a file time (whole seconds; the time zone of TZ).
KitDate KitFileTimeToDate(uint64_t fileTime);
// The local date of seconds since 1970-01-01 UTC.
KitDate KitUnixTimeToDate(int64_t seconds);
