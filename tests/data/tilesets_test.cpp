// Tilesets: every format into the latest layout, and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/reader_capture.h"
#include "builder/temp_game_folder.h"
#include "builder/tileset_writer.h"
#include "catalogue/message_catalogue.h"
#include "data/data_stream.h"
#include "data/files/start_paths.h"
#include "data/records/tileset_def.h"
#include "kit/kit_log.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Points gPathPrefix at a temporary folder so that LoadTileSets reads the file written there. It
// resets the tileset list and format both before and after each test, so no test sees another's
// load; capture collects the message boxes and exit codes the loader raises.
class data_tilesets : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPrefix = gPathPrefix;
    gPathPrefix = folder.Path() + "/";
    gTileSets = InitTileSetList();
    gTileSetFormat = kLatestTileSetFormat;
  }
  void TearDown() override {
    gPathPrefix = savedPrefix;
    gTileSets = InitTileSetList();
    gTileSetFormat = kLatestTileSetFormat;
  }

  // Writes the bytes as the tileset file and returns LoadTileSets' result: 1 for a good load and 0
  // for a failed one in the cases below.
  int Load(const Bytes& bytes) {
    folder.WriteFile(kTileSetFileName, bytes);
    return LoadTileSets();
  }
  // Builds the file from content with fixed seeds; scrambled defaults to true, so most tests go
  // through the scrambled form.
  int Load(const TileSetFileContent& content, bool scrambled = true, uint8_t seed = 4) {
    ScrambledFileOptions options;
    options.seeds[0] = seed;
    options.seeds[2] = 6;
    options.scrambled = scrambled;
    return Load(WriteTileSetFile(content, options));
  }

  // Members are built before SetUp runs, so the folder exists when SetUp takes its path.
  TempGameFolder folder{"vesk-tilesets"};
  ReaderCapture capture;
  std::string savedPrefix;
};

// A record with `autotiles` stored autotile entries and `baseChips` base
// chips; tag i = i + 1, flag i = flags(i).
TileSetRecord MakeRecord(size_t autotiles, size_t baseChips, int32_t (*flags)(size_t)) {
  // Tags are i + 1 truncated to a byte, so a check that chipTags[k] is k + 1 shows an entry kept
  // its place.
  TileSetRecord record;
  record.name = "Field";
  record.imageNames = {"base.png", "water.png"};
  for (size_t i = 0; i < autotiles + baseChips; ++i) {
    record.chipTags.push_back(static_cast<uint8_t>(i + 1));
    record.chipFlags.push_back(flags(i));
  }
  return record;
}

// The initial list holds one tileset of 32 entries, with tag 31 at index 31, all flags 0 and no
// images, and the format is the latest, 4.
TEST_F(data_tilesets, DefaultsBeforeAnyLoad) {
  ASSERT_EQ(gTileSets.size(), 1u);
  const TileSetDef& t = gTileSets[0];
  EXPECT_EQ(t.chipTags.size(), 32u);
  EXPECT_EQ(t.chipTags[31], 31);
  EXPECT_EQ(t.chipFlags, std::vector<int32_t>(32, 0));
  EXPECT_TRUE(t.imageNames[0].empty());
  EXPECT_EQ(gTileSetFormat, 4);
}

TEST_F(data_tilesets, Format2GetsItsMissingAutotileSlots) {
  TileSetFileContent content;
  content.format = 2;
  // Flags by index are 8 → 0x10, 9 → 0x100 and 10 → 0x3, all others 0; indexes 8 to 10 are the
  // first three base chips.
  content.tileSets = {MakeRecord(8, 100, [](size_t i) -> int32_t {
    return i == 8 ? 0x10 : i == 9 ? 0x100 : i == 10 ? 0x3 : 0;
  })};
  ASSERT_EQ(Load(content), 1);
  EXPECT_EQ(gTileSetFormat, 2);
  ASSERT_EQ(gTileSets.size(), 1u);
  const TileSetDef& t = gTileSets[0];
  EXPECT_EQ(t.name, "Field");
  EXPECT_EQ(t.imageNames[1], "water.png");
  // 8 stored autotile entries + 24 inserted empty slots + 100 base chips = 132, so base chip 0
  // lands at index 32.
  ASSERT_EQ(t.chipTags.size(), 132u);
  ASSERT_EQ(t.chipFlags.size(), 132u);
  EXPECT_EQ(t.chipTags[7], 8);
  for (int i = 8; i < 32; ++i) {
    EXPECT_EQ(t.chipTags[i], 0) << i;
    EXPECT_EQ(t.chipFlags[i], 0) << i;
  }
  EXPECT_EQ(t.chipTags[32], 9);  // the first base chip
  // Traced: 0x10 becomes 0x210 and 0x100 becomes 0x300, each gaining 0x200, while 0x3, which has
  // neither bit, stays as it is.
  EXPECT_EQ(t.chipFlags[32], 0x210);
  EXPECT_EQ(t.chipFlags[33], 0x300);
  EXPECT_EQ(t.chipFlags[34], 0x3);
}

