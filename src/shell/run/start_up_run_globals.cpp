#include "shell/run/command_line.h"
#include "shell/run/preload_plan.h"
#include "shell/run/system_language.h"

// The shell's records with constructors, defined here together because
// dynamic initialisation is ordered only within one file: they are built in
// this order before main and destroyed in the reverse order at exit. None of
// their constructors reads another global except through a function-local
// static. The records of the libraries the shell builds on (the paths, the
// start-up globals, the runtime and system state, the variable store, the
// map, the player, the sound manager, the replay log, Game.dat, the
// databases, the common events, the tilesets, the pictures and the save
// cache) are defined in those libraries, which are linked and tested
// without the shell; their constructors read nothing that is not
// constant-initialised.
std::string gCommandLine;
std::vector<std::string> gProgramArguments;
std::string gSystemLanguageName;
std::vector<std::string> gPreloadedArchives;
