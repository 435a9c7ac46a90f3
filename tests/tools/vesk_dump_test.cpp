// vesk-dump on a generated game: the text it prints, the same in every
// form of the game, the databases it prints with --db, and its failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "builder/game_folder_builder.h"
#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "vesk_dump/game_dump.h"

namespace {

// Fields not set here stay at their defaults, which the dump prints as variable=2000000 value=0
// return=-1.
CommonEventEntry CommonEvent(const std::string& name, uint8_t start, int level, std::vector<EventLine> lines) {
  CommonEventEntry entry;
  entry.record.name = name;
  entry.record.startCondition = start;
  entry.record.lines = std::move(lines);
  entry.form.level = level;
  return entry;
}

// Indent defaults to 0, and the dump prints it on every line.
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
  // Format 2 turns the 9 stored tags into 33 chips: 8 + 24 zeros + 1.
  tileSets.format = 2;
  TileSetRecord field;
  field.name = "Field";
  field.imageNames = {"base.png", "water.png"};
  field.chipTags = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // The ninth flag, 0x10, is printed as 528, which is 0x210.
  field.chipFlags = {0, 0, 0, 0, 0, 0, 0, 0, 0x10};
  // Town is a copy of Field with only the name changed, so both tilesets print the same lists.
  TileSetRecord town = field;
  town.name = "Town";
  tileSets.tileSets = {field, town};
  game.tileSets = tileSets;

  CommonEventFileContent common;
  // Each event ends with Line({0}), which the dump prints as [-1]. The literal is split after \x0C
  // so that "ab" is not read into the hex escape; the dump prints those bytes as \x01\x04\x0Cab.
  common.events = {
      CommonEvent("Start", 0x21, 0, {Line({101, 5}, {"Hello\x01\x04\x0C" "ab"}), Line({0})}),
      CommonEvent("Walk", 0x20, 2, {Line({0})}),
      CommonEvent("Last", 0x23, 4, {Line({111, 1}, {}, 1), Line({0})}),
  };
  // Only Last prints return=4; the others keep -1.
  common.events[2].record.returnSelfVariable = 4;
  game.commonEvents = common;

  MapDef town1;
  town1.properties.name = "Town";
  town1.properties.width = 2;
  town1.properties.height = 2;
  // Called after width and height are set, so the two cell writes below stay in range. Empty cells
  // dump as 100000, so the 0 written into layer 1 counts as filled, giving [empty, empty, empty,
  // 0].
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
  // This prints as the first condition 0x21:2000001:0, while untouched conditions print 0x20:0:0.
  door.pages[1].conditionFlags[0] = 0x21;
  door.pages[1].conditionLeft[0] = 2000001;
  // The route command prints as (4 [2] "t") inside the line's route.
  EventLine move = Line({201, 0});
  move.routes.resize(1);
  move.routes[0].commands.resize(1);
  move.routes[0].commands[0].code = 4;
  move.routes[0].commands[0].args = {2};
  move.routes[0].commands[0].text = "t";
  // The tab, quotes and backslash come out escaped as \t, \" and \\.
  door.pages[1].lines = {Line({101}, {"Tab\there \"q\" \\"}), move, Line({0})};
  town1.events = {door};
  MapDef field1;
  field1.properties.name = "Field";
  field1.properties.width = 1;
  field1.properties.height = 1;
  // Sign keeps id 0 and its default page, giving one page in the dump.
  MapEventDef sign;
  sign.id = 0;
  sign.name = "Sign";
  field1.events = {sign};
  // field.MPS is written with version letter 'f' and no layers, yet the dump still shows three
  // one-cell layers with the empty-cell hash. Its DB row is 0, the empty row 1 is skipped and
  // Town's row is 2, hence indices 0 and 2 with count=2.
  game.maps = {{"MapData/Town.mps", town1, {}},
               {"MapData/field.MPS", field1, {.versionLetter = 'f', .writeLayers = false, .eventCount = {}}},
               {"MapData/Unnamed.mps", MapDef(), {}}};
  // The maps are the files System DB type 0 names, in row order: not
  // sorted, a row naming no file skipped, a map file no row names unseen.
  game.databases = DefaultGameDatabases({"MapData/field.MPS", "", "MapData/Town.mps"});
  return game;
}

