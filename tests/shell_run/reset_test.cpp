// The reset over a game written by the builder: the order of its steps, the
// database loads by reset and test play, the restore in the first frame
// after a return to the title, the replay seed, and the restore's sound
// rows, map layers and pad hat.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "builder/ogg_sound_writer.h"
#include "builder/scheduled_input.h"
#include "builder/startup_game_builder.h"
#include "builder/wav_writer.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/database/database_services.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "interpreter/variable_store.h"
#include "kit/audio/kit_sound.h"
#include "kit/file/kit_file_path.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "map/game_character.h"
#include "platform/fs/plain_file.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/system_state.h"
#include "runtime/game_ini.h"
#include "runtime/game_random.h"
#include "runtime/runtime_error_report.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "saves/save_cache.h"
#include "saves/save_files.h"
#include "scene_fixture.h"
#include "shell/run/dispatch.h"
#include "shell/run/game_reset.h"
#include "shell/run/scene_manager.h"
#include "sound/midi_player_binding.h"
#include "sound/sound_manager.h"


namespace {

// Setting byte 26 of Game.dat enables F12.
constexpr size_t kF12SettingByte = 26;

class shell_reset : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    BuildStartupGame(folder, StartupGameOptions{}, GameFolderForm::kPlain);
    gExeFolder = folder.Path() + "/";
    gDataFolder = "Data/";
    gPathPrefix = gExeFolder + gDataFolder;
    SetRuntimeErrorHandler([this](bool, std::string_view l1, std::string_view, std::string_view) {
      reports.emplace_back(l1);
    });
    SetExitProgramHandler([this](int code) { exitCodes.push_back(code); });
    gTestPlay = 0;
    gReplayPlaying = 0;
    gResetsSinceStartup = 0;
    // Start-up's own load, as RunStartup makes it before the first reset.
    LoadAllDatabases(false);
    LinkDatabases();
    gStepLog.steps.clear();
  }
  void TearDown() override {
    SetRuntimeErrorHandler(nullptr);
    SetExitProgramHandler(nullptr);
    gTestPlay = 0;
    gReplayPlaying = 0;
    gF12Reset = 1;
    SceneFixture::TearDown();
  }

  static long Count(const std::string& name) {
    return std::count(gStepLog.steps.begin(), gStepLog.steps.end(), name);
  }
  static long Position(const std::string& name) {
    const auto& c = gStepLog.steps;
    return std::find(c.begin(), c.end(), name) - c.begin();
  }
  // The return to the title the dispatch carries out after the frame loop
  // left with scene 0.
  void ReturnToTitle() {
    gRuntimeState.scene = 0;
    gRuntimeState.gRestartFlag = 1;
    RunGameReset();
  }

  std::string ReadWholeLog() const {
    const std::vector<uint8_t> bytes = folder.ReadFile("Game_ErrorLog.txt");
    return std::string(bytes.begin(), bytes.end());
  }

  TempGameFolder folder{"vesk-reset"};
  std::vector<std::string> reports;
  std::vector<int> exitCodes;
};

