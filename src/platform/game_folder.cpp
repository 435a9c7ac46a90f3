/*
 * Finds the running executable's absolute path, picks the game folder from it, and makes the one
 * change of the current folder. PlatformExecutablePath reads /proc/self/exe and passes that,
 * argv0, the current folder and PATH to PlatformResolveExecutablePath, which touches the file
 * system only to test PATH candidates. PlatformFindGameFolder looks in the executable's folder for
 * the data folder or its archive, matching each component ignoring ASCII case, and otherwise uses
 * the current folder. PlatformEnterGameFolder shares a mutex and a flag across all callers so only
 * one chdir ever succeeds.
 */
#include "platform/game_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/platform_log.h"

namespace fs = std::filesystem;

namespace {

// Linux appends this to /proc/self/exe when the file was replaced or removed
// while running; the path before it is still the folder we came from.
constexpr std::string_view kDeletedSuffix = " (deleted)";

// The flag is set only after chdir succeeds, so a failed attempt leaves later calls free to try;
// the mutex covers both the check and the set.
std::mutex gGameFolderMutex;
bool gGameFolderEntered = false;

std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path;
}

// Unlike a plain dirname, the trailing "/" is kept: "/opt/g/run" gives "/opt/g/", "/run" gives
// "/", and "run" gives empty, which sends PlatformFindGameFolder to the current folder.
std::string FolderOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash + 1));
}

bool IsExecutableFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && access(path.c_str(), X_OK) == 0;
}

// Only A-Z are folded; bytes above 127 must match exactly.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return false;
  }
  return true;
}

// Empty components are dropped: "a//b/" gives {"a","b"} and "" gives none. The loop runs while
// start equals the size, so a last component with no "/" after it is still read.
std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// True when folder/relative names an entry of the wanted kind, each component
// matched as spelt first and then ignoring letter case.
bool HoldsEntryIgnoringCase(const std::string& folder, std::string_view relative, bool wantFolder) {
  std::vector<std::string> parts = SplitComponents(relative);
  if (parts.empty()) return false;
  fs::path current = folder;
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::error_code ec;
    fs::path exact = current / parts[i];
    // The exact spelling is tried first. Otherwise the first case match the directory iterator
    // yields is taken, and that order is not fixed.
    if (fs::exists(exact, ec)) {
      current = exact;
      continue;
    }
    bool found = false;
    // An error opening or reading the folder ends the scan and counts as not found.
    for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
      if (EqualIgnoringAsciiCase(it->path().filename().string(), parts[i])) {
        current = it->path();
        found = true;
        break;
      }
    }
    if (!found) return false;
    // Each component before the last must be a folder to descend into.
    if (!last && !fs::is_directory(current, ec)) return false;
  }
  std::error_code ec;
  return wantFolder ? fs::is_directory(current, ec) : fs::is_regular_file(current, ec);
}

}  // namespace

std::string PlatformResolveExecutablePath(std::string_view procLink, std::string_view argv0,
                                          std::string_view currentFolder, std::string_view searchPath) {
  // The link is used only when it is absolute. A trailing " (deleted)" is cut, so "/opt/g/run
  // (deleted)" gives "/opt/g/run".
  if (!procLink.empty() && procLink.front() == '/') {
    std::string path(procLink);
    if (path.size() > kDeletedSuffix.size() &&
        std::string_view(path).substr(path.size() - kDeletedSuffix.size()) == kDeletedSuffix)
      path.resize(path.size() - kDeletedSuffix.size());
    return path;
  }
  if (argv0.empty()) return {};
  // A path with "/" is joined to currentFolder and normalised, but it is not checked to exist.
  if (argv0.find('/') != std::string_view::npos) {
    fs::path path(argv0);
    if (path.is_relative()) path = fs::path(currentFolder) / path;
    return path.lexically_normal().string();
  }
  // A bare name was found on PATH by the shell that started us.
  size_t start = 0;
  // PATH is split on ":". An empty entry means the current folder, and relative entries are joined
  // to it. The first executable regular file wins.
  while (start <= searchPath.size()) {
    size_t end = searchPath.find(':', start);
    if (end == std::string_view::npos) end = searchPath.size();
    std::string_view dir = searchPath.substr(start, end - start);
    fs::path base = dir.empty() ? fs::path(currentFolder) : fs::path(dir);
    if (base.is_relative()) base = fs::path(currentFolder) / base;
    std::string candidate = (base / argv0).lexically_normal().string();
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

std::string PlatformExecutablePath(std::string_view argv0) {
  std::vector<char> buffer(4096);
  std::string link;
  for (;;) {
    // readlink neither NUL-terminates nor reports truncation, so a result that fills the buffer
    // may be cut. The buffer doubles from 4096 up to 1 MiB, then gives up and leaves the link
    // empty.
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) break;
    if (static_cast<size_t>(length) < buffer.size()) {
      link.assign(buffer.data(), static_cast<size_t>(length));
      break;
    }
    if (buffer.size() >= (1u << 20)) break;  // no real path is this long
    buffer.resize(buffer.size() * 2);
  }
  const char* pathVariable = std::getenv("PATH");
  std::string current = PlatformCurrentFolder();
  return PlatformResolveExecutablePath(link, argv0, current, pathVariable != nullptr ? pathVariable : "");
}

std::string PlatformCurrentFolder() {
  std::error_code ec;
  fs::path current = fs::current_path(ec);
  if (ec || current.empty()) return "/";
  return WithTrailingSlash(current.string());
}

std::string PlatformFindGameFolder(std::string_view exePath, std::string_view dataFolderName) {
  std::string name(dataFolderName);
  while (!name.empty() && name.back() == '/') name.pop_back();
  if (name.empty()) name = std::string(kDefaultDataFolderName);

  std::string exeFolder = FolderOf(exePath);
  // Only an absolute folder is searched; an empty one falls through to the current folder.
  if (!exeFolder.empty() && exeFolder.front() == '/') {
    if (HoldsEntryIgnoringCase(exeFolder, name, true) ||
        HoldsEntryIgnoringCase(exeFolder, name + std::string(kArchiveExtension), false)) {
      return WithTrailingSlash(fs::path(exeFolder).lexically_normal().string());
    }
  }
  return PlatformCurrentFolder();
}

bool PlatformEnterGameFolder(std::string_view path) {
  std::lock_guard<std::mutex> lock(gGameFolderMutex);
  if (gGameFolderEntered) {
    PlatformLogNote("refused to change the current folder again (to " + std::string(path) + ")");
    return false;
  }
  std::string target(path);
  // An empty path is refused without calling chdir, and the log carries errno's text.
  if (target.empty() || chdir(target.c_str()) != 0) {
    PlatformLogNote("cannot enter the game folder " + target + ": " + std::strerror(errno));
    return false;
  }
  gGameFolderEntered = true;
  return true;
}
