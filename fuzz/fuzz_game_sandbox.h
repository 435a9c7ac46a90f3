// The game folder of the fuzz targets that run event commands on files: a
// folder of the run's own under /tmp holding only the game folder "Game",
// removed when the run ends, and the headless kit started once.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "shell/start_globals.h"

struct FuzzGameSandbox {
  std::string sandbox;
  std::string game;

  ~FuzzGameSandbox() {
    std::error_code error;
    if (!sandbox.empty()) std::filesystem::remove_all(sandbox, error);
  }
};

// The sandbox, made and the kit started on the first call (prefix names
// the folder); every call leaves the game folder empty.
inline const FuzzGameSandbox& EmptyGameSandbox(std::string_view prefix) {
  static FuzzGameSandbox sandbox = [&] {
    FuzzGameSandbox made;
    std::string folder = "/tmp/" + std::string(prefix) + "-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) abort();
    made.sandbox = folder;
    made.game = folder + "/Game";
    KitHeadlessForce(true);
    gScreenWidth = 320;
    gScreenHeight = 240;
    KitSetScreenMode(gScreenWidth, gScreenHeight, 32, 60);
    KitInitialize();
    return made;
  }();
  std::error_code error;
  std::filesystem::remove_all(sandbox.game, error);
  std::filesystem::create_directories(sandbox.game, error);
  return sandbox;
}

// Writes bytes into a file below the game folder, its folders made.
inline void WriteGameFile(const FuzzGameSandbox& sandbox, const std::string& name, std::string_view bytes) {
  const std::filesystem::path path = std::filesystem::path(sandbox.game) / name;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

// Aborts when anything but the game folder was written into the sandbox.
inline void CheckGameSandbox(const FuzzGameSandbox& sandbox) {
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(sandbox.sandbox)) {
    if (entry.path().filename() != "Game") {
      std::fprintf(stderr, "written outside the game folder: %s\n", entry.path().c_str());
      abort();
    }
  }
}