TEST_F(shell_reset, TheStepsRunInOrder) {
  SceneManager scene;
  gStepLog.steps.clear();
  KitHeadlessSetAudioTrace(true);
  RunGameReset();
  // Step 7 deletes every sound, and the fresh manager's temporary deletes
  // them again as it goes.
  EXPECT_EQ(KitHeadlessTakeAudioTrace(), (std::vector<std::string>{"KitDeleteAllSounds()", "KitDeleteAllSounds()"}));
  KitHeadlessSetAudioTrace(false);
  const std::vector<std::string> expected = {
      // 1
      "KitSetDrawTarget", "ReleaseCachedGraphics", "KitDeleteAllImages", "KitDeleteAllSoftImages", "ClearMasks",
      "CreateTransitionBuffers", "PictureManager::Clear(all)", "SceneManager::InitWindows",
      "MessageWindow::LoadSkin", "ChoiceWindow::LoadSkin",
      "LoadGameInfo",                                   // 2
      "KitSetRunWhileInactive", "KitSetMouseVisible",   // 4
      "LoadCommonEvents",                               // 5
      "UpdateWindowTitle(2)",                           // 6
      "PlaySoundEntry(0,-1)", "PlaySoundEntry(1,-1)",  // 7
      "PlaySoundEntry(2,-1)", "SoundManager::UpdateFades", "SoundManager::UpdateFades",
      "SoundManager::UpdateFades", "SoundManager::ResetMidiRows",
      "SoundManager::UpdateFades",
      "ChooseFontFaces", "LoadIconList",                // 10 (9: none at the first reset)
      "CreateTransitionBuffers", "SetSoundSpareRows",   // 11
      "Database::Load",                                 // 12
      "EventInterpreter::Start(main)",                  // 13: the fresh system state's
      "Game_Character::SetGraphic",
      "ResetInputState",                                // 14 (15 records nothing)
      "Game_Character::ApplySettings",                  // 16
      "SetFrameSkipMode",                               // 17
      "FlushPendingSaves",                              // before 18
      "Database::ReadInt",                              // 19
      "CreateTransitionBuffers", "LoadTileSets",        // 20
      "UpdateWindowTitle(3)", "SpeedUpCommonEvents",    // 22
      "UpdateWindowTitle(4)",
      "EventInterpreter::Start(main)",                  // 23
      "LinkToAllDatabases",                             // 24
  };
  EXPECT_EQ(gStepLog.steps, expected);
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(exitCodes.empty());

  // What the steps leave behind.
  EXPECT_EQ(gRuntimeState.scene, 1);
  EXPECT_EQ(gMapState.mapNumber, -1);
  EXPECT_EQ(gRuntimeState.transferMap, 0);
  EXPECT_EQ(gRuntimeState.transferX, 9 * 2);
  EXPECT_EQ(gRuntimeState.transferY, 7 * 2);
  EXPECT_EQ(gRuntimeState.infoMode, -10);
  EXPECT_EQ(gRuntimeState.gRestartFlag, 0);
  EXPECT_FALSE(gFirstStartupPass);
  EXPECT_EQ(gVariableStore.systemState, &gSystemState);
  // Step 15: the message and choice windows' default places.
  EXPECT_EQ(gSystemState.windowSettings[1], gChipSize / 2);
  EXPECT_EQ(gSystemState.windowSettings[2], static_cast<int32_t>(gChipSize * 9.5));
  EXPECT_EQ(gSystemState.windowSettings[3], gChipSize * 10);
  EXPECT_EQ(gSystemState.windowSettings[4], 170 / gScreenScale);
  for (Database* db : {&gSystemDb, &gUserDb, &gVariableDb}) {
    EXPECT_EQ(db->systemDb, &gSystemDb);
    EXPECT_EQ(db->userDb, &gUserDb);
    EXPECT_EQ(db->variableDb, &gVariableDb);
  }
}

TEST_F(shell_reset, DatabaseLoadsByResetAndTestPlay) {
  struct Case {
    int testPlay;
    long firstReset;
    long secondReset;
  };
  // With start-up's own load: two outside test play, three in it.
  for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 1}}) {
    gTestPlay = c.testPlay;
    gResetsSinceStartup = 0;
    gStepLog.steps.clear();
    RunGameReset();
    EXPECT_EQ(Count("LoadAllDatabases"), c.firstReset) << c.testPlay;
    EXPECT_EQ(Count("LinkDatabases"), c.testPlay);
    EXPECT_EQ(gRuntimeState.infoMode, c.testPlay != 0 ? 1 : -10);
    gStepLog.steps.clear();
    ReturnToTitle();
    EXPECT_EQ(Count("LoadAllDatabases"), c.secondReset) << c.testPlay;
    // In test play the links follow the load.
    if (c.testPlay != 0) {
      EXPECT_LT(Position("LoadAllDatabases"), Position("LinkDatabases"));
    }
  }
}

TEST_F(shell_reset, AfterF12TheFirstFrameRestores) {
  SceneManager scene;
  RunGameReset();
  gGameInfo.settingBytes[kF12SettingByte] = 1;
  gF12Reset = 1;
  gInput.f12Pressed = 1;
  HandleFunctionKeys();
  gInput.f12Pressed = 0;
  ASSERT_EQ(gRuntimeState.scene, 0);
  ASSERT_EQ(gRuntimeState.gRestartFlag, 1);
  // An error report's deferred F12 asked for the same releases: the reset
  // makes them redundant.
  RequestTitleReturnFromReport();
  ASSERT_TRUE(HasDeferredTitleReturn());

  RunGameReset();
  EXPECT_FALSE(HasDeferredTitleReturn());
  EXPECT_EQ(gRuntimeState.gRestartFlag, 1);
  EXPECT_EQ(gRuntimeState.scene, 1);

  gStepLog.steps.clear();
  scene.UpdateFrame();
  EXPECT_EQ(Count("Restore"), 1);
  // The start map is entered before the restore.
  EXPECT_LT(Position("MapState::SetupMap"), Position("Restore"));
  EXPECT_EQ(gRuntimeState.gRestartFlag, 0);
  gStepLog.steps.clear();
  scene.UpdateFrame();
  EXPECT_EQ(Count("Restore"), 0);
}

