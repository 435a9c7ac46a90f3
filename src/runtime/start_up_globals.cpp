#include "runtime/start_up_globals.h"

// Integers, constant-initialised before any constructor runs.
int32_t gSilencedWarnings = 0;
int32_t gMidiEnabled = 0;
int32_t gMainWindow = 0;
int32_t gMaximised = 0;
int32_t gSmoothingMode = 0;
int32_t gRunWhileInactive = 0;
bool gFirstStartupPass = false;
int32_t gResetCause = 0;
KitRect gStartupMonitorRect;
bool gStartupMonitorRecorded = false;

// The one start-up global with a constructor. Its constructor reads no
// other global; the shell's own (shell/run/start_up_run_globals.cpp) and
// those of the other libraries read nothing that is not
// constant-initialised, so the order in which they are built does not
// matter.
std::vector<std::string> gPrivateFonts;
