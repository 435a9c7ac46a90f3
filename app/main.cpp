// vesk-player: the runtime's entry. Until the game's start-up lands it runs
// only the test scene (--test-scene).
#include <cstdio>

#include "app_args.h"
#include "test_scene.h"

int main(int argc, char** argv) {
  gAppArgs() = MakeAppArgs(argc, argv);
  if (gAppArgs().Has("--test-scene")) return RunTestScene();
  std::fprintf(stderr,
               "vesk-player: running games is not built yet.\n"
               "Run `vesk-player --test-scene` to see the test scene.\n");
  return 2;
}
