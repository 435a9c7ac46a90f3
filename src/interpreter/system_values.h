// System values (variable IDs 9,000,000-9,099,999) and system strings
// (9,900,000-9,999,999). The values 0-146 are settings of a store's system
// state (the "store record": gSystemState for the live store, a save
// record's own state for its store), figures of the running program read on
// the spot, and stores with side effects on the window, the mouse, the
// sound and the screen scroll. The strings always work on the live game,
// whatever store they are reached through.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class VariableStore;

inline constexpr int kLastSystemValue = 146;

// Stores system value index: nothing above 146 or without a system state.
// -1 into values 1-4 asks for the message and choice windows' default
// places.
void ApplySystemVariable(VariableStore& store, int index, int32_t value);
// 0 for every index through a store without a system state; -1 above 146.
int32_t ReadSystemValue(const VariableStore& store, int index);
// "" for every index the table does not list.
std::string ReadSystemString(const VariableStore& store, int index);
// Stores of unlisted or read-only indexes are ignored without a report.
void ApplySystemString(VariableStore& store, int index, std::string_view text);

// A character image name as a store into system strings 10-15 takes it:
// every encoded literal backslash becomes "/", then every run of "/" one.
std::string NormaliseCharacterImageName(std::string_view text);
