// The English name of the language the user runs the system in, as the
// game's language choice reads it.
#pragma once
#include <string>
#include <string_view>

// The first non-empty of LC_ALL, LC_MESSAGES and LANG, named in English:
// "Japanese" for "ja" and "ja_...", "English" for "C" and "POSIX", a known
// code's English name, else the code itself; "" when none is set.
std::string PlatformSystemLanguageName();

// The rule behind it, for a locale value such as "ja_JP.UTF-8".
std::string LanguageNameFromLocale(std::string_view locale);

// The English name of the system language, read at start-up.
extern std::string gSystemLanguageName;
