// Prints the platform facts the runtime reads at start-up, one per line as
// "name: value", so a person or a script can check them on this machine.
// Usage: vesk-platform-info [-f <data folder name>]

#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

#include "kit/kit_window.h"
#include "platform/desktop_facts.h"
#include "platform/game_folder.h"
#include "platform/memory_figures.h"
#include "platform/runtime_version.h"

int main(int argc, char** argv) {
  std::string dataFolder(kDefaultDataFolderName);
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "-f" && i + 1 < argc) {
      dataFolder = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [-f <data folder name>]\n", argv[0]);
      return 2;
    }
  }

  // The backend the kit would choose: headless unless a real display
  // answers. Reading it opens no window.
  DesktopFacts desktop = PlatformReadDesktopFacts();
  std::string exePath = PlatformExecutablePath(argc > 0 ? argv[0] : "");
  std::string gameFolder = PlatformFindGameFolder(exePath, dataFolder);

  std::printf("backend: %s\n", desktop.videoAvailable ? "sdl" : "headless");
  std::printf("display count: %d\n", KitGetDisplayCount());
  std::printf("desktop colour depth: %d\n", KitGetDesktopColourDepth());
  std::printf("executable path: %s\n", exePath.c_str());
  std::printf("game folder: %s\n", gameFolder.c_str());
  std::printf("working set: %" PRIu64 " bytes\n", PlatformWorkingSetBytes());
  std::printf("available memory: %" PRIu64 " bytes\n", PlatformAvailablePhysicalMemory());
  std::printf("runtime version: %d\n", PlatformRuntimeVersion());
  return 0;
}
