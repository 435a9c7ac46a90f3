// An archive file opened read-only. One descriptor serves every stream of
// the archive: reads name their offset (pread), so streams never share a
// file position and a game with many open files needs one descriptor per
// archive, not one per stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ArchiveFile {
 public:
  ArchiveFile() = default;
  ~ArchiveFile() { Close(); }
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  // Opens a regular file. False with errorText set (the system's reason).
  bool Open(const std::string& path, std::string& errorText);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  uint64_t Size() const { return size_; }

  // Reads exactly count bytes at offset. False when the file is shorter or
  // the read fails.
  bool ReadAt(uint64_t offset, void* buffer, size_t count) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};
