/*
 * Entry point of vesk-pack: a lone --help or -h prints usage, and any other arguments go to
 * RunVeskPack.
 */
#include <iostream>
#include <string>
#include <vector>

#include "vesk_pack/vesk_pack.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << VeskPackUsage();
    return 0;
  }
  return RunVeskPack(args, std::cout, std::cerr);
}
