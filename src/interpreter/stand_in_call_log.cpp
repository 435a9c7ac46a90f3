#include "interpreter/stand_in_call_log.h"

#include <map>

StandInCallLog gStandInCalls;
size_t gStandInHookCount = 0;

namespace {

// The transparent std::less<> lets find take a string_view without building a string first.
std::map<std::string, std::function<void()>, std::less<>>& Hooks() {
  static std::map<std::string, std::function<void()>, std::less<>> hooks;
  return hooks;
}

}  // namespace

void RecordHeardStandInCall(std::string_view name) {
  if (gStandInCalls.enabled) gStandInCalls.calls.emplace_back(name);
  auto& hooks = Hooks();
  auto it = hooks.find(name);
  if (it != hooks.end() && it->second) {
    // A copy: the hook may replace itself.
    std::function<void()> hook = it->second;
    hook();
  }
}

void SetStandInHook(std::string_view name, std::function<void()> hook) {
  if (hook) {
    Hooks()[std::string(name)] = std::move(hook);
  } else {
    auto it = Hooks().find(name);
    if (it != Hooks().end()) Hooks().erase(it);
  }
  gStandInHookCount = Hooks().size();
}

void ClearStandInHooks() {
  Hooks().clear();
  gStandInHookCount = 0;
}
