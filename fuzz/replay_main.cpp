// Replays fuzz inputs through a target's entry point without libFuzzer, so
// the seed corpus runs under the sanitizer build with any compiler. One
// program serves every target: started as fuzz_<name>_replay (a link to it),
// or with --target NAME first.
//
//   fuzz_<name>_replay --seed-and-replay DIR   writes the seed corpus into DIR
//                                              (emptied first), then replays it
//   fuzz_<name>_replay --write-corpus DIR      writes the seed corpus only
//   fuzz_<name>_replay FILE|DIR...             replays the given inputs
//   fuzz_replay --target NAME ...              the same for target NAME

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_replay_targets.h"

namespace fs = std::filesystem;

// Fontconfig keeps its configuration until the process ends, and the font
// targets start it; the leak checker is told so even when run without the
// project's suppression file, as each of those targets tells it on its own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

bool ReplayFile(const FuzzReplayTarget& target, const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  target.run(bytes.data(), bytes.size());
  return true;
}

int Replay(const FuzzReplayTarget& target, const std::vector<fs::path>& roots) {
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
    if (ReplayFile(target, file)) ++ok;
  }
  std::printf("replayed %zu inputs\n", ok);
  if (files.empty()) {
    std::fprintf(stderr, "replay: no inputs\n");
    return 1;
  }
  return ok == files.size() ? 0 : 1;
}

bool WriteCorpus(const FuzzReplayTarget& target, const fs::path& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "replay: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return false;
  }
  target.writeSeeds(dir.string());
  return true;
}

// The target named by --target NAME (taken off the arguments), or by the
// name the program was started by, fuzz_<name>_replay.
const FuzzReplayTarget* FindTarget(const char* program, std::vector<std::string>& args) {
  std::string name;
  if (args.size() >= 2 && args[0] == "--target") {
    name = args[1];
    args.erase(args.begin(), args.begin() + 2);
  } else {
    const std::string base = fs::path(program).filename().string();
    const std::string prefix = "fuzz_", suffix = "_replay";
    if (base.size() > prefix.size() + suffix.size() && base.starts_with(prefix) && base.ends_with(suffix)) {
      name = base.substr(prefix.size(), base.size() - prefix.size() - suffix.size());
    }
  }
  for (const FuzzReplayTarget& target : FuzzReplayTargets()) {
    if (name == target.name) return &target;
  }
  std::fprintf(stderr, "replay: %s: no such fuzz target; the targets are:", name.empty() ? "(none named)" : name.c_str());
  for (const FuzzReplayTarget& target : FuzzReplayTargets()) std::fprintf(stderr, " %s", target.name);
  std::fprintf(stderr, "\n");
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const FuzzReplayTarget* target = FindTarget(argv[0], args);
  if (target == nullptr) return 2;
  if (args.size() == 2 && (args[0] == "--seed-and-replay" || args[0] == "--write-corpus")) {
    if (!WriteCorpus(*target, args[1])) return 1;
    if (args[0] == "--write-corpus") return 0;
    return Replay(*target, {args[1]});
  }
  if (args.empty()) {
    std::fprintf(stderr, "usage: %s [--target NAME] --seed-and-replay DIR | --write-corpus DIR | FILE|DIR...\n",
                 argv[0]);
    return 2;
  }
  return Replay(*target, std::vector<fs::path>(args.begin(), args.end()));
}
