// The common events by name, for the commands that call one by name, and
// the ".common" files imported while the game runs. Kept with the common
// events so that the reset and the interpreter both reach them.
#pragma once
#include <map>
#include <string>

#include "data/records/common_event_def.h"

// Every common event with a non-empty name, name -> index; for equal names
// the highest index wins. Rebuilt at every reset.
extern std::map<std::string, int> gCommonEventIndexByName;
// ".common" files imported while the game runs; emptied at every reset.
extern std::map<std::string, int> gImportedCommonEventFiles;

std::map<std::string, int> BuildCommonEventIndexByName(const CommonEventList& events);
