// The Variable DB block of save files: the exact bytes, reading back, and
// reconciling with the current project.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "builder/reader_capture.h"
#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/data_stream.h"
#include "data/database/database.h"
#include "data/database/database_csv.h"
#include "data/database/database_loading.h"
#include "data/database/database_project_state.h"
#include "data/database/database_services.h"
#include "data/files/start_paths.h"
#include "data/save_stream.h"
#include "data/text_conversion.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The exact bytes WriteBlock must produce for one type with field kinds 1000 and 2000 and one Data
// holding 7 and "a"; the read tests feed it back, and CutBlocks reads prefixes of it.
const Bytes kGoldenBlock = {0x6f, 0x01, 0x00, 0x00, 0x00, 0xfe, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00,
                            0x02, 0x00, 0x00, 0x00, 0xe8, 0x03, 0x00, 0x00, 0xd0, 0x07, 0x00, 0x00, 0x01,
                            0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x61, 0x00};

// Builds one Data; both vectors are moved in, so the caller's arguments are consumed.
DatabaseDataEntry Entry(std::vector<int32_t> numbers, std::vector<std::string> strings) {
  DatabaseDataEntry entry;
  entry.numbers = std::move(numbers);
  entry.strings = std::move(strings);
  return entry;
}

// Runs WriteSaveData twice: a first pass whose end position is recorded, then a second that must
// end at the same place, and returns what gSaveStream holds after the second. Any change
// WriteSaveData makes to db, such as rewriting formatMarker, happens in both passes.
Bytes WriteBlock(Database& db) {
  gSaveStream.BeginPass(true);
  db.WriteSaveData();
  const int32_t measured = gSaveStream.position;
  gSaveStream.BeginPass(false);
  db.WriteSaveData();
  EXPECT_EQ(gSaveStream.position, measured);
  const std::string_view written = gSaveStream.Written();
  return Bytes(written.begin(), written.end());
}

// Each test gets its own temporary game folder holding a one-type project; TearDown puts back or
// resets the process-wide globals the tests change, so no test sees another's state.
class data_database_save_block : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPrefix = gPathPrefix;
    savedFolder = gDataFolder;
    gPathPrefix = folder.Path() + "/Data/";
    // The project the save is read against: one type of a number and a
    // string field.
    WriteProject({MakeDatabaseType("T", {"n", "s"}, {"d0"})});
    // Field classes and defaults start empty; a test that needs them sets its own after SetUp.
    gVariableDbFieldClasses.clear();
    gVariableDbFieldDefaults.clear();
  }
  void TearDown() override {
    gPathPrefix = savedPrefix;
    gDataFolder = savedFolder;
    gMessageLanguage = 1;
    gSaveStream.Release();
    gSaveStream.utf8 = 0;
    gSaveStream.version = kSaveDataVersion;
    SetSavedTextUpgrader(nullptr);
    gVariableDb = Database();
    gVariableDbFieldClasses.clear();
    gVariableDbFieldDefaults.clear();
    gVariableDbProjectState = DatabaseProjectState();
  }
  void WriteProject(const std::vector<DatabaseType>& types, const DatabaseProjectOptions& options = {}) {
    folder.WriteFile("Data/BasicData/CDataBase.project", WriteDatabaseProject(types, options));
  }
  // Loads block with the given UTF-8 flag and save version before reading. The result alone does
  // not show a short block: CutBlocks has reads that return true yet set gSaveStream.overrun.
  bool Read(Database& db, const Bytes& block, int utf8 = 1, int16_t version = kSaveDataVersion) {
    gSaveStream.LoadBytes(block);
    gSaveStream.utf8 = utf8;
    gSaveStream.version = version;
    return db.ReadSaveData();
  }

  TempGameFolder folder{"vesk-db-save"};
  // Records the message boxes and exit codes raised while reading, in place of showing them or
  // exiting.
  ReaderCapture capture;
  std::string savedPrefix;
  std::string savedFolder;
};

