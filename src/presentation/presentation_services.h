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

class MessageWindow {
 public:
  // The window draws its text through two layouts.
  TextLayout layouts[2];
  void LoadSkin();
  void Close();
  void Update();
  void Draw();
};

class ChoiceWindow {
 public:
  TextLayout layout;
  void LoadSkin();
  void Close();
  void Update();
  void Draw();
  void ReleaseImages();
};

extern MessageWindow* gMessageWindow;
extern ChoiceWindow* gChoiceWindow;
