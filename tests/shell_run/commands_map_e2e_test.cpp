// The map and input commands in the player, on a two-map game: the real
// vesk-player in test play, then its own code in a forked child on the
// headless backend for the probes of the map state. An auto-run common
// event injects key code 130 and reads it back, switches the code off and
// on while the input script holds A, clicks the injected left button, moves the player to a registered place on the
// second map, paints a base chip and reads it back, reads a point outside
// the map twice (one test-play warning), then paints the empty chip into an
// autotile field, changes the party and scrolls the view.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/input_script_writer.h"
#include "builder/map_game_builder.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "support/player_child.h"
#include "support/subprocess_run.h"
#include "vesk_dump/game_dump.h"
#include "vesk_dump/variables_dump.h"
#include "vesk_test_paths.h"

namespace {

constexpr const char* kDumpName = "vars.bin";
constexpr int32_t kDone = 2'000'199;
constexpr const char* kWarning =
    "【変数操作+】ﾃｽﾄﾌﾟﾚｲ専用ｴﾗｰ：指定した「位置」は画面外です (動作は可、このｴﾗｰは1度だけ表示されます)";
// The autotile field of map 1: slot 1 with every quarter inside.
constexpr int32_t kField = 204444;
constexpr int kFieldFirst = 8;
constexpr int kFieldLast = 16;
constexpr int kHole = 12;

constexpr int32_t V(int32_t n) { return 2'000'000 + n; }
constexpr int32_t Kind(int32_t kind) { return kind << 12; }
constexpr int32_t PointItem(int32_t item) { return Kind(2) | (item << 16); }

std::vector<EventLine> EventLines() {
  EventScript s;
  const int32_t keyCodeTop = 1 << 28;
  const int32_t keyboardRead = 1 << 8;
  // Inject key code 130 and read it in the next frame.
  s.InjectInput(keyCodeTop, {130}).Wait(1).KeyInput(V(1), keyboardRead);
  // Switch code 130 off and read while the script holds A (code 130).
  s.InputPermission(keyCodeTop | (1 << 8), {130}).Wait(25).KeyInput(V(2), keyboardRead);
  s.InputPermission(keyCodeTop, {130}).Wait(1).KeyInput(V(3), keyboardRead);
  // The injected left button, on its frame.
  s.InjectInput(2 << 28 | 1).Wait(1).VariablePlus(V(4), Kind(3), 7);
  // The registered place: map 1, tile (5, 6).
  s.PlaceMove(-10001, 1, 0, 0, 0);
  s.VariablePlus(V(5), Kind(3), 0).VariablePlus(V(6), Kind(1), -2, 2).VariablePlus(V(7), Kind(1), -2, 3);
  // Editor chip 11, base chip 3 (tile index 35), at (2, 3) of layer 1, read
  // back.
  s.MapChips(1, 2, 3, 1, 1, 11).VariablePlus(V(8), PointItem(5), 2, 3);
  // Outside the map, twice.
  s.VariablePlus(V(9), PointItem(5), 40, 3).VariablePlus(V(10), PointItem(5), -1, 3);
  // The empty chip into the field.
  s.MapChips(1, kHole, kHole, 1, 1, 0);
  // The party: the player B, A inserted before it, C as follower 3,
  // remembered, then B removed by name and the gaps closed.
  s.Party(2, 1, "CharaChip/B.png").Party(1, 1, "CharaChip/A.png").Party(2, 4, "CharaChip/C.png");
  s.Party(4 | (7 << 4)).Party(3, 0, "CharaChip/B.png").Party(4);
  // Three tiles right at once with the wait, then back to the player.
  s.Scroll(8 << 4 | (1 << 8), 3, 0).Scroll(1 | (8 << 4) | (1 << 8));
  s.OperateVariable(kDone, 1, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB));
  return s.Lines();
}

MapGame CommandsGame() {
  MapGame game;
  game.settings.playerGraphic = "CharaChip/Hero.png";
  game.characterGraphics = {"CharaChip/Hero.png", "CharaChip/A.png", "CharaChip/B.png", "CharaChip/C.png"};
  game.tileSets[0].imageNames = {"MapChip/base.png", "MapChip/auto1.png"};
  game.tileSets[0].flags.assign(40, 0);
  game.tileSets[0].tags.assign(40, 0);
  MapGameMap first;
  first.rows.assign(15, std::string(20, '.'));
  first.legend = {{'.', {BaseChipCell(0), kEmptyCell, kEmptyCell}}};
  MapGameMap second;
  second.name = "Field";
  second.file = "MapData/Map001.mps";
  for (int y = 0; y < 20; ++y) {
    std::string row(30, '.');
    if (y >= kFieldFirst && y <= kFieldLast) {
      for (int x = kFieldFirst; x <= kFieldLast; ++x) row[static_cast<size_t>(x)] = 'a';
    }
    second.rows.push_back(row);
  }
  second.legend = {{'.', {BaseChipCell(0), kEmptyCell, kEmptyCell}}, {'a', {kField, kEmptyCell, kEmptyCell}}};
  second.events = {MakeMapEvent(1, "stone", 25, 2, "CharaChip/C.png")};
  game.maps = {first, second};
  game.startX = 3;
  game.startY = 3;
  game.commonEvents = {MakeCommonEvent("commands", 1, EventLines(), kDone, kCompareEqual, 0)};
  return game;
}

