#include "shell/run/game_reset.h"

#include <algorithm>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/common_event_index.h"
#include "data/records/game_info.h"
#include "data/records/record_messages.h"
#include "data/records/tileset_def.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/retired_state.h"
#include "interpreter/system_values.h"
#include "interpreter/variable_store.h"
#include "kit/audio/kit_sound.h"
#include "kit/kit_input.h"
#include "kit/kit_lifecycle.h"
#include "kit/render/kit_render.h"
#include "map/map_state.h"
#include "presentation/graphic_cache.h"
#include "presentation/mask_screen.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/presentation_services.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/icon_list.h"
#include "runtime/frame_count.h"
#include "runtime/game_ini.h"
#include "runtime/game_random.h"
#include "runtime/input_state.h"
#include "runtime/replay_recorder.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "runtime/step_log.h"
#include "saves/save_cache.h"
#include "shell/run/scene_manager.h"
#include "shell/run/shutdown.h"
#include "shell/run/system_language.h"
#include "shell/tools/function_keys.h"
#include "shell/tools/window_title.h"
#include "sound/sound_manager.h"
#include "sound/sound_playback.h"

int32_t gResetsSinceStartup = 0;

namespace {

constexpr const char* kGameDatInBasicData = "BasicData/Game.dat";
constexpr const char* kGameDatBesideExe = "Game.dat";
constexpr const char* kJapaneseLanguageName = "Japanese";
// GameInfo string 7: the player's graphic.
constexpr int kGameStringPlayerGraphic = 7;
// System values 1-4: the message window's layout; -1 asks for the defaults.
constexpr int kFirstLayoutSystemValue = 1;
constexpr int kLastLayoutSystemValue = 4;
constexpr int32_t kDefaultSystemValue = -1;
// System DB type 7, Data 0: the start position (map, x and y in tiles).
constexpr int kStartPositionType = 7;
constexpr int kStartPositionData = 0;
constexpr int kStartMapField = 0;
constexpr int kStartXField = 1;
constexpr int kStartYField = 2;
// Transfers address half tiles.
constexpr int kHalfTilesPerTile = 2;
// The window title's start-up progress steps the reset reports.
constexpr int kTitleStepCommonEvents = 2;
constexpr int kTitleStepBeforeSpeedUp = 3;
constexpr int kTitleStepDone = 4;
// The fade steps that complete the stops of the three channels.
constexpr int kStopFadeSteps = 3;

// The functions the reset calls are named in the step log too, so the
// order of every step can be read back next to the game layers' own.
void Log(const char* name) { RecordStep(name); }

// The start-up gauge, named in the step log with its step.
void ShowStartupStep(int step) {
  RecordStep("UpdateWindowTitle(" + std::to_string(step) + ")");
  UpdateWindowTitle(step);
}

void LinkToAllDatabases(Database& db) {
  db.systemDb = &gSystemDb;
  db.userDb = &gUserDb;
  db.variableDb = &gVariableDb;
}

// Step 1: the graphics of the old game go; the windows reload their skins.
void ReleaseGraphics() {
  Log("KitSetDrawTarget");
  KitSetDrawTarget(kKitBackBufferTarget);
  Log("ReleaseCachedGraphics");
  ReleaseCachedGraphics();
  Log("KitDeleteAllImages");
  KitDeleteAllImages();
  Log("KitDeleteAllSoftImages");
  KitDeleteAllSoftImages();
  Log("ClearMasks");
  ClearMasks();
  Log("CreateTransitionBuffers");
  gRuntimeState.CreateTransitionBuffers();
  Log("PictureManager::Clear(all)");
  gPictureManager.Clear(true);
  if (gSceneManager != nullptr) {
    Log("SceneManager::InitWindows");
    gSceneManager->InitWindows();
  }
}

// Step 2: Game.dat of the data folder, else the one beside the executable.
void LoadBasicSettings() {
  Log("LoadGameInfo");
  if (LoadGameInfo(gExeFolder + gDataFolder + kGameDatInBasicData, false) == 0) {
    Log("LoadGameInfo");
    LoadGameInfo(gExeFolder + kGameDatBesideExe, true);
  }
}

// Step 5; false when CommonEvent.dat cannot be read (the program ends).
bool LoadCommonEventList() {
  gImportedCommonEventFiles.clear();
  gCommonEventIndexByName.clear();
  gCommonEvents = InitCommonEventList();
  Log("LoadCommonEvents");
  if (!LoadCommonEvents(kCommonEventFileName)) {
    // The reader passes over a version or end byte it does not know in
    // silence; the program does not end without naming the file.
    if (LastCommonEventsLoad() == CommonEventsLoad::kFailedSilently) {
      ShowReaderMessageBox(FormatMessageText(LocalizeMessage("コモンイベントファイル \"%s\"が破損しています。"),
                                             {gPathPrefix + std::string(kCommonEventFileName)}),
                           "Error");
    }
    Shutdown(kExitStartupFailed);
    return false;
  }
  gCommonEventIndexByName = BuildCommonEventIndexByName(gCommonEvents);
  return true;
}

// Step 7: every channel stops and a fresh sound manager takes over.
void RestartSound() {
  // Row -1 stops each channel (for SE: every SE); three fade steps finish
  // the stops.
  for (SoundKind kind : {kSoundBgm, kSoundBgs, kSoundSe}) {
    RecordStep("PlaySoundEntry(" + std::to_string(kind) + ",-1)");
    PlaySoundEntry(gSoundManager, kind, -1, 0, 0, -1);
  }
  for (int i = 0; i < kStopFadeSteps; ++i) {
    Log("SoundManager::UpdateFades");
    gSoundManager.UpdateFades();
  }
  KitDeleteAllSounds();
  // The temporary's destructor deletes every sound again and empties the
  // name cache.
  gSoundManager = SoundManager();
  Log("SoundManager::ResetMidiRows");
  gSoundManager.ResetMidiRows();
  Log("SoundManager::UpdateFades");
  gSoundManager.UpdateFades();
}

// Step 8: a replay starts from the seed it was recorded with; otherwise a
// fresh log records the new game.
void RestartReplayOrRecording() {
  gLoadedByEvent = 0;
  DestroyRetiredState();
  if (gReplayPlaying != 0) {
    // An empty log has no seed to give: the current seed stays.
    if (!gReplayRecorder.values.empty()) GameRandom(kGameRandomSet, gReplayRecorder.values.front());
    return;
  }
  ReplayRecorder fresh;
  gReplayRecorder.MoveAssign(fresh);
}

// Step 13: the records of the running game, each built afresh.
void RenewGameRecords() {
  gVariableStore = VariableStore();
  // The fresh record starts its own main interpreter (gMainInterpreter).
  gSystemState = SystemState();
  gPlayer = Game_Player();
  const auto& strings = gGameInfo.strings;
  Log("Game_Character::SetGraphic");
  Game_Character::SetGraphic(gPlayer, static_cast<size_t>(kGameStringPlayerGraphic) < strings.size()
                                          ? std::string_view(strings[kGameStringPlayerGraphic])
                                          : std::string_view());
  gMapState = MapState();
  gPictureManager = PictureManager();
}

// Step 19: the scene runs and the first frame enters the start position.
void RequestStartPosition() {
  gRuntimeState.scene = 1;
  gMapState.mapNumber = -1;
  gRuntimeState.transferRequested = 0;
  Log("Database::ReadInt");
  gRuntimeState.transferMap = gSystemDb.ReadInt(kStartPositionType, kStartPositionData, kStartMapField);
  gRuntimeState.transferX =
      gSystemDb.ReadInt(kStartPositionType, kStartPositionData, kStartXField) * kHalfTilesPerTile;
  gRuntimeState.transferY =
      gSystemDb.ReadInt(kStartPositionType, kStartPositionData, kStartYField) * kHalfTilesPerTile;
}

}  // namespace

