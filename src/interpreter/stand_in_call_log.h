// The call log of the stand-ins that hold the place of subsystems not built
// yet (interpreter, map, sound, pictures and windows). Each stand-in
// records its name here, so tests can read the order in which the shell
// calls them, and runs the hook a test set for that name (to cost time,
// raise a report or change a flag at that moment).
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct StandInCallLog {
  bool enabled = false;
  std::vector<std::string> calls;
};

extern StandInCallLog gStandInCalls;

// Hooks set now: a call nobody hears (log off, no hook) costs one test.
extern size_t gStandInHookCount;

void RecordHeardStandInCall(std::string_view name);

// Records the call (when the log is enabled) and runs its hook. Inline, so
// that stand-ins on hot paths (the frame step of every interpreter) cost
// nothing while nobody listens.
inline void RecordStandInCall(std::string_view name) {
  if (gStandInCalls.enabled || gStandInHookCount != 0) RecordHeardStandInCall(name);
}

// A hook run whenever the named stand-in is called; null removes it.
void SetStandInHook(std::string_view name, std::function<void()> hook);
void ClearStandInHooks();
