// The save file's paths, framing and acceptance rules: files written by the
// runtime's writer into a temporary game folder, changed byte by byte, and
// read back with the record loader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/archive_layer_switch.h"
#include "builder/archive_writer.h"
#include "builder/database_writer.h"
#include "builder/picture_save_writer.h"
#include "builder/save_file_builder.h"
#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_services.h"
#include "data/files/archive_layer.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "presentation/text/text_code_conversions.h"
#include "runtime/game_random.h"
#include "runtime/replay_recorder.h"
#include "runtime/runtime_state.h"
#include "saves/save_cache.h"
#include "saves/save_files.h"
#include "saves/save_io.h"
#include "saves/save_paths.h"
#include "support/save_game_fixture.h"
#include "support/store_fixture.h"

namespace {

namespace fs = std::filesystem;

// The body's first bytes: start marker, the title's int16 count, the title
// "T" with its 0, the int16 version.
constexpr size_t kStartMarkerAt = 20;
constexpr size_t kVersionAt = 25;
constexpr int16_t kCurrentVersion = 142;
// A Variable DB cell: type 0, Data 0, field 0.
constexpr int32_t kDbCell = 1'100'000'000;
constexpr int32_t kNumberField = 1000;
// The first normal variable's ID.
constexpr int32_t kFirstNumber = 2'000'000;
// Normal variables 1 .. 40 of the 50 the fixture's System DB sizes.
constexpr int32_t kRoundTripNumbers = 40;

uint8_t SumOf(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
  unsigned sum = 0;
  for (size_t i = from; i < to; ++i) sum += bytes[i];
  return static_cast<uint8_t>(sum);
}

// Where two files part, for the failure message.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
         std::to_string(at);
}

