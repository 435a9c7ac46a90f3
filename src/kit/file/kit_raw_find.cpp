// Plain folder searches of the kit's default file source.
#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "kit/file/kit_file_path.h"
#include "kit/file/kit_file_time.h"
#include "kit/file/kit_raw_file.h"
#include "platform/fs/folder_listing.h"
#include "platform/fs/path_resolver.h"

namespace {

// The matches are a snapshot taken at FindFirst; later changes to the folder are not seen.
struct RawSearch {
  std::vector<KitFindRecord> matches;
  size_t next = 0;
};

struct RawSearchTable {
  std::mutex mutex;
  std::unordered_map<KitSearchHandle, RawSearch> searches;
  KitSearchHandle next = 1;
};

RawSearchTable& Searches() {
  static RawSearchTable table;
  return table;
}

unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Bytes of the UTF-8 character that starts at text[i] (1 for stray bytes).
size_t CharLength(std::string_view text, size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  // Lead byte 0xC0-0xDF means 2 bytes, 0xE0-0xEF 3, 0xF0 and up 4; continuation bytes count 1; the
  // result is clamped to what remains of the text.
  size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  return std::min(n, text.size() - i);
}

KitFindRecord DotRecord(std::string_view name) {
  KitFindRecord record;
  record.name = std::string(name);
  record.isFolder = 1;
  return record;
}

}  // namespace

bool KitMatchWildcard(std::string_view pattern, std::string_view name) {
  // Taken at once, so "*.*" also matches names without a dot.
  if (pattern == "*.*") return true;
  // Iterative match with one backtrack point: the last star seen.
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // Records where to resume in the pattern and which name position the star last started from.
      starP = ++p;
      starN = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      // "?" takes a whole UTF-8 character, not one byte.
      n += CharLength(name, n);
    } else if (p < pattern.size() &&
               Lower(static_cast<unsigned char>(pattern[p])) == Lower(static_cast<unsigned char>(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last star takes one more character and matching resumes after it.
      // Example: "a*c" against "abxc": the star absorbs "b", then "x", then "c" matches and both
      // ends are reached.
      starN += CharLength(name, starN);
      n = starN;
      p = starP;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

KitSearchHandle KitRawFindFirst(std::string_view pattern, KitFindRecord& out) {
  std::string absolute;
  if (KitMakeAbsolutePath(pattern, absolute) != 0) return kKitNoSearch;
  // The absolute path always holds "/", so everything after the last one is the pattern element
  // and everything up to it is the folder.
  size_t cut = absolute.rfind('/');
  std::string folder = absolute.substr(0, cut + 1);
  std::string element = absolute.substr(cut + 1);
  // A pattern ending in "/" names no element and finds nothing.
  if (element.empty()) return kKitNoSearch;

  RawSearch search;
  std::vector<KitFindRecord> all;
  all.push_back(DotRecord("."));
  // The root gets no ".." entry.
  if (folder != "/") all.push_back(DotRecord(".."));
  bool folderFound = false;
  for (const PlatformFolderEntry& entry : PlatformListFolder(folder)) {
    folderFound = true;
    KitFindRecord record;
    record.name = entry.name;
    record.isFolder = entry.isFolder ? 1 : 0;
    record.size = static_cast<int64_t>(entry.size);
    record.lastWriteTime = KitUnixTimeToDate(entry.lastWriteSeconds);
    // Linux keeps no creation time that every file system reports; the last
    // write stands in for it.
    record.creationTime = record.lastWriteTime;
    all.push_back(std::move(record));
  }
  // An empty listing may mean an empty folder or a missing one, so only then is existence checked;
  // an existing empty folder still yields ".".
  if (!folderFound && !PlatformFolderExists(folder)) return kKitNoSearch;
  // Stable, so names the comparison treats as equal keep their listing order.
  std::stable_sort(all.begin(), all.end(),
                   [](const KitFindRecord& a, const KitFindRecord& b) { return PlatformNameLess(a.name, b.name); });
  for (KitFindRecord& record : all) {
    if (KitMatchWildcard(element, record.name)) search.matches.push_back(std::move(record));
  }
  if (search.matches.empty()) return kKitNoSearch;
  // The first match goes out now, so the stored search starts at the second.
  out = search.matches[0];
  search.next = 1;
  RawSearchTable& table = Searches();
  std::lock_guard<std::mutex> lock(table.mutex);
  KitSearchHandle handle = table.next++;
  table.searches.emplace(handle, std::move(search));
  return handle;
}

int KitRawFindNext(KitSearchHandle search, KitFindRecord& out) {
  RawSearchTable& table = Searches();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.searches.find(search);
  // -1 for an unknown search or once every match has been handed out.
  if (it == table.searches.end() || it->second.next >= it->second.matches.size()) return -1;
  out = it->second.matches[it->second.next++];
  return 0;
}

int KitRawFindClose(KitSearchHandle search) {
  RawSearchTable& table = Searches();
  std::lock_guard<std::mutex> lock(table.mutex);
  // erase gives the count removed: 1 for a known search, 0 otherwise.
  return table.searches.erase(search) ? 0 : -1;
}
