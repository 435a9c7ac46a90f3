/*
 * Lists a folder found through the resolver, with stat details for each entry, and defines the
 * case-folding name order and equality that the listing and the resolver's caches use. Only ASCII
 * letters are folded; other bytes, UTF-8 included, compare as they are.
 */
#include "platform/fs/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/fs/path_resolver.h"

namespace {

unsigned char AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }
unsigned char AsciiUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

}  // namespace

bool PlatformNameEqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(static_cast<unsigned char>(a[i])) != AsciiLower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool PlatformNameLess(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as upper case, the way archive tables are sorted (and
    // Windows file systems list), so "_" follows the letters.
    unsigned char x = AsciiUpper(static_cast<unsigned char>(a[i]));
    unsigned char y = AsciiUpper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  // Example: "ab" sorts before "ABC" because the shared prefix matches once upper-cased and the
  // shorter name wins.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // equal but for case: byte order
}

std::vector<PlatformFolderEntry> PlatformListFolder(std::string_view folder) {
  std::vector<PlatformFolderEntry> entries;
  std::string real;
  if (!PlatformResolveExisting(folder, real)) return entries;
  DIR* dir = ::opendir(real.c_str());
  if (!dir) return entries;
  std::string base = real;
  // real is never empty here, since resolving an empty path fails, so back() is defined; the slash
  // lets each entry's path be built by appending.
  if (base.back() != '/') base += '/';
  while (dirent* item = ::readdir(dir)) {
    std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    PlatformFolderEntry entry;
    entry.name = std::string(name);
    struct stat info {};
    // An entry that stat cannot reach, such as a dangling link, is still listed, with the zero
    // defaults for kind, size and times.
    if (::stat((base + entry.name).c_str(), &info) == 0) {
      entry.isFolder = S_ISDIR(info.st_mode);
      // A folder's st_size depends on the file system, so folders report 0.
      entry.size = entry.isFolder ? 0 : static_cast<uint64_t>(info.st_size);
      entry.lastWriteSeconds = info.st_mtim.tv_sec;
      entry.lastWriteNanoseconds = static_cast<uint32_t>(info.st_mtim.tv_nsec);
      entry.changeSeconds = info.st_ctim.tv_sec;
      entry.changeNanoseconds = static_cast<uint32_t>(info.st_ctim.tv_nsec);
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const PlatformFolderEntry& a, const PlatformFolderEntry& b) {
    return PlatformNameLess(a.name, b.name);
  });
  return entries;
}
