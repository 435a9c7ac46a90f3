// The one entry through which event commands pass their texts: substitution
// codes become values, and unless substitution only is asked for, display
// codes become text commands.
#pragma once

#include <cstdint>
#include <string>

// mapEventId, commonEventId and mapNumber come from the running interpreter
// ("\self[" and "\cself[" use them; -1 for none). With wrap, prefix and
// suffix (either may be null) are put around the text before expanding.
// With firstLineNumber, a first line "@n" is removed and n stored into
// system value 0.
std::string ExpandTextCodes(std::string text, int32_t mapEventId, int32_t commonEventId, int32_t mapNumber,
                            bool substitutionOnly, bool wrap = false, const std::string* prefix = nullptr,
                            const std::string* suffix = nullptr, bool firstLineNumber = false);
