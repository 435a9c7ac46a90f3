/*
 * Keeps the kit's current folder in one mutex-guarded slot and turns paths into absolute,
 * lexically normalised forms. Backslashes become "/", and a relative path is prefixed with the
 * kit's current folder, or with the process's folder when setting the current folder. Normalise
 * then rebuilds the path from its parts. The slot is filled from the process's folder on its first
 * read when nothing has set it.
 */
#include "kit/file/kit_file_path.h"

#include <mutex>
#include <vector>

#include "platform/game_folder.h"

namespace {

struct CurrentFolderSlot {
  std::mutex mutex;
  std::string folder;  // empty until first use
};

CurrentFolderSlot& Slot() {
  static CurrentFolderSlot slot;
  return slot;
}

// Lexical normalisation of an absolute path (it starts with "/").
std::string Normalise(std::string_view slashed) {
  std::vector<std::string_view> parts;
  size_t pos = 0;
  // "<=" lets the part after the last "/" be taken too; a path ending in "/" yields one last empty
  // part, which is skipped.
  while (pos <= slashed.size()) {
    size_t end = slashed.find('/', pos);
    if (end == std::string_view::npos) end = slashed.size();
    std::string_view part = slashed.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // ".." at the root is dropped, so "/../a" gives "/a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out = "/";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out += parts[i];
  }
  bool trailing = !slashed.empty() && slashed.back() == '/';
  // Example: "/a//b/./../c/" keeps parts a and c, giving "/a/c" and then "/a/c/"; the root alone
  // already ends in "/".
  if (trailing && out.back() != '/') out += '/';
  return out;
}

std::string Slashed(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

}  // namespace

void KitSetCurrentFolder(std::string_view folder) {
  std::string slashed = Slashed(folder);
  if (slashed.empty() || slashed.front() != '/') slashed = PlatformCurrentFolder() + slashed;
  std::string normal = Normalise(slashed);
  // The folder always ends in "/", so joining a relative path to it needs no separator.
  if (normal.back() != '/') normal += '/';
  CurrentFolderSlot& slot = Slot();
  std::lock_guard<std::mutex> lock(slot.mutex);
  slot.folder = std::move(normal);
}

std::string KitGetCurrentFolder() {
  CurrentFolderSlot& slot = Slot();
  std::lock_guard<std::mutex> lock(slot.mutex);
  // Filled under the lock, so concurrent first reads agree on one value.
  if (slot.folder.empty()) {
    slot.folder = PlatformCurrentFolder();
    if (slot.folder.empty() || slot.folder.back() != '/') slot.folder += '/';
  }
  return slot.folder;
}

int KitMakeAbsolutePath(std::string_view path, std::string& out, size_t capacity) {
  out.clear();
  std::string slashed = Slashed(path);
  if (slashed.empty() || slashed.front() != '/') slashed = KitGetCurrentFolder() + slashed;
  // Normalising only shortens; a path far over the limit is refused early so
  // hostile lengths cost nothing.
  if (slashed.size() > capacity * 4 + 4096) return -1;
  std::string normal = Normalise(slashed);
  // On failure out stays empty, as it was cleared on entry.
  if (normal.size() > capacity) return -1;
  out = std::move(normal);
  return 0;
}
