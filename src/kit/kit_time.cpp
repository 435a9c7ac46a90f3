#include "kit/kit_time.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <thread>

#include "kit/kit_core.h"

namespace {

int64_t MonotonicNowUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

bool HeadlessRequested() {
  const char* v = std::getenv("VESK_HEADLESS");
  return v && std::string_view(v) == "1";
}

// The clock's state. Function-local statics are initialised once even when
// two threads race for the first use.
struct Clock {
  int64_t epochUs = MonotonicNowUs();
  std::atomic<bool> virtualClock{false};
  std::atomic<int64_t> virtualUs{0};
  std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
  Clock() {
    // With VESK_HEADLESS=1 the clock is virtual from its first use, so a
    // headless run is the same whatever the machine's speed.
    if (HeadlessRequested()) virtualClock = true;
  }
};

Clock& GetClock() {
  static Clock clock;
  return clock;
}

// The thread that runs static initialisation is the main thread; the
// kit's start records it again.
[[maybe_unused]] const bool gClockStarted = (GetClock(), true);

int64_t RealElapsedUs() { return MonotonicNowUs() - GetClock().epochUs; }

bool OnMainThread() { return GetClock().mainThread.load() == std::this_thread::get_id(); }

}  // namespace

void KitTimeUseVirtualClock() {
  Clock& c = GetClock();
  if (c.virtualClock.load()) return;
  // Continue from the real time so the clock never runs backwards.
  c.virtualUs = RealElapsedUs();
  c.virtualClock = true;
}

bool KitTimeIsVirtual() { return GetClock().virtualClock.load(); }

void KitTimeAdvance(int64_t microseconds) {
  if (microseconds > 0 && KitTimeIsVirtual()) GetClock().virtualUs.fetch_add(microseconds);
}

int64_t KitTimePeek() {
  Clock& c = GetClock();
  return c.virtualClock.load() ? c.virtualUs.load() : RealElapsedUs();
}

void KitTimeSetMainThread() { GetClock().mainThread = std::this_thread::get_id(); }

int64_t KitGetMicroseconds() {
  Clock& c = GetClock();
  // Every read of the virtual clock costs 1 us, so a busy-wait on it ends.
  if (c.virtualClock.load()) return c.virtualUs.fetch_add(1) + 1;
  return RealElapsedUs();
}

int KitGetMilliseconds() {
  uint64_t ms = static_cast<uint64_t>(KitGetMicroseconds()) / 1000u;
  // Modulo 2^32, then the same bits as int (well defined in C++20).
  return static_cast<int>(static_cast<uint32_t>(ms));
}

void KitWaitMs(int ms) {
  if (ms <= 0) {
    std::this_thread::yield();
    return;
  }
  if (KitTimeIsVirtual() && OnMainThread()) {
    KitTimeAdvance(static_cast<int64_t>(ms) * 1000);
    return;
  }
  // Sleep for ms - 1, then spin on the clock for the rest: sleeping the
  // whole time would overshoot by the scheduler's slack.
  int64_t start = MonotonicNowUs();
  int64_t end = start + static_cast<int64_t>(ms) * 1000;
  int64_t sleepEnd = end - 1000;
  for (int64_t now = MonotonicNowUs(); now < sleepEnd; now = MonotonicNowUs()) {
    std::this_thread::sleep_for(std::chrono::microseconds(sleepEnd - now));
  }
  while (MonotonicNowUs() < end) {
  }
}

uint32_t KitGetTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}
