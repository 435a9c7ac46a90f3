/*
 * Plain files for the default source: a path is made absolute, resolved to an existing real path,
 * opened read-only, and kept only if it is a regular file. Each open gets a handle from a counter
 * in one mutex-guarded table holding its descriptor, its own position and an end flag. Reads use
 * pread at the stored position, so seeking only changes that number and the descriptor's offset is
 * never used.
 */
#include "kit/file/kit_raw_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "kit/file/kit_file_path.h"
#include "platform/fs/path_resolver.h"

namespace {

struct RawFile {
  int descriptor = -1;
  // Kept here rather than in the descriptor, since every read names its offset.
  int64_t position = 0;
  bool atEnd = false;
};

struct RawFileTable {
  std::mutex mutex;
  std::unordered_map<KitStreamHandle, RawFile> files;
  // Handles only count up, so a closed handle is not handed out again.
  KitStreamHandle next = 1;
};

RawFileTable& Files() {
  static RawFileTable table;
  return table;
}

int64_t FileSize(int descriptor) {
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

}  // namespace

KitStreamHandle KitOpenRawFile(std::string_view path) {
  std::string absolute;
  if (KitMakeAbsolutePath(path, absolute) != 0) return kKitNoStream;
  std::string real;
  // Fails when no existing file matches the path in any spelling the resolver accepts.
  if (!PlatformResolveExisting(absolute, real)) return kKitNoStream;
  // Non-blocking, so a named pipe never stalls the open; regular files read
  // the same either way.
  int descriptor = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return kKitNoStream;
  struct stat info {};
  // Folders, pipes and devices are closed again and refused.
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    return kKitNoStream;
  }
  RawFileTable& table = Files();
  std::lock_guard<std::mutex> lock(table.mutex);
  KitStreamHandle handle = table.next++;
  table.files.emplace(handle, RawFile{descriptor, 0, false});
  return handle;
}

int KitCloseRawFile(KitStreamHandle file) {
  RawFileTable& table = Files();
  int descriptor = -1;
  {
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.files.find(file);
    if (it == table.files.end()) return -1;
    // The descriptor is closed after the lock is released, so a slow close does not stall other
    // threads' operations.
    descriptor = it->second.descriptor;
    table.files.erase(it);
  }
  ::close(descriptor);
  return 0;
}

int64_t KitTellRawFile(KitStreamHandle file) {
  RawFileTable& table = Files();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.files.find(file);
  return it == table.files.end() ? -1 : it->second.position;
}

int KitSeekRawFile(KitStreamHandle file, int64_t offset, int origin) {
  RawFileTable& table = Files();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.files.find(file);
  if (it == table.files.end()) return -1;
  RawFile& raw = it->second;
  int64_t base = 0;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = raw.position; break;
    // The size is read at seek time, so growth since the open is seen.
    case 2: base = FileSize(raw.descriptor); break;
    default: return -1;
  }
  if (base < 0) return -1;
  // Refuses a sum that would overflow or fall below 0: base 100 with offset -150 gives -50 and -1.
  // A position past the end is allowed; a read there returns 0 and sets the end flag.
  if ((offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) || base + offset < 0) return -1;
  raw.position = base + offset;
  raw.atEnd = false;
  return 0;
}

size_t KitReadRawFile(void* destination, size_t itemSize, size_t itemCount, KitStreamHandle file) {
  if (itemSize == 0 || itemCount == 0 || !destination) return 0;
  // Refuses sizes whose product would overflow size_t.
  if (itemCount > std::numeric_limits<size_t>::max() / itemSize) return 0;
  size_t wanted = itemSize * itemCount;
  RawFileTable& table = Files();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.files.find(file);
  if (it == table.files.end()) return 0;
  RawFile& raw = it->second;
  uint8_t* out = static_cast<uint8_t*>(destination);
  size_t done = 0;
  while (done < wanted) {
    ssize_t got = ::pread(raw.descriptor, out + done, wanted - done, static_cast<off_t>(raw.position));
    if (got < 0 && errno == EINTR) continue;
    // 0 bytes means the end of the file; any other error also ends the read.
    if (got <= 0) break;
    done += static_cast<size_t>(got);
    raw.position += got;
  }
  // A short read for any reason sets the end flag, which only a seek clears.
  if (done < wanted) raw.atEnd = true;
  // A partial item is not counted: item size 4 with 10 bytes read gives 2, though the position
  // advanced by 10.
  return done / itemSize;
}

int KitRawFileAtEnd(KitStreamHandle file) {
  RawFileTable& table = Files();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.files.find(file);
  if (it == table.files.end()) return -1;
  return it->second.atEnd ? -1 : 0;
}

int KitRawFileIdle(KitStreamHandle) { return 1; }

int KitOpenRawFileCountForTest() {
  RawFileTable& table = Files();
  std::lock_guard<std::mutex> lock(table.mutex);
  return static_cast<int>(table.files.size());
}
