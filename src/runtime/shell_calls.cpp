/*
 * Forwards the program's end, restart and graphics rebuild to the hooks SetShellCalls stored; only
 * the end has a fallback when its hook is null.
 */
#include "runtime/shell_calls.h"

#include "data/runtime_services.h"

namespace {

// Constant-initialised, so every hook reads null until SetShellCalls runs.
constinit ShellCalls gShellCalls;

}  // namespace

void SetShellCalls(const ShellCalls& calls) { gShellCalls = calls; }

void EndProgram(int exitCode) {
  if (gShellCalls.endProgram != nullptr) {
    gShellCalls.endProgram(exitCode);
  } else {
    ExitProgram(exitCode);
  }
}

void RestartProgram() {
  if (gShellCalls.restartProgram != nullptr) gShellCalls.restartProgram();
}

void RebuildGraphicsAfterModeChange() {
  if (gShellCalls.reloadGraphicsAfterModeChange != nullptr) gShellCalls.reloadGraphicsAfterModeChange();
}
