// The error log, "Game_ErrorLog.txt" in the game folder.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kErrorLogFileName = "Game_ErrorLog.txt";

// Appends one entry: the text with every LF written as CR LF, then CR CR LF
// (the bytes a Windows text-mode write of text + "\r\n" leaves). When the
// file cannot be opened for appending it is deleted, created anew and tried
// once more; otherwise the entry is lost.
void AppendErrorLog(std::string_view text);

// Deletes the log, found as AppendErrorLog finds it (in any letter case):
// every spelling of the name it would append to, so that no log of an
// earlier run survives to grow. Folders of that name are left alone.
void RemoveErrorLog();

// The bytes one entry adds to the log.
std::string ErrorLogEntryBytes(std::string_view text);
