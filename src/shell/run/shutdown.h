// The end of the program: everything the start-up made is released, the
// player's settings are written back and the process exits.
#pragma once

#include "runtime/shell_calls.h"


// Releases the kit's resources, writes Game.ini back (when it was read)
// with the frame-skip mode in use, removes the private fonts, ends the kit
// and exits with exitCode through the data layer's exit seam. Pending
// saved-variable writes are flushed first. A second call only exits.
void Shutdown(int exitCode = kExitSuccess);

// What Shutdown needs to know of the start-up that ran before it.
struct ShutdownFacts {
  // Game.ini was read: only then is it written back.
  bool gameIniRead = false;
  // The frame-skip mode as Game.ini gave it, written back until the first
  // reset has put it into the system state.
  int frameSkipModeAsRead = 0;
  bool firstResetDone = false;
  // KitInitialize succeeded: the kit's releases and KitTerminate run.
  bool kitStarted = false;
  bool shutdownStarted = false;
};
extern ShutdownFacts gShutdownFacts;
