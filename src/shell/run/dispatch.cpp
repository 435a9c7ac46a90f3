/*
 * Runs the game's scenes: makes the scene manager, installs the graphics-restore callback and does
 * the first reset. Each pass runs the current scene while the message pump returns 0, resets on a
 * return to the title and leaves on the end scene. Afterwards the scene is dropped, pending saves
 * are flushed and awaited, then a close request shuts down.
 */
#include "shell/run/dispatch.h"

#include <memory>

#include "catalogue/message_catalogue.h"
#include "kit/kit_lifecycle.h"
#include "kit/kit_log.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "saves/save_cache.h"
#include "shell/run/game_reset.h"
#include "shell/run/scene_manager.h"
#include "shell/run/shutdown.h"
#include "shell/run/startup.h"
#include "shell/tools/screen_modes.h"

namespace {

constexpr int kSceneTitleReturn = 0;
constexpr int kSceneEnd = -1;

}  // namespace

int RunSceneDispatch() {
  // The scene object registers itself as gSceneManager for the reset.
  auto scene = std::make_unique<SceneManager>();
  KitSetRestoreCallback(OnGraphicsRestored);
  if (gTestPlay != 0) KitLogLine(LocalizeMessage(kLogLineTitleBegun));
  RunGameReset();

  while (KitPumpMessages() == 0) {
    scene->RunScene(gRuntimeState.scene);
    if (gRuntimeState.scene == kSceneTitleReturn) {
      // Marks the reset as a restart from the title before it runs.
      gRuntimeState.gRestartFlag = 1;
      RunGameReset();
    } else if (gRuntimeState.scene == kSceneEnd) {
      break;
    }
  }

  scene.reset();
  FlushPendingSaves();
  // Waits for the flushed writes so no save is cut off by the shutdown that may follow.
  WaitForPendingSaveWrites();
  if (KitTakeCloseRequest() == 1) Shutdown(kExitSuccess);
  return kExitSuccess;
}
