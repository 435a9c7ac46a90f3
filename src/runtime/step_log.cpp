/*
 * Each heard step is appended to the log while it is enabled, and the hook stored under that name
 * is then run; gStepHookCount mirrors the hook map's size so that the inline RecordStep can skip
 * the call when nobody listens.
 */
#include "runtime/step_log.h"

#include <map>

StepLog gStepLog;
size_t gStepHookCount = 0;

namespace {

std::map<std::string, std::function<void()>, std::less<>>& Hooks() {
  static std::map<std::string, std::function<void()>, std::less<>> hooks;
  return hooks;
}

}  // namespace

void RecordHeardStep(std::string_view name) {
  if (gStepLog.enabled) gStepLog.steps.emplace_back(name);
  auto& hooks = Hooks();
  auto it = hooks.find(name);
  if (it != hooks.end() && it->second) {
    // A copy: the hook may replace itself.
    std::function<void()> hook = it->second;
    hook();
  }
}

void SetStepHook(std::string_view name, std::function<void()> hook) {
  if (hook) {
    Hooks()[std::string(name)] = std::move(hook);
  } else {
    auto it = Hooks().find(name);
    if (it != Hooks().end()) Hooks().erase(it);
  }
  // Kept equal to the map's size, so removing the last hook lets RecordStep skip the call again.
  gStepHookCount = Hooks().size();
}

void ClearStepHooks() {
  Hooks().clear();
  gStepHookCount = 0;
}
