// Tile chip numbers given by event commands, turned into the chip indexes of
// the map layers.
#pragma once

#include <functional>
#include <string>

// 0-7 stay; 8 and above give n + 24; -11..-34 give -3 - n. Any other number
// is reported as a runtime error (message, the number, the place in the
// event code) and gives 0.
int ConvertChipNumber(int chipNumber);

// The place of the running event code that ends a report. The shell installs
// its own; until then (and with null) the line is empty.
void SetChipNumberErrorPlaceSource(std::function<std::string()> source);
