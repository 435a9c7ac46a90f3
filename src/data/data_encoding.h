// The table of data encodings: which code page the game's stored texts use.
#pragma once

#include <atomic>
#include <string_view>

inline constexpr int kDataEncodingCount = 10;
inline constexpr int kDefaultDataEncoding = 1;

// Locale names by encoding index; the number after the "." is the Windows
// code page. Entries 7-9 are empty (the ANSI code page).
extern const char* const gLocaleNames[kDataEncodingCount];

// The game's encoding index: 1 until Game.dat or a loaded save sets it.
// Read by the download worker as well, hence atomic.
extern std::atomic<int> gDataEncoding;

// The locale name of gDataEncoding; an index outside 0-9 selects entry 1.
const char* DataLocaleName();

// The code page a locale name stands for: the leading decimal digits after
// the first "." (or of the whole name when it has no "."); none gives 0, the
// ANSI code page.
int CodePageOfLocale(std::string_view localeName);