// F12 in the wait of a report raised by the main interpreter: the report
// only sets flags, the frame is cut short there, the black screen and the
// releases come at the frame's function keys (after the raising function
// returned), the dispatch resets the game and the next frame restores.
TEST_F(shell_reset, TheResetEmptiesThePicturesAndTheirImageCache) {
  SceneManager scene;
  InsertDefaultPicture(gPictureManager, 0, 5);
  gPictureManager.RebuildIndex();
  gPictureImageCache.names.emplace_back("a.png");
  gPictureImageCache.handles.push_back(KitCreateRenderTarget(4, 4, 1));
  for (auto* column : {&gPictureImageCache.kinds, &gPictureImageCache.useMarks, &gPictureImageCache.divisionsX,
                       &gPictureImageCache.divisionsY, &gPictureImageCache.widths, &gPictureImageCache.heights,
                       &gPictureImageCache.cellWidths, &gPictureImageCache.cellHeights}) {
    column->push_back(1);
  }
  gPictureImageCache.cells.emplace_back();
  RunGameReset();
  EXPECT_TRUE(gPictureManager.pictures.empty());
  EXPECT_EQ(gPictureManager.count, 0);
  EXPECT_EQ(gPictureImageCache.Size(), 0u);
  EXPECT_TRUE(gPictureImageCache.handles.empty());
}

TEST_F(shell_reset, F12InAReportWaitEndsTheFrameThenResets) {
  constexpr int kScancodeF12 = 69;
  InstallRuntimeErrorReport();
  gF12Reset = 1;
  bool raised = false;
  bool pictureKeptWhileRaising = false;
  size_t callsWhenRaisingReturned = 0;
  SetStepHook("EventInterpreter::RunFrame(main)", [&] {
    if (raised) return;
    raised = true;
    gGameInfo.settingBytes[kF12SettingByte] = 1;
    InsertDefaultPicture(gPictureManager, 0, 1);
    KeyDownAfterNextPresent(kScancodeF12);
    ShowRuntimeError(false, "raised by the interpreter", "", "");
    pictureKeptWhileRaising = gPictureManager.pictures.size() == 1;
    callsWhenRaisingReturned = gStepLog.steps.size();
  });
  // The restore of the frame after the reset ends the run.
  SetStepHook("Restore", [] { gRuntimeState.scene = -1; });
  EXPECT_EQ(RunSceneDispatch(), 0);
  ASSERT_TRUE(raised);
  EXPECT_TRUE(pictureKeptWhileRaising);
  EXPECT_EQ(gResetCause, 1);

  const std::vector<std::string> after(gStepLog.steps.begin() + static_cast<long>(callsWhenRaisingReturned),
                                       gStepLog.steps.end());
  auto at = [&](const std::string& name) { return std::find(after.begin(), after.end(), name) - after.begin(); };
  // Nothing of the rest of the frame ran: no player step, no flush, no
  // drawing; the function keys came next, with the releases.
  const long keys = at("HandleFunctionKeys");
  ASSERT_LT(keys, static_cast<long>(after.size()));
  for (long i = 0; i < keys; ++i) {
    EXPECT_NE(after[static_cast<size_t>(i)], "Game_Player::Update(1,0)");
    EXPECT_NE(after[static_cast<size_t>(i)], "FlushPendingSaves");
    EXPECT_NE(after[static_cast<size_t>(i)], "DrawScene");
  }
  EXPECT_LT(keys, at("ReleaseCachedGraphics"));
  EXPECT_LT(at("ReleaseCachedGraphics"), at("PictureManager::Clear(all)"));
  // Then the reset (its first step) and the restore in the next frame.
  EXPECT_LT(at("PictureManager::Clear(all)"), at("KitSetDrawTarget"));
  EXPECT_LT(at("KitSetDrawTarget"), at("Restore"));
  EXPECT_LT(at("Restore"), static_cast<long>(after.size()));
  const std::string log = ReadWholeLog();
  EXPECT_NE(log.find("raised by the interpreter"), std::string::npos);
}

