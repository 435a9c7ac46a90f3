/*
 * Entry point of vesk-dump: runs RunVeskDump on the command line and passes on its output and exit
 * code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "vesk_dump/game_dump.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Only a lone --help or -h is handled here; any other arguments go to RunVeskDump.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(VeskDumpUsage(), stdout);
    return 0;
  }
  std::string out;
  std::string err;
  const int code = RunVeskDump(args, out, err);
  // Both texts are written only once the run ends, standard output first.
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return code;
}
