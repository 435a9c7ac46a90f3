// The shell's operations that the floors below it start: the end of the
// program, its restart, and the graphics rebuild after a screen-mode
// change. The shell owns them (they release and rebuild what start-up
// made), so the callers below reach them through these hooks, which the
// shell sets at start-up (shell/run/shell_hooks.cpp).
#pragma once

// Exit codes of the program.
inline constexpr int kExitSuccess = 0;
// Start-up could not run the game (missing or mixed data, the kit, a
// refused data folder or screen size, an unreadable CommonEvent.dat).
inline constexpr int kExitStartupFailed = 1;

// Ends the program as the end-game command and a fatal load do: the shell's
// Shutdown with the exit code. Without the shell's hook the program exits
// through the data layer's exit seam (data/runtime_services.h).
void EndProgram(int exitCode);
// The restart command's work before the new process replaces this one:
// the shell closes its windows, writes pending saves and Game.ini, releases
// the kit and starts the program again. Does nothing without the shell.
void RestartProgram();
// Every graphic made anew after this program changed the screen mode (the
// window-mode system value). Does nothing without the shell.
void RebuildGraphicsAfterModeChange();

struct ShellCalls {
  void (*endProgram)(int exitCode) = nullptr;
  void (*restartProgram)() = nullptr;
  void (*reloadGraphicsAfterModeChange)() = nullptr;
};
void SetShellCalls(const ShellCalls& calls);
