// Map entry from a builder-made game: the live events, the parallel slots,
// loop and panorama settings, the name index, a bad tileset and a missing
// map file; the map's music; the frame step's order, zoom easing, the cut
// after a load and the animation wrap; the layer reload and the test-play
// reload of all game data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/tileset_def.h"
#include "interpreter/commands/string_operation_steps.h"
#include "interpreter/variable_store.h"
#include "map_fixture.h"
#include "shell/run/reload_game_data.h"
#include "sound/sound_manager.h"

namespace {

constexpr int kWallChip = 1;

class map_state : public MapFixture {
 protected:
  // Three maps: map 0 with three events (ids 5, 2, 7), map 1 plain, map 2
  // with a wall and a different size.
  static MapGame Game() {
    MapGame g;
    g.tileSets[0].imageNames = {"MapChip/base.png", "MapChip/water.png", "MapChip/lava.png"};
    g.tileSets[0].flags.assign(kTest + 1, 0);
    g.tileSets[0].flags[kTest] = 0xF;
    g.tileSets[0].tags.assign(kTest + 1, 0);
    g.tileSets[0].tags[kTest] = 4;
    MapGameMap m;
    m.rows = {"....", ".#..", "...."};
    m.legend = {{'.', {BaseChipCell(0), kEmptyCell, kEmptyCell}}, {'#', {BaseChipCell(kWallChip), kEmptyCell, kEmptyCell}}};
    MapEventDef up = MakeMapEvent(5, "b", 1, 1, "up.png");
    up.pages[0].route.options |= 0x40;
    MapEventDef left = MakeMapEvent(7, "a", 3, 0, "left.png");
    left.pages[0].route.options |= 0x80;
    left.pages[0].direction = 4;
    left.pages[0].pattern = 0;
    left.pages[0].opacity = 128;
    left.pages[0].blendMode = 2;
    m.events = {up, MakeMapEvent(2, "a", 2, 2, "plain.png"), left};
    g.maps.push_back(m);
    MapGameMap second;
    second.file = "MapData/Map001.mps";
    second.rows = {"......"};
    second.legend = m.legend;
    g.maps.push_back(second);
    MapGameMap third = m;
    third.file = "MapData/Map002.mps";
    third.rows = {"..#..", "#....", ".....", "....."};
    third.events.clear();
    g.maps.push_back(third);
    for (uint8_t condition : {0x02, 0x01, 0x03, 0x13}) {
      CommonEventEntry entry;
      entry.record.startCondition = condition;
      g.commonEvents.push_back(entry);
    }
    return g;
  }

  static long Count(const std::string& name) {
    return std::count(gStepLog.steps.begin(), gStepLog.steps.end(), name);
  }

  void Install(const MapGame& game) { InstallGame(folder, game); }

