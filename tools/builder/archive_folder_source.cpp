/*
 * Walks a folder tree and turns each entry into a packer input record, stopping at the first entry
 * it cannot list or read. Directory listing runs first and collects every path, then the paths are
 * sorted. Each path is then inspected with lstat: folders become folder records, regular files are
 * read whole, and anything else (links, devices, pipes) is left out with a warning. Modification
 * times are converted to Windows file-time ticks on the way.
 */
#include "builder/archive_folder_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Seconds between 1601-01-01 (Windows file times) and 1970-01-01.
inline constexpr uint64_t kWindowsEpochOffsetSeconds = 11644473600ull;
// Windows file times count 100-nanosecond ticks, so one second is ten million of them.
inline constexpr uint64_t kTicksPerSecond = 10000000ull;

// Worked: an mtime of 0 s and 0 ns gives 11644473600 × 10000000 = 116444736000000000 ticks. Times
// before 1970 (negative seconds) become 0 instead of wrapping.
uint64_t WindowsFileTime(const struct stat& st) {
  if (st.st_mtim.tv_sec < 0) return 0;
  return (static_cast<uint64_t>(st.st_mtim.tv_sec) + kWindowsEpochOffsetSeconds) * kTicksPerSecond +
         static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
}

// Reads the stream to its end in blocks.
bool ReadWhole(std::ifstream& in, std::vector<uint8_t>& bytes) {
  // The vector grows one 64 KiB block per pass. After each read it is cut back to the bytes
  // actually delivered, so the final short block leaves no zero padding.
  constexpr size_t kBlock = 64 * 1024;
  bytes.clear();
  for (;;) {
    const size_t at = bytes.size();
    bytes.resize(at + kBlock);
    in.read(reinterpret_cast<char*>(bytes.data() + at), static_cast<std::streamsize>(kBlock));
    const std::streamsize got = in.gcount();
    bytes.resize(at + static_cast<size_t>(std::max<std::streamsize>(got, 0)));
    if (in.bad()) return false;
    // Reaching the end sets failbit without badbit, so a short read with the stream no longer good
    // is the normal finish. Only badbit counts as a read failure.
    if (!in) return true;  // the end of the file
  }
}

}  // namespace

bool ReadArchiveSourceFolder(const std::string& folder, std::vector<ArchiveSourceFile>& files,
                             std::vector<std::string>& warnings, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = "\"" + folder + "\": not a folder";
    return false;
  }
  std::vector<fs::path> paths;
  // With no options, symlinked folders are not entered and a folder it may not open is an error
  // rather than skipped.
  fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
  if (ec) {
    error = "\"" + folder + "\": " + ec.message();
    return false;
  }
  // A failed step leaves the iterator at its end, where it names no path:
  // the error names the last entry reached (the folder it could not enter).
  while (it != fs::recursive_directory_iterator()) {
    paths.push_back(it->path());
    it.increment(ec);
    if (ec) {
      error = "\"" + paths.back().string() + "\": " + ec.message();
      return false;
    }
  }
  // Sorting makes the record and warning order independent of the order the file system lists
  // entries. A folder's path is a prefix of its entries' paths, so it sorts before them.
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    std::string relative = path.lexically_relative(fs::path(folder)).generic_string();
    struct stat st;
    // lstat rather than stat, so a link is seen as a link and falls into the skipped branch
    // instead of being read through to its target.
    if (::lstat(path.c_str(), &st) != 0) {
      error = "\"" + relative + "\": cannot be read";
      return false;
    }
    ArchiveSourceFile file;
    file.path = relative;
    file.time = WindowsFileTime(st);
    if (S_ISDIR(st.st_mode)) {
      file.isFolder = true;
    } else if (S_ISREG(st.st_mode)) {
      std::ifstream in(path, std::ios::binary);
      if (!in || !ReadWhole(in, file.bytes)) {
        error = "\"" + relative + "\": cannot be read";
        return false;
      }
    } else {
      // Skipped entries add no record, so the warning is the only trace of them.
      warnings.push_back("\"" + relative + "\": skipped (a link, or not a regular file)");
      continue;
    }
    files.push_back(std::move(file));
  }
  return true;
}
