// What the shell calls of the presentation subsystem: windows, text
// layouts, icons. Stand-ins until that
// subsystem lands: each does the least the shell relies on and records its
// call (interpreter/stand_in_call_log.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "presentation/text/text_layout.h"
#include "shell/runtime_state.h"

// The message and choice windows take the requests of the message and
// choice commands (shell/window_requests.h). Until they draw, they open a
// request at once and close it as the real windows close: a message on the
// next Confirm, Cancel or left click, a choice with its first item on
// Confirm and its cancel index on Cancel.
class MessageWindow {
 public:
  // The window draws its text through two layouts.
  TextLayout layouts[2];
  uint8_t isOpen = 0;
  void LoadSkin();
  // Releases the waiter (when it still exists) and clears the request.
  void Close();
  void Update();
  void Draw();
};

class ChoiceWindow {
 public:
  TextLayout layout;
  uint8_t isOpen = 0;
  // The item the choice closes with.
  int32_t chosen = 0;
  void LoadSkin();
  // Writes the chosen case into the waiter's branch state (when it still
  // exists), releases it and clears the request.
  void Close();
  void Update();
  void Draw();
  void ReleaseImages();
};

extern MessageWindow* gMessageWindow;
extern ChoiceWindow* gChoiceWindow;
