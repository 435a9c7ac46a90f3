/*
 * Reads the clock from the set source function, or from std::time while none is set; setting null
 * restores std::time.
 */
#include "interpreter/system_clock.h"

#include <ctime>

namespace {

constinit SystemClockSource gClockSource = nullptr;

}  // namespace

int64_t ReadSystemClock() {
  if (gClockSource != nullptr) return gClockSource();
  return static_cast<int64_t>(std::time(nullptr));
}

void SetSystemClockSource(SystemClockSource source) { gClockSource = source; }