TEST_F(shell_reset, AFirstResetDoesNotRestore) {
  SceneManager scene;
  RunGameReset();
  scene.UpdateFrame();
  EXPECT_EQ(Count("Restore"), 0);
}

TEST_F(shell_reset, AReplaySeedsFromItsLogsFirstValue) {
  gReplayPlaying = 1;
  gReplayRecorder.values = {12345, 7};
  gReplayRecorder.runBytes = {kReplaySeedRecord, 3};
  RunGameReset();
  EXPECT_EQ(GameRandom(kGameRandomRead, 0), 12345);
  EXPECT_EQ(gReplayRecorder.values.size(), 2u);  // the log plays on

  // An empty log has no first value: the seed stays.
  gReplayRecorder.values.clear();
  gReplayRecorder.runBytes.clear();
  GameRandom(kGameRandomSet, 777);
  RunGameReset();
  EXPECT_EQ(GameRandom(kGameRandomRead, 0), 777);

  // Outside a replay a fresh log starts with the seed record alone.
  gReplayPlaying = 0;
  gReplayRecorder.values = {1, 2, 3};
  gReplayRecorder.runBytes = {kReplaySeedRecord, 5, 6};
  RunGameReset();
  EXPECT_EQ(gReplayRecorder.values.size(), 1u);
}

// The animation thresholds of a 5-pattern game are shortened at the first
// character frame step of the program run, and never again: not after a
// return to the title, where Game.dat is read again and a new game starts.
TEST_F(shell_reset, FivePatternThresholdsAreShortenedOncePerRun) {
  const int32_t defaults[kBasicSettingCount] = {0, 6, 10, 16, 24, 60, 84};
  const int32_t shortened[kBasicSettingCount] = {0, 3, 5, 8, 12, 40, 63};
  // As the run starts.
  std::copy(std::begin(defaults), std::end(defaults), gBasicSettings);
  gBasicSettingsShortened = false;
  const auto stepACharacterOfAFivePatternGame = [] {
    ASSERT_GT(gGameInfo.settingBytes.size(), static_cast<size_t>(kSettingBytePatternCount));
    gGameInfo.settingBytes[kSettingBytePatternCount] = 5;
    Game_Character c;
    Game_Character::Update(c);
  };
  RunGameReset();
  stepACharacterOfAFivePatternGame();
  EXPECT_TRUE(std::equal(std::begin(shortened), std::end(shortened), gBasicSettings));
  ReturnToTitle();
  stepACharacterOfAFivePatternGame();
  EXPECT_TRUE(std::equal(std::begin(shortened), std::end(shortened), gBasicSettings));
  std::copy(std::begin(defaults), std::end(defaults), gBasicSettings);
  gBasicSettingsShortened = false;
}

class shell_reset_restore : public shell_reset {
 protected:
  void SetUp() override {
    shell_reset::SetUp();
    // Two BGM and two BGS rows with all four sound fields; with the ten
    // spare rows the load adds, the spare rows start at row 2.
    StartupGameOptions game;
    game.soundTypeRows = {{{{"BGM/a.ogg"}, {"BGM/b.ogg"}}, {{"BGS/a.ogg"}, {"BGS/b.ogg"}}, {}}};
    BuildStartupGame(folder, game, GameFolderForm::kPlain);
    LoadAllDatabases(false);
    LinkDatabases();
    RunGameReset();
    SetSoundSpareRows();
    KitSetCurrentFolder(folder.Path());
    gStepLog.steps.clear();
  }
};