TEST_F(data_tilesets, Format1FlagsAreBytes) {
  TileSetFileContent content;
  content.format = 1;
  // Format 1's 8 + 3 entries become 35. Its flags are single bytes, and 0x0F gains nothing because
  // it lacks 0x10.
  content.tileSets = {MakeRecord(8, 3, [](size_t i) -> int32_t { return i == 8 ? 0x10 : i == 9 ? 0xFF : 0x0F; })};
  ASSERT_EQ(Load(content), 1);
  const TileSetDef& t = gTileSets[0];
  ASSERT_EQ(t.chipFlags.size(), 35u);
  EXPECT_EQ(t.chipFlags[32], 0x210);
  EXPECT_EQ(t.chipFlags[33], 0x2FF);  // 0xFF holds 0x10
  EXPECT_EQ(t.chipFlags[34], 0x0F);
}

TEST_F(data_tilesets, Format3AndFormat4) {
  TileSetFileContent content;
  content.format = 3;
  // 16 stored autotiles plus 2 base chips: 16 empty slots are padded in, giving 34.
  content.tileSets = {MakeRecord(16, 2, [](size_t) -> int32_t { return 0x10; })};
  content.tileSets[0].imageNames.resize(16, "");
  content.tileSets[0].imageNames[15] = "auto15.png";
  ASSERT_EQ(Load(content), 1);
  ASSERT_EQ(gTileSets[0].chipFlags.size(), 34u);
  EXPECT_EQ(gTileSets[0].chipFlags[15], 0x10);  // no 0x200 from format 3 on
  EXPECT_EQ(gTileSets[0].chipFlags[16], 0);
  EXPECT_EQ(gTileSets[0].chipFlags[32], 0x10);
  EXPECT_EQ(gTileSets[0].imageNames[15], "auto15.png");

  content.format = 4;
  // Format 4 is read as stored: 32 + 5 = 37 entries, with flag i = i × 0x101 and tag i = i + 1,
  // and both records replace the list.
  content.tileSets = {MakeRecord(32, 5, [](size_t i) -> int32_t { return static_cast<int32_t>(i) * 0x101; }),
                      MakeRecord(32, 0, [](size_t) -> int32_t { return 0; })};
  content.tileSets[0].imageNames.resize(32, "");
  content.tileSets[0].imageNames[31] = "auto31.png";
  ASSERT_EQ(Load(content), 1);
  ASSERT_EQ(gTileSets.size(), 2u);
  ASSERT_EQ(gTileSets[0].chipFlags.size(), 37u);
  for (size_t i = 0; i < 37; ++i) {
    EXPECT_EQ(gTileSets[0].chipFlags[i], static_cast<int32_t>(i) * 0x101);
    EXPECT_EQ(gTileSets[0].chipTags[i], i + 1);
  }
  EXPECT_EQ(gTileSets[0].imageNames[31], "auto31.png");
}

TEST_F(data_tilesets, ShortOldTablesArePaddedBeforeTheInsertion) {
  TileSetFileContent content;
  content.format = 2;
  // With only 3 autotile entries and no base chips, the table is padded with zeros to 32, so index
  // 3 reads 0.
  content.tileSets = {MakeRecord(3, 0, [](size_t) -> int32_t { return 1; })};
  ASSERT_EQ(Load(content), 1);
  EXPECT_EQ(gTileSets[0].chipTags.size(), 32u);
  EXPECT_EQ(gTileSets[0].chipFlags[2], 1);
  EXPECT_EQ(gTileSets[0].chipFlags[3], 0);
}