// Holds the exit code and the captured standard output and standard error.
struct Result {
  int code;
  std::string out;
  std::string err;
};

// Calls RunVeskDump in process with no argv[0]. The tests see code 0 on success, 1 when something
// cannot be read, and 2 for bad arguments.
Result Dump(const std::vector<std::string>& args) {
  Result r;
  r.code = RunVeskDump(args, r.out, r.err);
  return r;
}

// Maps each relative path to its bytes, with directories mapped to an empty vector. Comparing two
// snapshots catches any file or folder that was added, removed or changed.
std::map<std::string, std::vector<uint8_t>> Snapshot(const TempGameFolder& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
    const std::string relative = std::filesystem::relative(entry.path(), folder.Path()).string();
    files[relative] = entry.is_regular_file() ? folder.ReadFile(relative) : std::vector<uint8_t>{};
  }
  return files;
}

// The header lines from Game.dat. Every form and option starts with them.
const char kExpectedStart[] =
    "[game] Game.dat utf8=1 encoding=1 language=0 editor=0 version=10000\n"
    "  title \"Demo\" screen=640x480 chip=32 fps=60\n";

const char kExpectedGameLists[] =
    "  bytes=[32, 8, 8, 1, 60, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 1, 0, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, "
    "1, 0]\n"
    "  values=[0, 1, 1, 2, 2, 4, 4, 8, 8, 16, 16, 32, 32, 64, 64, 10000, 640, 480, 0, 0, 0, 0]\n"
    "  strings=[\"Demo\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"]\n";

// Format 2: the 8 stored autotile entries, 24 inserted zeros, then the one
// base chip, whose flag 0x10 also gets 0x200.
const char kExpectedTileSets[] =
    "[tilesets] TileSetData.dat format=2 count=2\n"
    "  0 \"Field\" chips=33\n"
    "    images=[\"base.png\", \"water.png\"]\n"
    "    tags=[1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
    "0, 0, 0, 0, 0, 0, 9]\n"
    "    flags=[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
    "0, 0, 0, 0, 0, 0, 528]\n"
    "  1 \"Town\" chips=33\n"
    "    images=[\"base.png\", \"water.png\"]\n"
    "    tags=[1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
    "0, 0, 0, 0, 0, 0, 9]\n"
    "    flags=[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
    "0, 0, 0, 0, 0, 0, 528]\n";

// Each lines= count includes the closing [-1] line.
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

// This starts with the [maps] header, so it also serves as the expected output when the later maps
// fail.
const char kExpectedFieldMap[] = "[maps] count=2\n  0 \"MapData/field.MPS\" \"Field\" tileset=0 size=1x1 events=1\n";
// The leading line break makes a find() match only where the Town entry starts a line.
const char kExpectedTownMap[] = "\n  2 \"MapData/Town.mps\" \"Town\" tileset=0 size=2x2 events=1\n";

