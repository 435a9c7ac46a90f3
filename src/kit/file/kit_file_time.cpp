#include "kit/file/kit_file_time.h"

#include <time.h>

#include <cstdint>

KitDate KitUnixTimeToDate(int64_t seconds) {
  KitDate date;
  // localtime_r need not read TZ again; tzset makes a changed TZ count.
  ::tzset();
  time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  if (!::localtime_r(&t, &local)) return date;
  date.year = local.tm_year + 1900;
  date.month = local.tm_mon + 1;
  date.day = local.tm_mday;
  date.hour = local.tm_hour;
  date.minute = local.tm_min;
  date.second = local.tm_sec;
  return date;
}

KitDate KitFileTimeToDate(uint64_t fileTime) {
  // Whole seconds, rounded down also before 1970.
  constexpr uint64_t kLargest = static_cast<uint64_t>(INT64_MAX);
  int64_t units = static_cast<int64_t>(fileTime > kLargest ? kLargest : fileTime);
  int64_t since1970 = units - kKitFileTimeUnixEpoch;
  int64_t seconds = since1970 / kKitFileTimeUnitsPerSecond;
  if (since1970 % kKitFileTimeUnitsPerSecond < 0) --seconds;
  return KitUnixTimeToDate(seconds);
}
