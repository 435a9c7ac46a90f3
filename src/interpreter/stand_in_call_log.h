// The call log of the stand-ins that hold the place of subsystems not built
// yet (interpreter, map, sound, pictures and windows). Each stand-in
// records its name here, so tests can read the order in which the shell
// calls them, and runs the hook a test set for that name (to cost time,
// raise a report or change a flag at that moment).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct StandInCallLog {
  bool enabled = false;
  std::vector<std::string> calls;
};

extern StandInCallLog gStandInCalls;

// Records the call (when the log is enabled) and runs its hook.
void RecordStandInCall(std::string_view name);

// A hook run whenever the named stand-in is called; null removes it.
void SetStandInHook(std::string_view name, std::function<void()> hook);
void ClearStandInHooks();
