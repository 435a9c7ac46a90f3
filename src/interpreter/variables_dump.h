// The variables dump: a store's save part followed by the Variable DB's
// save block (the byte "o", the type count and the type records), exactly
// as a save holds them. The program writes one of the live game as it ends
// when asked to (VESK_DUMP_VARIABLES); vesk-dump and the end-to-end tests
// read it back with the same readers a save load uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Database;
class VariableStore;

// The dump's bytes, written through gSaveStream in its two passes.
std::string WriteVariablesDump(const VariableStore& store, Database& variableDb);

// Reads a dump into store and variableDb (whose type definitions come from
// the game's ".project", as a save load takes them). False when a part is
// damaged or cut short.
bool ReadVariablesDump(std::vector<uint8_t> bytes, VariableStore& store, Database& variableDb);
