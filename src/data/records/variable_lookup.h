// Reading a variable by its ID, as the page conditions need it.
//
// This stands in for the variable store until the interpreter lands: an ID
// below 1,000,000 gives the number itself, any other ID the value a test
// has set (0 when none is set). The interpreter's own GetVariable replaces
// this file.
#pragma once

#include <cstdint>

inline constexpr int32_t kFirstVariableId = 1000000;

int32_t GetVariable(int32_t variableId, int32_t second = 0, int32_t third = 0);

// The values the stand-in gives for IDs of 1,000,000 and above.
void SetPlaceholderVariable(int32_t variableId, int32_t value);
void ClearPlaceholderVariables();
