// The save file's paths, framing and acceptance rules: files written by the
// runtime's writer into a temporary game folder, changed byte by byte, and
// read back with the record loader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/saves/save_cache.h"
#include "data/saves/save_files.h"
#include "data/saves/save_io.h"
#include "data/saves/save_paths.h"
#include "interpreter/variable_store.h"
#include "shell/replay_recorder.h"
#include "shell/runtime_state.h"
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
// Normal variables 1 .. 40 of the 50 the fixture's System DB sizes.
constexpr int32_t kRoundTripNumbers = 40;

uint8_t SumOf(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
  unsigned sum = 0;
  for (size_t i = from; i < to; ++i) sum += bytes[i];
  return static_cast<uint8_t>(sum);
}

std::vector<uint8_t> Resized(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size, 0);
  return bytes;
}

std::vector<uint8_t> WithByte(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

class save_format : public SaveGameTest {};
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
  const std::vector<uint8_t> bytes = WriteSlot(1, 7);
  const std::vector<uint8_t> plain = PlainSave(bytes);
  const size_t n = bytes.size();
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    const char* title;
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      {"as written", bytes, "T", Outcome::kLoads},
      {"199 trailing bytes", Resized(bytes, n + 199), "T", Outcome::kLoads},
      {"200 trailing bytes", Resized(bytes, n + 200), "T", Outcome::kBroken},
      {"20 bytes", Resized(bytes, 20), "T", Outcome::kFalseNameKept},
      {"ends after the body", Resized(plain, n - 1), "T", Outcome::kFalseNameKept},
      {"wrong start marker", WithByte(bytes, kStartMarkerAt, 0x18), "T", Outcome::kBroken},
      {"wrong end marker", WithByte(plain, n - 1, 0x18), "T", Outcome::kBroken},
      {"cut in the title", Resized(plain, 23), "T", Outcome::kBroken},
      {"cut in the map part", Resized(plain, 40), "T", Outcome::kBroken},
      {"cut in half", Resized(bytes, n / 2), "T", Outcome::kBroken},
      {"cut before the replay marker", Resized(plain, n - 2), "T", Outcome::kBroken},
      {"flipped check byte", WithByte(bytes, 2, static_cast<uint8_t>(bytes[2] ^ 1)), "T", Outcome::kBroken},
      {"another title", bytes, "Other", Outcome::kAnotherGame},
      {"title differing in case", bytes, "t", Outcome::kAnotherGame},
      {"version 143", WithByte(plain, kVersionAt, 143), "T", Outcome::kAnotherGame},
      {"version 143 of another game", WithByte(plain, kVersionAt, 143), "Other", Outcome::kAnotherGame},
  };
  const std::string path = SlotPath(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder.PathOf("Save"));
    PutSlot(1, c.file);
    gGameInfo.strings.assign(1, c.title);
    capture.Clear();
    EXPECT_EQ(ReadSaveVariable(1, kSavedNumber, kSavePrefix), c.outcome == Outcome::kLoads ? 7 : 0);
    const bool kept = c.outcome == Outcome::kLoads || c.outcome == Outcome::kFalseNameKept;
    EXPECT_EQ(fs::exists(path), kept);
    EXPECT_EQ(fs::exists(path + ".broken"), c.outcome == Outcome::kBroken);
    EXPECT_EQ(fs::exists(path + ".anotherGame"), c.outcome == Outcome::kAnotherGame);
    EXPECT_EQ(capture.reports.size(), kept ? 0u : 1u);
    // Only a failed check byte ends the program, with 1.
    const bool checkFailed = c.file == cases[11].file;
    EXPECT_EQ(capture.exitCodes, checkFailed ? std::vector<int>{1} : std::vector<int>{});
  }
}

TEST_F(save_load, ATakenBrokenNameGetsAnotherX) {
  const std::vector<uint8_t> bytes = WriteSlot(1, 7);
  PutSlot(1, WithByte(bytes, kStartMarkerAt, 0));
  folder.WriteFile(SlotFile(1) + ".broken", "older");
  EXPECT_FALSE(LoadSaveFile(1, false, false, kSavePrefix));
  EXPECT_TRUE(fs::exists(SlotPath(1) + ".brokenx"));
  EXPECT_EQ(folder.ReadFile(SlotFile(1) + ".broken"), std::vector<uint8_t>({'o', 'l', 'd', 'e', 'r'}));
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
