// The kit's log file, written only while logging is on.
#pragma once

#include <string_view>

void KitSetLogEnabled(int on);
// Appends one line (a line end is added when missing).
void KitLogLine(std::string_view utf8);
void KitLogLineWide(std::u16string_view text);
