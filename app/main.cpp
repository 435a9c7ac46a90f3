// vesk-player: plays the game in its folder; --test-scene shows the kit's
// test scene instead.
#include "app_args.h"
#include "shell/run/startup.h"
#include "test_scene.h"

int main(int argc, char** argv) {
  gAppArgs() = MakeAppArgs(argc, argv);
  if (gAppArgs().Has("--test-scene")) return RunTestScene();
  return RunPlayer(argc, argv);
}