TEST_F(shell_reset_restore, SoundsPlayedByNameReplayFromTheFirstSpareRow) {
  SceneManager scene;
  const std::vector<uint8_t> silence = WriteOggVorbis(std::vector<int16_t>(4410, 0), 1, 44100, {});
  folder.WriteFile("Data/BGM/Town.ogg", silence);
  folder.WriteFile("Data/BGS/b.ogg", silence);
  gSystemState.bgmEntry = -3;
  gSystemState.bgmFileName = "BGM/Town.ogg";
  gSystemState.bgmState[0] = 80;
  gSystemState.bgmState[1] = 100;
  gSystemState.bgmState[2] = 5;
  gSystemState.bgsEntry = 1;  // an ordinary row plays as it is
  gRuntimeState.gRestartFlag = 1;
  scene.UpdateFrame();
  EXPECT_EQ(Count("PlaySoundEntry(0,2)"), 1);
  EXPECT_EQ(Count("PlaySoundEntry(1,1)"), 1);
  EXPECT_EQ(gSystemDb.ReadString(1, 2, 0), "BGM/Town.ogg");
  EXPECT_EQ(gSystemDb.ReadInt(1, 2, 1), 80);
  EXPECT_EQ(gSystemDb.ReadInt(1, 2, 2), 100);
  EXPECT_EQ(gSystemDb.ReadInt(1, 2, 3), 5);
  ASSERT_EQ(gSoundNameCache[0].count("Data/BGM/Town.ogg"), 1u);
  const int handle = gSoundNameCache[0].at("Data/BGM/Town.ogg");
  EXPECT_GT(handle, 0);
  EXPECT_EQ(gSoundManager.EntryHandle(kSoundBgm, 2), handle);
  EXPECT_EQ(gRuntimeState.SoundSpareRows[kNextSpareRowSlot], 1);
  EXPECT_EQ(gSystemState.bgmEntry, 2);
  EXPECT_EQ(gSystemState.bgsEntry, 1);

  // A second restore plays the same row from the cached handle; the counter
  // only rises. A BGS at a spare row with an empty saved name falls silent.
  gStepLog.steps.clear();
  gSystemState.bgmEntry = 2;
  gSystemState.bgsEntry = 5;
  gSystemState.bgsFileName.clear();
  gRuntimeState.gRestartFlag = 1;
  scene.UpdateFrame();
  EXPECT_EQ(Count("PlaySoundEntry(0,2)"), 1);
  EXPECT_EQ(Count("PlaySoundEntry(1,-1)"), 1);
  EXPECT_EQ(gSoundManager.EntryHandle(kSoundBgm, 2), handle);
  EXPECT_EQ(gRuntimeState.SoundSpareRows[kNextSpareRowSlot], 2);
  EXPECT_EQ(gRuntimeState.SoundSpareRows[kNextSpareRowSlot + 1], 0);
  EXPECT_TRUE(reports.empty());
}

TEST_F(shell_reset_restore, AMissingFileOrTypeRestoresNoHandle) {
  SceneManager scene;
  // The file is gone: the loader reports it and the row holds no handle.
  gSystemState.bgsEntry = -3;
  gSystemState.bgsFileName = "BGS/Gone.ogg";
  gRuntimeState.gRestartFlag = 1;
  scene.UpdateFrame();
  EXPECT_EQ(Count("PlaySoundEntry(1,2)"), 1);
  EXPECT_EQ(gSoundManager.EntryHandle(kSoundBgs, 2), 0);
  ASSERT_EQ(reports.size(), 1u);
  // A System DB without the sound types has no spare row to restore into.
  gSystemDb = Database();
  SetSoundSpareRows();
  reports.clear();
  gStepLog.steps.clear();
  gSystemState.bgsEntry = -3;
  gRuntimeState.gRestartFlag = 1;
  scene.UpdateFrame();
  EXPECT_EQ(Count("PlaySoundEntry(1,-1)"), 1);
  EXPECT_EQ(gSoundManager.entryHandles[kSoundBgs].count(-11), 0u);
  EXPECT_TRUE(reports.empty());
}

TEST_F(shell_reset_restore, MapLayersReloadBeforeTheInterpreterStarts) {
  SceneManager scene;
  gRuntimeState.gRestartFlag = 1;
  gRuntimeState.reloadMapLayers = 1;
  gVariableDb.systemDb = nullptr;
  scene.UpdateFrame();
  EXPECT_EQ(gVariableDb.systemDb, &gSystemDb);
  ASSERT_EQ(Count("MapState::LoadMapLayers"), 1);
  EXPECT_LT(Position("SpeedUpCommonEvents"), Position("MapState::LoadMapLayers"));
  EXPECT_LT(Position("MapState::LoadMapLayers"), Position("EventInterpreter::Start(main)"));
  gStepLog.steps.clear();
  gRuntimeState.gRestartFlag = 1;
  gRuntimeState.reloadMapLayers = 0;
  scene.UpdateFrame();
  EXPECT_EQ(Count("MapState::LoadMapLayers"), 0);
}