TEST_F(data_tilesets, CountAndVersion) {
  TileSetFileContent content;
  content.tileSets = {MakeRecord(32, 0, [](size_t) -> int32_t { return 0; })};
  content.tileSets[0].name = "Kept";
  ASSERT_EQ(Load(content), 1);

  TileSetFileContent wrong = content;
  // A wrong version byte, 206, fails the load without a box and leaves the earlier list as it was.
  // The log must carry the file name and 0xCE, which is 206 in hex.
  wrong.versionByte = 206;
  // No box and the game goes on, but test play's kit log names the file.
  KitSetLogFilePath(folder.PathOf("kit-log.txt"));
  KitSetLogEnabled(1);
  EXPECT_EQ(Load(wrong), 0);
  KitSetLogEnabled(0);
  EXPECT_EQ(gTileSets[0].name, "Kept");
  EXPECT_TRUE(capture.boxes.boxes.empty());
  const Bytes logBytes = folder.ReadFile("kit-log.txt");
  const std::string log(logBytes.begin(), logBytes.end());
  EXPECT_NE(log.find(kTileSetFileName), std::string::npos) << log;
  EXPECT_NE(log.find("0xCE"), std::string::npos) << log;

  // An empty list is a valid file: the load succeeds and the list becomes empty.
  content.tileSets.clear();
  EXPECT_EQ(Load(content), 1);
  EXPECT_TRUE(gTileSets.empty());

  gTileSets = InitTileSetList();
  // The empty-list file written above still loads. Once it is removed, the load fails, again with
  // no box.
  EXPECT_EQ(LoadTileSets() == 1, true);  // the file is still there
  std::remove(folder.PathOf(kTileSetFileName).c_str());
  EXPECT_EQ(LoadTileSets(), 0);
  EXPECT_TRUE(capture.boxes.boxes.empty());
}

TEST_F(data_tilesets, BadSeparatorWarnsAndReadingGoesOn) {
  TileSetFileContent content;
  content.tileSets = {MakeRecord(32, 1, [](size_t) -> int32_t { return 0; }),
                      MakeRecord(32, 1, [](size_t) -> int32_t { return 0; })};
  // A bad separator on the first record raises one OK box with no caption. Yet the load returns 1
  // and the second record is still read.
  content.tileSets[0].separator = 0xFE;
  content.tileSets[1].name = "Second";
  ASSERT_EQ(Load(content), 1);
  ASSERT_EQ(capture.boxes.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes.boxes[0].text,
            LocalizeMessage("タイルセットのロードに失敗しました、ファイル破損の可能性があります"));
  EXPECT_EQ(capture.boxes.boxes[0].caption, "");
  EXPECT_EQ(capture.boxes.boxes[0].buttons, PlatformMessageButtons::kOk);
  EXPECT_EQ(gTileSets[1].name, "Second");
}

TEST_F(data_tilesets, BadTrailerGivesZeroWithTheTilesetsAsRead) {
  TileSetFileContent content;
  content.tileSets = {MakeRecord(32, 1, [](size_t) -> int32_t { return 0; })};
  content.tileSets[0].name = "AsRead";
  // A bad trailer, 208, returns 0 but keeps the records already read, and gives the OK/Cancel box
  // with the file-error caption.
  content.trailer = 208;
  EXPECT_EQ(Load(content), 0);
  EXPECT_EQ(gTileSets[0].name, "AsRead");
  ASSERT_EQ(capture.boxes.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes.boxes[0].text, LocalizeMessage("タイルセットデータの読み込みに失敗しました"));
  EXPECT_EQ(capture.boxes.boxes[0].caption, LocalizeMessage("ファイル読み込みエラー"));
  EXPECT_EQ(capture.boxes.boxes[0].buttons, PlatformMessageButtons::kOkCancel);
}

TEST_F(data_tilesets, CheckByteBySeeds) {
  TileSetFileContent content;
  content.tileSets = {MakeRecord(32, 1, [](size_t) -> int32_t { return 0; })};
  for (bool scrambled : {true, false}) {
    ScrambledFileOptions options;
    options.scrambled = scrambled;
    // With seeds[1] set, flipping a bit of byte 2 fails the load and exits with code 1, whether
    // the file is scrambled or not.
    options.seeds[1] = 3;
    Bytes file = WriteTileSetFile(content, options);
    file[2] ^= 1;
    capture.Clear();
    EXPECT_EQ(Load(file), 0);
    EXPECT_EQ(capture.exitCodes, std::vector<int>{1}) << scrambled;
    // The check covers the trailer too.
    file = WriteTileSetFile(content, options);
    file.push_back(0x55);  // bytes after the trailer are not covered
    capture.Clear();
    EXPECT_EQ(Load(file), 1);
    EXPECT_TRUE(capture.exitCodes.empty());
  }
  // All seeds 0: a wrong check byte is never compared.
  ScrambledFileOptions none;
  none.scrambled = false;
  // The same flipped byte now loads, with no exit code recorded.
  Bytes file = WriteTileSetFile(content, none);
  file[2] ^= 1;
  capture.Clear();
  EXPECT_EQ(Load(file), 1);
  EXPECT_TRUE(capture.exitCodes.empty());
}

