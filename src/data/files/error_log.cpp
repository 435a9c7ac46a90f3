#include "data/files/error_log.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "data/files/game_paths.h"
#include "platform/fs/path_resolver.h"

namespace {

std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 3);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool AppendBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return true;
}

}  // namespace

void RemoveErrorLog() {
  const std::string path = GetExeFolder() + std::string(kErrorLogFileName);
  // Each removal may uncover another spelling, which the next lookup finds;
  // a name that cannot be removed (a folder) ends the search.
  std::string found;
  while (PlatformResolveExisting(path, found) && ::unlink(found.c_str()) == 0) {
    PlatformForgetParentFolder(found);
  }
}

std::string ErrorLogEntryBytes(std::string_view text) {
  // Text mode turned the LF of the "\r\n" line end into CR LF as well.
  return WithCrLf(text) + "\r\r\n";
}

void AppendErrorLog(std::string_view text) {
  std::string path = PlatformResolvePath(GetExeFolder() + std::string(kErrorLogFileName));
  std::string bytes = ErrorLogEntryBytes(text);
  if (AppendBytes(path, bytes)) {
    PlatformForgetParentFolder(path);
    return;
  }
  std::remove(path.c_str());
  if (std::FILE* fresh = std::fopen(path.c_str(), "wb")) std::fclose(fresh);
  PlatformForgetParentFolder(path);
  AppendBytes(path, bytes);
}
