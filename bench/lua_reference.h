// The Lua 5.4 reference the benchmarks measure themselves against: a loop
// written in Lua runs in Debian's lua5.4 in the same run, timed by the
// script itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LuaReferenceResult {
  // False when lua5.4 is not on the PATH or the script failed; error says
  // why.
  bool ran = false;
  std::string error;
  int64_t iterations = 0;
  double seconds = 0.0;
  // The final values the script printed after the iterations and seconds.
  std::vector<int64_t> values;
  // Iterations per second, 0 when it did not run.
  double IterationsPerSecond() const { return ran && seconds > 0 ? static_cast<double>(iterations) / seconds : 0.0; }
};

// Writes script to a temporary file and runs it with lua5.4. The script
// times its own loop with os.clock and prints one line: the iterations, the
// seconds and then its final values, separated by blanks. When expected is
// not empty, values that differ from it make the result an error.
LuaReferenceResult RunLuaReference(const std::string& script, const std::vector<int64_t>& expected = {});
