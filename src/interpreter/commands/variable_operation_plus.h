// Command 124, the variable operation+.
#pragma once

#include <cstdint>

// Set at start-up: the test-play warning of a map point outside the map is
// still to be shown (once per run).
extern uint8_t gPointOutsideWarningPending;
