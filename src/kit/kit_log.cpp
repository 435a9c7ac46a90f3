// Placeholder until the kit's log lands: lines go nowhere.
#include "kit/kit_log.h"

void KitSetLogEnabled(int) {}
void KitLogLine(std::string_view) {}
void KitLogLineWide(std::u16string_view) {}
