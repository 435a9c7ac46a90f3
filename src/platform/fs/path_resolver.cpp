#include "platform/fs/path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/fs/file_write_queue.h"
#include "platform/fs/folder_listing.h"

namespace {

// A listing whose folder changed this close to the moment it was read may
// miss a name made in the same tick of the file system's clock, so a miss in
// it reads the folder again.
constexpr int64_t kRacyListingNanoseconds = 2'000'000'000;
// Past this many cached folders the cache starts afresh, which bounds its
// memory whatever a game walks through.
constexpr size_t kMaxCachedFolders = 4096;

// A file time (seconds and nanoseconds) in nanoseconds since 1970.
template <class FileTime>
int64_t ToNanoseconds(const FileTime& t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

struct CachedFolder {
  dev_t device = 0;
  ino_t inode = 0;
  int64_t modified = 0;
  int64_t listedAt = 0;
  std::vector<std::string> names;  // sorted by PlatformNameLess
};

struct ResolverCache {
  std::mutex mutex;
  std::unordered_map<std::string, CachedFolder> folders;
};

// Never destroyed: the file writer thread may still resolve a path while the
// program ends.
ResolverCache& Cache() {
  static ResolverCache* cache = new ResolverCache;
  return *cache;
}

std::atomic<long> gFolderReads{0};
std::atomic<uint64_t> gFolderChanges{0};

bool StatPath(const std::string& path, struct stat& info) {
  return ::stat(path.c_str(), &info) == 0;
}

// Reads the names of a folder, sorted. False when it cannot be read.
bool ReadFolderNames(const std::string& folder, std::vector<std::string>& names) {
  ++gFolderReads;
  names.clear();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return PlatformNameLess(a, b); });
  return true;
}

// The name in `names` equal to `wanted` without regard to case, the first in
// byte order; empty when there is none.
std::string FindVariant(const std::vector<std::string>& names, std::string_view wanted) {
  auto it = std::lower_bound(names.begin(), names.end(), wanted,
                             [](const std::string& a, std::string_view b) {
                               return PlatformNameLess(a, b) && !PlatformNameEqualsIgnoringCase(a, b);
                             });
  if (it != names.end() && PlatformNameEqualsIgnoringCase(*it, wanted)) return *it;
  return {};
}

// Looks `name` up in `folder` (an existing spelling) without regard to case.
std::string MatchInFolder(const std::string& folder, std::string_view name) {
  struct stat info {};
  if (!StatPath(folder, info) || !S_ISDIR(info.st_mode)) return {};
  ResolverCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  auto it = cache.folders.find(folder);
  bool fresh = false;
  if (it == cache.folders.end() || it->second.device != info.st_dev || it->second.inode != info.st_ino ||
      it->second.modified != ToNanoseconds(info.st_mtim)) {
    if (cache.folders.size() >= kMaxCachedFolders) cache.folders.clear();
    CachedFolder entry;
    entry.listedAt = NowNanoseconds();
    entry.device = info.st_dev;
    entry.inode = info.st_ino;
    entry.modified = ToNanoseconds(info.st_mtim);
    if (!ReadFolderNames(folder, entry.names)) return {};
    it = cache.folders.insert_or_assign(folder, std::move(entry)).first;
    fresh = true;
  }
  std::string found = FindVariant(it->second.names, name);
  if (found.empty() && !fresh && it->second.listedAt - it->second.modified < kRacyListingNanoseconds) {
    it->second.listedAt = NowNanoseconds();
    if (!ReadFolderNames(folder, it->second.names)) {
      cache.folders.erase(it);
      return {};
    }
    found = FindVariant(it->second.names, name);
  }
  return found;
}

// The folder key of a resolved prefix ("" is the current folder, "/" the
// root; no other key ends in "/").
std::string FolderKey(const std::string& prefix) {
  if (prefix.empty()) return ".";
  if (prefix.size() > 1 && prefix.back() == '/') return prefix.substr(0, prefix.size() - 1);
  return prefix;
}

}  // namespace

std::string PlatformSlashPath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool PlatformResolveExisting(std::string_view path, std::string& out) {
  // Nothing in this process looks at a file before the bytes queued for it
  // have reached it.
  PlatformWaitForFileWritesTouching(path);
  std::string slashed = PlatformSlashPath(path);
  out.clear();
  if (slashed.empty()) return false;
  bool trailing = slashed.back() == '/';
  std::string prefix = slashed.front() == '/' ? "/" : "";
  size_t pos = 0;
  while (pos < slashed.size()) {
    size_t end = slashed.find('/', pos);
    if (end == std::string::npos) end = slashed.size();
    std::string_view component(slashed.data() + pos, end - pos);
    pos = end + 1;
    if (component.empty()) continue;
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    if (component == "." || component == "..") {
      prefix += component;
      continue;
    }
    std::string candidate = prefix + std::string(component);
    struct stat info {};
    if (!StatPath(candidate, info)) {
      std::string variant = MatchInFolder(FolderKey(prefix), component);
      if (variant.empty()) {
        // Not there: the rest stays as given.
        out = candidate;
        if (pos < slashed.size()) out += slashed.substr(pos - 1);
        else if (trailing) out += '/';
        return false;
      }
      candidate = prefix + variant;
    }
    prefix = std::move(candidate);
  }
  if (trailing && (prefix.empty() || prefix.back() != '/')) prefix += '/';
  out = prefix.empty() ? "." : prefix;
  return true;
}

std::string PlatformResolvePath(std::string_view path) {
  std::string out;
  PlatformResolveExisting(path, out);
  return out;
}

bool PlatformPathExists(std::string_view path) {
  std::string out;
  return PlatformResolveExisting(path, out);
}

bool PlatformFolderExists(std::string_view path) {
  std::string out;
  if (!PlatformResolveExisting(path, out)) return false;
  struct stat info {};
  return StatPath(out, info) && S_ISDIR(info.st_mode);
}

void PlatformForgetFolder(std::string_view folder) {
  std::string key = PlatformResolvePath(folder);
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  if (key.empty()) key = ".";
  ResolverCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.folders.erase(key);
  ++gFolderChanges;
}

void PlatformForgetParentFolder(std::string_view path) {
  std::string slashed = PlatformSlashPath(path);
  while (slashed.size() > 1 && slashed.back() == '/') slashed.pop_back();
  size_t cut = slashed.rfind('/');
  if (cut == std::string::npos) {
    PlatformForgetFolder(".");
  } else {
    PlatformForgetFolder(cut == 0 ? "/" : std::string_view(slashed).substr(0, cut));
  }
}

void PlatformForgetAllFolders() {
  ResolverCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.folders.clear();
  ++gFolderChanges;
}

uint64_t PlatformFolderChangeCount() { return gFolderChanges.load(); }

long PlatformFolderReadCountForTest() { return gFolderReads.load(); }
