// Replays fuzz inputs through a target's entry point without libFuzzer, so
// the seed corpus runs under the sanitizer build with any compiler.
//
//   fuzz_<name>_replay --seed-and-replay DIR   writes the seed corpus into DIR
//                                              (emptied first), then replays it
//   fuzz_<name>_replay --write-corpus DIR      writes the seed corpus only
//   fuzz_<name>_replay FILE|DIR...             replays the given inputs

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_entry.h"

namespace fs = std::filesystem;

namespace {

bool ReplayFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return true;
}

int Replay(const std::vector<fs::path>& roots) {
  std::vector<fs::path> files;
  for (const fs::path& root : roots) {
    std::error_code ec;
    if (fs::is_directory(root, ec)) {
      for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else {
      files.push_back(root);
    }
  }
  std::sort(files.begin(), files.end());
  size_t ok = 0;
  for (const fs::path& file : files) {
    if (ReplayFile(file)) ++ok;
  }
  std::printf("replayed %zu inputs\n", ok);
  if (files.empty()) {
    std::fprintf(stderr, "replay: no inputs\n");
    return 1;
  }
  return ok == files.size() ? 0 : 1;
}

bool WriteCorpus(const fs::path& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "replay: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return false;
  }
  VeskWriteSeedCorpus(dir.string());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && (args[0] == "--seed-and-replay" || args[0] == "--write-corpus")) {
    if (!WriteCorpus(args[1])) return 1;
    if (args[0] == "--write-corpus") return 0;
    return Replay({args[1]});
  }
  if (args.empty()) {
    std::fprintf(stderr, "usage: %s --seed-and-replay DIR | --write-corpus DIR | FILE|DIR...\n", argv[0]);
    return 2;
  }
  return Replay(std::vector<fs::path>(args.begin(), args.end()));
}