std::vector<std::string> FilesIn(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<uint8_t> WithByte(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

// The fixture's fresh game as the builder writes it: the part writers'
// defaults, and the 50 normal variables the fixture's System DB sizes.
// The fixture's System DB has no sound rows, so the BGM and BGS entries of
// a fresh game (-1) are stored as spare rows (-3).
constexpr int32_t kSpareRowEntry = -3;
// The game's random generator, set before every write: its seed is saved.
constexpr int32_t kRandomSeed = 4242;

// The fixture's variables: the saved seed, the 50 normal variables of its
// System DB, and the self variables of the one common event every game has
// (100 numbers, 5 strings).
VariableStorePart FixtureVariables() {
  VariableStorePart variables;
  variables.seed = kRandomSeed;
  variables.sets[0].assign(50, 0);
  variables.commonSelfNumbers.assign(1, std::vector<int32_t>(100, 0));
  variables.commonSelfStrings.assign(1, std::vector<std::string>(5));
  return variables;
}

SaveFileParts FixtureParts(int16_t version = kCurrentVersion) {
  SaveFileParts parts = FreshSaveParts(version);
  SystemStatePartFields system;
  system.bgmEntry = kSpareRowEntry;
  system.bgsEntry = kSpareRowEntry;
  parts.system = WriteSystemStatePart(system, version);
  VariableStorePart variables = FixtureVariables();
  variables.shortTextLengths = version < 111;
  parts.variables = WriteVariableStorePart(variables);
  return parts;
}

class save_format : public SaveGameTest {
 protected:
  // The builder's save put in place as slot 1, read into its record and
  // written again by the runtime's writer as slot 2: the plain body.
  std::vector<uint8_t> Rewritten(const SaveFileParts& parts, int32_t randomSeed = kRandomSeed) {
    PutSlot(1, BuildSaveFile(parts));
    EXPECT_TRUE(LoadSaveFile(1, false, false, kSavePrefix));
    GameRandom(kGameRandomSet, randomSeed);
    gSaveCache.RecordOf(MakeSavePath(2, kSavePrefix).key) = gSaveCache.RecordOf(MakeSavePath(1, kSavePrefix).key);
    EXPECT_TRUE(WriteSaveFile(kSaveWriteByFlush, SlotPath(2)));
    const std::vector<uint8_t> plain = PlainSave(folder.ReadFile(SlotFile(2)));
    return std::vector<uint8_t>(plain.begin() + kStartMarkerAt, plain.end());
  }
};
class save_load : public SaveGameTest {};

TEST_F(save_format, PathsAndKeysOfSlots) {
  struct Case {
    int32_t slot;
    const char* name;
    const char* path;
    const char* key;
  };
  const Case cases[] = {
      {1, kSavePrefix, "/Games/My Game/Save/SaveData01.sav", "/games/my game/save/savedata01.sav"},
      {100, kSavePrefix, "/Games/My Game/Save/SaveData100.sav", "/games/my game/save/savedata100.sav"},
      {-1, kSavePrefix, "/Games/My Game/Save/SaveData-01.sav", "/games/my game/save/savedata-01.sav"},
      {0, "A/Ä.sav", "/Games/My Game/A/Ä.sav", "/games/my game/a/Ä.sav"},
  };
  gExeFolder = "/Games/My Game/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const SavePath where = MakeSavePath(c.slot, c.name);
    EXPECT_EQ(where.path, c.path);
    EXPECT_EQ(where.key, c.key);
  }
  EXPECT_EQ(PathBelowGameFolder("/games/MY GAME/Save/x.sav"), "Save/x.sav");
}

TEST_F(save_format, HeaderFramingAndCheckByte) {
  const std::vector<uint8_t> bytes = WriteSlot(1, 5);
  ASSERT_GT(bytes.size(), kVersionAt + 2);
  EXPECT_EQ(bytes[0], 0x02);
  EXPECT_EQ(bytes[3], 0x82);
  EXPECT_EQ(bytes[9], 0x8B);
  EXPECT_EQ(bytes[6], 'U');
  EXPECT_EQ(bytes[8], 0);
  const std::vector<uint8_t> plain = PlainSave(bytes);
  EXPECT_EQ(bytes[2], SumOf(plain, kStartMarkerAt, plain.size()));
  EXPECT_EQ(plain.back(), 0x19);
  const std::vector<uint8_t> header(plain.begin() + kStartMarkerAt, plain.begin() + kVersionAt + 2);
  EXPECT_EQ(header, (std::vector<uint8_t>{0x19, 2, 0, 'T', 0, kCurrentVersion, 0}));
  EXPECT_EQ(ReadSaveVariable(1, kSavedNumber, kSavePrefix), 5);
  // The same body stored plain loads without a check.
  PutSlot(1, plain);
  EXPECT_EQ(ReadSaveVariable(1, kSavedNumber, kSavePrefix), 5);
}

// The minimal save: a fresh game saved to slot 1 with the time source at
// 1, compared whole (header included) with the builder's file of the same
// parts headed by the save writer's routine.
TEST_F(save_format, TheMinimalSaveIsTheBuildersByteForByte) {
  GameRandom(kGameRandomSet, kRandomSeed);
  ASSERT_TRUE(SaveGame(1, kSavePrefix));
  const std::vector<uint8_t> written = folder.ReadFile(SlotFile(1));
  SaveFileParts parts = FixtureParts();
  parts.writerTime = 1;
  const std::vector<uint8_t> built = BuildSaveFile(parts);
  EXPECT_EQ(written, built) << FirstDifference(written, built);
  ASSERT_GT(written.size(), kVersionAt);
  EXPECT_EQ(std::vector<uint8_t>({written[0], written[3], written[9], written[6], written[8]}),
            std::vector<uint8_t>({0x02, 0x82, 0x8B, 'U', 0}));
  gSystemState = SystemState();
}

// One of each list entry: read from the builder's bytes and written again,
// the body comes out as it went in.
TEST_F(save_format, OneOfEachListEntryRoundTripsByteForByte) {
  folder.WriteFile("Data/BasicData/CDataBase.project",
                   WriteDatabaseProject({MakeDatabaseType("Type", {"n", "s"}, {"d0"})}));
  SaveFileParts parts = FixtureParts();
  parts.seeds = {1, 2, 3};
  VariableStorePart variables = FixtureVariables();
  variables.selfVariables = {{{4}}};
  variables.strings = {"one string"};
  parts.variables = WriteVariableStorePart(variables);
  MapPartFields map;
  map.mapNumber = 1;
  CharacterPartFields event;
  event.id = 0;
  event.route.movementType = 1;
  event.route.commands = {{1, {}, ""}, {2, {3, 4}, "x"}};
  map.events = {event};
  parts.map = SavePartBytes(WriteMapPart, map, kCurrentVersion);
  SavedPicture picture = SavedTextPicture(1, "text");
  picture.filters = {{1, 2, 3, 4, 5}};
  parts.pictures = WritePictureSaveList({picture}, kCurrentVersion);
  SavedDbType type;
  type.kinds = {kNumberField, 2000};
  type.data = {{{7}, {"a"}}};
  parts.variableDb = SavedDbBlock({type});
  const std::vector<uint8_t> rewritten = Rewritten(parts);
  EXPECT_EQ(rewritten, BuildSaveBody(parts)) << FirstDifference(rewritten, BuildSaveBody(parts));
  EXPECT_TRUE(capture.reports.empty());
}

TEST_F(save_format, TheLargeStateRoundTripsByteForByte) {
  folder.WriteFile("Data/BasicData/CDataBase.project", WriteDatabaseProject(LargeSaveProjectTypes()));
  SaveFileParts parts = LargeSaveParts();
  parts.seeds = {0x21, 0x42, 0x63};
  parts.system = FixtureParts().system;
  const std::vector<uint8_t> rewritten = Rewritten(parts, kLargeSaveRandomSeed);
  EXPECT_EQ(rewritten, BuildSaveBody(parts)) << FirstDifference(rewritten, BuildSaveBody(parts));
  EXPECT_TRUE(capture.reports.empty());
}

TEST_F(save_format, AllZeroSeedsStoreThePlainBodyWithCheck0) {
  const SaveFileParts parts = FixtureParts();
  const std::vector<uint8_t> file = BuildSaveFile(parts);
  EXPECT_EQ(file[2], 0);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + kStartMarkerAt, file.end()), BuildSaveBody(parts));
  PutSlot(1, file);
  EXPECT_TRUE(LoadSaveFile(1, false, false, kSavePrefix));
}

