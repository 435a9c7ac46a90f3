// The save file's paths, framing and acceptance rules, written by the
// runtime's writer into a temporary game folder and read back with the
// record loader.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "builder/reader_capture.h"
#include "builder/temp_game_folder.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "data/saves/save_cache.h"
#include "data/saves/save_files.h"
#include "data/saves/save_io.h"
#include "data/saves/save_paths.h"
#include "interpreter/variable_store.h"
#include "support/store_fixture.h"

namespace {

constexpr const char* kPrefix = "Save/SaveData";
constexpr int32_t kNumber = 2'000'001;

class SaveFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    gExeFolder = folder.Path() + "/";
    gPathPrefix = gExeFolder + "Data/";
    gGameInfo.strings.assign(1, "T");
    // The System DB sizes the first set of normal variables at 50.
    gSystemDb = Database();
    SetSystemDbTypes(24, {50});
    gVariableStore = VariableStore();
    gSaveCache = SaveCache();
    SetCurrentTimeSource([] { return 1u; });
  }
  void TearDown() override {
    SetCurrentTimeSource(nullptr);
    gSaveCache = SaveCache();
    gExeFolder.clear();
    gPathPrefix.clear();
    gGameInfo.strings.clear();
    gSystemDb = Database();
    gVariableStore = VariableStore();
  }
  // Slot 1 holding the number, written by the flush.
  std::vector<uint8_t> WriteSlotOne(int32_t value) {
    WriteSaveVariable(1, kNumber, value, kPrefix);
    FlushPendingSaves();
    gSaveCache = SaveCache();
    return folder.ReadFile("Save/SaveData01.sav");
  }
  TempGameFolder folder{"vesk-save-format"};
  ReaderCapture capture;
};

TEST(save_format, PathsAndKeys) {
  gExeFolder = "/Games/My Game/";
  EXPECT_EQ(MakeSavePath(1, kPrefix).path, "/Games/My Game/Save/SaveData01.sav");
  EXPECT_EQ(MakeSavePath(1, kPrefix).key, "/games/my game/save/savedata01.sav");
  EXPECT_EQ(MakeSavePath(100, kPrefix).path, "/Games/My Game/Save/SaveData100.sav");
  EXPECT_EQ(MakeSavePath(-1, kPrefix).path, "/Games/My Game/Save/SaveData-01.sav");
  EXPECT_EQ(MakeSavePath(0, "A/B.sav").path, "/Games/My Game/A/B.sav");
  gExeFolder.clear();
}

TEST_F(SaveFolder, save_format_TheFileEndsWithTheMarkerAndCarriesTheCheckByte) {
  const std::vector<uint8_t> bytes = WriteSlotOne(5);
  ASSERT_GT(bytes.size(), 21u);
  EXPECT_EQ(bytes[0], 0x02);
  EXPECT_EQ(bytes[3], 0x82);
  EXPECT_EQ(bytes[9], 0x8B);
  EXPECT_EQ(bytes[6], 'U');
  EXPECT_EQ(bytes[8], 0);
  EXPECT_EQ(bytes[20], 0x19);
  EXPECT_EQ(ReadSaveVariable(1, kNumber, kPrefix), 5);
}

TEST_F(SaveFolder, save_load_TrailingBytesAndMarkers) {
  const std::vector<uint8_t> bytes = WriteSlotOne(7);
  const std::string path = folder.PathOf("Save/SaveData01.sav");
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    int32_t value;
    bool broken;
  };
  std::vector<uint8_t> trailing199 = bytes;
  trailing199.resize(bytes.size() + 199, 0);
  std::vector<uint8_t> trailing200 = bytes;
  trailing200.resize(bytes.size() + 200, 0);
  std::vector<uint8_t> badStart = bytes;
  badStart[20] ^= 0xFF;
  const Case cases[] = {
      {"as written", bytes, 7, false},
      {"199 trailing bytes", trailing199, 7, false},
      {"200 trailing bytes", trailing200, 0, true},
      {"20 bytes", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20), 0, false},
      {"wrong start marker", badStart, 0, true},
      {"cut in half", std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)), 0,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder.PathOf("Save"));
    folder.WriteFile("Save/SaveData01.sav", c.file);
    gSaveCache = SaveCache();
    EXPECT_EQ(ReadSaveVariable(1, kNumber, kPrefix), c.value);
    EXPECT_EQ(std::filesystem::exists(path + ".broken"), c.broken);
    EXPECT_EQ(std::filesystem::exists(path), !c.broken);
  }
}

TEST_F(SaveFolder, save_load_AnotherGameIsRenamedAside) {
  WriteSlotOne(7);
  gGameInfo.strings.assign(1, "t");
  EXPECT_EQ(ReadSaveVariable(1, kNumber, kPrefix), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.PathOf("Save/SaveData01.sav.anotherGame")));
}

TEST_F(SaveFolder, save_atomic_AReadOnlySaveStaysAndIsReported) {
  const std::vector<uint8_t> old = WriteSlotOne(7);
  const std::string path = folder.PathOf("Save/SaveData01.sav");
  ::chmod(path.c_str(), 0444);
  capture.Clear();
  WriteSaveVariable(1, kNumber, 8, kPrefix);
  FlushPendingSaves();
  EXPECT_EQ(folder.ReadFile("Save/SaveData01.sav"), old);
  EXPECT_FALSE(capture.reports.empty());
  EXPECT_TRUE(gSaveCache.pending.empty());
  // The cached record keeps the value written.
  EXPECT_EQ(ReadSaveVariable(1, kNumber, kPrefix), 8);
  ::chmod(path.c_str(), 0644);
}

TEST_F(SaveFolder, save_variables_TwoWritesInAFrameWriteOnceHoldingBoth) {
  EXPECT_EQ(ReadSaveVariable(2, kNumber, kPrefix), 0);
  WriteSaveVariable(2, kNumber, 1, kPrefix);
  EXPECT_EQ(ReadSaveVariable(2, kNumber, kPrefix), 1);
  WriteSaveVariable(2, kNumber + 1, 2, kPrefix);
  WriteSaveVariable(2, 1'100'000, 9, kPrefix);  // this event's own: refused
  EXPECT_EQ(gSaveCache.pending.size(), 1u);
  FlushPendingSaves();
  gSaveCache = SaveCache();
  EXPECT_EQ(ReadSaveVariable(2, kNumber, kPrefix), 1);
  EXPECT_EQ(ReadSaveVariable(2, kNumber + 1, kPrefix), 2);
  EXPECT_EQ(ReadSaveVariable(-1, kNumber, kPrefix), 0);
  EXPECT_FALSE(ReadSaveStringVariable(-1, 3'000'000, kPrefix).empty());
}

}  // namespace
