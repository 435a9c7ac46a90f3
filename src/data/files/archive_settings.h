// The archive layer's settings: archives on or off, the archive extension,
// the key string and whether archives or plain files come first.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The most characters (UTF-16 units) of an extension, and bytes of a key.
inline constexpr size_t kArchiveMaxExtensionLength = 63;
inline constexpr size_t kArchiveMaxKeyStringBytes = 63;
// The extension used while none is set.
inline constexpr std::string_view kArchiveDefaultExtension = "vesk";

// Archives on (the default) or off. When the setting changes and the
// installed file source is the default one, the new default is installed. 0.
int ArchiveSetEnabled(bool on);
bool ArchiveIsEnabled();

// The extension without its dot; "" or more than 63 characters clears it. 0.
int ArchiveSetExtension(std::string_view extension);
// The extension in use: the one set, else "vesk".
std::string ArchiveGetExtension();

// A key string (longer texts cut to 63 bytes), or none: archives then open
// with the reader's default key string. 0.
int ArchiveSetKeyString(std::optional<std::string_view> keyString);
// The key string set, or none.
std::optional<std::string> ArchiveGetKeyString();

// 0: an archive is tried before a plain file of the same path; any other
// value: the plain file first. 0.
int ArchiveSetPriority(int priority);
int ArchiveGetPriority();
