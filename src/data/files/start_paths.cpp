/*
 * Defines the start-up folder strings; only gDataFolder starts non-empty.
 */
#include "data/files/start_paths.h"

std::string gExeFolder;
std::string gDataFolder = "Data/";
std::string gPathPrefix;
