// vesk-dump on a generated game: the text it prints, the same in every
// form of the game, and its failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "builder/game_folder_builder.h"
#include "builder/temp_game_folder.h"
#include "vesk_dump/game_dump.h"

namespace {

CommonEventEntry CommonEvent(const std::string& name, uint8_t start, int level, std::vector<EventLine> lines) {
  CommonEventEntry entry;
  entry.record.name = name;
  entry.record.startCondition = start;
  entry.record.lines = std::move(lines);
  entry.form.level = level;
  return entry;
}

EventLine Line(std::vector<int32_t> args, std::vector<std::string> strings = {}, uint8_t indent = 0) {
  EventLine line;
  line.args = std::move(args);
  line.strings = std::move(strings);
  line.indent = indent;
  return line;
}

GameFolderContent FixtureGame() {
  GameFolderContent game;
  TileSetFileContent tileSets;
  tileSets.format = 2;
  TileSetRecord field;
  field.name = "Field";
  field.imageNames = {"base.png", "water.png"};
  field.chipTags = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  field.chipFlags = {0, 0, 0, 0, 0, 0, 0, 0, 0x10};
  TileSetRecord town = field;
  town.name = "Town";
  tileSets.tileSets = {field, town};
  game.tileSets = tileSets;

  CommonEventFileContent common;
  common.events = {
      CommonEvent("Start", 0x21, 0, {Line({101, 5}, {"Hello\x01\x04\x0C" "ab"}), Line({0})}),
      CommonEvent("Walk", 0x20, 2, {Line({0})}),
      CommonEvent("Last", 0x23, 4, {Line({111, 1}, {}, 1), Line({0})}),
  };
  common.events[2].record.returnSelfVariable = 4;
  game.commonEvents = common;

  MapDef town1;
  town1.properties.name = "Town";
  town1.properties.width = 2;
  town1.properties.height = 2;
  town1.ResizeLayers();
  town1.layers[0][0][0] = 5;
  town1.layers[1][1][1] = 0;
  MapEventDef door;
  door.id = 3;
  door.name = "Door";
  door.x = 1;
  door.pageCount = 2;
  door.pages.resize(2);
  door.pages[1].graphicName = "door.png";
  door.pages[1].conditionFlags[0] = 0x21;
  door.pages[1].conditionLeft[0] = 2000001;
  EventLine move = Line({201, 0});
  move.routes.resize(1);
  move.routes[0].commands.resize(1);
  move.routes[0].commands[0].code = 4;
  move.routes[0].commands[0].args = {2};
  move.routes[0].commands[0].text = "t";
  door.pages[1].lines = {Line({101}, {"Tab\there \"q\" \\"}), move, Line({0})};
  town1.events = {door};
  MapDef field1;
  field1.properties.name = "Field";
  field1.properties.width = 1;
  field1.properties.height = 1;
  MapEventDef sign;
  sign.id = 0;
  sign.name = "Sign";
  field1.events = {sign};
  game.maps = {{"MapData/Town.mps", town1, {}},
               {"MapData/field.MPS", field1, {.versionLetter = 'f', .writeLayers = false, .eventCount = {}}}};
  return game;
}

struct Result {
  int code;
  std::string out;
  std::string err;
};

Result Dump(const std::vector<std::string>& args) {
  Result r;
  r.code = RunVeskDump(args, r.out, r.err);
  return r;
}

std::map<std::string, std::vector<uint8_t>> Snapshot(const TempGameFolder& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
    const std::string relative = std::filesystem::relative(entry.path(), folder.Path()).string();
    files[relative] = entry.is_regular_file() ? folder.ReadFile(relative) : std::vector<uint8_t>{};
  }
  return files;
}

const char kExpectedStart[] =
    "[game] Game.dat utf8=1 encoding=1 language=0 editor=0 version=10000\n"
    "  title \"Demo\" screen=640x480 chip=32 fps=60\n";

const char kExpectedCommonEvents[] =
    "[common-events] CommonEvent.dat version=201 count=3\n"
    "  0 \"Start\" start=0x21 variable=2000000 value=0 return=-1 lines=2\n"
    "    0 [101, 5] indent=0 strings=[\"Hello\\x01\\x04\\x0Cab\"]\n"
    "    1 [-1] indent=0\n"
    "  1 \"Walk\" start=0x20 variable=2000000 value=0 return=-1 lines=1\n"
    "    0 [-1] indent=0\n"
    "  2 \"Last\" start=0x23 variable=2000000 value=0 return=4 lines=2\n"
    "    0 [111, 1] indent=1\n"
    "    1 [-1] indent=0\n";

