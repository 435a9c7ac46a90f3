// Text-input boxes: a single line of keyboard and input-method (IME) text
// with a caret, confirmed with Enter and cancelled with Escape.
//
// Typed text arrives as the kit's text and composition events; editing keys
// (Left, Right, Home, End, Backspace, Delete, Enter, Escape) are read from
// the kit's keyboard table whenever a box operation runs, so the game's own
// input keeps working while a box is active. The clipboard is never read.
#pragma once

#include <string>
#include <string_view>

// maxLength is in UTF-8 bytes, clamped to 4..5000. The four trailing
// arguments (character classes and lines) are switched off. -1 when no
// handle is free.
int KitCreateTextInput(int maxLength, int cancelAllowed, int a = 0, int b = 0, int c = 0, int d = 0);
// Gives a box the keyboard and input-method focus; one box at a time.
int KitActivateTextInput(int h);
// Preset text, cut at a character boundary to the maximum; the caret goes
// to its end.
int KitSetTextInputString(int h, std::string_view text);
// Recorded only: composition is accepted either way.
int KitSetTextInputOption(int option);
int KitSetImeEnabled(int enabled);
// 0 editing, 1 confirmed, 2 cancelled (kept until deleted); -1 unknown box.
int KitCheckTextInput(int h);
// The text, UTF-8, never longer than the maximum; "" for an unknown box.
std::string KitGetTextInput(int h);
// Frees the box; ends text input when it was the active one.
int KitDeleteTextInput(int h);

// Colour slots: 0 normal text, 1 normal cursor, 2 background of text being
// converted, 3 conversion cursor, 4 conversion underline, 5 selected
// candidate text, 6 input-mode text, 7 outline of normal text, 8 outline of
// the selected candidate, 9 outline of input-mode text, 10 candidate-window
// outline, 11 candidate-window background, 12-16 unnamed. Slots 5, 6 and
// 8-16 are kept but unused: the input method draws its own candidates.
inline constexpr int kKitTextInputColourSlots = 17;
struct KitTextInputColour {
  int colour = -1;  // KitMakeColor value
  int high = -1;
};
// A pair (-1, -1) keeps the slot.
int KitSetTextInputColours(const KitTextInputColour slots[kKitTextInputColourSlots]);
KitTextInputColour KitGetTextInputColour(int slot);

// Draws the box with the default font at (x, y): the text, the caret
// (blinking 500 ms on and off on the kit clock) and the composition at the
// caret. candidates is recorded: the input method shows its own list.
int KitDrawTextInput(int x, int y, int h, int candidates);

// For tests and tools: the composition being typed and the caret (in
// bytes) of a box; "" and -1 for an unknown box.
std::string KitGetTextInputComposition(int h);
int KitGetTextInputCaret(int h);