// Saves of versions 99 and 124 load: the rows their version lacks keep
// their fresh values, and texts stored before 125 get the current text
// command form.
TEST_F(save_format, OlderVersionsLoadWithTheirOwnRows) {
  InstallSavedTextUpgrader();
  // An old-form command: the command byte and a code whose current form
  // is longer.
  std::string old;
  for (int code = 1; code < 256 && old.empty(); ++code) {
    const std::string text = std::string("a\x01") + static_cast<char>(code) + "bcdef";
    if (UpgradeStoredTextCodes(text) != text) old = text;
  }
  ASSERT_FALSE(old.empty());
  for (int16_t version : {int16_t{99}, int16_t{124}, int16_t{125}}) {
    SCOPED_TRACE(version);
    SaveFileParts parts = FixtureParts(version);
    parts.utf8Mark = version != 99;
    parts.seeds = {5, 6, 7};
    VariableStorePart variables = FixtureVariables();
    variables.sets[0][kSavedNumber - kFirstNumber] = 31;
    variables.strings = {"", old};
    variables.shortTextLengths = version < 111;
    parts.variables = WriteVariableStorePart(variables);
    MapPartFields map;
    map.width = 3;
    map.height = 2;
    parts.map = SavePartBytes(WriteMapPart, map, version);
    parts.variableDb = SavedDbBlock({});
    PutSlot(1, BuildSaveFile(parts));
    EXPECT_EQ(ReadSaveVariable(1, kSavedNumber, kSavePrefix), 31);
    EXPECT_EQ(ReadSaveStringVariable(1, kSavedString, kSavePrefix),
              version < 125 ? UpgradeStoredTextCodes(old) : old);
    const SaveRecord& record = gSaveCache.RecordOf(MakeSavePath(1, kSavePrefix).key);
    // The map's size is stored from version 105 on.
    EXPECT_EQ(MapState::Width(record.map), version < 105 ? MapState::Width(MapState()) : 3);
    EXPECT_TRUE(capture.reports.empty());
  }
  SetSavedTextUpgrader(nullptr);
}

