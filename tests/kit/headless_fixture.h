// A fresh headless kit for every test case: every setting, the desktop, the
// pads, the input state and the scheduled script back at their defaults, and
// no handle left for the next test (a movie image holds its files open).
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "kit/kit_handles.h"

class HeadlessKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitHeadlessForce(true);
    KitHeadlessResetAll();
  }
  void TearDown() override {
    KitHandles().Clear();
    KitHeadlessResetAll();
  }

  // Opens the window at 640 x 480 (the game's default screen).
  void Open(int width = 640, int height = 480) {
    KitSetScreenMode(width, height, 32, 60);
    ASSERT_EQ(KitInitialize(), 0);
    ASSERT_TRUE(KitHeadlessIsRunning());
  }
};

// Records what the window hook and tool-window handlers receive.
struct HookRecord {
  KitWindow window;
  unsigned message;
  uintptr_t wParam;
  intptr_t lParam;
};

inline std::vector<HookRecord>& gHookCalls() {
  static std::vector<HookRecord> calls;
  return calls;
}

inline int RecordingHook(KitWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  gHookCalls().push_back(HookRecord{window, message, wParam, lParam});
  return 0;
}

// The system commands among the recorded calls.
inline std::vector<uintptr_t> SysCommands() {
  std::vector<uintptr_t> out;
  for (const HookRecord& r : gHookCalls()) {
    if (r.message == kKitMsgSysCommand) out.push_back(r.wParam);
  }
  return out;
}