void RunGameReset() {
  // The dispatch and F12 set the restart flag on the record the reset
  // replaces; it is carried over to the fresh one at the end, so the first
  // frame restores sound, windows and common events.
  const bool followsTitleReturn = gRuntimeState.gRestartFlag != 0;
  const bool firstAfterStartup = gResetsSinceStartup == 0;
  // The releases a deferred F12 would make are the reset's own first step.
  ClearDeferredFunctionKeyWork();

  ReleaseGraphics();                                                     // 1
  LoadBasicSettings();                                                   // 2
  if (!gSystemLanguageName.empty() && gSystemLanguageName != kJapaneseLanguageName) {
    gMessageLanguage = 1;                                                // 3
  }
  gSmoothingMode = GameSettingByte(kSettingByteSmoothing);                   // 4
  Log("KitSetRunWhileInactive");
  KitSetRunWhileInactive(GameSettingByte(kSettingByteRunWhileInactive));
  gRunWhileInactive = GameSettingByte(kSettingByteRunWhileInactive);
  Log("KitSetMouseVisible");
  KitSetMouseVisible(gSystemState.mouseCursorShown);
  if (!LoadCommonEventList()) return;                                    // 5
  ShowStartupStep(kTitleStepCommonEvents);                             // 6
  RestartSound();                                                        // 7
  RestartReplayOrRecording();                                            // 8
  if (!firstAfterStartup || gTestPlay != 0) {                            // 9
    // Start-up has just loaded them, except for test play.
    Log("LoadAllDatabases");
    LoadAllDatabases(false);
  }
  Log("ChooseFontFaces");                                                // 10
  ChooseFontFaces();
  Log("LoadIconList");
  LoadIconList();
  Log("CreateTransitionBuffers");                                         // 11
  gRuntimeState.CreateTransitionBuffers();
  RuntimeState freshState;
  gRuntimeState.MoveAssign(freshState);
  Log("SetSoundSpareRows");
  SetSoundSpareRows();
  gVariableDb = Database();                                              // 12
  Log("Database::Load");
  gVariableDb.Load(kVariableDbName);
  RenewGameRecords();                                                    // 13
  Log("ResetInputState");
  ResetInputState();                                                     // 14
  gVariableStore.systemState = &gSystemState;                            // 15
  for (int i = kFirstLayoutSystemValue; i <= kLastLayoutSystemValue; ++i) {
    ApplySystemVariable(gVariableStore, i, kDefaultSystemValue);
  }
  Log("Game_Character::ApplySettings");
  Game_Character::ApplySettings(gPlayer);                                // 16
  gSystemState.frameSkipMode = gFrameSkipMode;                          // 17
  Log("SetFrameSkipMode");
  SetFrameSkipMode(gFrameSkipMode);
  gShutdownFacts.firstResetDone = true;
  // Saved variables marked after the last frame's flush reach their files
  // before the cache that holds them is replaced.
  FlushPendingSaves();
  WaitForPendingSaveWrites();
  gSaveCache = SaveCache();                                              // 18
  RequestStartPosition();                                                // 19
  Log("CreateTransitionBuffers");                                         // 20
  gRuntimeState.CreateTransitionBuffers();
  Log("LoadTileSets");
  LoadTileSets();
  if (gTestPlay != 0) {                                                  // 21
    Log("LinkDatabases");
    LinkDatabases();
    gRuntimeState.infoMode = kInfoModeLine;
  } else {
    gRuntimeState.infoMode = kInfoModeTitlePending;
  }
  ShowStartupStep(kTitleStepBeforeSpeedUp);                            // 22
  Log("SpeedUpCommonEvents");
  SpeedUpCommonEvents();
  ShowStartupStep(kTitleStepDone);
  gFirstStartupPass = false;
  EventInterpreter::Start(gMainInterpreter, true);                       // 23
  Log("LinkToAllDatabases");                                             // 24
  LinkToAllDatabases(gSystemDb);
  LinkToAllDatabases(gUserDb);
  LinkToAllDatabases(gVariableDb);

  ++gResetsSinceStartup;
  if (followsTitleReturn) gRuntimeState.gRestartFlag = 1;
}