TEST_F(save_format, ATitleOfLBytesMakesAHeaderOfLPlus5) {
  gGameInfo.strings.assign(1, "");
  const size_t untitled = WriteSlot(1, 1).size();
  for (const char* title : {"T", "A longer title"}) {
    gGameInfo.strings.assign(1, title);
    EXPECT_EQ(WriteSlot(1, 1).size() - untitled, std::string(title).size()) << title;
  }
}

TEST_F(save_format, TheGameStateRoundTripsThroughSaveGame) {
  gVariableDb.contents.assign(1, TypeWithData(1, {kNumberField}));
  for (int32_t i = 0; i < kRoundTripNumbers; ++i) gVariableStore.SetVariable(kSavedNumber + i, i * 1000 - 7, &gVariableDb);
  gVariableStore.SetStringVariable(kSavedString, &gVariableDb, "saved text");
  gVariableStore.SetVariable(kDbCell, 77, &gVariableDb);
  ASSERT_TRUE(SaveGame(1, kSavePrefix));
  EXPECT_EQ(gSystemState.systemValue25, 1);
  gSaveCache = SaveCache();
  for (int32_t i = 0; i < kRoundTripNumbers; ++i) EXPECT_EQ(ReadSaveVariable(1, kSavedNumber + i, kSavePrefix), i * 1000 - 7);
  EXPECT_EQ(ReadSaveStringVariable(1, kSavedString, kSavePrefix), "saved text");
  EXPECT_EQ(ReadSaveVariable(1, kDbCell, kSavePrefix), 77);
  EXPECT_TRUE(capture.reports.empty());
  gSystemState = SystemState();
}

TEST_F(save_format, PathsLeavingTheGameFolderAreRefused) {
  for (const char* name : {"../x.sav", "C:x.sav", "/tmp/x.sav"}) {
    capture.Clear();
    EXPECT_FALSE(SaveGame(0, name)) << name;
    EXPECT_EQ(capture.reports.size(), 1u) << name;
  }
  EXPECT_FALSE(fs::exists(folder.Path() + "/../x.sav"));
}

// What the loader did with a file.
enum class Outcome { kLoads, kFalseNameKept, kBroken, kAnotherGame };

