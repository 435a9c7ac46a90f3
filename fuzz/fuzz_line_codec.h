// The pieces the event-command fuzz targets share: texts written as a
// 16-bit little-endian length and their bytes, ints written raw behind a
// selector byte (the seeds write every int so), and a sandbox folder of the
// run's own that must hold nothing but the game folder after each input.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_byte_reader.h"

// A text of at most `most` bytes (fewer when the input ends).
inline std::string ReadFuzzText(FuzzByteReader& in, size_t most) {
  size_t length = in.Byte();
  length |= static_cast<size_t>(in.Byte()) << 8;
  if (length > most) length = most;
  std::string text;
  for (size_t k = 0; k < length && in.More(); ++k) text.push_back(static_cast<char>(in.Byte()));
  return text;
}

inline void AppendFuzzText(std::vector<uint8_t>& bytes, std::string_view text) {
  bytes.push_back(static_cast<uint8_t>(text.size()));
  bytes.push_back(static_cast<uint8_t>(text.size() >> 8));
  bytes.insert(bytes.end(), text.begin(), text.end());
}

// The selector that reads four raw bytes, then the value little-endian.
inline void AppendRawFuzzValue(std::vector<uint8_t>& bytes, uint8_t rawSelector, int32_t value) {
  bytes.push_back(rawSelector);
  for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b)));
}

// A folder made once under /tmp with the game folder "Game" in it, removed
// when the run ends.
class FuzzSandbox {
 public:
  explicit FuzzSandbox(std::string_view prefix) {
    std::string pattern = "/tmp/" + std::string(prefix) + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    root_ = pattern;
  }
  ~FuzzSandbox() {
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }
  FuzzSandbox(const FuzzSandbox&) = delete;
  FuzzSandbox& operator=(const FuzzSandbox&) = delete;

  std::string Game() const { return root_ + "/Game"; }
  // Empties the game folder and writes the one file name (below it, its
  // folders made) with bytes.
  void ResetGame(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path file = std::filesystem::path(Game()) / name;
    std::error_code error;
    std::filesystem::remove_all(Game(), error);
    std::filesystem::create_directories(file.parent_path(), error);
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
  }
  // Aborts when anything but the game folder stands in the sandbox.
  void CheckOnlyGame() const {
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(root_)) {
      if (entry.path().filename() != "Game") {
        std::fprintf(stderr, "written outside the game folder: %s\n", entry.path().c_str());
        abort();
      }
    }
  }

 private:
  std::string root_;
};
