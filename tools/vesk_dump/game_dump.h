// vesk-dump's work: reads a game folder as the runtime does and prints it.
#pragma once

#include <string>
#include <vector>

// Sections, in the order the runtime reads the files: [game], [tilesets],
// [common-events], with --db [system-db], [user-db], [variable-db], then
// [maps] (the files System DB type 0 names, in row order). The databases
// are loaded with or without --db, since the map list comes from them.
// With --variables <file> the tool prints a variables dump instead
// (vesk_dump/variables_dump.h), read against the game's databases.
//
// Runs the tool with its arguments (without the program name). out gets
// the dump, err the messages; the result is the exit code: 0 everything
// read, 1 a file failed, 2 a usage error. The game folder is never changed.
int RunVeskDump(const std::vector<std::string>& args, std::string& out, std::string& err);

// The usage text that --help prints and a usage error repeats.
const char* VeskDumpUsage();
