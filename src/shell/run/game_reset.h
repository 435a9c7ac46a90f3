// The reset: everything a game holds is rebuilt from its data files, as at
// the first start and after a return to the title.
#pragma once
#include <cstdint>

// Runs the reset's steps in their fixed order. The first call after start-up
// skips the database load outside test play (start-up has just loaded them).
// When the reset follows a return to the title, the fresh runtime record gets
// its restart flag at the end, so the first frame runs the restore.
void RunGameReset();

// Resets run since the program started (0: the next one is the first).
extern int32_t gResetsSinceStartup;
