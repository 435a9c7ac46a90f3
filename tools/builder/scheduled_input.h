// Input that reaches the headless kit in the middle of a wait: an event
// delivered at the first pump after a later present, for tests of code that
// presents a screen and then polls (reports, notices, panels).
#pragma once

#include <cstdint>

#include "kit/headless/kit_input_script.h"

// Delivers the event at the first pump after the present `presentsLater`
// presents from now (1: the next present).
void ScheduleAfterPresents(int64_t presentsLater, KitScriptEventKind kind, int a = 0, double value = 0.0);
// A key goes down at the first pump after the next present.
void KeyDownAfterNextPresent(int scancode);
