// Internal: the entry points through which both backends report input,
// and the state behind the public calls of kit_input.h.
#pragma once

#include <cstdint>
#include <string_view>

// Keyboard, by scancode (kit_sc numbering). A down for a key already down
// (the system's key repeat) is no new press.
void KitInputKey(int scancode, bool down);
// The text box's look at the keys: the keys down now, with the keys tapped
// since the box last looked; the presses the frame has yet to read are
// kept.
void KitInputTextBoxKeys(uint8_t table[256]);
void KitInputSetJisLayout(bool jis);
bool KitInputIsJisLayout();
bool KitInputIsScancodeDown(int scancode);
// Mouse: the pointer in client pixels (may lie outside the client area).
void KitInputMouseMove(int clientX, int clientY);
void KitInputLastMouse(int* clientX, int* clientY);
// button: kKitMouseLeft, kKitMouseRight or kKitMouseMiddle.
void KitInputMouseButton(int button, bool down);
// notches > 0 away from the user; flipped events are negated by the caller
// (the backends report what the system says, with the flipped flag).
void KitInputWheel(double notches, bool flipped);
// Touch: fingers in client pixels.
void KitInputTouchDown(int64_t fingerId, int clientX, int clientY);
void KitInputTouchMove(int64_t fingerId, int clientX, int clientY);
void KitInputTouchUp(int64_t fingerId);
// Text and composition for the text hook.
void KitInputText(std::string_view utf8);
void KitInputComposition(std::string_view utf8, int cursor);
// Focus loss: every key and button up (the system sends no key-up for keys
// released elsewhere).
void KitInputReleaseAll();
// Everything back to the start state (termination).
void KitInputReset();