TEST_F(data_tilesets, DamagedFilesGiveTheTrailerBox) {
  TileSetFileContent content;
  content.format = 2;
  content.tileSets = {MakeRecord(8, 4, [](size_t) -> int32_t { return 0; })};
  ScrambledFileOptions options;
  options.scrambled = false;
  const Bytes good = WriteTileSetFile(content, options);
  // Cut right after its header: the box, and the tilesets and their format
  // stay as they were.
  gTileSets.assign(2, TileSetDef());
  // A list and format that differ from the defaults, so the checks below can show that a
  // header-only file leaves both untouched.
  gTileSets[1].name = "Before";
  gTileSetFormat = 3;
  // 10 bytes hold only the header: the OK/Cancel box follows, and neither gTileSets nor
  // gTileSetFormat changes.
  EXPECT_EQ(Load(Bytes(good.begin(), good.begin() + 10)), 0);
  ASSERT_EQ(capture.boxes.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes.boxes[0].text, LocalizeMessage("タイルセットデータの読み込みに失敗しました"));
  EXPECT_EQ(capture.boxes.boxes[0].caption, LocalizeMessage("ファイル読み込みエラー"));
  EXPECT_EQ(capture.boxes.boxes[0].buttons, PlatformMessageButtons::kOkCancel);
  ASSERT_EQ(gTileSets.size(), 2u);
  EXPECT_EQ(gTileSets[1].name, "Before");
  EXPECT_EQ(gTileSetFormat, 3);
  // Cut anywhere after it.
  for (size_t size = 11; size < good.size(); size += 3) {
    // Every third cut length from 11 on fails with exactly one box, and the global data stream is
    // emptied each time.
    capture.Clear();
    EXPECT_EQ(Load(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size))), 0) << size;
    EXPECT_EQ(capture.boxes.boxes.size(), 1u) << size;
    EXPECT_EQ(gDataStream.Size(), 0u);  // released on the failure path too
  }
  Bytes huge = good;
  // Bytes 11 to 14 hold the tileset count. FF FF FF 7F is 0x7FFFFFFF little-endian, a count the
  // file cannot back, so the load fails.
  huge[11] = 0xFF;
  huge[12] = 0xFF;
  huge[13] = 0xFF;
  huge[14] = 0x7F;
  EXPECT_EQ(Load(huge), 0);
  // A 1,100-byte name also fails the load.
  content.tileSets[0].name = std::string(1100, 'n');
  EXPECT_EQ(Load(content), 0);
}

// A count the file's bytes could hold while its records are not there:
// the list holds the records reached, not the count's.
TEST_F(data_tilesets, ACountTheRecordsDoNotBackBuildsOnlyTheRecordsRead) {
  // The declared count is 20,000, and 20,000 × 16 = 320,000 padding bytes of 0x7F give each
  // declared record room at its smallest.
  constexpr int32_t kDeclared = 20000;
  TileSetFileContent content;
  content.tileSets = {MakeRecord(32, 1, [](size_t) -> int32_t { return 0; })};
  content.tileSets[0].name = "Good";
  ScrambledFileOptions options;
  options.scrambled = false;
  Bytes file = WriteTileSetFile(content, options);
  file.pop_back();  // the trailer
  // Room for every declared record at its smallest; the next name's byte
  // count is then far beyond a name's capacity.
  file.resize(file.size() + static_cast<size_t>(kDeclared) * 16, 0x7F);
  // Writes 20,000 little-endian into bytes 11 to 14, the count field.
  for (int i = 0; i < 4; ++i) file[11 + i] = static_cast<uint8_t>((kDeclared >> (8 * i)) & 0xFF);
  EXPECT_EQ(Load(file), 0);
  EXPECT_EQ(capture.boxes.boxes.size(), 1u);
  // There is one failure box, and the list holds 2 entries, not 20,000: the good record and the
  // damaged one where reading stopped.
  ASSERT_EQ(gTileSets.size(), 2u);  // the good record and the damaged one
  EXPECT_EQ(gTileSets[0].name, "Good");

  // Over a longer list, the records past the count go and those the file
  // did not reach stay as they were.
  gTileSets.assign(5, TileSetDef());
  for (TileSetDef& tileSet : gTileSets) tileSet.name = "Old";
  // A count of 3 over a 5-entry list: the list is cut to 3, index 0 is the good record, and index
  // 2, never reached before the failure, keeps its old name.
  file[11] = 3;
  file[12] = file[13] = file[14] = 0;
  EXPECT_EQ(Load(file), 0);
  ASSERT_EQ(gTileSets.size(), 3u);
  EXPECT_EQ(gTileSets[0].name, "Good");
  EXPECT_EQ(gTileSets[2].name, "Old");
}

}  // namespace
