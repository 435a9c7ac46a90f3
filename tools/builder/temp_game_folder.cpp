/*
 * Creates a uniquely named folder under $TMPDIR, or /tmp when that is unset or empty, and owns it
 * until destruction. At destruction it deletes the folder, unless VESK_KEEP_TEMP is exactly "1".
 * Every helper resolves its path through PathOf against that folder. Failing to create the folder
 * or to write a file aborts the process; other filesystem errors are ignored.
 */
#include "builder/temp_game_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

TempGameFolder::TempGameFolder(std::string_view prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && *tmp) ? tmp : "/tmp";
  std::string pattern = base + "/" + std::string(prefix) + "-XXXXXX";
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, nul-terminated copy of
  // the pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    std::fprintf(stderr, "TempGameFolder: cannot create %s\n", pattern.c_str());
    std::abort();
  }
  path_ = buffer.data();
}

TempGameFolder::~TempGameFolder() {
  const char* keep = std::getenv("VESK_KEEP_TEMP");
  // Any other value, such as "true", still deletes the folder.
  if (keep && std::string_view(keep) == "1") {
    std::fprintf(stderr, "TempGameFolder: kept %s\n", path_.c_str());
    return;
  }
  std::error_code ec;
  // Tests may leave read-only folders behind; make them writable first.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code ignored;
    if (it->is_directory(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

// Plain concatenation with no normalisation: "a/../b" stays as given after the "/".
std::string TempGameFolder::PathOf(std::string_view relativePath) const {
  return path_ + "/" + std::string(relativePath);
}

void TempGameFolder::MakeFolder(std::string_view relativePath) const {
  std::error_code ec;
  fs::create_directories(PathOf(relativePath), ec);
}

void TempGameFolder::WriteFile(std::string_view relativePath, const std::vector<uint8_t>& bytes) const {
  fs::path full = PathOf(relativePath);
  std::error_code ec;
  if (full.has_parent_path()) fs::create_directories(full.parent_path(), ec);
  // A stream that failed to open stays failed through the write, so the check below also catches
  // an unopenable path.
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "TempGameFolder: cannot write %s\n", full.c_str());
    std::abort();
  }
}

void TempGameFolder::WriteFile(std::string_view relativePath, std::string_view text) const {
  WriteFile(relativePath, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> TempGameFolder::ReadFile(std::string_view relativePath) const {
  std::ifstream in(PathOf(relativePath), std::ios::binary);
  // A file that cannot be opened yields an empty vector, the same as an empty file.
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
