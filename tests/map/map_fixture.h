// A live map built straight from a text grid (no files), the defaults of a
// fresh Game.dat, a 640 x 480 screen with 32-pixel tiles and a fixed random
// seed, with every report captured.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "builder/map_game_builder.h"
#include "builder/reader_capture.h"
#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "data/database/database_loading.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "data/records/tileset_def.h"
#include "data/records/variable_lookup.h"
#include "data/runtime_services.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_store.h"
#include "map/map_reports.h"
#include "map/map_state.h"
#include "map/tile_rules.h"
#include "presentation/system_state.h"
#include "runtime/game_random.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"

// Base chips of the fixture's tileset by tile index.
inline constexpr int kGrass = 32;  // chip 0
inline constexpr int kTest = 33;   // chip 1: flags set by each test
inline constexpr int kCover = 34;  // chip 2: a tile for the upper layers
inline constexpr int kUnflagged = 60;  // chip 28: past the flag list

// The animation thresholds a run starts with.
inline constexpr int32_t kDefaultAnimationThresholds[kBasicSettingCount] = {0, 6, 10, 16, 24, 60, 84};

class MapFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameInfo();
    // Each test is a run of its own: a 5-pattern test before it leaves
    // neither its shortened thresholds nor the mark that they were made.
    std::copy(std::begin(kDefaultAnimationThresholds), std::end(kDefaultAnimationThresholds), gBasicSettings);
    gBasicSettingsShortened = false;
    // Reports in English, as a run starts, whatever Game.dat an earlier test
    // read.
    gMessageLanguage = 1;
    gChipSize = 32;
    gFrameStep = 1;
    gScreenWidth = 640;
    gScreenHeight = 480;
    gScreenScale = 1;
    gSystemState = SystemState();
    RuntimeState fresh(kDefaultDataVersionWord);
    gRuntimeState.MoveAssign(fresh);
    gRuntimeState.scene = 1;
    gMapState = MapState();
    gPlayer = Game_Player();
    gLoadedByEvent = 0;
    GameRandom(kGameRandomSet, 12345);
    gStepLog = {};
    gStepLog.enabled = true;
    SetRuntimeErrorHandler([this](bool, std::string_view a, std::string_view b, std::string_view c) {
      reports.push_back({std::string(a), std::string(b), std::string(c)});
    });
    SetMapErrorPlaceSource([] { return std::string("PLACE"); });
    // Page conditions read the live variable store, as after start-up.
    InstallVariableLookup();
  }
  void TearDown() override {
    SetVariableIdReader(nullptr);
    gPathPrefix.clear();
    gExeFolder.clear();
    gCommonEvents = InitCommonEventList();
    gTileSets = InitTileSetList();
    SetMapErrorPlaceSource(nullptr);
    ClearStepHooks();
    gStepLog = {};
    gMapState = MapState();
    gPlayer = Game_Player();
    ResetGameInfo();
  }

  static void SetSettingByte(int index, uint8_t value) { gGameInfo.settingBytes[static_cast<size_t>(index)] = value; }

  // The live map from rows of '.' (grass), 'T' (the test tile) and ' '
  // (nothing on any layer), 'X' (a chip past the flag list); 'C' puts the
  // cover tile on layer 1 over the test tile, 'c' over grass. flags[kTest] and flags[kCover] come from the arguments.
  void UseGrid(const std::vector<std::string>& rows, int32_t testFlags = 0, int32_t coverFlags = 0,
               bool loopX = false, bool loopY = false) {
    MapGameMap m;
    m.rows = rows;
    m.legend = {{'.', {BaseChipCell(0), kEmptyCell, kEmptyCell}},
                {'T', {BaseChipCell(1), kEmptyCell, kEmptyCell}},
                {'C', {BaseChipCell(1), BaseChipCell(2), kEmptyCell}},
                {'c', {BaseChipCell(0), BaseChipCell(2), kEmptyCell}},
                {'X', {BaseChipCell(28), kEmptyCell, kEmptyCell}}};
    gMapState.mapDef = BuildMapDef(m);
    gMapState.mapNumber = 0;
    gMapState.tileFlags.assign(kCover + 1, 0);
    gMapState.tileFlags[kTest] = testFlags;
    gMapState.tileFlags[kCover] = coverFlags;
    gMapState.tileTags.assign(kCover + 1, 0);
    gMapState.loopX = loopX ? 1 : 0;
    gMapState.loopY = loopY ? 1 : 0;
  }

  // A character standing still at a half-tile point.
  static void Place(Game_Character& c, int32_t x, int32_t y) {
    c.x = x;
    c.y = y;
    c.subX = c.subY = 0;
    c.drawX = x * 64;
    c.drawY = y * 64;
  }

  // A live map event at a half-tile point, solid, with or without graphic.
  static Game_Event& AddEvent(int32_t id, int32_t x, int32_t y, bool graphic, bool tall = false) {
    Game_Event e;
    e.id = id;
    Place(e, x, y);
    e.passThrough = 0;
    e.graphicName = graphic ? "chara.png" : "";
    e.tall = tall ? 1 : 0;
    gMapState.events.push_back(e);
    return gMapState.events.back();
  }

  // Writes the game into the folder and loads it as start-up does: Game.dat,
  // the databases, the tilesets and the common events; a fresh map state.
  void InstallGame(const TempGameFolder& folder, const MapGame& game) {
    BuildGameFolder(folder, MapGameContent(game), GameFolderForm::kPlain);
    gExeFolder = folder.Path() + "/";
    gDataFolder = "Data/";
    gPathPrefix = gExeFolder + gDataFolder;
    ASSERT_EQ(LoadGameInfo(gPathPrefix + "BasicData/Game.dat", false), 1);
    LoadAllDatabases(false);
    LinkDatabases();
    ASSERT_EQ(LoadTileSets(), 1);
    gCommonEvents = InitCommonEventList();
    ASSERT_TRUE(LoadCommonEvents(kCommonEventFileName));
    SetSoundSpareRows();
    gMapState = MapState();
    reports.clear();
    gStepLog.steps.clear();
  }

  // Message boxes and the program's end are captured; each runtime error
  // report keeps its three lines.
  ReaderCapture capture;
  std::vector<std::vector<std::string>> reports;
};
