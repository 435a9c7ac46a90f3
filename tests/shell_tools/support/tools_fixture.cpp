/*
 * Prepares the process-wide state the shell tools read, and restores it around each test. SetUp
 * forces the headless kit and points the exe and data folders at the temporary game folder. It
 * reopens the kit at 640 x 480 and resets the game info, runtime, system, map, picture, input,
 * frame-count and tool globals to fixed start values, then installs the recording clipboard and
 * launcher. TearDown detaches those services and hooks again. LoadGame writes and loads a builder
 * game as start-up does, and Tap, TapAnswered and Release drive headless keys through gInput.Poll.
 */
#include "support/tools_fixture.h"

#include <utility>

#include "builder/game_folder_builder.h"
#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "kit/file/kit_file_path.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "kit/kit_surface.h"
#include "map/map_state.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/system_state.h"
#include "runtime/debug_text_state.h"
#include "runtime/frame_count.h"
#include "runtime/game_ini.h"
#include "runtime/input_state.h"
#include "runtime/replay_recorder.h"
#include "runtime/runtime_error_report.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "runtime/step_log.h"
#include "shell/tools/debug_panels.h"
#include "shell/tools/debug_window.h"
#include "shell/tools/function_keys.h"
#include "shell/tools/window_title.h"
#include "sound/sound_manager.h"

void ToolsFixture::SetUp() {
  KitHeadlessForce(true);
  KitHeadlessResetAll();
  gExeFolder = folder.Path() + "/";
  gDataFolder = "Data/";
  // The prefix joins the two folders, for example "/tmp/x/" and "Data/" give "/tmp/x/Data/", so it
  // must follow both assignments; LoadGame finds Game.dat under it.
  gPathPrefix = gExeFolder + gDataFolder;
  KitSetCurrentFolder(folder.Path());
  gTestPlay = 0;
  gWindowMode = 1;
  gMaximised = 0;
  gChipSize = 32;
  // Runs after the folder and screen globals are set, and refreshes gMainWindow from the newly
  // initialised kit.
  ReopenAt(640, 480, 1);
  ResetGameInfo();
  // Bytes 22 to 27 become 1, 0, 1, 1, 1, 1; the title tests show byte 24 at 0 turning F8 off and
  // byte 23 at 1 changing the frame-skip text.
  for (int byte = 22; byte <= 27; ++byte) gGameInfo.settingBytes[static_cast<size_t>(byte)] = byte == 23 ? 0 : 1;
  RuntimeState fresh(kDefaultDataVersionWord);
  gRuntimeState.MoveAssign(fresh);
  gRuntimeState.scene = 1;
  // The player's frame-skip setting as Game.ini gives it by default (F5
  // changes it for the run, and the system state takes it from there).
  gFrameSkipMode = 0;
  gSystemState = SystemState();
  gMapState = MapState();
  gPictureManager.Clear(true);
  ResetInputState();
  ForgetInputPollHistory();
  RestartFrameCounting();
  ResetTitleOverlayState();
  ClearDeferredFunctionKeyWork();
  gPendingGraphicsRestore = 0;
  gPictureListPage = 0;
  gDebugText.clear();
  gDebugTextChanged = false;
  gMessageLanguage = 0;
  gSelectedTextToClipboard = 1;
  gClipboardEnabled = 1;
  gScreenShotEnabled = 1;
  gF12Reset = 1;
  gSoftMode = 0;
  gStartupMonitorRecorded = false;
  // No test inherits the previous test's running event ids or line.
  gRunningMapEventId = -1;
  gRunningCommonEventId = -1;
  gRunningLine = 0;
  InstallRuntimeErrorReport();
  PlatformSetClipboardService(&clipboard);
  PlatformSetProcessLauncher(&launcher);
  // A baseline poll with no keys down, so the first Tap's keys count as pressed at its own poll.
  gInput.Poll();
}

// The clipboard and launcher are members of this fixture, so their pointers are cleared before it
// goes; the language is left at 1 and the headless kit reset last.
void ToolsFixture::TearDown() {
  CloseDebugTextWindow();
  SetRuntimeErrorHandler(nullptr);
  SetCurrentTimeSource(nullptr);
  PlatformSetClipboardService(nullptr);
  PlatformSetProcessLauncher(nullptr);
  ClearStepHooks();
  gStepLog = {};
  gPictureManager.Clear(true);
  gSystemDb = Database();
  gTestPlay = 0;
  gMessageLanguage = 1;
  KitHeadlessResetAll();
}

// ASSERT_EQ returns only from this function on failure, so a caller that must stop has to check
// for a fatal failure itself.
void ToolsFixture::ReopenAt(int width, int height, int scale) {
  KitTerminate();
  gScreenWidth = width;
  gScreenHeight = height;
  gScreenScale = scale;
  KitSetScreenMode(width, height, 32, 60);
  ASSERT_EQ(KitInitialize(), 0);
  gMainWindow = KitGetMainWindow();
}

void ToolsFixture::LoadGame(const StartupGameOptions& options) {
  BuildGameFolder(folder, StartupGameContent(options), GameFolderForm::kPlain);
  LoadGameInfo(gPathPrefix + kGameDatPath, false);
  // Written after the load, so these bytes hold the fixture's pattern whatever the game's Game.dat
  // gives.
  for (int byte = 22; byte <= 27; ++byte) gGameInfo.settingBytes[static_cast<size_t>(byte)] = byte == 23 ? 0 : 1;
  LoadAllDatabases(false);
  LinkDatabases();
  SetSoundSpareRows();
  gVariableStore = VariableStore();
  gMessageLanguage = 0;
}

// The second poll sees the keys up, so a following Tap presses them afresh.
void ToolsFixture::Tap(std::vector<int> scancodes) {
  for (int code : scancodes) KitHeadlessKeyDown(code);
  gInput.Poll();
  HandleFunctionKeys();
  for (int code : scancodes) KitHeadlessKeyUp(code);
  gInput.Poll();
}

// The answer key is scheduled before the tap because the wait opens inside HandleFunctionKeys
// during Tap; it is released only after Tap returns.
void ToolsFixture::TapAnswered(std::vector<int> scancodes, int answer) {
  KeyDownAfterNextPresent(answer);
  Tap(std::move(scancodes));
  Release(answer);
}

void ToolsFixture::Release(int scancode) {
  KitHeadlessKeyUp(scancode);
  gInput.Poll();
}

// Only the first three bytes at the pixel are read, and they come back as ints so that gtest
// prints them as numbers.
std::vector<int> ToolsFixture::Pixel(int x, int y) {
  const uint8_t* p = KitBackBuffer().At(x, y);
  return {p[0], p[1], p[2]};
}
