// The database files: both formats, every record form, the failures, and
// loading and linking the three databases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "builder/game_folder_builder.h"
#include "builder/reader_capture.h"
#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_loading.h"
#include "data/database/database_services.h"
#include "data/files/start_paths.h"
#include "data/runtime_services.h"
#include "kit/kit_log.h"
#include "runtime/runtime_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The scrambled database golden of the scrambler tests: one type with kinds
// [1000, 2000] and Data 0 = (7, "a"); three junk bytes follow the trailing
// version byte, outside the check.
const Bytes kDatabaseGolden = {0x05, 0x00, 0xb2, 0x00, 0x00, 0x00, 0x55, 0x00, 0x00, 0x00, 0xc1, 0x06,
                               0x03, 0x05, 0x03, 0x04, 0x05, 0x04, 0x04, 0xef, 0x05, 0x06, 0x01, 0xd4,
                               0x00, 0x01, 0x00, 0x05, 0x05, 0x00, 0x00, 0x05, 0x01, 0x06, 0x06, 0x05,
                               0x01, 0x04, 0x03, 0x61, 0x05, 0xc0, 0x7b, 0x7a, 0x7d};

// Pairs a type's content with the fieldCountFirst flag. In RecordFormsKindsAndStrings, the type
// written with the flag set loads back with formatMarker -2 and nameSource 0.
DatabaseDatType DatType(DatabaseTypeContent content, bool fieldCountFirst = false) {
  DatabaseDatType type;
  type.content = std::move(content);
  type.fieldCountFirst = fieldCountFirst;
  return type;
}

// Builds a Data entry from number cells and string cells, which fill the number and string kinds
// in order.
DatabaseDataEntry Entry(std::vector<int32_t> numbers, std::vector<std::string> strings) {
  DatabaseDataEntry entry;
  entry.numbers = std::move(numbers);
  entry.strings = std::move(strings);
  return entry;
}

// Sets gDataFolder to "Data/" and gPathPrefix to the temporary folder's Data/, so database names
// resolve inside it. It counts calls to the kit end handler. TearDown restores the paths and
// empties all three global databases, so no test sees another test's loaded data.
class data_database_files : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPrefix = gPathPrefix;
    savedFolder = gDataFolder;
    gDataFolder = "Data/";
    gPathPrefix = folder.Path() + "/Data/";
    gMessageLanguage = 0;
    SetKitEndHandler([this]() { ++kitEnds; });
  }
  void TearDown() override {
    gPathPrefix = savedPrefix;
    gDataFolder = savedFolder;
    gMessageLanguage = 1;
    SetKitEndHandler(nullptr);
    gSystemDb = Database();
    gUserDb = Database();
    gVariableDb = Database();
  }

  // Writes name.dat and name.project under Data/. For kUserDbName that gives
  // Data/BasicData/DataBase.dat, the path the failure messages name.
  void WriteDb(const std::string& name, const Bytes& dat, const Bytes& project) {
    folder.WriteFile("Data/" + name + ".dat", dat);
    folder.WriteFile("Data/" + name + ".project", project);
  }
  // Encodes the content and the type definitions. When scrambled is set, seeds[0] is set to 9
  // before encoding.
  void WriteDb(const std::string& name, const DatabaseDatContent& dat, const std::vector<DatabaseType>& types,
               const DatabaseProjectOptions& projectOptions = {}, bool scrambled = false) {
    ScrambledFileOptions options;
    options.scrambled = scrambled;
    if (scrambled) options.seeds[0] = 9;
    WriteDb(name, WriteDatabaseDat(dat, options), WriteDatabaseProject(types, projectOptions));
  }

  TempGameFolder folder{"vesk-db-files"};
  ReaderCapture capture;
  std::string savedPrefix;
  std::string savedFolder;
  int kitEnds = 0;
};

