/*
 * Wraps a descriptor opened read-only. Open records the size once from fstat, and ReadAt checks
 * every read against that recorded size, so bytes added after opening are never read.
 */
#include "data/archive/archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool ArchiveFile::Open(const std::string& path, std::string& errorText) {
  // Closing first releases any descriptor from an earlier Open.
  Close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    errorText = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    errorText = "not a regular file";
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(st.st_size);
  return true;
}

void ArchiveFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

bool ArchiveFile::ReadAt(uint64_t offset, void* buffer, size_t count) const {
  if (fd_ < 0) return false;
  // Testing count against size_ - offset avoids overflowing offset + count. With size 100, offset
  // 90 and count 20 the read fails.
  if (offset > size_ || count > size_ - offset) return false;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    ssize_t got = ::pread(fd_, out, count, static_cast<off_t>(offset));
    // An interrupted call is retried. A zero return (end of file) or any other error fails, and a
    // short read loops for the rest.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    offset += static_cast<uint64_t>(got);
    count -= static_cast<size_t>(got);
  }
  return true;
}
