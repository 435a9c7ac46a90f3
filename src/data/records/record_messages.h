// Message boxes and texts shared by the data-record readers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/message_box.h"

// Replaces each "%s" of format with the next argument, in order; "%%"
// becomes "%". Missing arguments leave nothing in place of their "%s".
std::string FormatMessageText(std::string_view format, std::initializer_list<std::string_view> args);

// A box with no owner window; the answer is never used. "System-modal"
// boxes of the readers are plain modal boxes here.
void ShowReaderMessageBox(std::string_view text, std::string_view caption,
                          PlatformMessageButtons buttons = PlatformMessageButtons::kOk);

// The same for texts the readers look up as wide text.
void ShowReaderMessageBox(std::u16string_view text, std::u16string_view caption,
                          PlatformMessageButtons buttons = PlatformMessageButtons::kOk);

// One line in the kit's log (kept in test play) naming a data file whose
// version byte the reader does not know, so that what the game goes on
// without has a cause to find: "data: <what> \"<path>\" has the unknown
// version byte 0x..; <consequence>".
void LogUnknownVersionByte(std::string_view what, std::string_view path, uint8_t version,
                           std::string_view consequence);
