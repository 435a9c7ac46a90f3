// The hooks through which the floors below the shell call up: the end and
// restart of the program and the graphics rebuild (runtime/shell_calls.h),
// what an error report needs of the layers above the runtime
// (runtime/runtime_error_report.h), where the frame count puts its figures
// (runtime/frame_count.h) and where polling reads the game's settings
// (runtime/input_state.h). The shell sets them all before main, in this
// library's start-up, so every program linked with the shell has them.
#pragma once

// Sets every hook. Called again it sets the same values.
void InstallShellHooks();

// Named by the link of every program that uses the game's libraries, so
// that the object which installs the hooks is always linked in.
extern "C" int gVeskShellHooksAnchor;
