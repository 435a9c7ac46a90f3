// What the shell calls of the presentation's windows: the message and
// choice windows (presentation/windows/), which the scene owns, and the
// pointers through which the rest of the runtime reaches the scene's two.
#pragma once

#include "presentation/windows/choice_window.h"
#include "presentation/windows/message_window.h"

extern MessageWindow* gMessageWindow;
extern ChoiceWindow* gChoiceWindow;