// The golden file loads with a one-type project. An empty exitCodes shows that its check passed
// despite the bytes after the trailing version.
TEST_F(data_database_files, ScrambledGoldenLoadsAndItsCheckStopsAtTheTrailingByte) {
  WriteDb(kUserDbName, kDatabaseGolden,
          WriteDatabaseProject({MakeDatabaseType("T", {"n", "s"}, {"d0"})}));
  Database db;
  ASSERT_TRUE(db.Load(kUserDbName));
  EXPECT_TRUE(capture.exitCodes.empty());
  ASSERT_EQ(db.contents.size(), 1u);
  EXPECT_EQ(db.contents[0].fieldKinds, (std::vector<int32_t>{1000, 2000}));
  ASSERT_EQ(db.contents[0].entries.size(), 1u);
  EXPECT_EQ(db.contents[0].entries[0].numbers, (std::vector<int32_t>{7}));
  EXPECT_EQ(db.contents[0].entries[0].strings, (std::vector<std::string>{"a"}));
  ASSERT_EQ(db.types.size(), 1u);
  EXPECT_EQ(db.types[0].fieldNames, (std::vector<std::string>{"n", "s"}));
  // Loading records the file's leading version byte in gDatabaseFileVersion.
  EXPECT_EQ(gDatabaseFileVersion, 0xC1);
}

