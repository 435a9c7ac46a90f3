// System values (variable IDs 9,000,000-9,099,999) and system strings
// (9,900,000-9,999,999) of a store's system state. Stand-ins: every value
// reads 0, every string "", and stores change nothing but the call log;
// the system values' own code replaces them, keeping these names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class VariableStore;

// Stores system value index with its side effects; -1 into values 1-4 asks
// for the message window's layout defaults.
void ApplySystemVariable(VariableStore& store, int index, int32_t value);
int32_t ReadSystemValue(const VariableStore& store, int index);
std::string ReadSystemString(const VariableStore& store, int index);
void ApplySystemString(VariableStore& store, int index, std::string_view text);
