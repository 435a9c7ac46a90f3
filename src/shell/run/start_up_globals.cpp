#include "shell/run/start_up_globals.h"

#include "shell/run/command_line.h"
#include "shell/run/preload_plan.h"
#include "shell/run/system_language.h"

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

// The shell's records with constructors, defined here together because
// dynamic initialisation is ordered only within one file: they are built in
// this order before main and destroyed in the reverse order at exit. None of
// their constructors reads another global except through a function-local
// static. The records of the libraries the shell builds on (the paths, the
// runtime and system state, the variable store, the map, the player, the
// sound manager, the replay log, Game.dat, the databases, the common events,
// the tilesets, the pictures and the save cache) are defined in those
// libraries, which are linked and tested without the shell; their
// constructors read nothing that is not constant-initialised.
std::string gCommandLine;
std::vector<std::string> gProgramArguments;
std::string gSystemLanguageName;
std::vector<std::string> gPrivateFonts;
std::vector<std::string> gPreloadedArchives;
