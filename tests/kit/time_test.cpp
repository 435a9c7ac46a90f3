#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "headless_fixture.h"

namespace {

class kit_time : public HeadlessKitTest {};

TEST_F(kit_time, TheVirtualClockAdvancesAsSet) {
  Open();
  int64_t t0 = KitHeadlessClock();
  KitWaitMs(16);
  EXPECT_EQ(KitHeadlessClock() - t0, 16000) << "the full amount of a wait";
  KitPumpMessages();
  EXPECT_EQ(KitHeadlessClock() - t0, 16100) << "100 us per pump";
  int64_t read = KitGetMicroseconds();
  EXPECT_EQ(read, t0 + 16101) << "1 us per read";
  EXPECT_EQ(KitHeadlessClock(), t0 + 16101);
  KitWaitMs(0);
  KitWaitMs(-5);
  EXPECT_EQ(KitHeadlessClock(), t0 + 16101) << "ms <= 0 only yields";
  KitHeadlessAdvanceClock(1000000);
  EXPECT_EQ(KitHeadlessClock(), t0 + 1016101);
  int ms = KitGetMilliseconds();
  EXPECT_EQ(ms, static_cast<int>((t0 + 1016102) / 1000));
}

TEST_F(kit_time, AFrameLoopBusyWaitEnds) {
  Open();
  // The frame loop's fast branch: pump while waiting for 16,651 us.
  int64_t last = KitGetMicroseconds();
  int passes = 0;
  while (KitGetMicroseconds() - last < 16651) {
    if (KitPumpMessages() != 0) break;
    ++passes;
    ASSERT_LT(passes, 1000) << "the wait must end";
  }
  EXPECT_GT(passes, 100);
}

TEST_F(kit_time, MillisecondsWrapModuloTwoToTheThirtyTwo) {
  Open();
  // Past 2^31 and 2^32 milliseconds: no signed overflow (the sanitizer
  // build would stop here), the value wraps.
  KitHeadlessAdvanceClock((int64_t{1} << 31) * 1000);
  int a = KitGetMilliseconds();
  KitHeadlessAdvanceClock((int64_t{1} << 31) * 1000);
  int64_t peek = KitHeadlessClock();
  int b = KitGetMilliseconds();
  EXPECT_EQ(static_cast<uint32_t>(b) - static_cast<uint32_t>(a), uint32_t{1} << 31);
  EXPECT_EQ(static_cast<uint32_t>(b), static_cast<uint32_t>((peek + 1) / 1000));
  EXPECT_GE(KitGetMicroseconds(), (int64_t{1} << 32) * 1000);
}

TEST_F(kit_time, WaitsAndReadsOnASecondThreadAreSafe) {
  Open();
  std::atomic<bool> stop{false};
  std::atomic<int> waits{0};
  int64_t clockBefore = KitHeadlessClock();
  std::thread worker([&] {
    // The download worker's use: real sleeps, clock reads.
    int last = KitGetMilliseconds();
    while (!stop.load()) {
      auto start = std::chrono::steady_clock::now();
      KitWaitMs(2);
      auto slept = std::chrono::steady_clock::now() - start;
      EXPECT_GE(slept, std::chrono::microseconds(1900)) << "off the main thread KitWaitMs sleeps for real";
      int now = KitGetMilliseconds();
      EXPECT_GE(static_cast<uint32_t>(now) - static_cast<uint32_t>(last), 0u);
      last = now;
      ++waits;
    }
  });
  for (int i = 0; i < 200 && waits.load() < 5; ++i) {
    KitPumpMessages();
    KitGetMicroseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stop = true;
  worker.join();
  EXPECT_GE(waits.load(), 5);
  // The worker's waits left the virtual clock alone: it moved only by the
  // main thread's pumps and the reads of both threads (a few us each).
  EXPECT_LT(KitHeadlessClock() - clockBefore, 200 * 100 + 200 + 1000);
}

TEST_F(kit_time, TheTickCountIsMonotonic) {
  uint32_t a = KitGetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  uint32_t b = KitGetTickCount();
  EXPECT_GE(b - a, 2u);
  EXPECT_LT(b - a, 10000u);
}

}  // namespace
