#include "platform/fs/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/fs/path_resolver.h"

namespace {

constexpr std::string_view kTemporarySuffix = ".tmpXXXXXX";
// NAME_MAX of the usual Linux file systems.
constexpr size_t kLongestName = 255;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
// The largest file written in place: its old bytes are held to be put back
// should the write fail, and a settings file is a few hundred bytes.
constexpr size_t kLargestInPlaceFile = size_t{1} << 20;

std::atomic<PlatformFileWriteFunction> gWriteFunction{nullptr};
std::atomic<PlatformFileSyncFunction> gSyncFunction{nullptr};
std::atomic<PlatformTemporaryFileFunction> gTemporaryFileFunction{nullptr};
std::atomic<PlatformRenameFunction> gRenameFunction{nullptr};

int MakeTemporaryFile(char* pattern) {
  const PlatformTemporaryFileFunction function = gTemporaryFileFunction.load();
  return function != nullptr ? function(pattern) : ::mkstemp(pattern);
}

int RenameFile(const char* from, const char* to) {
  const PlatformRenameFunction function = gRenameFunction.load();
  return function != nullptr ? function(from, to) : ::rename(from, to);
}

int SyncFile(int fd) {
  const PlatformFileSyncFunction function = gSyncFunction.load();
  return function != nullptr ? function(fd) : ::fsync(fd);
}

ssize_t WriteBytes(int fd, const void* data, size_t size) {
  const PlatformFileWriteFunction function = gWriteFunction.load();
  return function != nullptr ? function(fd, data, size) : ::write(fd, data, size);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = WriteBytes(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The process's umask. umask(2) reads it only by setting it, which would
// leave any file another thread creates meanwhile without a mask (a save is
// written by a background writer while the game goes on), so the kernel's
// report of it is read first.
mode_t ProcessUmask() {
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned int mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  // Without /proc, two threads setting and restoring it at once could
  // leave it 0 for good; one at a time, the worst is a moment without it.
  static std::mutex fallback;
  const std::lock_guard<std::mutex> lock(fallback);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The old file's permissions, or what a new file gets under the umask.
mode_t NewFileMode(bool exists, const struct stat& old) {
  if (exists) return old.st_mode & kPermissionBits;
  return kNewFileMode & ~ProcessUmask();
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The temporary file's name pattern beside `real`: its name plus the suffix,
// the name cut so that the whole stays within the longest name a folder
// holds (a long target name must not make the temporary file impossible).
std::string TemporaryNameBeside(const std::string& real) {
  const size_t slash = real.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t nameRoom = kLongestName - kTemporarySuffix.size();
  std::string temporary = real.substr(0, nameStart + std::min(real.size() - nameStart, nameRoom));
  temporary += kTemporarySuffix;
  return temporary;
}

// A rename the folder or the file in the way forbids, as against one that
// failed: a sticky folder and a file of another user (EPERM, or EACCES
// from some file systems), a file mounted in the target's place (EBUSY).
bool RenameRefused(int error) { return error == EPERM || error == EACCES || error == EBUSY; }

// The whole of the open file `fd` from its start, when it is a regular file
// with a write bit and no larger than kLargestInPlaceFile. Reads with
// pread, so the file offset stays at the start.
bool ReadWholeWritableFile(int fd, std::string& bytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & kAnyWriteBit) == 0) return false;
  if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > kLargestInPlaceFile) return false;
  // One byte beyond the size tells a file that grew meanwhile.
  const size_t size = static_cast<size_t>(info.st_size);
  bytes.resize(size + 1);
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::pread(fd, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  bytes.resize(filled);
  return filled <= size;
}

// Takes the disk room for `size` bytes before the first byte is written, so
// a full disk or quota is met while the old bytes are still whole. File
// systems without the call, and files already that long, go on without.
bool ReserveRoom(int fd, size_t oldSize, size_t size) {
  if (size <= oldSize) return true;
  const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
  if (error == 0 || error == EOPNOTSUPP || error == EINVAL) return true;
  // A reservation that failed part-way may have lengthened the file; the
  // old bytes themselves are untouched either way.
  [[maybe_unused]] const bool cut = ::ftruncate(fd, static_cast<off_t>(oldSize)) == 0;
  return false;
}

// Writes `bytes` over the start of `fd`, cuts the file to their length and
// syncs it.
bool WriteWholeFile(int fd, std::string_view bytes) {
  return ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes) &&
         ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && SyncFile(fd) == 0;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  SyncFile(fd);  // the rename is done; a failure here loses nothing
  ::close(fd);
}

}  // namespace

std::string PlatformReadFileStart(std::string_view path, size_t limit) {
  const std::string real = PlatformResolvePath(path);
  // O_NONBLOCK: a FIFO in the file's place must not stall the reader.
  const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  std::string bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    bytes.resize(limit);
    size_t filled = 0;
    while (filled < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
  }
  ::close(fd);
  return bytes;
}

bool PlatformReplaceFile(std::string_view path, std::string_view bytes) {
  return PlatformReplaceFileChecked(path, bytes) == PlatformReplaceResult::kReplaced;
}

PlatformReplaceResult PlatformReplaceFileChecked(std::string_view path, std::string_view bytes,
                                                 PlatformReplaceSync sync) {
  std::string real = PlatformResolvePath(path);
  struct stat old {};
  bool exists = ::lstat(real.c_str(), &old) == 0;
  if (exists && S_ISLNK(old.st_mode)) {
    // A link in the file's place is written through, as opening it would:
    // its target is replaced and the link stays.
    char* target = ::realpath(real.c_str(), nullptr);
    if (target == nullptr) return PlatformReplaceResult::kTargetRefused;
    real = target;
    std::free(target);
    exists = ::stat(real.c_str(), &old) == 0;
  }
  if (exists) {
    if (!S_ISREG(old.st_mode)) return PlatformReplaceResult::kTargetRefused;
    if ((old.st_mode & kAnyWriteBit) == 0 || ::access(real.c_str(), W_OK) != 0) {
      return PlatformReplaceResult::kTargetRefused;
    }
  }
  std::string temporary = TemporaryNameBeside(real);
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = MakeTemporaryFile(name.data());
  if (fd < 0) return PlatformReplaceResult::kNoTemporaryFile;
  bool ok = ::fchmod(fd, NewFileMode(exists, old)) == 0;
  ok = ok && WriteAll(fd, bytes);
  const bool toDisk = sync == PlatformReplaceSync::kToDisk;
  ok = ok && (!toDisk || SyncFile(fd) == 0);
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    const int error = errno;  // callers tell a full disk by it
    ::unlink(name.data());
    errno = error;
    return PlatformReplaceResult::kWriteFailed;
  }
  if (RenameFile(name.data(), real.c_str()) != 0) {
    const int error = errno;
    ::unlink(name.data());
    errno = error;
    return RenameRefused(error) ? PlatformReplaceResult::kRenameRefused : PlatformReplaceResult::kWriteFailed;
  }
  const std::string folder = FolderOf(real);
  if (!exists) PlatformForgetFolder(folder);
  if (toDisk) SyncFolder(folder);
  return PlatformReplaceResult::kReplaced;
}