// The layer hashes are 32-bit FNV-1a over the cells' little-endian bytes
// in file order, worked out apart from the tool: one empty cell gives
// 0x2839FB0A; [5, empty, empty, empty] 0x32C2F627; [empty, empty, empty,
// 0] 0x039BB66E; four empty cells 0x0A2D968D.
const char kExpectedMapDetails[] =
    "    layer 0 filled=0 hash=0x2839FB0A\n"
    "    layer 1 filled=0 hash=0x2839FB0A\n"
    "    layer 2 filled=0 hash=0x2839FB0A\n"
    "    event 0 \"Sign\" at=0,0 pages=1 extra=[]\n"
    "      page 0 graphic=-1 \"\" direction=2 pattern=1 opacity=255 blend=0 trigger=0 options=[0, 0, 0]\n"
    "        conditions=0x20:0:0 0x20:0:0 0x20:0:0 0x20:0:0\n"
    "        route={type=0 anim=3 move=3 frequency=3 options=3 flags=2 commands=[]}\n"
    "        0 [-1] indent=0\n"
    "  2 \"MapData/Town.mps\" \"Town\" tileset=0 size=2x2 events=1\n"
    "    layer 0 filled=1 hash=0x32C2F627\n"
    "    layer 1 filled=1 hash=0x039BB66E\n"
    "    layer 2 filled=0 hash=0x0A2D968D\n"
    "    event 3 \"Door\" at=1,0 pages=2 extra=[]\n"
    "      page 0 graphic=-1 \"\" direction=2 pattern=1 opacity=255 blend=0 trigger=0 options=[0, 0, 0]\n"
    "        conditions=0x20:0:0 0x20:0:0 0x20:0:0 0x20:0:0\n"
    "        route={type=0 anim=3 move=3 frequency=3 options=3 flags=2 commands=[]}\n"
    "        0 [-1] indent=0\n"
    "      page 1 graphic=-1 \"door.png\" direction=2 pattern=1 opacity=255 blend=0 trigger=0 options=[0, 0, 0]\n"
    "        conditions=0x21:2000001:0 0x20:0:0 0x20:0:0 0x20:0:0\n"
    "        route={type=0 anim=3 move=3 frequency=3 options=3 flags=2 commands=[]}\n"
    "        0 [101] indent=0 strings=[\"Tab\\there \\\"q\\\" \\\\\"]\n"
    "        1 [201, 0] indent=0 route={type=0 anim=3 move=3 frequency=3 options=3 flags=2 "
    "commands=[(4 [2] \"t\")]}\n"
    "        2 [-1] indent=0\n";

// The whole dump of the fixture game without options.
std::string ExpectedDump() {
  // The Town line is not added separately because kExpectedMapDetails already holds it.
  return std::string(kExpectedStart) + kExpectedGameLists + kExpectedTileSets + kExpectedCommonEvents +
         kExpectedFieldMap + kExpectedMapDetails;
}

TEST(tools_vesk_dump, PrintsTheGameAlikeInEveryForm) {
  TempGameFolder plain{"vesk-dump-plain"};
  // The same fixture is built in plain, scrambled and archive form, and each dump must match the
  // plain one exactly.
  BuildGameFolder(plain, FixtureGame(), GameFolderForm::kPlain);
  const Result first = Dump({plain.Path()});
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.err, "");
  // The maps are the ones the System DB names, in its row order: not
  // MapData/Unnamed.mps, which no row names.
  EXPECT_EQ(first.out, ExpectedDump());

  TempGameFolder scrambled{"vesk-dump-scrambled"};
  BuildGameFolder(scrambled, FixtureGame(), GameFolderForm::kScrambled);
  const Result second = Dump({scrambled.Path()});
  EXPECT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(second.out, first.out);

  TempGameFolder packed{"vesk-dump-packed"};
  BuildGameFolder(packed, FixtureGame(), GameFolderForm::kArchive);
  // The archive form leaves no Data folder, so the dump has to read through the archive.
  ASSERT_FALSE(std::filesystem::exists(packed.PathOf("Data")));
  const Result third = Dump({packed.Path()});
  EXPECT_EQ(third.code, 0) << third.err;
  EXPECT_EQ(third.out, first.out);

  // --summary drops the game lists, the tileset lists, the event lines and all map details.
  const Result summary = Dump({"--summary", plain.Path()});
  EXPECT_EQ(summary.code, 0);
  EXPECT_EQ(summary.out, std::string(kExpectedStart) +
                             "[tilesets] TileSetData.dat format=2 count=2\n"
                             "  0 \"Field\" chips=33\n"
                             "  1 \"Town\" chips=33\n"
                             "[common-events] CommonEvent.dat version=201 count=3\n"
                             "  0 \"Start\" start=0x21 variable=2000000 value=0 return=-1 lines=2\n"
                             "  1 \"Walk\" start=0x20 variable=2000000 value=0 return=-1 lines=1\n"
                             "  2 \"Last\" start=0x23 variable=2000000 value=0 return=4 lines=2\n" +
                             kExpectedFieldMap + "  2 \"MapData/Town.mps\" \"Town\" tileset=0 size=2x2 events=1\n");
  // --cells adds each layer's cell values, and empty cells print as 100000.
  const Result cells = Dump({"--cells", plain.Path()});
  EXPECT_NE(cells.out.find("    layer 0 filled=1 hash=0x32C2F627 cells=[5, 100000, 100000, 100000]\n"),
            std::string::npos)
      << cells.out;
}

