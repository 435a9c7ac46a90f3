// VESK_FRAMES=N: the run ends after N presented frames, as if the user had
// closed the window (demos, smoke runs and end-to-end tests).
#pragma once

#include <cstdint>

// Reads VESK_FRAMES (0 or unset: no limit; anything but a whole number is
// reported on standard error and ignored).
void ArmFrameLimitFromEnvironment();
// Closes the window once the limit is reached; called once a frame.
void EndRunAtFrameLimit();
// The limit in force (0: none).
int64_t FrameLimit();
