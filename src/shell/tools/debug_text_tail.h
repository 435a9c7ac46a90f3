// The texts made from the debug text (a byte string in the game data's code
// page with "\r\n" line ends, which may hold the escaped backslash as the
// three bytes 01 02 01): what the debug window shows and what the debug log
// holds, and the bound that keeps the debug text from growing without end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The debug window shows this many bytes of the end of the text.
inline constexpr size_t kDebugTailBytes = 2000;
// Past this size the oldest whole lines are dropped until at most
// kDebugTextKeptBytes remain.
inline constexpr size_t kDebugTextLimitBytes = size_t{16} << 20;
inline constexpr size_t kDebugTextKeptBytes = size_t{8} << 20;

// The last kDebugTailBytes bytes, up to the first zero byte among them,
// with every escaped backslash made a plain one. In a UTF-8 game a
// character the cut fell into is dropped; a code-page game's cut character
// is left to the conversion, which shows it as a replacement character.
std::string DebugTextTail(std::string_view text, bool utf8);

// The log file's text: every run of carriage returns before a line feed
// made one line feed, every escaped backslash a plain one. (The file is
// written with every line feed as CR LF.)
std::string DebugLogText(std::string_view text);

// Drops the oldest whole lines of a text longer than kDebugTextLimitBytes
// until at most kDebugTextKeptBytes remain; the limits are parameters for
// the tests. True when it dropped anything.
bool TrimDebugText(std::string& text, size_t limit = kDebugTextLimitBytes, size_t kept = kDebugTextKeptBytes);
