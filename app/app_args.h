// The program's arguments: the joined command line that start-up reads
// (as WinMain's lpCmdLine: the arguments after the program name,
// separated by single spaces), and the original argv, kept whole so that a
// restart passes arguments with spaces unchanged.
#pragma once

#include <string>
#include <vector>

struct AppArgs {
  std::vector<std::string> argv;  // argv[0] included
  std::string commandLine;        // argv[1..] joined by " "
  bool Has(const std::string& token) const;
};

AppArgs MakeAppArgs(int argc, char** argv);
// The arguments of this run (filled by main).
AppArgs& gAppArgs();
