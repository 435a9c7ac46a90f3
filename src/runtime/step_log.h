// The step log: the frame loop, the reset, the shutdown, the function keys,
// the saves and the game layers name their steps here as they take them
// (the frame's updates and draws, the reset's stages, the releases at the
// end), so that tests can read back the order in which they ran, and can
// run a hook of their own at a named step (to cost time, raise a report or
// change a flag at that moment). Off and without hooks, a step costs one
// test.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct StepLog {
  bool enabled = false;
  std::vector<std::string> steps;
};

extern StepLog gStepLog;

// Hooks set now: a step nobody hears (log off, no hook) costs one test.
extern size_t gStepHookCount;

void RecordHeardStep(std::string_view name);

// Records the step (when the log is enabled) and runs its hook. Inline, so
// that steps on hot paths (the frame step of every interpreter) cost
// nothing while nobody listens.
inline void RecordStep(std::string_view name) {
  if (gStepLog.enabled || gStepHookCount != 0) RecordHeardStep(name);
}

// A hook run whenever the named step is taken; null removes it.
void SetStepHook(std::string_view name, std::function<void()> hook);
void ClearStepHooks();