TEST_F(save_load, MutatedSaves) {
  // The builder's save of the fixture's game holding 7 in the saved number,
  // and its mutations.
  SaveFileParts parts = FixtureParts();
  parts.seeds = {1, 2, 3};
  VariableStorePart variables = FixtureVariables();
  variables.sets[0][kSavedNumber - kFirstNumber] = 7;
  parts.variables = WriteVariableStorePart(variables);
  const std::vector<uint8_t> bytes = BuildSaveFile(parts);
  const size_t n = bytes.size();
  const auto mutated = [&parts](auto change) {
    SaveFileParts copy = parts;
    change(copy);
    return BuildSaveFile(copy);
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    Outcome outcome;
  };
  const std::vector<uint8_t> flipped = SaveWithFlippedCheck(bytes);
  const std::vector<Case> cases = {
      {"as written", bytes, Outcome::kLoads},
      {"199 trailing bytes", mutated([](SaveFileParts& p) { p.trailingBytes = 199; }), Outcome::kLoads},
      {"200 trailing bytes", mutated([](SaveFileParts& p) { p.trailingBytes = 200; }), Outcome::kBroken},
      {"20 bytes", TruncatedSave(bytes, 20), Outcome::kFalseNameKept},
      {"ends after the body", TruncatedSave(bytes, n - 1), Outcome::kFalseNameKept},
      {"wrong start marker", mutated([](SaveFileParts& p) { p.startMarker = 0x18; }), Outcome::kBroken},
      {"wrong end marker", mutated([](SaveFileParts& p) { p.endMarker = 0x18; }), Outcome::kBroken},
      {"cut in the title", TruncatedSave(bytes, 23), Outcome::kBroken},
      {"cut in the map part", TruncatedSave(bytes, 40), Outcome::kBroken},
      {"cut in half", TruncatedSave(bytes, n / 2), Outcome::kBroken},
      {"cut before the replay marker", TruncatedSave(bytes, n - 2), Outcome::kBroken},
      {"flipped check byte", flipped, Outcome::kBroken},
      {"another title", mutated([](SaveFileParts& p) { p.title = "Other"; }), Outcome::kAnotherGame},
      {"title differing in case", mutated([](SaveFileParts& p) { p.title = "t"; }), Outcome::kAnotherGame},
      {"version 143", mutated([](SaveFileParts& p) { p.version = 143; }), Outcome::kAnotherGame},
      {"version 143 of another game", mutated([](SaveFileParts& p) {
         p.version = 143;
         p.title = "Other";
       }),
       Outcome::kAnotherGame},
  };
  const std::string path = SlotPath(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder.PathOf("Save"));
    PutSlot(1, c.file);
    capture.Clear();
    EXPECT_EQ(ReadSaveVariable(1, kSavedNumber, kSavePrefix), c.outcome == Outcome::kLoads ? 7 : 0);
    const bool kept = c.outcome == Outcome::kLoads || c.outcome == Outcome::kFalseNameKept;
    EXPECT_EQ(fs::exists(path), kept);
    EXPECT_EQ(fs::exists(path + ".broken"), c.outcome == Outcome::kBroken);
    EXPECT_EQ(fs::exists(path + ".anotherGame"), c.outcome == Outcome::kAnotherGame);
    EXPECT_EQ(capture.reports.size(), kept ? 0u : 1u);
    // Only a failed check byte ends the program, with 1.
    const bool checkFailed = c.file == flipped;
    EXPECT_EQ(capture.exitCodes, checkFailed ? std::vector<int>{1} : std::vector<int>{});
  }
}

TEST_F(save_load, ARefusedHeaderNamesTheGameBeforeTheVersion) {
  const std::string otherGame =
      LocalizeMessage("異なるゲーム「%s」のセーブデータをロードしようとしました。セーブファイル名を変更します");
  const std::string newer = LocalizeMessage(
      "新しい実行ファイルで生成されたセーブデータをロードしようとしました。\n読み込めないためセーブファイル名を変更します。");
  struct Case {
    const char* title;
    int16_t version;
    std::string message;
  };
  const Case cases[] = {
      {"Other", kCurrentVersion, otherGame.substr(0, otherGame.find("%s")) + "Other"},
      {"T", 143, newer},
      {"Other", 143, otherGame.substr(0, otherGame.find("%s")) + "Other"},
  };
  std::vector<std::string> messages;
  SetRuntimeErrorHandler([&messages](bool, std::string_view, std::string_view second, std::string_view) {
    messages.emplace_back(second);
  });
  for (const Case& c : cases) {
    SaveFileParts parts = FixtureParts();
    parts.title = c.title;
    parts.version = c.version;
    fs::remove_all(folder.PathOf("Save"));
    PutSlot(1, BuildSaveFile(parts));
    messages.clear();
    EXPECT_FALSE(LoadSaveFile(1, false, false, kSavePrefix));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].substr(0, c.message.size()), c.message);
    EXPECT_TRUE(fs::exists(SlotPath(1) + ".anotherGame"));
  }
  SetRuntimeErrorHandler(nullptr);
}

TEST_F(save_load, ATakenBrokenNameGetsAnotherX) {
  const std::vector<uint8_t> bytes = WriteSlot(1, 7);
  PutSlot(1, WithByte(bytes, kStartMarkerAt, 0));
  folder.WriteFile(SlotFile(1) + ".broken", "older");
  EXPECT_FALSE(LoadSaveFile(1, false, false, kSavePrefix));
  EXPECT_TRUE(fs::exists(SlotPath(1) + ".brokenx"));
  EXPECT_EQ(folder.ReadFile(SlotFile(1) + ".broken"), std::vector<uint8_t>({'o', 'l', 'd', 'e', 'r'}));
}

