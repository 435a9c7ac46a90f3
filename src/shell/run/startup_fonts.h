// The game's own font files, registered for this process at start-up and
// removed again at shutdown.
#pragma once

#include <string>
#include <vector>

// The font files of the game folder ("*.ttf", "*.ttc", "*.otf", "*.fnt",
// recorded by bare name) and of the data folder ("*.ttf", "*.ttc",
// recorded as the data folder + name), each pattern's listing in name
// order. Pure: the names only.
std::vector<std::string> ListPrivateFontFiles();

// Registers the listed files with the kit and records them in
// gPrivateFonts (those the kit took).
void AddPrivateFonts();
// Removes every recorded font, by the path it was added with.
void RemovePrivateFonts();
