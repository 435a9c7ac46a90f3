/*
 * Builds the game folder path and checks names that the game hands over. A platform search is the
 * fallback, keyed by the data folder's name, when start-up has left gExeFolder empty. The path and
 * movie checks work on the text alone.
 */
#include "data/files/game_paths.h"

#include <array>

#include "data/files/start_paths.h"
#include "platform/fs/folder_listing.h"
#include "platform/game_folder.h"
#include "platform/text/code_page_conversion.h"

namespace {

constexpr int kPathKindGiven = 0;
constexpr int kPathKindGameFolder = 1;
constexpr int kPathKindGivenToo = 2;

constexpr std::array<std::string_view, 4> kMovieExtensions = {"avi", "mp4", "mpg", "ogv"};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string GetExeFolder() {
  std::string folder = gExeFolder;
  if (folder.empty()) {
    // An empty gDataFolder falls back on kDefaultDataFolderName, so the search always has a data
    // folder name to look for.
    std::string dataName = gDataFolder.empty() ? std::string(kDefaultDataFolderName) : gDataFolder;
    folder = PlatformFindGameFolder(PlatformExecutablePath(), dataName);
  }
  // An empty result from the search becomes "/" rather than an empty string.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::u16string GetExeFolderW() { return PlatformUtf8ToUtf16(GetExeFolder()); }

std::string GetPathByKind(int kind, std::string_view path) {
  switch (kind) {
    case kPathKindGiven:
    case kPathKindGivenToo:
      return std::string(path);
    case kPathKindGameFolder:
      return GetExeFolder();
    default:
      return {};
  }
}

bool IsPathInsideGameFolder(std::string_view path) {
  if (StartsWith(path, "//")) return false;
  if (StartsWith(path, "\\\\")) return false;
  // Searching from index 1 leaves a leading ".." to the later tests: "../x" is refused by the "./"
  // test (its "./" sits at index 1), and a bare ".." by the exact test.
  if (path.size() > 1 && path.find("..", 1) != std::string_view::npos) return false;
  if (path.find(':') != std::string_view::npos) return false;
  if (path.find('%') != std::string_view::npos) return false;
  if (path.find(".\\") != std::string_view::npos) return false;
  if (path.find("./") != std::string_view::npos) return false;
  // Absolute on this system, the parent folder itself, or cut short by a
  // zero byte: all would name something outside the game folder.
  if (StartsWith(path, "/") || StartsWith(path, "\\")) return false;
  if (path == "..") return false;
  if (path.find('\0') != std::string_view::npos) return false;
  return true;
}

bool IsMovieFile(std::string_view name) {
  // A name of exactly four characters such as ".avi" passes, because index size - 4 is then 0, the
  // dot.
  if (name.size() <= 3) return false;
  if (name[name.size() - 4] != '.') return false;
  std::string_view extension = name.substr(name.size() - 3);
  for (std::string_view movie : kMovieExtensions) {
    if (PlatformNameEqualsIgnoringCase(extension, movie)) return true;
  }
  return false;
}