// A damaged save served from an archive cannot be renamed: after the
// bounded tries it is reported under its own name and the archive stays.
TEST_F(save_load, ADamagedSaveInsideAnArchiveIsReportedUnderItsName) {
  SaveFileParts parts = FixtureParts();
  parts.seeds = {1, 2, 3};
  parts.trailingBytes = 200;
  ArchiveSourceFile save;
  save.path = "SaveData01.sav";
  save.bytes = BuildSaveFile(parts);
  const ArchivePackResult packed = PackArchive({save}, ArchiveWriterOptions{});
  ASSERT_TRUE(packed.ok) << packed.error;
  folder.WriteFile("Save.vesk", packed.bytes);
  SwitchOnArchiveLayer(folder.Path());
  std::vector<std::string> paths;
  SetRuntimeErrorHandler([&paths](bool, std::string_view, std::string_view path, std::string_view) {
    paths.emplace_back(path);
  });
  EXPECT_FALSE(LoadSaveFile(1, false, false, kSavePrefix));
  EXPECT_EQ(paths, std::vector<std::string>{SlotPath(1)});
  EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"Data", "Save.vesk"}));
  ArchiveLayerTerminate();
  SetRuntimeErrorHandler(nullptr);
}

// A file above the size limit is refused by its size alone: reading a
// terabyte into memory would end the test.
TEST_F(save_load, AnOversizedFileIsRefusedBeforeItIsRead) {
  WriteSlot(1, 7);
  for (const int64_t size : {kMaxSaveFileBytes + 1, int64_t{1} << 40}) {
    SCOPED_TRACE(size);
    fs::remove_all(folder.PathOf("Save"));
    folder.WriteFile(SlotFile(1), std::vector<uint8_t>{0});
    if (::truncate(SlotPath(1).c_str(), size) != 0) GTEST_SKIP() << "no sparse file of this size here";
    gSaveCache = SaveCache();
    capture.Clear();
    EXPECT_FALSE(LoadSaveFile(1, false, false, kSavePrefix));
    EXPECT_TRUE(fs::exists(SlotPath(1) + ".broken"));
    EXPECT_EQ(capture.reports.size(), 1u);
  }
  fs::remove_all(folder.PathOf("Save"));
}

TEST_F(save_load, RecordLoadKeepsWhatItReadAndReplayLoadStartsTheReplay) {
  WriteSlot(1, 7);
  EXPECT_TRUE(LoadSaveFile(1, false, false, kSavePrefix));
  fs::remove(SlotPath(1));
  // The record stays loaded: the file is not read again.
  EXPECT_TRUE(LoadSaveFile(1, false, false, kSavePrefix));
  EXPECT_EQ(ReadSaveVariable(1, kSavedNumber, kSavePrefix), 7);
  // A missing file is looked for once.
  EXPECT_FALSE(LoadSaveFile(3, false, false, kSavePrefix));
  EXPECT_TRUE(gSaveCache.missing[MakeSavePath(3, kSavePrefix).key]);

  WriteSlot(2, 9);
  gRuntimeState.scene = 1;
  EXPECT_TRUE(LoadSaveFile(2, false, true, kSavePrefix));
  EXPECT_EQ(gRuntimeState.scene, 0);
  EXPECT_EQ(gReplayPlaying, 1);
  EXPECT_EQ(gReplayEnded, 0);
  const ReplayRecorder& saved = gSaveCache.RecordOf(MakeSavePath(2, kSavePrefix).key).replay;
  EXPECT_EQ(gReplayRecorder.runBytes, saved.runBytes);
  EXPECT_EQ(gReplayRecorder.values, saved.values);
  gReplayPlaying = 0;
  gReplayRecorder = ReplayRecorder();
  gRuntimeState.scene = 1;
}

}  // namespace
