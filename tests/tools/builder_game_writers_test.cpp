// Every game writer read back by the runtime's reader, plain and scrambled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/game_folder_builder.h"
#include "builder/reader_capture.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "data/records/map_def.h"
#include "data/records/tileset_def.h"

namespace {

// Writes one small game with BuildGameFolder and loads it with the runtime's own loaders, once per
// form. It checks values from each of the four contents set: game data, tile sets, common events
// and the map.
TEST(builder_game_writers, GameFolderReadsBackInBothForms) {
  for (GameFolderForm form : {GameFolderForm::kPlain, GameFolderForm::kScrambled}) {
    // Collects the message boxes and exit codes the loaders would raise; both must stay empty.
    ReaderCapture capture;
    TempGameFolder folder{"vesk-writers"};
    GameFolderContent game;
    game.gameDat.strings[0] = "Round";
    // Setting 21 is what the reader returns as gEditorVersion, checked below.
    game.gameDat.settingValues[21] = 21000;
    TileSetFileContent tileSets;
    tileSets.format = 3;
    tileSets.tileSets.resize(1);
    tileSets.tileSets[0].name = "T";
    // Eighteen tags and flags are written, yet the reader's tile set holds 34 flags.
    tileSets.tileSets[0].chipTags.assign(18, 1);
    tileSets.tileSets[0].chipFlags.assign(18, 2);
    game.tileSets = tileSets;
    CommonEventFileContent common;
    common.events.resize(1);
    common.events[0].record.name = "C";
    common.events[0].record.extraText2 = "end";
    common.events[0].record.textTable[2] = {"cell"};
    game.commonEvents = common;
    MapDef map;
    map.properties.name = "M";
    map.properties.tileSetId = 2;
    // Only this cell is set; every other cell must read back as kEmptyMapCell.
    map.layers[2][19][14] = 77;
    map.events.resize(1);
    map.events[0].id = 8;
    map.events[0].pageCount = 2;
    map.events[0].pages.resize(2);
    EventLine move;
    // This line has a string and a route whose command holds ints, so each nested part of an event
    // line goes through both the writer and the reader.
    move.args = {201, 3};
    move.strings = {"s"};
    move.routes.resize(1);
    move.routes[0].moveSpeed = 5;
    move.routes[0].commands.resize(1);
    move.routes[0].commands[0].args = {4, 5};
    map.events[0].pages[1].lines = {move, EventLine{}};
    game.maps = {{"Map.mps", map, {}}};
    BuildGameFolder(folder, game, form);

    // gPathPrefix is pointed at the built folder's Data for the loads below, while LoadGameInfo is
    // given the whole path.
    const std::string savedPrefix = gPathPrefix;
    gPathPrefix = folder.Path() + "/Data/";
    ResetGameInfo();
    EXPECT_EQ(LoadGameInfo(gPathPrefix + kGameDatPath, false), 1);
    EXPECT_EQ(gGameInfo.strings[0], "Round");
    EXPECT_EQ(gEditorVersion, 21000);
    EXPECT_EQ(LoadTileSets(), 1);
    ASSERT_EQ(gTileSets.size(), 1u);
    EXPECT_EQ(gTileSets[0].chipFlags.size(), 34u);
    EXPECT_TRUE(LoadCommonEvents(kCommonEventDataPath));
    EXPECT_EQ(gCommonEvents[0].extraText2, "end");
    EXPECT_EQ(gCommonEvents[0].textTable[2], std::vector<std::string>{"cell"});
    MapDef read;
    EXPECT_TRUE(LoadMapFile(read, "Map.mps"));
    EXPECT_EQ(read.properties.name, "M");
    EXPECT_EQ(read.properties.tileSetId, 2);
    EXPECT_EQ(read.layers[2][19][14], 77);
    EXPECT_EQ(read.layers[0][0][0], kEmptyMapCell);
    ASSERT_EQ(read.events.size(), 1u);
    EXPECT_EQ(read.events[0].id, 8);
    ASSERT_EQ(read.events[0].pages.size(), 2u);
    const EventLine& line = read.events[0].pages[1].lines.at(0);
    EXPECT_EQ(line.args, (std::vector<int32_t>{201, 3}));
    EXPECT_EQ(line.strings, std::vector<std::string>{"s"});
    ASSERT_EQ(line.routes.size(), 1u);
    EXPECT_EQ(line.routes[0].moveSpeed, 5);
    ASSERT_EQ(line.routes[0].commands.size(), 1u);
    EXPECT_EQ(line.routes[0].commands[0].args, (std::vector<int32_t>{4, 5}));
    EXPECT_TRUE(capture.boxes.boxes.empty());
    EXPECT_TRUE(capture.exitCodes.empty());
    // Restores the prefix and the globals the loaders filled, so the second form and later tests
    // start from the defaults.
    gPathPrefix = savedPrefix;
    ResetGameInfo();
    gEditorVersion = 0;
    gTileSets = InitTileSetList();
    gCommonEvents = InitCommonEventList();
  }
}

}  // namespace
