/*
 * Copies main's argv into an AppArgs (null entries become empty strings) and joins the arguments
 * after the program name with single spaces; Has skips argv[0].
 */
#include "app_args.h"

#include <algorithm>

bool AppArgs::Has(const std::string& token) const {
  return std::find(argv.begin() + (argv.empty() ? 0 : 1), argv.end(), token) != argv.end();
}

AppArgs MakeAppArgs(int argc, char** argv) {
  AppArgs args;
  for (int i = 0; i < argc; ++i) args.argv.emplace_back(argv[i] ? argv[i] : "");
  for (size_t i = 1; i < args.argv.size(); ++i) {
    if (i > 1) args.commandLine += ' ';
    args.commandLine += args.argv[i];
  }
  return args;
}

AppArgs& gAppArgs() {
  static AppArgs args;
  return args;
}
