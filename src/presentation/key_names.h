// Display names of keys and of the configured keys and pad buttons.
#pragma once

#include <string>

// The name of a key by its DirectInput code (not the key code: the key code
// 144 is Z, but KeyCodeName(144) is "^"); "???" for keys without a name.
std::string KeyCodeName(int code);
// The name of the live configuration's key (keyboard) or pad button of a
// slot (0 Confirm, 1 Cancel, 2 Sub Key); empty for another mask or slot.
std::string PadButtonName(int slot, bool keyboard);
