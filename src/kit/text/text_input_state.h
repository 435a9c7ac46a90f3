// State the text-input files share. Internal to the kit's text library.
#pragma once

#include "kit/text/kit_text_input.h"
#include "kit/text/text_input_box.h"

struct TextInputSettingsRecord {
  int option = 0;
  int imeEnabled = 0;
  int lastCandidates = 0;
  KitTextInputColour slots[kKitTextInputColourSlots];
};
TextInputSettingsRecord& TextInputSettings();

TextInputBox* FindTextInputBox(int h);
// The active box's handle, 0 for none.
int ActiveTextInput();
// Reads the editing keys for the active box.
void PollActiveTextInput();
// Places the input method's window (its candidate list) under the caret.
void PlaceSystemInputRect(int x, int y, int w, int h);
// True while the system's text input is on (a box is active).
bool KitTextInputSystemActive();
