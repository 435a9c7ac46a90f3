// Writing text where the player can take it: the clipboard and text files.
#pragma once

#include <string_view>

// Puts UTF-8 text on the clipboard as Unicode text. False for "" and when
// the text could not be placed.
bool CopyToClipboard(std::string_view text);

// Writes text into fileName (relative names are below the game folder),
// each LF written as CR LF, replacing the file whole through a temporary
// file (a failed write leaves the old file as it was). When the file cannot
// be written, shows the write-error box (no owner window) and returns false.
bool WriteTextFile(std::string_view text, std::string_view fileName);
