// The boxes start-up shows, with their captions.
#pragma once

#include <string>
#include <string_view>

// Shows a box; owner is the kit's main window, 0 before it exists.
void ShowStartupBox(std::string_view text, std::string_view caption, bool okCancel = false);

// Start-up's own stops that the original program did not have: a data
// folder outside the game folder and a screen of no size.
std::string RefusedDataFolderMessage(std::string_view name);
std::string EmptyScreenMessage(std::string_view gameDatPath, int width, int height);

// The caption of the data check's boxes.
inline constexpr std::string_view kDataCheckCaption = "Error!";
