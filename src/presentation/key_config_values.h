// The key configuration as event commands set and read it, and the
// first-pressed scanners of the key-input command.
#pragma once

#include <cstdint>

struct SystemState;

// Stores a configured key (slot 0 Confirm, 1 Cancel, 2 Sub Key) into the
// state's KeyConfig, or the live one when state is null. Keyboard values
// are key codes 100-355; pad values pad codes 301-320, stored as masks.
// Another slot of the same kind holding the value gets this slot's old
// value. Out of range: reported in test play, ignored otherwise.
void CheckKeyConfigValue(int value, int slot, bool keyboard, SystemState* state = nullptr);
// The configured code of a slot: the key code, or the pad code 301-320 of
// the stored mask (0 for another mask); 0 for a slot outside 0-2.
int PadMaskToCode(int slot, bool keyboard, const SystemState* state = nullptr);

// The key code (100 + DirectInput code) of a key down in gInput, or 0.
// tracking: report a held key once until it is released (remembered holds
// its DirectInput code); newOnly: only keys not down at the previous poll.
// A requested code 100-355 tests that key alone.
int FirstPressedKeyCode(bool tracking, bool newOnly, int& remembered, int requested);
// The same for pad buttons 1-15 (codes 301-315).
int FirstPressedPadCode(bool tracking, bool newOnly, int& remembered, int requested);