  TempGameFolder folder{"vesk-mapstate"};
};

TEST_F(map_state, EntryBuildsOneEventPerDefinitionInOrder) {
  Install(Game());
  ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
  EXPECT_EQ(gMapState.mapNumber, 0);
  EXPECT_EQ(MapState::Width(gMapState), 4);
  EXPECT_EQ(MapState::Height(gMapState), 3);
  EXPECT_EQ(gMapState.baseTileImageName, "MapChip/base.png");
  EXPECT_EQ(gMapState.autotileImageNames[0], "MapChip/water.png");
  EXPECT_EQ(gMapState.autotileImageNames[1], "MapChip/lava.png");
  EXPECT_TRUE(gMapState.autotileImageNames[31].empty());
  EXPECT_EQ(gMapState.tileFlags.size(), static_cast<size_t>(kTest + 1));
  EXPECT_EQ(gMapState.tileFlagsOriginal, gMapState.tileFlags);
  EXPECT_EQ(gMapState.tileTags[kTest], 4);
  EXPECT_FALSE(MapState::IsPassable(gMapState, 2, 1, 0, 1, false));

  // The file keeps its events by id: 2, 5, 7; each at its tile, 5 half a
  // tile up, 7 half a tile left with its page's look.
  ASSERT_EQ(gMapState.events.size(), 3u);
  const auto& e = gMapState.events;
  EXPECT_EQ(e[0].id, 2);
  EXPECT_EQ(e[1].id, 5);
  EXPECT_EQ(e[2].id, 7);
  EXPECT_EQ(std::pair(e[0].x, e[0].y), std::pair(4, 4));
  EXPECT_EQ(std::pair(e[1].x, e[1].y), std::pair(2, 1));
  EXPECT_EQ(std::pair(e[2].x, e[2].y), std::pair(5, 0));
  EXPECT_EQ(e[2].drawX, 5 * 64);
  EXPECT_EQ(e[2].graphicName, "left.png");
  EXPECT_EQ(e[2].facing, 4);
  EXPECT_EQ(e[2].pattern, 0);
  EXPECT_EQ(e[2].opacity, 128);
  EXPECT_EQ(e[2].blendMode, 2);
  EXPECT_EQ(e[2].mapNumber, 0);
  EXPECT_EQ(e[2].def.name, "a");
  // A later definition with the same name wins.
  EXPECT_EQ(gMapState.eventIdByName.at("a"), 7);
  EXPECT_EQ(gMapState.eventIdByName.at("b"), 5);
  // The scroll request's defaults.
  EXPECT_EQ(gMapState.scrollSpeedX, 4);
  EXPECT_EQ(gMapState.scrollSpeedY, 4);
  EXPECT_EQ(gMapState.scrollRemainX, 0);
}

// The event-id keyword of the string operation reads the map's name index:
// with events 4 "Door", 5 "Chest" and 7 "Door" the later Door answers.
TEST_F(map_state, TheEventIdKeywordReadsTheNameIndex) {
  MapGame game = Game();
  game.maps[0].events = {MakeMapEvent(4, "Door", 0, 0), MakeMapEvent(5, "Chest", 1, 0), MakeMapEvent(7, "Door", 2, 0)};
  Install(game);
  ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
  EventInterpreter interpreter;
  const struct {
    const char* name;
    const char* id;
  } cases[] = {{"Door", "7"}, {"Chest", "5"}, {"Window", "-1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EvaluateKeyword(interpreter, std::string("<<GET_MAPEVENT_ID_FROM_NAME>>") + c.name), c.id);
  }
}

TEST_F(map_state, SlotsAreMadeOnlyIntoAnEmptyList) {
  Install(Game());
  ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
  std::vector<int32_t> ids;
  for (const auto& slot : gMapState.parallelCommonEvents) ids.push_back(slot.commonEventId);
  // Common events 1 (parallel while), 3 and 4 (always); 2 is auto-run.
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 4}));
  // Each was refreshed as it was made: the always-parallel ones run, the
  // one whose condition (variable > 0) fails does not.
  std::vector<size_t> running;
  for (const auto& slot : gMapState.parallelCommonEvents) running.push_back(slot.interpreters.size());
  EXPECT_EQ(running, (std::vector<size_t>{0, 1, 1}));
  gMapState.parallelCommonEvents[0].interpreters.resize(1);
  ASSERT_TRUE(MapState::SetupMap(gMapState, 1));
  ASSERT_EQ(gMapState.parallelCommonEvents.size(), 3u);
  EXPECT_EQ(gMapState.parallelCommonEvents[0].interpreters.size(), 1u);
  EXPECT_TRUE(gMapState.events.empty());
}

TEST_F(map_state, LoopFieldValues) {
  const struct {
    int32_t value;
    uint8_t x, y;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 0, 0}, {7, 0, 0}, {-1, 0, 0}};
  for (const auto& c : cases) {
    MapGame g = Game();
    g.maps[0].loop = c.value;
    Install(g);
    ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
    EXPECT_EQ(gMapState.loopX, c.x) << c.value;
    EXPECT_EQ(gMapState.loopY, c.y) << c.value;
  }
}

