// Reading a number by variable ID, for the data records that test
// variables (the map-event page conditions).
//
// The records library does not know the variable store: the interpreter
// installs the reader (InstallVariableLookup, interpreter/variable_store.h)
// and start-up calls it. Until a reader is installed every ID reads as a
// literal would: the number itself below 1,000,000, else 0.
#pragma once

#include <cstdint>

using VariableIdReader = int32_t (*)(int32_t variableId);

int32_t ReadVariableById(int32_t variableId);
// Null restores the literal-only reader.
void SetVariableIdReader(VariableIdReader reader);
