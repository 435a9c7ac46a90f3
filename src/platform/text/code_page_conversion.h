// Conversion between the Windows code pages that game data is stored in and
// UTF-8 / UTF-16.
//
// Code pages: 932 (Japanese), 949 (Korean), 950 (Traditional Chinese), 936
// (Simplified Chinese), 1252 (Western), 65001 (UTF-8, passed through), and
// 0, the ANSI code page, which is 932 here. Any other number is read as 932.
//
// These functions convert the whole view given, zero bytes included; callers
// that treat a zero as the end of the text cut it first. They never fail:
// - bytes a code page cannot decode become U+30FB "・" (932, 936, 949, 950);
//   the five bytes that 1252 leaves unassigned become U+0081, U+008D, U+008F,
//   U+0090 and U+009D, and those characters go back to the same bytes, as on
//   Windows;
// - in 932 the single bytes outside its JIS tables map as on Windows: 0x80
//   to U+0080, 0xA0 to U+F8F0 and 0xFD, 0xFE, 0xFF to U+F8F1-U+F8F3, and
//   those characters go back to the same bytes;
// - invalid UTF-8 becomes U+FFFD;
// - a character the target code page lacks becomes "?".
// Safe to call from any thread (each thread keeps its own iconv descriptors).
#pragma once

#include <string>
#include <string_view>

inline constexpr int kCodePageAnsi = 0;
inline constexpr int kCodePageJapanese = 932;
inline constexpr int kCodePageSimplifiedChinese = 936;
inline constexpr int kCodePageKorean = 949;
inline constexpr int kCodePageTraditionalChinese = 950;
inline constexpr int kCodePageWestern = 1252;
inline constexpr int kCodePageUtf8 = 65001;

// Bytes in the code page -> UTF-8.
std::string PlatformCodePageToUtf8(std::string_view bytes, int codePage);

// UTF-8 -> bytes in the code page. lossy (when given) is set to whether any
// character had to be replaced by "?".
std::string PlatformUtf8ToCodePage(std::string_view utf8, int codePage, bool* lossy = nullptr);

// Bytes in the code page -> UTF-16, and back.
std::u16string PlatformCodePageToUtf16(std::string_view bytes, int codePage);
std::string PlatformUtf16ToCodePage(std::u16string_view text, int codePage,
                                    bool* lossy = nullptr);

// UTF-8 <-> UTF-16. Invalid UTF-8 and unpaired surrogates become U+FFFD.
std::u16string PlatformUtf8ToUtf16(std::string_view utf8);
std::string PlatformUtf16ToUtf8(std::u16string_view text);