TEST_F(map_state, PanoramaFieldAndText) {
  struct Case {
    int32_t field;
    const char* text;
    int32_t number, speedX, speedY, link;
    const char* codeText;
    uint8_t flag;
  };
  const Case cases[] = {
      {5, "", 5, 0, 0, 0, "", 9},
      {0, "", 0, 0, 0, 0, "", 9},
      {-1, "", -1, 0, 0, 0, "", 9},
      {-2, "ignored", 77, 0, 0, 0, "", 9},
      {-3, "Fog.png\r\n3\r\n-4\r\n2\r\nmore", -2, 3, -4, 2, "Fog.png", 1},
      {-3, "Sky.png\n12", -2, 12, 0, 0, "Sky.png", 1},
      {-3, "\r\n5\r\n6\r\n7", -1, 5, 6, 7, "", 0},
      {-3, "", -1, 0, 0, 0, "", 0},
      {-3, "One line, no feed", -2, 0, 0, 0, "One line, no feed", 1},
  };
  for (const Case& c : cases) {
    MapGame g = Game();
    g.maps[0].panorama = c.field;
    g.maps[0].panoramaText = c.text;
    Install(g);
    gSystemState.panoramaSettings[0] = 77;
    gRuntimeState.panoramaFlag = 9;
    ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
    EXPECT_EQ(gSystemState.panoramaSettings[0], c.number) << c.field << " " << c.text;
    EXPECT_EQ(gSystemState.panoramaSettings[1], c.speedX) << c.text;
    EXPECT_EQ(gSystemState.panoramaSettings[2], c.speedY) << c.text;
    EXPECT_EQ(gSystemState.layerValues[1], c.link) << c.text;
    EXPECT_EQ(gSystemState.codeTexts[0], c.codeText) << c.text;
    EXPECT_EQ(gRuntimeState.panoramaFlag, c.flag) << c.text;
  }
  // A text of 10,000 lines is read as far as its fourth.
  MapGame g = Game();
  g.maps[0].panorama = -3;
  std::string text = "Big.png\n1\n2\n3";
  for (int i = 0; i < 10000; ++i) text += "\nline";
  g.maps[0].panoramaText = text;
  Install(g);
  ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
  EXPECT_EQ(gSystemState.layerValues[1], 3);
}

TEST_F(map_state, ABadTilesetNumberIsReportedAndRefusesBaseChips) {
  for (int32_t id : {10000, -1}) {
    MapGame g = Game();
    g.maps[0].tileSetId = id;
    Install(g);
    ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
    ASSERT_EQ(reports.size(), 1u) << id;
    EXPECT_STREQ(reports[0][0].c_str(), LocalizeMessage("タイルセットのロードに失敗しました、ファイル破損の可能性があります"));
    EXPECT_EQ(reports[0][1], "MapData/Map000.mps: tileset " + std::to_string(id));
    EXPECT_EQ(gMapState.tileFlags.size(), 32u);
    EXPECT_FALSE(MapState::IsPassable(gMapState, 0, 0, 0, 1, false));
    EXPECT_FALSE(MapState::IsPointPassable(gMapState, 0, 0));
    EXPECT_EQ(MapState::TileTagAt(gMapState, 0, 0), 0);
  }
}

TEST_F(map_state, AMissingMapFileEndsTheSceneAndKeepsThePreviousMap) {
  MapGame g = Game();
  Install(g);
  ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
  std::filesystem::remove(folder.PathOf("Data/MapData/Map001.mps"));
  EXPECT_FALSE(MapState::SetupMap(gMapState, 1));
  EXPECT_EQ(gRuntimeState.scene, -1);
  EXPECT_EQ(gMapState.mapNumber, 1);
  EXPECT_EQ(MapState::Width(gMapState), 4);
  EXPECT_EQ(gMapState.events.size(), 3u);
  EXPECT_EQ(capture.boxes.boxes.size(), 1u);
}