// Flips the check byte of an unscrambled file. Without a seed the bad check goes unnoticed. With
// seeds[1] set, loading exits with code 1 and leaves a copy named DataBase.dat.broken.
TEST_F(data_database_files, PlainFileIsCheckedOnlyWhenASeedIsSet) {
  DatabaseDatContent dat;
  dat.types.push_back(DatType(MakeDatabaseContent({1000}, {Entry({5}, {})})));
  const Bytes project = WriteDatabaseProject({MakeDatabaseType("T", {"n"}, {"d"})});
  for (const bool seeded : {false, true}) {
    SCOPED_TRACE(seeded);
    capture.Clear();
    ScrambledFileOptions options;
    options.scrambled = false;
    if (seeded) options.seeds[1] = 3;
    Bytes file = WriteDatabaseDat(dat, options);
    file[2] ^= 0xFF;  // a wrong check byte
    WriteDb(kUserDbName, file, project);
    Database db;
    db.Load(kUserDbName);
    EXPECT_EQ(capture.exitCodes, seeded ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_EQ(folder.ReadFile("Data/BasicData/DataBase.dat.broken").empty(), !seeded);
  }
}

TEST_F(data_database_files, RecordFormsKindsAndStrings) {
  DatabaseDatContent dat;
  DatabaseTypeContent five = MakeDatabaseContent({1000, 1001, 2000, 1002, 2001}, {Entry({1, 2, 3}, {"x", "y"})});
  dat.types.push_back(DatType(five, true));
  DatabaseTypeContent minusOne = MakeDatabaseContent({1000}, {Entry({4}, {})});
  // The -1 form stores no nameSource, so the 77 set here loads back as 0.
  minusOne.formatMarker = -1;
  minusOne.nameSource = 77;  // not stored in the -1 form
  dat.types.push_back(DatType(minusOne));
  // A kind of 3000 counts for neither list; L = 1 is ""; a zero inside a
  // string cuts it while reading goes on after all its bytes.
  DatabaseTypeContent minusThree = MakeDatabaseContent(
      {1000, 3000, 2000, 2001, 2002},
      {Entry({8}, {"", std::string("ab\0cd", 5), "z"})});
  // The -3 form keeps nameSource, and 20001 loads back unchanged.
  minusThree.formatMarker = -3;
  minusThree.nameSource = 20001;
  dat.types.push_back(DatType(minusThree));
  WriteDb(kUserDbName, dat,
          {MakeDatabaseType("A", {"a", "b", "c", "d", "e"}, {"d"}), MakeDatabaseType("B", {"a"}, {"d"}),
           MakeDatabaseType("C", {"a", "b", "c", "d", "e"}, {"d"})});
  Database db;
  ASSERT_TRUE(db.Load(kUserDbName));
  ASSERT_EQ(db.contents.size(), 3u);
  EXPECT_EQ(db.contents[0].formatMarker, -2);
  EXPECT_EQ(db.contents[0].nameSource, 0);
  // Of the five kinds, the three in the 1000 range became numbers and the two in the 2000 range
  // became strings, in column order.
  EXPECT_EQ(db.contents[0].entries[0].numbers, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(db.contents[0].entries[0].strings, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(db.contents[1].formatMarker, -1);
  EXPECT_EQ(db.contents[1].nameSource, 0);
  EXPECT_EQ(db.contents[1].entries[0].numbers, (std::vector<int32_t>{4}));
  EXPECT_EQ(db.contents[2].formatMarker, -3);
  EXPECT_EQ(db.contents[2].nameSource, 20001);
  EXPECT_EQ(db.contents[2].entries[0].numbers, (std::vector<int32_t>{8}));
  // The string with an embedded zero is cut to "ab", yet "z" still reads correctly, so all the
  // bytes of the cut string were consumed.
  EXPECT_EQ(db.contents[2].entries[0].strings, (std::vector<std::string>{"", "ab", "z"}));
}

// A 0xC0 file is accepted with a trailing byte of 0xC2, and its project carries no extended part.
TEST_F(data_database_files, VersionC0ReadsAProjectWithoutTheExtendedPart) {
  DatabaseDatContent dat;
  dat.version = 0xC0;
  dat.trailingVersion = 0xC2;
  dat.types.push_back(DatType(MakeDatabaseContent({1000, 2000}, {Entry({1}, {"s"})})));
  DatabaseType definition = MakeDatabaseType("T", {"n", "s"}, {"d"});
  definition.fieldDefaults = {5, 6};  // not written without the extended part
  DatabaseProjectOptions options;
  options.extendedPart = false;
  // A second type follows the first, to show the project reader stays aligned without the extended
  // part.
  WriteDb(kUserDbName, dat, {definition, MakeDatabaseType("U", {"m"}, {"e"})}, options);
  Database db;
  ASSERT_TRUE(db.Load(kUserDbName));
  ASSERT_EQ(db.types.size(), 2u);
  EXPECT_EQ(db.types[1].name, "U");
  // Without the extended part, the settings are all zero, the defaults are one zero per field and
  // fieldStrings still has one slot per field.
  for (uint8_t setting : db.types[0].fieldSettings) EXPECT_EQ(setting, 0);
  EXPECT_EQ(db.types[0].fieldDefaults, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(db.types[0].fieldStrings.size(), 2u);
}

// The extended part lists 150 settings and three extra list entries per type, more than the fields
// need. The loader must skip the surplus for the second type's name and defaults to come out
// right, and no box may appear.
TEST_F(data_database_files, OversizedExtendedPartCountsStayAligned) {
  DatabaseDatContent dat;
  dat.types.push_back(DatType(MakeDatabaseContent({1000, 1001}, {Entry({1, 2}, {})})));
  dat.types.push_back(DatType(MakeDatabaseContent({1000}, {Entry({3}, {})})));
  DatabaseType first = MakeDatabaseType("First", {"a", "b"}, {"d"});
  first.fieldDefaults = {11, 12};
  first.fieldSettings[0] = 4;
  first.fieldStrings = {"s0", "s1"};
  first.fieldIntLists = {{1, 2}, {3}};
  DatabaseType second = MakeDatabaseType("Second", {"c"}, {"e"});
  second.fieldDefaults = {21};
  DatabaseProjectOptions options;
  options.settingCount = 150;
  options.extraListEntries = 3;
  WriteDb(kUserDbName, dat, {first, second}, options);
  Database db;
  ASSERT_TRUE(db.Load(kUserDbName));
  ASSERT_EQ(db.types.size(), 2u);
  EXPECT_EQ(db.types[0].fieldSettings[0], 4);
  EXPECT_EQ(db.types[0].fieldStrings, (std::vector<std::string>{"s0", "s1"}));
  EXPECT_EQ(db.types[0].fieldIntLists, (std::vector<std::vector<int32_t>>{{1, 2}, {3}}));
  EXPECT_EQ(db.types[0].fieldDefaults, (std::vector<int32_t>{11, 12}));
  EXPECT_EQ(db.types[1].name, "Second");
  EXPECT_EQ(db.types[1].fieldDefaults, (std::vector<int32_t>{21}));
  EXPECT_TRUE(capture.boxes.boxes.empty());
}

TEST_F(data_database_files, WrongVersionBytesAndDamage) {
  DatabaseDatContent dat;
  dat.types.push_back(DatType(MakeDatabaseContent({1000}, {Entry({1}, {})})));
  const std::vector<DatabaseType> types = {MakeDatabaseType("T", {"n"}, {"d"})};

  // A leading version of 0xC3 is refused silently: no box, and both contents and types stay empty.
  dat.version = 0xC3;
  WriteDb(kUserDbName, dat, types);
  Database leading;
  // No box and the game goes on, but test play's kit log names the file.
  const std::string logPath = folder.PathOf("kit-log.txt");
  // The kit log is switched on only around this Load, so the log file holds its note naming the
  // file path and the version 0xC3.
  KitSetLogFilePath(logPath);
  KitSetLogEnabled(1);
  EXPECT_FALSE(leading.Load(kUserDbName));
  KitSetLogEnabled(0);
  EXPECT_TRUE(capture.boxes.boxes.empty());
  EXPECT_TRUE(leading.contents.empty());
  EXPECT_TRUE(leading.types.empty());
  const Bytes logBytes = folder.ReadFile("kit-log.txt");
  const std::string log(logBytes.begin(), logBytes.end());
  EXPECT_NE(log.find("Data/BasicData/DataBase.dat"), std::string::npos) << log;
  EXPECT_NE(log.find("0xC3"), std::string::npos) << log;

  dat.version = 0xC1;
  // A bad trailing version fails with a box. The type contents already read stay, giving one
  // entry, but the project is never loaded.
  dat.trailingVersion = 0xBF;
  WriteDb(kUserDbName, dat, types);
  Database trailing;
  EXPECT_FALSE(trailing.Load(kUserDbName));
  ASSERT_EQ(capture.boxes.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes.boxes[0].caption, "MsgBox");
  EXPECT_EQ(capture.boxes.boxes[0].text,
            "データベースファイル\nBasicData/DataBaseが\n破損しているか、バージョンが古い可能性があります。");
  EXPECT_EQ(trailing.contents.size(), 1u);
  EXPECT_TRUE(trailing.types.empty());

  // Cut files and hostile counts fail the same way, without reading past
  // the end or allocating for counts the bytes cannot hold.
  dat.trailingVersion = 0xC1;
  ScrambledFileOptions options;
  options.scrambled = false;
  const Bytes whole = WriteDatabaseDat(dat, options);
  // Cuts in the header, in the first type and one byte short of the end each fail with exactly one
  // box.
  for (size_t cut : {size_t{10}, size_t{13}, size_t{20}, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    capture.Clear();
    WriteDb(kUserDbName, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)),
            WriteDatabaseProject(types));
    Database db;
    EXPECT_FALSE(db.Load(kUserDbName));
    EXPECT_EQ(capture.boxes.boxes.size(), 1u);
  }
  // Turns the type count into 2^31 - 1 in an otherwise valid file, so the count promises far more
  // types than the bytes can hold.
  Bytes hostile = whole;
  hostile[11] = 0xFF;
  hostile[12] = 0xFF;
  hostile[13] = 0xFF;
  hostile[14] = 0x7F;  // T = 2^31 - 1
  capture.Clear();
  WriteDb(kUserDbName, hostile, WriteDatabaseProject(types));
  Database db;
  // The impossible count fails like a cut file, with one box.
  EXPECT_FALSE(db.Load(kUserDbName));
  EXPECT_EQ(capture.boxes.boxes.size(), 1u);
  // A project cut short: the same box, types empty.
  capture.Clear();
  Bytes project = WriteDatabaseProject(types);
  // Two bytes removed from the end of the project give the same box and leave types empty.
  project.resize(project.size() - 2);
  WriteDb(kUserDbName, whole, project);
  Database cutProject;
  EXPECT_FALSE(cutProject.Load(kUserDbName));
  EXPECT_EQ(capture.boxes.boxes.size(), 1u);
  EXPECT_TRUE(cutProject.types.empty());
}

// Data of a type without value fields take no bytes: a file of a few bytes
// repeating such a type may not make more of them than IDs can address.
TEST_F(data_database_files, DataWithoutValuesAreBoundedPerFile) {
  // The one type has no fields and no Data names, so the Data it declares take no bytes in the
  // file.
  const std::vector<DatabaseType> types = {MakeDatabaseType("T", {}, {})};
  for (const int typeCount : {100, 101}) {
    SCOPED_TRACE(typeCount);
    capture.Clear();
    // Builds an unscrambled body by hand: version byte, type count, then for each type a field
    // count of 0 and 10000 Data, then the trailing version.
    Bytes body = {0xC1};
    // Appends v as four little-endian bytes.
    auto putInt = [&body](int32_t v) {
      for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    putInt(typeCount);
    for (int t = 0; t < typeCount; ++t) {
      putInt(0);      // no fields
      putInt(10000);  // Data
    }
    body.push_back(0xC1);
    ScrambledFileOptions options;
    options.scrambled = false;
    options.parsedEnd = body.size();
    WriteDb(kUserDbName, WriteScrambledFile(body, options), WriteDatabaseProject(types));
    Database db;
    // 100 types make 1,000,000 Data and load. 101 types make 1,010,000 Data and are refused with
    // one box, so the cap lies between those totals.
    EXPECT_EQ(db.Load(kUserDbName), typeCount == 100);
    EXPECT_EQ(capture.boxes.boxes.size(), typeCount == 100 ? 0u : 1u);
  }
}

// A missing .dat file shows the read-error box, calls the kit end handler once and exits with code
// 1.
TEST_F(data_database_files, MissingFileShowsTheBoxEndsTheKitAndExits) {
  Database db;
  EXPECT_FALSE(db.Load(kUserDbName));
  ASSERT_EQ(capture.boxes.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes.boxes[0].caption, "読み込みエラー");
  EXPECT_EQ(capture.boxes.boxes[0].text,
            "データベースファイル読み込みに失敗、強制終了します。\n\r\n\rData/BasicData/DataBase.dat\r\n"
            "のファイルがあるか確認してください");
  EXPECT_EQ(kitEnds, 1);
  EXPECT_EQ(capture.exitCodes, std::vector<int>{1});

  // The ".dat" there, the ".project" missing: named the same way.
  capture.Clear();
  DatabaseDatContent dat;
  dat.types.push_back(DatType(MakeDatabaseContent({1000}, {Entry({1}, {})})));
  ScrambledFileOptions options;
  options.scrambled = false;
  // Writes only the .dat file, so the failure must come from the missing .project.
  folder.WriteFile("Data/BasicData/DataBase.dat", WriteDatabaseDat(dat, options));
  Database other;
  EXPECT_FALSE(other.Load(kUserDbName));
  ASSERT_EQ(capture.boxes.boxes.size(), 1u);
  // The box names the .project path in the same way it named the .dat path.
  EXPECT_NE(capture.boxes.boxes[0].text.find("Data/BasicData/DataBase.project"), std::string::npos);
  EXPECT_EQ(capture.exitCodes, std::vector<int>{1});
}

TEST_F(data_database_files, LoadAllDatabasesAddsSpareSoundRowsAndSnapshots) {
  // Default contents for the three databases, with one map file listed.
  GameDatabases databases = DefaultGameDatabases({"MapData/A.mps"});
  DatabaseDatType extra = DatType(MakeDatabaseContent({1000, 2000, 1001}, {Entry({1, 2}, {"v"})}));
  // Adds a number-string-number type to the Variable DB whose third field defaults to 9.
  databases.variableDb.dat.types.push_back(extra);
  DatabaseType extraType = MakeDatabaseType("Extra", {"a", "b", "c"}, {"x"});
  extraType.fieldDefaults = {0, 0, 9};
  databases.variableDb.definitions.push_back(extraType);
  for (const auto& [name, files] : {std::pair<std::string, GameDatabaseFiles*>{kSystemDbName, &databases.systemDb},
                                    {kUserDbName, &databases.userDb},
                                    {kVariableDbName, &databases.variableDb}}) {
    // All three databases are written scrambled, under their own names.
    WriteDb(name, files->dat, files->definitions, {}, true);
  }
  LoadAllDatabases(false);
  EXPECT_TRUE(capture.reports.empty());
  // Each global database gets its own kind: user 0, variable 1, system 2.
  EXPECT_EQ(gUserDb.kind, 0);
  EXPECT_EQ(gSystemDb.kind, 2);
  EXPECT_EQ(gVariableDb.kind, 1);
  // Types 1 to 3 of the System DB are grown to twelve Data. Data 5 of each holds the number 100
  // and an empty string, and the Data names grow to match. Type 0 keeps its single Data.
  for (int t = 1; t <= 3; ++t) {
    ASSERT_EQ(gSystemDb.CountData(t), 12) << t;
    const DatabaseDataEntry& spare = gSystemDb.contents[static_cast<size_t>(t)].entries[5];
    EXPECT_EQ(spare.numbers, std::vector<int32_t>{100});
    EXPECT_EQ(spare.strings, std::vector<std::string>{""});
    EXPECT_EQ(gSystemDb.types[static_cast<size_t>(t)].dataNames.size(), 12u);
  }
  EXPECT_EQ(gSystemDb.CountData(0), 1);
  // With every sound type present, each first spare-row slot reads 2 and each next slot reads 0.
  SetSoundSpareRows();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(gRuntimeState.SoundSpareRows[kFirstSpareRowSlot + i], 2);
    EXPECT_EQ(gRuntimeState.SoundSpareRows[kNextSpareRowSlot + i], 0);
  }
  // Both the initial Data counts and the per-field values of the Variable DB are recorded. The
  // extra type's kinds give the field classes 1, 2, 1 and its defaults end in 9.
  EXPECT_EQ(gVariableDbInitialDataCounts, (std::vector<int>{1, 1}));
  EXPECT_EQ(gVariableDbFieldClasses, (std::vector<std::vector<uint8_t>>{{1}, {1, 2, 1}}));
  EXPECT_EQ(gVariableDbFieldDefaults, (std::vector<std::vector<int32_t>>{{0}, {0, 0, 9}}));

  // A System DB without types 2 and 3 reports each and gives -11.
  databases.systemDb.dat.types.resize(2);
  databases.systemDb.definitions.resize(2);
  WriteDb(kSystemDbName, databases.systemDb.dat, databases.systemDb.definitions, {}, true);
  std::vector<std::string> lines;
  SetRuntimeErrorHandler([&](bool, std::string_view line1, std::string_view, std::string_view) {
    lines.emplace_back(line1);
  });
  // Cleared first, so the check below shows the missing types do not set the read error.
  gDatabaseReadError = 0;
  // Loading with the flag set leaves the Variable DB as it was, as the check of its type 1 at the
  // end shows.
  LoadAllDatabases(true);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "このDBにタイプ2は存在しません、対象DBを間違えていないかご確認下さい",
                       "このDBにタイプ3は存在しません、対象DBを間違えていないかご確認下さい"}));
  EXPECT_EQ(gDatabaseReadError, 0);
  SetSoundSpareRows();
  EXPECT_EQ(gRuntimeState.SoundSpareRows[kFirstSpareRowSlot + 0], 2);
  // Slots 1 and 2 belong to the missing types 2 and 3 and read -11, while type 1's slot keeps 2.
  EXPECT_EQ(gRuntimeState.SoundSpareRows[kFirstSpareRowSlot + 1], -11);
  EXPECT_EQ(gRuntimeState.SoundSpareRows[kFirstSpareRowSlot + 2], -11);
  EXPECT_EQ(gVariableDb.CountData(1), 1);  // the flag kept the Variable DB
}