bool PlatformOverwriteFile(std::string_view path, std::string_view bytes) {
  const std::string real = PlatformResolvePath(path);
  // O_NONBLOCK: a FIFO in the file's place fails at once instead of waiting
  // for a peer. No O_TRUNC: a file that turns out to be refused below must
  // keep its bytes. Read as well as written: the old bytes are taken in
  // first, to be put back should the write fail.
  const int fd = ::open(real.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  std::string old;
  bool ok = ReadWholeWritableFile(fd, old) && ReserveRoom(fd, old.size(), bytes.size());
  if (ok && !WriteWholeFile(fd, bytes)) {
    ok = false;
    const int error = errno;
    // The old bytes fit in the room they had, so putting them back does
    // not meet the full disk that stopped the new ones. Should it fail all
    // the same, nothing more can be done: the failure is reported anyway.
    [[maybe_unused]] const bool restored = WriteWholeFile(fd, old);
    errno = error;
  }
  ok = (::close(fd) == 0) && ok;
  return ok;
}

void PlatformSetFileWriteFunction(PlatformFileWriteFunction function) { gWriteFunction = function; }

void PlatformSetFileSyncFunction(PlatformFileSyncFunction function) { gSyncFunction = function; }

void PlatformSetTemporaryFileFunction(PlatformTemporaryFileFunction function) { gTemporaryFileFunction = function; }

void PlatformSetRenameFunction(PlatformRenameFunction function) { gRenameFunction = function; }
