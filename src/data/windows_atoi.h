// The Windows C library's atoi, reproduced: the runtime reads numbers from
// texts (CSV cells, command arguments) with it, and its overflow rule differs
// from glibc's, which wraps.
#pragma once

#include <string_view>

// Skips leading blanks (space, tab, LF, VT, FF, CR), takes one optional "+" or
// "-", then decimal digits up to the first other byte or the end of the view.
// No digits give 0. Out of range values saturate at INT32_MIN or INT32_MAX.
int WindowsAtoi(std::string_view text);