TEST_F(data_database_save_block, WritesTheGoldenInBothPassesAndReadsItBack) {
  Database db;
  db.contents.push_back(MakeDatabaseContent({1000, 2000}, {Entry({7}, {"a"})}));
  db.contents[0].formatMarker = -5;
  EXPECT_EQ(WriteBlock(db), kGoldenBlock);
  // Writing rewrites formatMarker from -5 to -2, and neither writing nor reading leaves
  // gDatabaseUsesSaveStream set.
  EXPECT_EQ(db.contents[0].formatMarker, -2);
  EXPECT_EQ(gDatabaseUsesSaveStream, 0);

  // A Data without numbers writes 0; values past N and S are not written.
  Database padded;
  padded.contents.push_back(MakeDatabaseContent({1000, 2000}, {Entry({}, {"a", "extra"})}));
  // Only one byte differs from the golden block: the missing number is written as 0, and the
  // string past the field count adds nothing.
  Bytes expected = kGoldenBlock;
  expected[29] = 0x00;
  EXPECT_EQ(WriteBlock(padded), expected);

  Database read;
  ASSERT_TRUE(Read(read, kGoldenBlock));
  ASSERT_EQ(read.contents.size(), 1u);
  EXPECT_EQ(read.contents[0].fieldKinds, (std::vector<int32_t>{1000, 2000}));
  EXPECT_EQ(read.contents[0].entries[0].numbers, std::vector<int32_t>{7});
  EXPECT_EQ(read.contents[0].entries[0].strings, std::vector<std::string>{"a"});
  // The save carries contents only; types comes from the project.
  EXPECT_EQ(read.types.size(), 1u);
  EXPECT_EQ(gSaveStream.overrun, 0);
  EXPECT_EQ(gDatabaseUsesSaveStream, 0);
}

TEST_F(data_database_save_block, NoTypesInTheSaveStillReadsTheProject) {
  Database db;
  ASSERT_TRUE(Read(db, {0x6f, 0, 0, 0, 0}));
  EXPECT_TRUE(db.contents.empty());
  EXPECT_EQ(db.types.size(), 1u);
}

// The project has grown since the save: T gains a number and a text field, and a type New is
// added. Added fields take the next kind of their class, so T's kinds become 1000, 2000, 1001,
// 2001, with class 1 in the 1000 series and class 2 in the 2000 series.
TEST_F(data_database_save_block, FieldsAndTypesAddedAfterTheSave) {
  DatabaseType first = MakeDatabaseType("T", {"n", "s", "added", "addedText"}, {"d0", "d1"});
  DatabaseType second = MakeDatabaseType("New", {"count", "label"}, {"a", "b", "c"});
  WriteProject({first, second});
  gVariableDbFieldClasses = {{1, 2, 1, 2}, {1, 2}};
  // Defaults go per type, per field: 33 fills T's added number field in every saved Data and 44
  // fills New's count, while text fields get empty strings.
  gVariableDbFieldDefaults = {{0, 0, 33, 0}, {44, 0}};
  Database saved;
  saved.contents.push_back(MakeDatabaseContent({1000, 2000}, {Entry({7}, {"a"}), Entry({8}, {"b"})}));
  const Bytes block = WriteBlock(saved);
  Database db;
  ASSERT_TRUE(Read(db, block));
  ASSERT_EQ(db.contents.size(), 2u);
  EXPECT_EQ(db.contents[0].fieldKinds, (std::vector<int32_t>{1000, 2000, 1001, 2001}));
  for (int d = 0; d < 2; ++d) {
    EXPECT_EQ(db.ReadInt(0, d, 2), 33);
    EXPECT_EQ(db.ReadString(0, d, 3), "");
  }
  EXPECT_EQ(db.ReadInt(0, 1, 0), 8);
  // The type the save lacks: one Data sized to its fields.
  ASSERT_EQ(db.CountData(1), 1);
  EXPECT_EQ(db.contents[1].fieldKinds, (std::vector<int32_t>{1000, 2000}));
  EXPECT_EQ(db.contents[1].entries[0].numbers, std::vector<int32_t>{44});
  EXPECT_EQ(db.contents[1].entries[0].strings, std::vector<std::string>{""});
  // The project lists three data names for New, but the type keeps one, matching its one Data.
  EXPECT_EQ(db.types[1].dataNames.size(), 1u);
}

TEST_F(data_database_save_block, TextRulesOfTheSave) {
  // Not UTF-8: converted from the code page, commands kept as stored.
  const std::string command = "\x01\x05\x03\x82\xa0\x00";
  // The text is encoded into the default code page and followed by the command's first five bytes.
  const std::string stored = ConvertUtf8ToCodePage("あ", gLocaleNames[kDefaultDataEncoding]) + std::string(command, 0, 5);
  Database source;
  source.contents.push_back(MakeDatabaseContent({2000}, {Entry({}, {stored})}));
  const Bytes block = WriteBlock(source);
  Database db;
  ASSERT_TRUE(Read(db, block, 0));
  // With utf8 0 the text part is turned back into UTF-8, while the command bytes come out as
  // stored.
  EXPECT_EQ(db.contents[0].entries[0].strings[0], "あ" + std::string(command, 0, 5));

  int upgrades = 0;
  // The upgrader runs on each string of a version 124 save and not for version 125, so the count
  // stays at 1 after the second read.
  SetSavedTextUpgrader([&](std::string text) {
    ++upgrades;
    return text + "!";
  });
  Database old;
  ASSERT_TRUE(Read(old, kGoldenBlock, 1, 124));
  EXPECT_EQ(old.contents[0].entries[0].strings[0], "a!");
  EXPECT_EQ(upgrades, 1);
  Database current;
  ASSERT_TRUE(Read(current, kGoldenBlock, 1, 125));
  EXPECT_EQ(current.contents[0].entries[0].strings[0], "a");
  EXPECT_EQ(upgrades, 1);
}

