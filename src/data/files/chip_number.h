// Tile chip numbers given by event commands, turned into the chip indexes of
// the map layers.
#pragma once

// 0-7 stay; 8 and above give n + 24; -11..-34 give -3 - n. Any other number
// is reported as a runtime error and gives 0.
int ConvertChipNumber(int chipNumber);
