// The icons that the text codes "\i[n]" and "\iS[n]" draw: small images
// numbered 0-9999 in the game's BasicData folder, named by a list file or
// found by their file names. Their handles and sizes live in gFontCache.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The list file below the data folder, through the data-file layer
// (archives included).
inline constexpr const char* kIconListPath = "BasicData/EncodedIconList.xxxxx";
inline constexpr const char* kIconFolder = "BasicData/";

struct IconListEntry {
  std::string path;  // below the data folder
  int number = 0;
};

// The entries of a list file: carriage returns removed, one icon file name
// per line; the number is the decimal value of the line's bytes 4 to 7.
// Lines shorter than four bytes name no icon and are skipped.
std::vector<IconListEntry> ParseIconList(std::string_view bytes);

// The entries the plain folder's files give, in listing order: names
// matching "icon???.png", then those matching "icon????.png" whose number is
// 1000 or more (letter case ignored; a "?" may match nothing at the end of
// the stem, as Windows wildcards do).
std::vector<IconListEntry> FindIconFiles(const std::vector<std::string>& fileNames);

// Resets the font cache, releases the old icons and loads them again.
void LoadIconList();
