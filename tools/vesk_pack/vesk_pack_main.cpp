#include <iostream>
#include <string>
#include <vector>

#include "vesk_pack/vesk_pack.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunVeskPack(args, std::cout, std::cerr);
}
