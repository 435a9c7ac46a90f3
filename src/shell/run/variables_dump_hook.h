// The test hook VESK_DUMP_VARIABLES=<file>: when it is set, the program
// writes the variables dump of the live game (interpreter/variables_dump.h)
// to that file as it ends, so a test or a person can look into a finished
// run. A relative path is taken from the game folder.
#pragma once

inline constexpr const char* kDumpVariablesEnvironment = "VESK_DUMP_VARIABLES";

// Writes the dump when the environment asks for it and a reset has built
// the game's store; through a temporary file and a rename, so an old dump
// is never left half-written. A failed write is told on standard error and
// changes nothing else.
void WriteVariablesDumpWhenAsked();
