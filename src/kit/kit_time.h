// Monotonic time. These functions are thread-safe (the download worker
// calls KitWaitMs and KitGetMilliseconds).
//
// The epoch is the first use in the process. On the headless backend the
// clock is virtual: it advances only by KitWaitMs on the main thread (the
// full amount), by 100 us per KitPumpMessages and by 1 us per clock read, so
// every wait of the frame loop ends after a bounded number of steps.
#pragma once

#include <cstdint>

// Milliseconds since the epoch, modulo 2^32 (never a signed overflow).
int KitGetMilliseconds();
int64_t KitGetMicroseconds();
// Sleeps until ms - 1 have passed, then spins on the clock for the rest;
// ms <= 0 yields once.
void KitWaitMs(int ms);
// GetTickCount: 32-bit milliseconds of the monotonic clock since boot (real
// time, also on the headless backend).
uint32_t KitGetTickCount();
