#include "platform/fs/path_resolver.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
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
// At most this many folders are watched for changes; the others are checked
// by their modification time.
constexpr size_t kMaxWatchedFolders = 64;
// What a watch reports: names that appear or go, and the folder itself
// going away.
constexpr uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                    IN_MOVE_SELF | IN_ONLYDIR;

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
  // The watch that keeps `names` current, or -1 (then the modification time
  // tells whether the listing still holds).
  int watch = -1;
  std::vector<std::string> names;  // sorted by PlatformNameLess
};

// Folders such as /tmp or a home folder change many times a second through
// other programs, so their modification time would have every lookup read
// them again. A watched folder's listing is instead kept current from the
// names the system reports as made or removed in it, and stays valid
// whatever its modification time says.
struct FolderWatches {
  int fd = -1;
  pid_t owner = 0;  // the process the watches belong to
  bool failed = false;
  std::unordered_multimap<int, std::string> keys;  // watch -> cached folders
  std::vector<char> buffer;
};

struct ResolverCache {
  std::mutex mutex;
  std::unordered_map<std::string, CachedFolder> folders;
  FolderWatches watches;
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

void InsertName(std::vector<std::string>& names, std::string_view name) {
  auto it = std::lower_bound(names.begin(), names.end(), name,
                             [](const std::string& a, std::string_view b) { return PlatformNameLess(a, b); });
  if (it == names.end() || *it != name) names.insert(it, std::string(name));
}

void EraseName(std::vector<std::string>& names, std::string_view name) {
  auto it = std::lower_bound(names.begin(), names.end(), name,
                             [](const std::string& a, std::string_view b) { return PlatformNameLess(a, b); });
  if (it != names.end() && *it == name) names.erase(it);
}

// Every cached folder goes back to being checked by its modification time.
// The system's watches stay (a forked child shares them with its parent).
void DropAllWatches(ResolverCache& cache) {
  for (auto& [key, folder] : cache.folders) folder.watch = -1;
  cache.watches.keys.clear();
}

// As DropAllWatches, and the system stops watching.
void RemoveAllWatches(ResolverCache& cache) {
  FolderWatches& w = cache.watches;
  if (w.fd >= 0 && w.owner == ::getpid()) {
    int last = -1;
    for (const auto& [watch, key] : w.keys) {
      if (watch != last) ::inotify_rm_watch(w.fd, watch);
      last = watch;
    }
  }
  DropAllWatches(cache);
}

// A forked child does not use its parent's watches (it would take the
// reports meant for the parent): its listings go back to their modification
// times, and it opens watches of its own.
void LeaveParentWatches(ResolverCache& cache) {
  FolderWatches& w = cache.watches;
  if (w.fd < 0 || w.owner == ::getpid()) return;
  ::close(w.fd);
  w.fd = -1;
  w.failed = false;
  DropAllWatches(cache);
}

// The watches of this process, opened at first need.
bool WatchesReady(ResolverCache& cache) {
  FolderWatches& w = cache.watches;
  const pid_t self = ::getpid();
  LeaveParentWatches(cache);
  if (w.fd < 0 && !w.failed) {
    w.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    w.failed = w.fd < 0;
    w.owner = self;
  }
  return w.fd >= 0;
}

// Applies what the system reported since the last call to the watched
// listings.
void ApplyWatchReports(ResolverCache& cache) {
  FolderWatches& w = cache.watches;
  LeaveParentWatches(cache);
  if (w.fd < 0) return;
  if (w.buffer.empty()) w.buffer.resize(16 * (sizeof(inotify_event) + NAME_MAX + 1));
  for (;;) {
    const ssize_t got = ::read(w.fd, w.buffer.data(), w.buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // nothing more
    if (got <= 0) {
      // The reports cannot be read: no listing is trusted on them any more.
      for (auto& [key, folder] : cache.folders) {
        if (folder.watch >= 0) folder.modified = -1;
      }
      DropAllWatches(cache);
      ::close(w.fd);
      w.fd = -1;
      w.failed = true;
      return;
    }
    size_t at = 0;
    while (at + sizeof(inotify_event) <= static_cast<size_t>(got)) {
      inotify_event event;
      std::memcpy(&event, w.buffer.data() + at, sizeof event);
      const char* nameStart = w.buffer.data() + at + sizeof(inotify_event);
      at += sizeof(inotify_event) + event.len;
      if (at > static_cast<size_t>(got)) break;
      if ((event.mask & IN_Q_OVERFLOW) != 0) {
        // Reports were lost: every listing is read again at its next use.
        for (auto& [key, folder] : cache.folders) {
          if (folder.watch >= 0) folder.modified = -1;
        }
        RemoveAllWatches(cache);
        continue;
      }
      auto [first, last] = w.keys.equal_range(event.wd);
      if (first == last) continue;
      const bool folderGone = (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0;
      const std::string_view name(nameStart, ::strnlen(nameStart, event.len));
      for (auto it = first; it != last; ++it) {
        auto folder = cache.folders.find(it->second);
        if (folder == cache.folders.end() || folder->second.watch != event.wd) continue;
        if (folderGone) {
          cache.folders.erase(folder);
        } else if (!name.empty() && (event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
          InsertName(folder->second.names, name);
        } else if (!name.empty() && (event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
          EraseName(folder->second.names, name);
        }
      }
      if (folderGone) {
        if ((event.mask & IN_IGNORED) == 0) ::inotify_rm_watch(w.fd, event.wd);
        w.keys.erase(event.wd);
      }
    }
  }
}

// True when every change to the names of `folder` is made through this
// machine's kernel, so that a watch reports it: local disk and memory file
// systems. On a network or FUSE file system (and any other this list does
// not know) names can change elsewhere without a report, so such a folder
// keeps being checked by its modification time.
bool ReportsEveryChange(const std::string& folder) {
  struct statfs info {};
  if (::statfs(folder.c_str(), &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
    case 0xF2F52010:  // F2FS
    case 0x2FC12FC1:  // ZFS
    case 0xCA451A4E:  // bcachefs
    case 0x3153464A:  // JFS
    case 0x52654973:  // ReiserFS
    case 0x794C7630:  // overlayfs
    case 0x4D44:      // FAT
    case 0x2011BAB0:  // exFAT
    case 0x7366746E:  // NTFS (the kernel's ntfs3)
    case 0x482B:      // HFS+
    case 0x9660:      // ISO 9660
    case 0x15013346:  // UDF
    case 0x73717368:  // SquashFS
    case 0xE0F5E1E2:  // EROFS
      return true;
    default:
      return false;
  }
}

// Starts watching `folder` (before it is listed, so that no change made
// while it is read goes unreported). -1 when it cannot be watched.
int WatchFolder(ResolverCache& cache, const std::string& folder) {
  if (!WatchesReady(cache)) return -1;
  FolderWatches& w = cache.watches;
  if (w.keys.size() >= kMaxWatchedFolders || !ReportsEveryChange(folder)) return -1;
  const int watch = ::inotify_add_watch(w.fd, folder.c_str(), kWatchedEvents);
  if (watch < 0) return -1;
  w.keys.emplace(watch, folder);
  return watch;
}

// Forgets the watch of one cached folder; the system stops watching once no
// other cached spelling of the same folder uses it.
void UnwatchKey(ResolverCache& cache, const std::string& key, int watch) {
  if (watch < 0) return;
  FolderWatches& w = cache.watches;
  auto [first, last] = w.keys.equal_range(watch);
  for (auto it = first; it != last; ++it) {
    if (it->second == key) {
      w.keys.erase(it);
      break;
    }
  }
  if (w.keys.count(watch) == 0 && w.fd >= 0 && w.owner == ::getpid()) ::inotify_rm_watch(w.fd, watch);
}

// Looks `name` up in `folder` (an existing spelling) without regard to case.
std::string MatchInFolder(const std::string& folder, std::string_view name) {
  struct stat info {};
  if (!StatPath(folder, info) || !S_ISDIR(info.st_mode)) return {};
  ResolverCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  ApplyWatchReports(cache);
  auto it = cache.folders.find(folder);
  bool fresh = false;
  const bool watched = it != cache.folders.end() && it->second.watch >= 0;
  if (it == cache.folders.end() || it->second.device != info.st_dev || it->second.inode != info.st_ino ||
      (!watched && it->second.modified != ToNanoseconds(info.st_mtim))) {
    if (it != cache.folders.end()) UnwatchKey(cache, folder, it->second.watch);
    if (cache.folders.size() >= kMaxCachedFolders) {
      RemoveAllWatches(cache);
      cache.folders.clear();
    }
    CachedFolder entry;
    entry.watch = WatchFolder(cache, folder);
    entry.listedAt = NowNanoseconds();
    entry.device = info.st_dev;
    entry.inode = info.st_ino;
    entry.modified = ToNanoseconds(info.st_mtim);
    if (!ReadFolderNames(folder, entry.names)) {
      UnwatchKey(cache, folder, entry.watch);
      cache.folders.erase(folder);
      return {};
    }
    it = cache.folders.insert_or_assign(folder, std::move(entry)).first;
    fresh = true;
  }
  std::string found = FindVariant(it->second.names, name);
  if (found.empty() && !fresh && it->second.watch < 0 &&
      it->second.listedAt - it->second.modified < kRacyListingNanoseconds) {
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
  auto it = cache.folders.find(key);
  if (it != cache.folders.end()) {
    UnwatchKey(cache, key, it->second.watch);
    cache.folders.erase(it);
  }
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
  RemoveAllWatches(cache);
  cache.folders.clear();
  ++gFolderChanges;
}

uint64_t PlatformFolderChangeCount() { return gFolderChanges.load(); }

long PlatformFolderReadCountForTest() { return gFolderReads.load(); }