TEST_F(data_database_files, LinkDatabasesIndexesNamesLowestNumberFirstPerSelector) {
  // Both types share one name, the first type repeats field "f", and its Data names repeat "x".
  // The indexes must therefore pick among duplicates.
  auto twoTypes = [](const std::string& prefix) {
    GameDatabaseFiles files;
    files.dat.types.push_back(DatType(MakeDatabaseContent({1000, 1001}, {Entry({1, 2}, {}), Entry({3, 4}, {}),
                                                                          Entry({5, 6}, {})})));
    files.dat.types.push_back(DatType(MakeDatabaseContent({1000}, {Entry({1}, {})})));
    files.definitions.push_back(MakeDatabaseType(prefix + "Dup", {"f", "f"}, {"x", "y", "x"}));
    files.definitions.push_back(MakeDatabaseType(prefix + "Dup", {"g"}, {"z"}));
    return files;
  };
  const GameDatabaseFiles system = twoTypes("S");
  const GameDatabaseFiles user = twoTypes("U");
  GameDatabaseFiles variable = twoTypes("V");
  // Sound types 1-3 are grown in the System DB only.
  WriteDb(kSystemDbName, system.dat, system.definitions);
  WriteDb(kUserDbName, user.dat, user.definitions);
  WriteDb(kVariableDbName, variable.dat, variable.definitions);
  LoadAllDatabases(false);
  // After linking, each database points at all three globals.
  LinkDatabases();
  for (Database* db : {&gSystemDb, &gUserDb, &gVariableDb}) {
    EXPECT_EQ(db->systemDb, &gSystemDb);
    EXPECT_EQ(db->userDb, &gUserDb);
    EXPECT_EQ(db->variableDb, &gVariableDb);
  }
  // The selectors index the tables in the order Variable, System, User.
  const char* const prefixes[3] = {"V", "S", "U"};  // selectors 0, 1, 2
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    const std::string dup = std::string(prefixes[s]) + "Dup";
    // The repeated type name maps to type 0, and the index holds a single entry, so the lowest
    // number wins.
    EXPECT_EQ(gTypeNameIndex[static_cast<size_t>(s)].at(dup), 0);
    EXPECT_EQ(gTypeNameIndex[static_cast<size_t>(s)].size(), 1u);
    // "x" maps to Data 0, not Data 2, and "y" to Data 1.
    EXPECT_EQ(gDataNameIndex[static_cast<size_t>(s)][0].at("x"), 0);
    EXPECT_EQ(gDataNameIndex[static_cast<size_t>(s)][0].at("y"), 1);
    // The repeated field "f" maps to field 0, and type 1's own field "g" is indexed separately.
    EXPECT_EQ(gFieldNameIndex[static_cast<size_t>(s)][0].at("f"), 0);
    EXPECT_EQ(gFieldNameIndex[static_cast<size_t>(s)][1].at("g"), 0);
  }
}

}  // namespace