void BuildGame(const TempGameFolder& folder) {
  GameFolderContent content = MapGameContent(CommandsGame());
  GameDatabaseFiles& system = content.databases->systemDb;
  // Row 0 the start, row 1 the registered place.
  SetStartAndPlaces(system, 0, 3, 3, {{1, 5, 6}});
  AddVariableSetTypes(system, {200, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  BuildGameFolder(folder, content, GameFolderForm::kPlain);
  InputScriptWriter input;
  // A for the key reads; Z then closes the test-play warning's error box,
  // which waits for a confirm key.
  input.Hold(20, "A", 20).Hold(30, "Z", 20);
  folder.WriteFile("input.txt", input.Script());
}

int32_t ValueOf(const std::map<int32_t, int32_t>& values, int32_t index) {
  const auto found = values.find(index);
  return found != values.end() ? found->second : 0;
}

TEST(e2e_commands_map, InputPlaceMoveChipsAndTheOneWarningInTestPlay) {
  TempGameFolder folder("vesk-e2e-commands-map");
  BuildGame(folder);
  const SubprocessResult run =
      RunSubprocess(VESK_PLAYER, {"Test_Of_Main"}, folder.Path(),
                    HeadlessPlayerEnvironment(120, folder.PathOf("input.txt"), kDumpName), 120);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  std::string out;
  std::string err;
  ASSERT_EQ(RunVeskDump({"--variables", folder.PathOf(kDumpName), folder.Path()}, out, err), 0) << err;
  const std::map<int32_t, int32_t> values = NormalVariablesOfDumpText(out);
  EXPECT_EQ(ValueOf(values, 1), 130);
  EXPECT_EQ(ValueOf(values, 2), 0);
  EXPECT_EQ(ValueOf(values, 3), 130);
  EXPECT_EQ(ValueOf(values, 4), 2);
  EXPECT_EQ(ValueOf(values, 5), 1);
  EXPECT_EQ(ValueOf(values, 6), 10);
  EXPECT_EQ(ValueOf(values, 7), 12);
  EXPECT_EQ(ValueOf(values, 8), 35);
  EXPECT_EQ(ValueOf(values, 199), 1);
  const std::string log = ReadWholeFile(folder.PathOf("Game_ErrorLog.txt"));
  EXPECT_EQ(CountOccurrences(log, kWarning), 1U) << log;
}

TEST(e2e_commands_map, FieldPartyAndScrollInTheRunningGame) {
  TempGameFolder folder("vesk-e2e-commands-map-child");
  BuildGame(folder);
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", "120"}, {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")},
                         {"LANG", "ja_JP.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}};
  options.atEnd = [](ChildFacts& facts) {
    std::string field;
    for (int y = kHole - 2; y <= kHole + 2; ++y) {
      for (int x = kHole - 2; x <= kHole + 2; ++x) {
        field += std::to_string(gMapState.mapDef.layers[0][static_cast<size_t>(x)][static_cast<size_t>(y)]) + " ";
      }
      field += "/ ";
    }
    facts["field"] = field;
    std::string party = gPlayer.graphicName;
    for (const Game_Character& f : gPlayer.followers) party += "," + f.graphicName;
    facts["party"] = party;
    std::string remembered;
    for (const std::string& name : gSystemState.partyStrings) remembered += name + ",";
    facts["remembered"] = remembered;
    facts["map"] = std::to_string(gMapState.mapNumber);
    facts["scroll"] = std::to_string(gMapState.scrollX) + "," + std::to_string(gMapState.scrollY);
  };
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_FALSE(run.SanitizerReported()) << run.standardError;
  EXPECT_EQ(run.facts.at("map"), "1");
  EXPECT_EQ(run.facts.at("field"),
            "204444 204444 204444 204444 204444 / "
            "204444 204443 204422 204434 204444 / "
            "204444 204141 104444 201414 204444 / "
            "204444 204344 202244 203444 204444 / "
            "204444 204444 204444 204444 204444 / ");
  EXPECT_EQ(run.facts.at("remembered"), "CharaChip/A.png,CharaChip/B.png,,CharaChip/C.png,,,");
  EXPECT_EQ(run.facts.at("party"), "CharaChip/A.png,CharaChip/C.png,,,,");
  // The player at half tile (10, 12) on a 30 x 20 map of 32-pixel chips on
  // a 640 x 480 screen: back to (0, 0), the map's top-left screenful.
  EXPECT_EQ(run.facts.at("scroll"), "0,0");
}

}  // namespace
