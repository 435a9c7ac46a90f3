// Any path the game folder test accepts stays inside the game folder once
// joined to it and normalised, and making its folders creates nothing
// outside. Every input also goes through the resolver, the layer's open and
// search, and the probe, which must survive any bytes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "data/files/archive_layer.h"
#include "data/files/archive_probe.h"
#include "data/files/folder_creation.h"
#include "data/files/game_paths.h"
#include "fuzz_entry.h"
#include "kit/file/kit_file_path.h"
#include "platform/fs/path_resolver.h"

namespace fs = std::filesystem;

namespace {

// Paths the game builder writes and the confinement table, accepted and
// refused alike.
const std::vector<std::string> kSeeds = {
    "Save/a.sav", "..abc", "a//b", "a/../b", "..\\x", "../x", "C:x", "%APPDATA%x", "//x", "\\\\x", "a./b",
    "/x", "\\x", "..", "Save/SaveData01.sav", "Data/BasicData/Game.dat", "Data\\MapData\\Map001.mps",
    "Save/Sub/x.sav", "D:\\x.sav", "dir/", "Data/Picture/*.png", std::string("a\0b", 3),
};

// A sandbox: the game folder lies one level down, so anything made beside
// it shows up.
struct Sandbox {
  TempGameFolder root{"vesk-fuzz-confine"};
  std::string game = root.PathOf("game");
  Sandbox() { root.MakeFolder("game"); }
};

Sandbox& Box() {
  static Sandbox box;
  return box;
}

size_t CountEntries(const std::string& folder) {
  size_t count = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path(reinterpret_cast<const char*>(data), size);
  Sandbox& box = Box();
  const std::string base = box.game + "/";

  if (IsPathInsideGameFolder(path)) {
    std::string absolute;
    if (KitMakeAbsolutePath(base + path, absolute, 1 << 20) == 0) {
      std::string inside = absolute + (absolute.back() == '/' ? "" : "/");
      if (inside.compare(0, base.size(), base) != 0) {
        std::fprintf(stderr, "accepted path leaves the game folder: %s\n", absolute.c_str());
        std::abort();
      }
    }
  }

  size_t besideBefore = CountEntries(box.root.Path()) - CountEntries(box.game);
  CreateFolderPath(path, base);
  size_t besideAfter = CountEntries(box.root.Path()) - CountEntries(box.game);
  if (besideAfter != besideBefore) {
    std::fprintf(stderr, "CreateFolderPath made something outside the game folder\n");
    std::abort();
  }
  std::error_code ec;
  fs::remove_all(box.game, ec);
  fs::create_directory(box.game, ec);
  PlatformForgetAllFolders();

  // Bytes the resolver, the layer and the probe must survive.
  std::string resolved;
  PlatformResolveExisting(base + path, resolved);
  KitSetCurrentFolder(box.game);
  ArchivePathHandle file = ArchivePathOpen(path);
  if (file != kKitNoStream) ArchivePathClose(file);
  KitFindRecord record;
  KitSearchHandle search = ArchivePathFindFirst(path, record);
  if (search != kKitNoSearch) ArchivePathFindClose(search);
  ProbeArchiveFile(path);
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  int n = 0;
  for (const std::string& seed : kSeeds) WriteSeedText(dir, "seed" + std::to_string(n++), seed);
}
