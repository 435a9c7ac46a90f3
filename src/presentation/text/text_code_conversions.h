// Conversions of texts that already hold text commands: the upgrade of the
// older two-byte command form, the strip back to written codes for file
// names and plain texts, and the plain backslash for the debug window.
#pragma once

#include <string>
#include <string_view>

// Replaces every command of the older form (0x01 and the code, no length
// byte) by the current form. Only for texts stored below save version 125:
// a text in the current form would have its length bytes taken for codes.
std::string UpgradeStoredTextCodes(std::string_view text);

// Turns commands without payload back into their written codes and removes
// the commands of three payload bytes; colour, letter spacing, speed, font
// slot and line spacing commands stay as they are.
std::string StripTextCodes(std::string_view text);

// Turns every escaped backslash command into a plain backslash.
std::string SwapBackslashEscape(std::string_view text);

// Makes UpgradeStoredTextCodes the data layer's upgrader of saved texts.
void InstallSavedTextUpgrader();