const char kExpectedMaps[] =
    "[maps] count=2\n"
    "  \"MapData/Town.mps\" \"Town\" tileset=0 size=2x2 events=1\n";

TEST(tools_vesk_dump, PrintsTheGameAlikeInEveryForm) {
  TempGameFolder plain{"vesk-dump-plain"};
  BuildGameFolder(plain, FixtureGame(), GameFolderForm::kPlain);
  const Result first = Dump({plain.Path()});
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(first.out.rfind(kExpectedStart, 0), 0u) << first.out;
  EXPECT_NE(first.out.find(kExpectedCommonEvents), std::string::npos) << first.out;
  EXPECT_NE(first.out.find(kExpectedMaps), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("[tilesets] TileSetData.dat format=2 count=2\n  0 \"Field\" chips=33\n"),
            std::string::npos);
  EXPECT_NE(first.out.find("        0 [101] indent=0 strings=[\"Tab\\there \\\"q\\\" \\\\\"]\n"), std::string::npos);
  EXPECT_NE(first.out.find("route={type=0 anim=3 move=3 frequency=3 options=3 flags=2 commands=[(4 [2] \"t\")]}"),
            std::string::npos);
  EXPECT_NE(first.out.find("  \"MapData/field.MPS\" \"Field\" tileset=0 size=1x1 events=1\n"), std::string::npos);

  TempGameFolder scrambled{"vesk-dump-scrambled"};
  BuildGameFolder(scrambled, FixtureGame(), GameFolderForm::kScrambled);
  const Result second = Dump({scrambled.Path()});
  EXPECT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(second.out, first.out);

  TempGameFolder packed{"vesk-dump-packed"};
  BuildGameFolder(packed, FixtureGame(), GameFolderForm::kArchive);
  ASSERT_FALSE(std::filesystem::exists(packed.PathOf("Data")));
  const Result third = Dump({packed.Path()});
  EXPECT_EQ(third.code, 0) << third.err;
  EXPECT_EQ(third.out, first.out);

  const Result summary = Dump({"--summary", plain.Path()});
  EXPECT_EQ(summary.code, 0);
  EXPECT_EQ(summary.out.find("indent="), std::string::npos);
  const Result cells = Dump({"--cells", plain.Path()});
  EXPECT_NE(cells.out.find("layer 0 filled=1 hash="), std::string::npos);
  EXPECT_NE(cells.out.find("cells=[5, 100000, 100000, 100000]"), std::string::npos) << cells.out;
}

TEST(tools_vesk_dump, DamagedMapFailsAloneAndChangesNothing) {
  TempGameFolder folder{"vesk-dump-damaged"};
  GameFolderContent game = FixtureGame();
  game.maps[0].options.versionLetter = 'g';
  BuildGameFolder(folder, game, GameFolderForm::kScrambled);
  // A check-byte mismatch in another map.
  std::vector<uint8_t> field = folder.ReadFile("Data/MapData/field.MPS");
  field[2] ^= 1;
  folder.WriteFile("Data/MapData/field.MPS", field);
  const auto before = Snapshot(folder);
  const Result r = Dump({folder.Path()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find(kExpectedCommonEvents), std::string::npos);
  EXPECT_NE(r.out.find("[maps] count=2\n"), std::string::npos);
  EXPECT_NE(r.err.find("vesk-dump: MapData/Town.mps: cannot be read\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("vesk-dump: MapData/field.MPS: cannot be read\n"), std::string::npos) << r.err;
  EXPECT_EQ(Snapshot(folder), before);
}

TEST(tools_vesk_dump, UsageErrors) {
  EXPECT_EQ(Dump({}).code, 2);
  EXPECT_EQ(Dump({"--bogus", "x"}).code, 2);
  EXPECT_EQ(Dump({"a", "b"}).code, 2);
  EXPECT_EQ(Dump({"--data"}).code, 2);
}

TEST(tools_vesk_dump, OtherDataFolder) {
  TempGameFolder folder{"vesk-dump-datafolder"};
  BuildGameFolder(folder, FixtureGame(), GameFolderForm::kPlain, "Game2");
  const Result r = Dump({"--data", "Game2", folder.Path()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind(kExpectedStart, 0), 0u);
  EXPECT_EQ(Dump({folder.Path()}).code, 1);
}

}  // namespace
