// vesk-pack, the archive packer:
//   vesk-pack [--no-key] [--raw-header] [--generation 0|300|314] [--span N]
//             [--store] [--code-page 932|65001] [--time 0] <folder> [<archive>]
//   vesk-pack --list <archive>
//   vesk-pack --extract <archive> <folder>
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs the tool on its arguments (without the program name), printing to out
// and err. Returns the exit code: 0, or 1 with a message.
int RunVeskPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage text that --help prints and a usage error repeats.
const char* VeskPackUsage();