TEST_F(map_state, MapMusicByRowByNameOrLeftAlone) {
  struct Case {
    int32_t bgm;
    const char* bgmFile;
    int32_t bgs;
    const char* bgsFile;
    int32_t bgsEntry;
    std::vector<std::string> calls;
    // The channels' volume percents afterwards.
    int32_t bgmEntryVolume;
    int32_t bgsEntryVolume;
  };
  // The map music names its sound calls in the step log, a by-name play
  // without its name. The channel volume is the current row's volume (80
  // for the BGM, 60 for the BGS before the map is entered; the rows' files
  // make no sound here, so a row keeps them) times the player's setting
  // (50 and 100).
  const Case cases[] = {
      {-2, "", -2, "", -1, {"SetChannelVolume(0,40)", "SetChannelVolume(1,60)"}, 80, 60},
      {-1, "", -1, "", -1,
       {"PlaySoundEntry(0,-1)", "SetChannelVolume(0,40)", "PlaySoundEntry(1,-1)", "SetChannelVolume(1,60)"}, 80, 60},
      {1, "", 0, "", -1,
       {"PlaySoundEntry(0,1)", "SetChannelVolume(0,40)", "PlaySoundEntry(1,0)", "SetChannelVolume(1,60)"}, 80, 60},
      // A name without a volume line plays at 100, which becomes the BGM's.
      {-3, "BGM/Town.ogg", -2, "", -1,
       {"PlaySoundByName", "PlaySoundEntry(0,2)", "SetChannelVolume(0,50)", "SetChannelVolume(1,60)"}, 100, 60},
      // The name's second line gives the volume.
      {-3, "BGM/Town.ogg\n70", -2, "", -1,
       {"PlaySoundByName", "PlaySoundEntry(0,2)", "SetChannelVolume(0,35)", "SetChannelVolume(1,60)"}, 70, 60},
      // The file makes no sound (the kit is not started here): with no BGS
      // on, the sound manager takes the request as the BGS changed in place
      // (-10), which plays nothing more.
      {-2, "", -3, "BGS/Rain.ogg\n30", -1,
       {"SetChannelVolume(0,40)", "PlaySoundByName", "SetChannelVolume(1,30)"}, 80, 30},
      // A BGS played by name is on: the new row is filed, not played.
      {-2, "", -3, "BGS/Rain.ogg", -3, {"SetChannelVolume(0,40)", "PlaySoundByName", "SetChannelVolume(1,100)"}, 80,
       100},
  };

  for (const Case& c : cases) {
    MapGame g = Game();
    g.maps[0].bgm = c.bgm;
    g.maps[0].bgmFile = c.bgmFile;
    g.maps[0].bgs = c.bgs;
    g.maps[0].bgsFile = c.bgsFile;
    Install(g);
    gSystemState.soundVolumes[0] = 50;
    gSystemState.soundVolumes[1] = 100;
    gSystemState.bgsEntry = c.bgsEntry;
    gRuntimeState.bgmEntryVolume = 80;
    gRuntimeState.bgsEntryVolume = 60;
    ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
    // A fade that runs is replaced: the map's volume holds from the next
    // fade step.
    gSoundManager.bgmFadeCounter = gSoundManager.bgmFadeLength = 7;
    gStepLog.steps.clear();
    MapState::PlayMapSound(gMapState);
    std::vector<std::string> calls;
    for (const std::string& call : gStepLog.steps) {
      if (call.rfind("PlaySound", 0) == 0 || call.rfind("SetChannelVolume", 0) == 0) calls.push_back(call);
    }
    EXPECT_EQ(calls, c.calls) << c.bgmFile << " " << c.bgsFile;
    EXPECT_EQ(gRuntimeState.bgmEntryVolume, c.bgmEntryVolume) << c.bgmFile;
    EXPECT_EQ(gRuntimeState.bgsEntryVolume, c.bgsEntryVolume) << c.bgsFile;
    for (const auto& [counter, length] :
         {std::pair{gSoundManager.bgmFadeCounter, gSoundManager.bgmFadeLength},
          std::pair{gSoundManager.bgsFadeCounter, gSoundManager.bgsFadeLength}}) {
      EXPECT_EQ(counter, 0);
      EXPECT_EQ(length, 1);
    }
  }
}

