#include "shell/run/shutdown.h"

#include "data/files/archive_layer.h"
#include "data/runtime_services.h"
#include "interpreter/download_service.h"
#include "kit/audio/kit_sound.h"
#include "kit/kit_lifecycle.h"
#include "kit/kit_time.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "presentation/system_state.h"
#include "runtime/game_ini.h"
#include "runtime/start_up_globals.h"
#include "runtime/step_log.h"
#include "saves/save_cache.h"
#include "shell/run/preload_plan.h"
#include "shell/run/startup_fonts.h"
#include "shell/run/variables_dump_hook.h"
#include "shell/tools/debug_window.h"
#include "sound/midi_player_binding.h"

ShutdownFacts gShutdownFacts;

namespace {

// Lets the kit's worker threads settle before the kit ends.
constexpr int kShutdownSettleMs = 100;

}  // namespace

void Shutdown(int exitCode) {
  ShutdownFacts& facts = gShutdownFacts;
  // The end-game command and a fatal load call Shutdown from inside the
  // frame; a second call (the dispatch returning afterwards) only exits.
  if (facts.shutdownStarted) {
    ExitProgram(exitCode);
    return;
  }
  facts.shutdownStarted = true;

  // The variables of the finished run, for tests that asked, before
  // anything they depend on is released.
  WriteVariablesDumpWhenAsked();

  // Saved-variable writes of the last frame are written before anything
  // is released, whatever way the program ends.
  FlushPendingSaves();
  WaitForPendingSaveWrites();
  RecordStep("CloseDebugTextWindow");
  CloseDebugTextWindow();
  StopDownload();
  for (const std::string& path : gPreloadedArchives) ArchiveRelease(path);
  gPreloadedArchives.clear();
  if (facts.kitStarted) {
    KitDeleteMaskBuffer();
    KitDeleteAllImages();
    KitDeleteAllSoftImages();
    KitDeleteAllFonts();
    KitDeleteAllSounds();
  }
  // The player's list is emptied; the device stays open and the player
  // runs until the kit ends.
  if (gMidiEnabled == 1) {
    GetMidiPlayer();
    ClearMidiList();
  }
  // A start that failed before Game.ini was read must not overwrite the
  // player's settings with the defaults; before the first reset the
  // system state does not hold the player's frame-skip mode yet.
  if (facts.gameIniRead) {
    WriteGameIni(0, facts.firstResetDone ? gSystemState.frameSkipMode : facts.frameSkipModeAsRead);
  }
  if (facts.kitStarted) KitWaitMs(kShutdownSettleMs);
  RemovePrivateFonts();
  if (facts.kitStarted) {
    KitTerminate();
    facts.kitStarted = false;
  }
  // The file layer ends with the kit: every file, search and archive still
  // open is closed.
  ArchiveLayerTerminate();
  ExitProgram(exitCode);
}
