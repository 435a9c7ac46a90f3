// Message boxes and texts shared by the data-record readers.
#pragma once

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
