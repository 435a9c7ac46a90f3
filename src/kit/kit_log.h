// The kit's log file, `vesk-log.txt` in the game folder (the current folder
// after start-up), written only while logging is on. The first line of the
// run truncates the file; every line is prefixed with the milliseconds since
// the kit's epoch, gets a line end when it has none and is flushed at once.
#pragma once

#include <string>
#include <string_view>

void KitSetLogEnabled(int on);
int KitIsLogEnabled();
// Appends one line (a line end is added when missing).
void KitLogLine(std::string_view utf8);
void KitLogLineWide(std::u16string_view text);
// Where the log goes (default "vesk-log.txt"); the next line truncates it.
void KitSetLogFilePath(std::string_view path);
std::string KitGetLogFilePath();
