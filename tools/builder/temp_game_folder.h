// A fresh, uniquely named folder under $TMPDIR for a test's game files,
// removed on destruction unless VESK_KEEP_TEMP=1 is set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TempGameFolder {
 public:
  explicit TempGameFolder(std::string_view prefix = "vesk-test");
  ~TempGameFolder();
  TempGameFolder(const TempGameFolder&) = delete;
  TempGameFolder& operator=(const TempGameFolder&) = delete;

  // Absolute path, no trailing "/".
  const std::string& Path() const { return path_; }
  // Path() + "/" + relativePath.
  std::string PathOf(std::string_view relativePath) const;

  // Writes a file, creating its parent folders. Aborts the test program on
  // failure (a fixture that cannot be written is a broken test machine).
  void WriteFile(std::string_view relativePath, const std::vector<uint8_t>& bytes) const;
  void WriteFile(std::string_view relativePath, std::string_view text) const;
  void MakeFolder(std::string_view relativePath) const;
  std::vector<uint8_t> ReadFile(std::string_view relativePath) const;

 private:
  std::string path_;
};
