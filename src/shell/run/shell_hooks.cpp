#include "shell/run/shell_hooks.h"

#include "interpreter/commands/command_services.h"
#include "interpreter/download_service.h"
#include "interpreter/event_interpreter.h"
#include "kit/audio/kit_sound.h"
#include "kit/kit_lifecycle.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "platform/process_launch.h"
#include "presentation/mask_screen.h"
#include "presentation/system_state.h"
#include "runtime/debug_text_state.h"
#include "runtime/frame_count.h"
#include "runtime/game_ini.h"
#include "runtime/input_state.h"
#include "runtime/runtime_error_report.h"
#include "runtime/shell_calls.h"
#include "saves/save_cache.h"
#include "shell/run/command_line.h"
#include "shell/run/shutdown.h"
#include "shell/run/startup_fonts.h"
#include "shell/tools/debug_window.h"
#include "shell/tools/function_keys.h"
#include "shell/tools/screen_modes.h"

extern "C" {
int gVeskShellHooksAnchor = 0;
}

namespace {

// The restart command's work before the new process takes over: nothing of
// this run may be lost or left half-done, so the saved-variable writes of
// this frame and a running transfer end first.
void RestartSelf() {
  if (gDebugWindowOpen != 0) CloseDebugTextWindow();
  gCommandServices.flushPendingSaves();
  // The new process replaces this one and every thread with it: the saves
  // handed to the background writer reach the disk first, and a failed
  // one is reported while the window is still there.
  WaitForPendingSaveWrites();
  StopDownload();
  KitDeleteAllImages();
  KitDeleteAllSounds();
  KitDeleteAllFonts();
  KitTerminate();
  gShutdownFacts.kitStarted = false;
  WriteGameIni(0, gSystemState.frameSkipMode);
  RemovePrivateFonts();
  PlatformRestartSelf(gProgramArguments);
}

InputSettings SystemStateInputSettings() {
  InputSettings settings;
  settings.keyConfig = gSystemState.keyConfig;
  settings.systemValue146 = gSystemState.systemValue146;
  settings.systemValue135 = gSystemState.systemValue135;
  settings.systemValue134 = gSystemState.systemValue134;
  settings.systemValue15 = gSystemState.systemValue15;
  settings.systemValue16 = gSystemState.systemValue16;
  settings.mouseCursorShown = gSystemState.mouseCursorShown;
  return settings;
}

[[maybe_unused]] const bool kInstalled = (InstallShellHooks(), true);

}  // namespace

void InstallShellHooks() {
  ShellCalls calls;
  calls.endProgram = [](int exitCode) { Shutdown(exitCode); };
  calls.restartProgram = RestartSelf;
  calls.reloadGraphicsAfterModeChange = ReloadGraphicsAfterModeChange;
  SetShellCalls(calls);

  RuntimeErrorReportHooks report;
  report.maskScreenOn = [] { return gMaskScreen.on != 0; };
  // An error may end the game: the files are on the disk before it shows.
  report.flushPendingSaves = [] {
    FlushPendingSaves();
    WaitForPendingSaveWrites();
  };
  report.runningPlace = [](int32_t& mapEventId, int32_t& commonEventId, int32_t& line) {
    mapEventId = gRunningMapEventId;
    commonEventId = gRunningCommonEventId;
    line = gRunningLine;
  };
  report.refreshDebugTextWindow = RefreshDebugTextWindow;
  report.requestTitleReturn = RequestTitleReturnFromReport;
  report.requestScreenSwitch = RequestScreenSwitchFromReport;
  report.defaultFontSize = [] { return gSystemState.defaultFontSize; };
  SetRuntimeErrorReportHooks(report);

  FrameCountHooks frames;
  frames.addPlaySeconds = [](int32_t seconds) { gSystemState.playSeconds += seconds; };
  frames.publish = [](int32_t playMilliseconds, int32_t framesPerSecond) {
    gSystemState.playMilliseconds = playMilliseconds;
    gSystemState.framesPerSecond = framesPerSecond;
  };
  frames.applyFrameSkipMode = [](int32_t mode) { ApplyFrameSkipMode(gSystemState, mode); };
  SetFrameCountHooks(frames);

  SetInputSettingsSource(SystemStateInputSettings);
}