TEST_F(map_state, FrameStepOrderShakeAndZoom) {
  Install(Game());
  ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
  gMapState.refreshRequested = 1;
  gRuntimeState.gFrameLineCount = 99;
  // The refresh gives the always-parallel slot its interpreter back.
  gMapState.parallelCommonEvents[1].interpreters.clear();
  gMapState.scrollRemainX = 100;
  gMapState.scrollDirX = 6;
  gMapState.scrollSpeedX = 8;
  gMapState.shakeValueX = 1000;
  gMapState.shakeValueY = -1000;
  gMapState.viewZoomTarget = 200;
  gMapState.viewZoomStart = 100;
  gMapState.viewZoomTargetX = 300;
  gMapState.viewZoomStartX = 100;
  gMapState.viewZoomDuration = 4;
  gMapState.viewZoomFramesLeft = 4;
  MapState::Update(gMapState);
  EXPECT_EQ(gRuntimeState.gFrameLineCount, 0);
  EXPECT_EQ(gMapState.refreshRequested, 0);
  EXPECT_TRUE(gMapState.parallelCommonEvents[0].interpreters.empty());
  EXPECT_EQ(gMapState.parallelCommonEvents[1].interpreters.size(), 1u);
  EXPECT_EQ(gMapState.scrollRemainX, 92);
  EXPECT_EQ(gMapState.shakeOffsetX, 15);  // 32 x 1000 / 2048
  EXPECT_EQ(gMapState.shakeOffsetY, -15);
  std::vector<int32_t> zooms{gMapState.viewZoom};
  for (int i = 0; i < 4; ++i) {
    MapState::Update(gMapState);
    zooms.push_back(gMapState.viewZoom);
  }
  EXPECT_EQ(zooms, (std::vector<int32_t>{125, 150, 175, 200, 200}));
  EXPECT_EQ(gMapState.viewZoomX, 300);
  EXPECT_EQ(gMapState.viewZoomStart, 200);
  // A duration of 0 (from a save or the effect command) counts as 1.
  gMapState.viewZoomTarget = 50;
  gMapState.viewZoomDuration = 0;
  gMapState.viewZoomFramesLeft = 2;
  MapState::Update(gMapState);
  EXPECT_EQ(gMapState.viewZoom, 50 - (50 - 200));
  MapState::Update(gMapState);
  EXPECT_EQ(gMapState.viewZoom, 50);
  // No map: the refresh only clears the request.
  gMapState.mapNumber = -1;
  gMapState.refreshRequested = 1;
  gMapState.parallelCommonEvents[1].interpreters.clear();
  MapState::RefreshEvents(gMapState);
  EXPECT_EQ(gMapState.refreshRequested, 0);
  EXPECT_TRUE(gMapState.parallelCommonEvents[1].interpreters.empty());
}

TEST_F(map_state, ALoadByAnEventCutsTheEventLoopAndTheAnimationWraps) {
  Install(Game());
  ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
  for (Game_Event& e : gMapState.events) e.framesSinceMove = 0;
  // The first event's parallel interpreter loads a save.
  gMapState.events[0].interpreters.emplace_back();
  SetStepHook("EventInterpreter::RunFrame", [] { gLoadedByEvent = 1; });
  gMapState.animationFrame = 10;
  MapState::Update(gMapState);
  EXPECT_EQ(gMapState.events[0].framesSinceMove, 1);
  EXPECT_EQ(gMapState.events[1].framesSinceMove, 0);
  EXPECT_EQ(gMapState.events[2].framesSinceMove, 0);
  EXPECT_EQ(gMapState.animationFrame, 10);
  gLoadedByEvent = 0;
  gMapState.events[0].interpreters.clear();
  gMapState.animationFrame = kMapAnimationFrameWrap - 1;
  MapState::Update(gMapState);
  EXPECT_EQ(gMapState.animationFrame, 0);
  EXPECT_EQ(gMapState.events[2].framesSinceMove, 1);
}

