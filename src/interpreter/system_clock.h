// The wall clock the clock system values read: seconds since 1970. Tests
// fix it; the game reads std::time.
#pragma once

#include <cstdint>

int64_t ReadSystemClock();

// Null restores std::time.
using SystemClockSource = int64_t (*)();
void SetSystemClockSource(SystemClockSource source);