// The project is read as the Variable DB's own ".dat" was: a CSV import or
// a new database in between changes neither the UTF-8 flag nor the version.
TEST_F(data_database_save_block, ProjectReadAsTheVariableDbWasLoaded) {
  gDataFolder = "Data/";
  DatabaseDatContent dat;
  dat.version = 0xC0;
  dat.types.push_back({MakeDatabaseContent({1000, 2000}, {Entry({7}, {"a"})}), false});
  ScrambledFileOptions plain;
  plain.scrambled = false;
  plain.utf8 = true;
  folder.WriteFile("Data/BasicData/CDataBase.dat", WriteDatabaseDat(dat, plain));
  DatabaseProjectOptions noExtendedPart;
  noExtendedPart.extendedPart = false;
  WriteProject({MakeDatabaseType("名前", {"n", "s"}, {"d0"})}, noExtendedPart);
  Database loaded;
  ASSERT_TRUE(loaded.Load(kVariableDbName));
  ASSERT_EQ(loaded.types.size(), 1u);

  Database csvTarget;
  csvTarget.contents.push_back(MakeDatabaseContent({2000}, {Entry({}, {""})}));
  // Parsing a code-page CSV leaves gDataStream.utf8 at 0 and moves the file version on: the state
  // the save read must not take the project with.
  ParseCsvType(csvTarget, ConvertUtf8ToCodePage("h\n\"い\",\n", gLocaleNames[kDefaultDataEncoding]), 0, 0, 1,
               true);
  ASSERT_EQ(gDataStream.utf8, 0);
  ASSERT_EQ(gDatabaseFileVersion, 0xC1);  // set by the constructors since
  Database db;
  ASSERT_TRUE(Read(db, kGoldenBlock));
  ASSERT_EQ(db.types.size(), 1u);
  EXPECT_EQ(db.types[0].name, "名前");
  EXPECT_EQ(db.types[0].fieldNames, (std::vector<std::string>{"n", "s"}));
  EXPECT_TRUE(capture.boxes.boxes.empty());
  EXPECT_EQ(gDataStream.utf8, 0);
}

TEST_F(data_database_save_block, MissingProjectEndsTheProgram) {
  gDataFolder = "Data/";
  gMessageLanguage = 0;
  std::filesystem::remove(folder.PathOf("Data/BasicData/CDataBase.project"));
  Database db;
  // The result is not checked: the capture records exit code 1 and the test goes on.
  Read(db, kGoldenBlock);
  ASSERT_EQ(capture.boxes.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes.boxes[0].caption, "読み込みエラー");
  EXPECT_NE(capture.boxes.boxes[0].text.find("Data/BasicData/CDataBase.project"), std::string::npos);
  EXPECT_EQ(capture.exitCodes, std::vector<int>{1});
}

// Blocks cut before the type count is whole fail with overrun; one cut inside the first Data still
// returns true and is told apart only by overrun.
TEST_F(data_database_save_block, CutBlocks) {
  for (const Bytes& cut : {Bytes{}, Bytes{0x6f}, Bytes{0x6f, 1, 0}}) {
    SCOPED_TRACE(cut.size());
    Database db;
    EXPECT_FALSE(Read(db, cut));
    EXPECT_EQ(gSaveStream.overrun, 1);
  }
  Database inside;
  EXPECT_TRUE(Read(inside, Bytes(kGoldenBlock.begin(), kGoldenBlock.begin() + 20)));
  EXPECT_EQ(gSaveStream.overrun, 1);
  // A hostile type count: no allocation for it, overrun.
  Database hostile;
  // The read returns true; the count shows only as overrun and as a contents vector of at most
  // one.
  EXPECT_TRUE(Read(hostile, {0x6f, 0xff, 0xff, 0xff, 0x7f, 0xfe, 0xff}));
  EXPECT_EQ(gSaveStream.overrun, 1);
  EXPECT_LE(hostile.contents.size(), 1u);
}

}  // namespace