TEST(tools_vesk_dump, DamagedMapFailsAloneAndChangesNothing) {
  TempGameFolder folder{"vesk-dump-damaged"};
  GameFolderContent game = FixtureGame();
  // maps[0] is Town.mps. The letter 'g' leaves it unreadable, as the error line below shows.
  game.maps[0].options.versionLetter = 'g';
  BuildGameFolder(folder, game, GameFolderForm::kScrambled);
  // A check-byte mismatch in another map.
  std::vector<uint8_t> field = folder.ReadFile("Data/MapData/field.MPS");
  // Flipping the low bit of byte 2 causes the check-byte mismatch.
  field[2] ^= 1;
  folder.WriteFile("Data/MapData/field.MPS", field);
  // The snapshot is taken before the run, so any write by the tool would show in the comparison.
  const auto before = Snapshot(folder);
  const Result r = Dump({folder.Path()});
  // Both maps fail, so output stops after the [maps] header and the exit code is 1.
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, std::string(kExpectedStart) + kExpectedGameLists + kExpectedTileSets + kExpectedCommonEvents +
                       "[maps] count=2\n");
  EXPECT_NE(r.err.find("vesk-dump: MapData/Town.mps: cannot be read\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("vesk-dump: MapData/field.MPS: cannot be read\n"), std::string::npos) << r.err;
  // The damaged-map box goes to standard error too, its line break kept
  // without a carriage return.
  EXPECT_NE(r.err.find(std::string("[") + LocalizeMessage("マップ移動エラー") + "] "), std::string::npos) << r.err;
  // No carriage return may appear anywhere in standard error.
  EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
  EXPECT_EQ(Snapshot(folder), before);
}

TEST(tools_vesk_dump, UsageErrors) {
  // Code 2 is expected for no arguments, an unknown option, two folders, and --data with no value.
  EXPECT_EQ(Dump({}).code, 2);
  EXPECT_EQ(Dump({"--bogus", "x"}).code, 2);
  EXPECT_EQ(Dump({"a", "b"}).code, 2);
  EXPECT_EQ(Dump({"--data"}).code, 2);
}

TEST(tools_vesk_dump, OtherDataFolder) {
  TempGameFolder folder{"vesk-dump-datafolder"};
  // The data goes in Game2 rather than the default folder.
  BuildGameFolder(folder, FixtureGame(), GameFolderForm::kPlain, "Game2");
  const Result r = Dump({"--data", "Game2", folder.Path()});
  EXPECT_EQ(r.code, 0) << r.err;
  // rfind at position 0 tests that the output starts with the header.
  EXPECT_EQ(r.out.rfind(kExpectedStart, 0), 0u);
  // Without --data the default folder is not found, and the result is code 1.
  EXPECT_EQ(Dump({folder.Path()}).code, 1);
}

// Failures of the databases and of the map list: each an error line naming
// the file, the rest still printed, the folder untouched, never an end.
TEST(tools_vesk_dump, DatabaseAndMapListFailures) {
  // changeGame runs before the build and changeFolder after it; either may be null. Every errLines
  // entry must appear in standard error, and outPart in standard output.
  struct Case {
    const char* what;
    std::function<void(GameFolderContent&)> changeGame;
    std::function<void(const TempGameFolder&)> changeFolder;
    std::vector<std::string> errLines;
    const char* outPart;
  };
  const std::vector<Case> cases = {
      {"a named map file is missing",
       [](GameFolderContent& game) {
         // The middle row names a file that was never built. Town is still printed after the
         // error.
         game.databases = DefaultGameDatabases({"MapData/field.MPS", "MapData/Gone.mps", "MapData/Town.mps"});
       },
       nullptr, {"vesk-dump: MapData/Gone.mps: is missing\n"}, kExpectedTownMap},
      {"the System DB project is missing", nullptr,
       [](const TempGameFolder& folder) {
         // Without the System DB project no map list exists, so the maps header shows count=0.
         std::filesystem::remove(folder.PathOf("Data/BasicData/SysDataBase.project"));
       },
       {"vesk-dump: BasicData/SysDataBase.project: is missing\n"}, "[maps] count=0\n"},
      {"a User DB check byte mismatch", nullptr,
       [](const TempGameFolder& folder) {
         std::vector<uint8_t> bytes = folder.ReadFile("Data/BasicData/DataBase.dat");
         // Flipping the low bit of byte 2 of the User DB causes the check-byte mismatch reported
         // below.
         bytes[2] ^= 1;
         folder.WriteFile("Data/BasicData/DataBase.dat", bytes);
       },
       {"check byte mismatch: ", "vesk-dump: BasicData/DataBase: database cannot be read\n"}, kExpectedFieldMap},
      {"a wrong leading version byte",
       [](GameFolderContent& game) { game.databases->variableDb.dat.version = 0xBF; }, nullptr,
       {"vesk-dump: BasicData/CDataBase: database cannot be read\n"}, kExpectedFieldMap},
      {"a wrong trailing version byte",
       [](GameFolderContent& game) { game.databases->userDb.dat.trailingVersion = 0; }, nullptr,
       {"[MsgBox] ", "vesk-dump: BasicData/DataBase: database cannot be read\n"}, kExpectedFieldMap},
  };
  // Each case gets a fresh scrambled folder and is run with --db. The variable DB section must
  // still print in every case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempGameFolder folder{"vesk-dump-db-failure"};
    GameFolderContent game = FixtureGame();
    if (c.changeGame) c.changeGame(game);
    BuildGameFolder(folder, game, GameFolderForm::kScrambled);
    if (c.changeFolder) c.changeFolder(folder);
    const auto before = Snapshot(folder);
    const Result r = Dump({"--db", folder.Path()});
    EXPECT_EQ(r.code, 1);
    for (const std::string& line : c.errLines) EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    EXPECT_NE(r.out.find(c.outPart), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[variable-db] CDataBase "), std::string::npos);
    EXPECT_EQ(Snapshot(folder), before);
  }
}

// The small databases of the --db test: every record form, a kind without
// a value, Data names from the definition, the first string, an earlier
// type and another database, and strings that need escaping.
GameDatabases SmallDatabases() {
  GameDatabases db;
  DatabaseDataEntry none;
  // A single empty string prints as [""], and this row names no map.
  none.strings = {""};
  DatabaseDataEntry town;
  town.strings = {"MapData/Town.mps"};
  db.systemDb.dat.types.push_back({MakeDatabaseContent({2000}, {none, town}), false});
  db.systemDb.definitions.push_back(MakeDatabaseType("Maps", {"File"}, {"None", "Town"}));
  // Each sound type gets one row. The dump shows data=11 because ten spare rows follow it, and
  // those rows carry the Volume default of 100.
  for (const char* kind : {"BGM", "BGS", "SE"}) {
    DatabaseDataEntry theme;
    theme.numbers = {90};
    theme.strings = {std::string(kind) + "/a.ogg"};
    db.systemDb.dat.types.push_back({MakeDatabaseContent({2000, 1000}, {theme}), false});
    DatabaseType definition = MakeDatabaseType(kind, {"File", "Volume"}, {"Theme"});
    definition.fieldDefaults = {0, 100};
    db.systemDb.definitions.push_back(definition);
  }

  DatabaseDataEntry hero;
  hero.numbers = {12, 90};
  hero.strings = {"Hero"};
  DatabaseDataEntry mage;
  mage.numbers = {3, 40};
  // The literal is split so that 'c' is not read into \x01. The dump prints the string as Mage
  // \"M\"\x01c\n.
  mage.strings = {"Mage \"M\"\x01" "c\n"};
  // The field kinds print as follows: 2000 takes the string "Hero", 1000 takes 12, 3000 shows "-",
  // and 1001 takes 90. Number kinds take the numbers in order.
  db.userDb.dat.types.push_back({MakeDatabaseContent({2000, 1000, 3000, 1001}, {hero, mage}), true});
  DatabaseType actors = MakeDatabaseType("Actors", {"Name", "Level", "Note", "HP"}, {"Hero", "Mage"});
  actors.fieldDefaults = {0, 1, 0, 50};
  db.userDb.definitions.push_back(actors);
  DatabaseDataEntry potion;
  potion.numbers = {-5};
  DatabaseTypeContent items = MakeDatabaseContent({1000}, {potion});
  // This prints as format=-1; types left alone print -2.
  items.formatMarker = -1;
  db.userDb.dat.types.push_back({items, false});
  db.userDb.definitions.push_back(MakeDatabaseType("Items", {"Price"}, {"Potion"}));
  DatabaseDataEntry sir;
  sir.strings = {"Sir"};
  DatabaseDataEntry lady;
  lady.strings = {"Lady"};
  DatabaseTypeContent titles = MakeDatabaseContent({2000}, {sir, lady});
  titles.formatMarker = -3;
  // The rows print as "Sir" and "Lady", not the definition's t0 and t1.
  titles.nameSource = 1;
  db.userDb.dat.types.push_back({titles, false});
  db.userDb.definitions.push_back(MakeDatabaseType("Titles", {"Text"}, {"t0", "t1"}));

  DatabaseDataEntry three;
  three.numbers = {3};
  DatabaseDataEntry four;
  four.numbers = {4};
  DatabaseTypeContent counters = MakeDatabaseContent({1000}, {three, four});
  // The definition names are empty, and the rows print as "Hero" and "Mage", the Actors row names.
  counters.nameSource = 20000;
  db.variableDb.dat.types.push_back({counters, false});
  db.variableDb.definitions.push_back(MakeDatabaseType("Counters", {"Count"}, {"", ""}));
  DatabaseDataEntry copy;
  copy.numbers = {7};
  copy.strings = {"tab\there"};
  DatabaseTypeContent copies = MakeDatabaseContent({1000, 2000}, {copy});
  // The single row prints with the name "Hero", and the tab in its string comes out as \t.
  copies.nameSource = 2;
  db.variableDb.dat.types.push_back({copies, false});
  db.variableDb.definitions.push_back(MakeDatabaseType("Copies", {"N", "S"}, {""}));
  return db;
}

// The ten rows the runtime adds to a sound type, numbered from first.
std::string SpareSoundRows(int first) {
  // Each spare row prints an empty file and a volume of 100.
  std::string rows;
  for (int d = first; d < first + 10; ++d) rows += "    data " + std::to_string(d) + " \"\" [\"\", 100]\n";
  return rows;
}

std::string SoundType(int type, const std::string& kind) {
  // data=11 counts the one Theme row plus the ten spare rows, numbered 1 to 10.
  return "  " + std::to_string(type) + " \"" + kind + "\" fields=2 data=11 format=-2 source=0\n" +
         "    field 0 \"File\" kind=2000 default=0\n"
         "    field 1 \"Volume\" kind=1000 default=100\n"
         "    data 0 \"Theme\" [\"" + kind + "/a.ogg\", 90]\n" + SpareSoundRows(1);
}

TEST(tools_vesk_dump_db, PrintsTheDatabasesAlikeInEveryForm) {
  // With these databases the Maps type has an empty row 0 and Town at row 1, so only one map is
  // listed, as map 1.
  const std::string expected =
      "[system-db] SysDataBase types=4 definitions=4\n"
      "  0 \"Maps\" fields=1 data=2 format=-2 source=0\n"
      "    field 0 \"File\" kind=2000 default=0\n"
      "    data 0 \"None\" [\"\"]\n"
      "    data 1 \"Town\" [\"MapData/Town.mps\"]\n" +
      SoundType(1, "BGM") + SoundType(2, "BGS") + SoundType(3, "SE") +
      "[user-db] DataBase types=3 definitions=3\n"
      "  0 \"Actors\" fields=4 data=2 format=-2 source=0\n"
      "    field 0 \"Name\" kind=2000 default=0\n"
      "    field 1 \"Level\" kind=1000 default=1\n"
      "    field 2 \"Note\" kind=3000 default=0\n"
      "    field 3 \"HP\" kind=1001 default=50\n"
      "    data 0 \"Hero\" [\"Hero\", 12, -, 90]\n"
      "    data 1 \"Mage\" [\"Mage \\\"M\\\"\\x01c\\n\", 3, -, 40]\n"
      "  1 \"Items\" fields=1 data=1 format=-1 source=0\n"
      "    field 0 \"Price\" kind=1000 default=0\n"
      "    data 0 \"Potion\" [-5]\n"
      "  2 \"Titles\" fields=1 data=2 format=-3 source=1\n"
      "    field 0 \"Text\" kind=2000 default=0\n"
      "    data 0 \"Sir\" [\"Sir\"]\n"
      "    data 1 \"Lady\" [\"Lady\"]\n"
      "[variable-db] CDataBase types=2 definitions=2\n"
      "  0 \"Counters\" fields=1 data=2 format=-2 source=20000\n"
      "    field 0 \"Count\" kind=1000 default=0\n"
      "    data 0 \"Hero\" [3]\n"
      "    data 1 \"Mage\" [4]\n"
      "  1 \"Copies\" fields=2 data=1 format=-2 source=2\n"
      "    field 0 \"N\" kind=1000 default=0\n"
      "    field 1 \"S\" kind=2000 default=0\n"
      "    data 0 \"Hero\" [7, \"tab\\there\"]\n"
      "[maps] count=1\n"
      "  1 \"MapData/Town.mps\" \"Town\" tileset=0 size=2x2 events=1\n";

  GameFolderContent game = FixtureGame();
  game.databases = SmallDatabases();
  std::string first;
  for (const GameFolderForm form : {GameFolderForm::kPlain, GameFolderForm::kScrambled, GameFolderForm::kArchive}) {
    SCOPED_TRACE(static_cast<int>(form));
    TempGameFolder folder{"vesk-dump-db"};
    BuildGameFolder(folder, game, form);
    const Result r = Dump({"--db", folder.Path()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The database section must come after the common events. It is compared from its start over
    // the length of the expected text.
    const size_t start = r.out.find("[system-db]");
    ASSERT_NE(start, std::string::npos) << r.out;
    EXPECT_GT(start, r.out.find(kExpectedCommonEvents));
    EXPECT_EQ(r.out.substr(start, expected.size()), expected);
    // The first form's whole output is kept, and every other form must match it exactly.
    if (first.empty()) first = r.out;
    EXPECT_EQ(r.out, first);
  }

  TempGameFolder folder{"vesk-dump-db-summary"};
  BuildGameFolder(folder, game, GameFolderForm::kPlain);
  const Result summary = Dump({"--db", "--summary", folder.Path()});
  EXPECT_EQ(summary.code, 0) << summary.err;
  EXPECT_NE(summary.out.find("[user-db] DataBase types=3 definitions=3\n"
                             "  0 \"Actors\" fields=4 data=2 format=-2 source=0\n"
                             "  1 \"Items\" fields=1 data=1 format=-1 source=0\n"),
            std::string::npos)
      << summary.out;
  // With --summary, --db prints no data rows.
  EXPECT_EQ(summary.out.find("    data "), std::string::npos);
}

}  // namespace
