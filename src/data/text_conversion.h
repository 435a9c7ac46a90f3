// Conversions between the game's code pages, UTF-8 and UTF-16.
//
// Narrow texts inside the program are UTF-8, wide texts UTF-16. Every
// conversion treats its input as ending at the first zero byte (or unit) and
// goes through UTF-16. Results are returned by value, so they stay valid for
// as long as the caller keeps them, on any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A byte text in the locale's code page -> UTF-8. outLength (when given)
// receives the byte length of the result.
std::string ConvertCodePageToUtf8(std::string_view text, std::string_view localeName,
                                  size_t* outLength = nullptr);

// UTF-8 -> a byte text in the locale's code page; characters it lacks
// become "?".
std::string ConvertUtf8ToCodePage(std::string_view text, std::string_view localeName);

// UTF-16 -> a byte text in the locale's code page. A leading byte-order
// mark (0xFEFF or 0xFFFE) is dropped when the text has at least two units.
std::string ConvertWideToCodePage(std::u16string_view text, std::string_view localeName);

std::u16string ConvertUtf8ToWide(std::string_view text);
std::string ConvertWideToUtf8(std::u16string_view text);

// Like ConvertCodePageToUtf8, but embedded text commands (0x01, length L,
// L - 1 further bytes) are passed through unconverted. Used for texts kept
// in saves.
std::string ConvertDataTextToUtf8(std::string_view text, std::string_view localeName);

// Structural UTF-8 test up to the first zero byte: lead and continuation
// bytes only (overlong forms, surrogates and values above U+10FFFF pass).
// The empty text is valid; a sequence cut by the end is not.
bool IsValidUtf8(std::string_view text);
