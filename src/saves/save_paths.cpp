/*
 * Turns a slot and name into a save file's path below the game folder, with the path's
 * ASCII-lowercased form as its cache key, and strips that folder from paths in any letter case.
 */
#include "saves/save_paths.h"

#include <cstdio>

#include "data/files/start_paths.h"

namespace {

constexpr const char* kSlotFileFormat = "%.2i.sav";
constexpr size_t kSlotSuffixBytes = 24;

}  // namespace

std::string FoldSaveKey(std::string_view path) {
  std::string key(path);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

SavePath MakeSavePath(int32_t slot, std::string_view name) {
  std::string fileName(name);
  if (slot != 0) {
    char suffix[kSlotSuffixBytes];
    // With "%.2i", slot 1 gives "01", slot -1 "-01" and slot 123 "123"; 24 bytes hold any int.
    std::snprintf(suffix, sizeof suffix, kSlotFileFormat, static_cast<int>(slot));
    fileName += suffix;
  }
  SavePath result;
  result.path = gExeFolder + fileName;
  result.key = FoldSaveKey(result.path);
  return result;
}

std::string_view PathBelowGameFolder(std::string_view path) {
  const std::string& folder = gExeFolder;
  if (path.size() >= folder.size() && FoldSaveKey(path.substr(0, folder.size())) == FoldSaveKey(folder)) {
    return path.substr(folder.size());
  }
  return path;
}