TEST_F(map_state, LayersReloadWithTheirSize) {
  Install(Game());
  ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
  // A save's map part that disagrees with the file: three columns, no
  // layers.
  gMapState.mapDef.properties.width = 3;
  for (auto& layer : gMapState.mapDef.layers) layer.clear();
  MapState::LoadMapLayers(gMapState, 2);
  EXPECT_EQ(gMapState.mapNumber, 2);
  EXPECT_EQ(MapState::Width(gMapState), 5);
  EXPECT_EQ(MapState::Height(gMapState), 4);
  ASSERT_EQ(gMapState.mapDef.layers[0].size(), 5u);
  EXPECT_EQ(MapState::TileAt(gMapState, 4, 0, 0), kTest);
  EXPECT_EQ(MapState::TileAt(gMapState, 0, 2, 0), kTest);
  EXPECT_EQ(gMapState.events.size(), 3u);  // only the layers change
  std::filesystem::remove(folder.PathOf("Data/MapData/Map001.mps"));
  MapState::LoadMapLayers(gMapState, 1);
  EXPECT_EQ(gRuntimeState.scene, -1);
  EXPECT_EQ(MapState::Width(gMapState), 5);
}

TEST_F(map_state, ResetKeepsTheDefinition) {
  Install(Game());
  ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
  gMapState.scrollX = 5;
  gMapState.viewZoom = 30;
  gMapState.shakeDirX = 2;
  gMapState.reservedInts = {1};
  MapState::Reset(gMapState);
  EXPECT_EQ(gMapState.mapNumber, -1);
  EXPECT_EQ(gMapState.scrollX, 0);
  EXPECT_EQ(gMapState.viewZoom, 100);
  EXPECT_EQ(gMapState.shakeDirX, 0);
  EXPECT_TRUE(gMapState.events.empty());
  EXPECT_TRUE(gMapState.parallelCommonEvents.empty());
  EXPECT_TRUE(gMapState.reservedInts.empty());
  EXPECT_EQ(MapState::Width(gMapState), 4);
  EXPECT_EQ(gMapState.baseTileImageName, "MapChip/base.png");
}

TEST_F(map_state, TestPlayReloadKeepsTheScrollAndRebuildsTheSlots) {
  Install(Game());
  ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
  gMapState.scrollX = 123;
  gMapState.scrollY = 45;
  gMapState.parallelCommonEvents[0].interpreters.resize(1);
  gMapState.events[0].x = 30;
  gSystemState.panoramaSettings[0] = 8;
  ReloadGameData();
  EXPECT_EQ(gMapState.mapNumber, 0);
  EXPECT_EQ(gMapState.scrollX, 123);
  EXPECT_EQ(gMapState.scrollY, 45);
  ASSERT_EQ(gMapState.parallelCommonEvents.size(), 3u);
  EXPECT_TRUE(gMapState.parallelCommonEvents[0].interpreters.empty());
  EXPECT_EQ(gMapState.events[0].x, 4);
  EXPECT_EQ(gSystemState.panoramaSettings[0], -1);
  EXPECT_EQ(gRuntimeState.scene, 1);
}

// The reload goes on whatever its common-event file gives, so a file cut
// short must say so itself: one box naming it, at the version byte as at
// the end byte.
TEST_F(map_state, TestPlayReloadOfACommonEventFileCutShortShowsOneBox) {
  Install(Game());
  ASSERT_TRUE(MapState::SetupMap(gMapState, 0));
  const std::string file = "Data/" + std::string(kCommonEventFileName);
  const std::vector<uint8_t> whole = folder.ReadFile(file);
  for (size_t size : {size_t{10}, whole.size() - 1}) {
    SCOPED_TRACE(size);
    folder.WriteFile(file, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
    capture.Clear();
    ReloadGameData();
    ASSERT_EQ(capture.boxes.boxes.size(), 1u);
    EXPECT_NE(capture.boxes.boxes[0].text.find("CommonEvent.dat"), std::string::npos) << capture.boxes.boxes[0].text;
  }
}

}  // namespace