TEST_F(shell_reset_restore, AMapChangeAndTheSceneEndReleaseTheSounds) {
  SceneManager scene;
  const std::vector<uint8_t> wav = WavWriter(1, 22050, WavSampleFormat::kSigned16).Write(std::vector<int16_t>(2205, 0));
  auto load = [&] { return KitLoadSoundFromMemory(wav.data(), wav.size(), 3, -1); };
  KitHeadlessSetAudioTrace(true);
  // Entering a map releases the sounds that do not play.
  const int idle = load(), playing = load();
  KitPlaySoundHandle(playing, 3, 1);
  gSoundManager.entryHandles[kSoundSe] = {{0, idle}, {1, playing}};
  KitHeadlessTakeAudioTrace();
  gRuntimeState.transferMap = 0;
  scene.TransferPlayer();
  EXPECT_EQ(KitHeadlessTakeAudioTrace(),
            (std::vector<std::string>{"KitIsSoundPlaying(#1) = 0", "KitDeleteHandle(#1)", "KitIsSoundPlaying(#2) = 1"}));
  EXPECT_EQ(gSoundManager.EntryHandle(kSoundSe, 1), playing);

  // A return to the title stops the MIDI player when it has the entry
  // point, stops every SE and releases every sound.
  ASSERT_EQ(LoadMidiPlayerLibrary(), 0);
  SetStepHook("HandleFunctionKeys", [] { gRuntimeState.scene = 0; });
  for (const bool stopEntry : {true, false}) {
    SCOPED_TRACE(stopEntry);
    if (!stopEntry) GGS4Stop = nullptr;
    gRuntimeState.scene = 1;
    gStepLog.steps.clear();
    KitHeadlessTakeAudioTrace();
    scene.RunFrameLoop();
    std::vector<std::string> sound;
    for (const std::string& line : KitHeadlessTakeAudioTrace()) {
      if (line.starts_with("KitMidi") || line.starts_with("KitDelete")) sound.push_back(line);
    }
    // The second pass finds the rows released by the first.
    const std::vector<std::string> expected =
        stopEntry ? std::vector<std::string>{"KitMidiStop(0)", "KitDeleteHandle(#2)", "KitDeleteAllSounds()"}
                  : std::vector<std::string>{"KitDeleteAllSounds()"};
    EXPECT_EQ(sound, expected);
    EXPECT_EQ(Count("SoundManager::StopSe"), 1);
  }
  EXPECT_EQ(KitHandles().Count(KitHandleKind::kSound), 0);
  ForgetMidiPlayerLibrary();
}

TEST_F(shell_reset_restore, AHatHeldAtTheStartDoesNotCountAsDirections) {
  SceneManager scene;
  const int pad = KitHeadlessAddPad(kKitPadUnknown, "pad");
  ASSERT_GE(pad, 0);
  SetStepHook("MapState::Update", [] { gRuntimeState.scene = -1; });
  for (const auto& [hat, expected] : {std::pair{9000, 0}, std::pair{-1, 1}}) {
    KitHeadlessPadHat(pad, hat);
    gInput.hatSeenCentred = 1 - expected;
    gRuntimeState.scene = 1;
    gMapState.mapNumber = 0;
    scene.RunFrameLoop();
    EXPECT_EQ(gInput.hatSeenCentred, expected) << hat;
  }
}

// A disk that takes its time: each write of a file waits a while first.
ssize_t SlowWrite(int fd, const void* data, size_t size) {
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return ::write(fd, data, size);
}

// Saved variables handed to the background writer by the last frame before
// a return to the title are on the disk once the reset is done, however
// slow the disk.
TEST_F(shell_reset, AReturnToTheTitleLeavesTheLastFramesSavesOnTheDisk) {
  PlatformSetFileWriteFunction(SlowWrite);
  WriteSaveVariable(1, 2'000'001, 42, "Save/SaveData");
  WriteSaveVariable(2, 2'000'001, 43, "Save/SaveData");
  FlushPendingSaves();
  ReturnToTitle();
  PlatformSetFileWriteFunction(nullptr);
  EXPECT_TRUE(std::filesystem::exists(folder.PathOf("Save/SaveData01.sav")));
  EXPECT_TRUE(std::filesystem::exists(folder.PathOf("Save/SaveData02.sav")));
}

}  // namespace
