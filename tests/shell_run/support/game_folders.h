// Game folders for the start-up runs: the startup game in each form the
// runtime reads, and a Game.ini preset.
#pragma once

#include <string>

#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"

enum class StartupGameForm {
  kPlainFolder,         // Data/ with the plain files
  kArchiveBeside,       // Data.vesk beside where Data/ would be
  kArchivesInsideData,  // Data/BasicData.vesk and Data/MapData.vesk
};

void WriteStartupGameForm(const TempGameFolder& folder, const StartupGameOptions& options, StartupGameForm form);

// A Game.ini with the given lines after "[DEFAULT]" (CR LF line ends).
std::string GameIniWith(const std::string& lines);
