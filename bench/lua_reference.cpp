/*
 * Runs a caller's Lua script under the lua5.4 interpreter and turns the one line it prints into a
 * LuaReferenceResult. RunLuaReference first checks that lua5.4 is executable in some PATH folder.
 * It then writes the script to a per-process temporary file, reads the interpreter's output
 * through popen and removes the file. Last, it parses the iterations, the seconds and the trailing
 * values, and compares the values with the expected list when one is given. A failure at any step
 * leaves ran false with a message in error.
 */
#include "lua_reference.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kLua = "lua5.4";

bool LuaOnPath() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // Empty PATH entries are skipped, and X_OK requires the file to be executable, not just
    // present.
    if (!folder.empty() && access((std::filesystem::path(folder) / kLua).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

LuaReferenceResult RunLuaReference(const std::string& script, const std::vector<int64_t>& expected) {
  LuaReferenceResult result;
  if (!LuaOnPath()) {
    result.error = "lua5.4 is not on the PATH";
    return result;
  }
  // The process id in the name keeps separate benchmark processes from sharing one file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("vesk-lua-reference-" + std::to_string(getpid()) + ".lua");
  {
    // The inner scope closes and flushes the stream before the interpreter opens the file.
    std::ofstream out(file);
    out << script;
  }
  const std::string command = std::string(kLua) + " '" + file.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  if (pipe != nullptr) {
    char buffer[256];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = pclose(pipe);
    if (status != 0) result.error = "lua5.4 ended with status " + std::to_string(status);
  } else {
    result.error = "lua5.4 could not be started";
  }
  std::error_code ignored;
  // The file is removed on every path before any error returns, and failure to remove it is
  // ignored.
  std::filesystem::remove(file, ignored);
  if (!result.error.empty()) return result;

  std::istringstream fields(output);
  if (!(fields >> result.iterations >> result.seconds)) {
    result.error = "unexpected output: " + output;
    return result;
  }
  double value = 0;
  while (fields >> value) result.values.push_back(static_cast<int64_t>(value));
  if (!expected.empty() && result.values != expected) {
    result.error = "the Lua loop ended with other values than ours";
    return result;
  }
  result.ran = true;
  return result;
}
