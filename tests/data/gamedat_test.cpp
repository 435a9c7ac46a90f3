// Game.dat into gGameInfo: defaults, the code page and language it sets,
// the fix-ups, and its failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/game_dat_writer.h"
#include "builder/reader_capture.h"
#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "data/data_stream.h"
#include "data/data_encoding.h"
#include "data/records/game_info.h"
#include "platform/runtime_version.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Written by hand: one setting byte 32, one string "T", marker 0xC2 at 45,
// seeds 1, 2, 3 and the UTF-8 mark.
const Bytes kGameDatGolden = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x02, 0x55, 0x01, 0x04,
                              0x06, 0x06, 0x21, 0x03, 0x06, 0x07, 0x01, 0x07, 0x07, 0x06, 0x06, 0x50,
                              0x04, 0x2f, 0x02, 0x02, 0x05, 0x01, 0x07, 0x03, 0x06, 0x00, 0x03, 0x06,
                              0x04, 0x04, 0x03, 0x04, 0x01, 0x05, 0x04, 0x02, 0x07, 0xc3};

// Each test starts from a fresh record and the same encoding, language and editor version, and
// loads through its own temporary folder. The capture collects the reports, message boxes and exit
// codes that the loader produces.
class data_gamedat : public ::testing::Test {
 protected:
  void SetUp() override {
    // As at program start: the message language is still its default when
    // the record takes its defaults (the title is a localized message).
    gMessageLanguage = 1;
    // Swapping in an empty record before ResetGameInfo means every test starts from the record's
    // defaults. DefaultsOfTheRecord checks those defaults without loading anything.
    gGameInfo = GameInfo{};  // not yet read
    ResetGameInfo();
    // A zero editor version and the default encoding let OtherFixUps and the encoding cases see
    // only what a load itself sets.
    gEditorVersion = 0;
    gDataEncoding = kDefaultDataEncoding;
  }
  // Restores the globals that a loaded file can change (record, code page, language), so a later
  // suite does not inherit them.
  void TearDown() override {
    ResetGameInfo();
    gDataEncoding = kDefaultDataEncoding;
    gMessageLanguage = 1;
  }

  // Writes the raw bytes as Game.dat and returns LoadGameInfo's result: 1 when the file was read,
  // 0 on any failure. With showMessages false, missing-file and version boxes are not shown.
  int Load(const Bytes& bytes, bool showMessages = false) {
    folder.WriteFile("Game.dat", bytes);
    return LoadGameInfo(folder.PathOf("Game.dat"), showMessages);
  }
  // Encodes the structured content with fixed seeds 7, 8 and 9. utf8 chooses whether the file
  // carries the UTF-8 mark; scrambled false writes the plain form, which is read without
  // descrambling.
  int Load(const GameDatContent& content, bool utf8 = true, bool scrambled = true) {
    ScrambledFileOptions options;
    options.seeds[0] = 7;
    options.seeds[1] = 8;
    options.seeds[2] = 9;
    options.utf8 = utf8;
    options.scrambled = scrambled;
    return Load(WriteGameDat(content, options));
  }

  // Each fixture owns its own folder with this prefix, so Game.dat files never leak between tests.
  TempGameFolder folder{"vesk-gamedat"};
  ReaderCapture capture;
};

// Without any load the record holds 35 setting bytes, 22 values, 13 strings, and stringsAreUtf8 -1
// (not yet known). Value 15 defaults to 10000, the same number gDataVersion holds. Values 16 and
// 17 default to 640 by 480. Value 18 defaults to the low 16 bits of gRuntimeVersion.
TEST_F(data_gamedat, DefaultsOfTheRecord) {
  EXPECT_EQ(gGameInfo.settingBytes.size(), 35u);
  EXPECT_EQ(gGameInfo.settingValues.size(), 22u);
  EXPECT_EQ(gGameInfo.strings.size(), 13u);
  EXPECT_EQ(gGameInfo.stringsAreUtf8, -1);
  const Bytes expectedBytes = {32, 8, 8, 1, 60, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 1,
                               0,  1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  EXPECT_EQ(gGameInfo.settingBytes, expectedBytes);
  const std::vector<int16_t> expectedValues = {0, 1, 1, 2, 2, 4, 4, 8, 8, 16, 16, 32, 32, 64, 64, 10000, 640, 480,
                                               static_cast<int16_t>(gRuntimeVersion & 0xFFFF), 0, 0, 0};
  EXPECT_EQ(gGameInfo.settingValues, expectedValues);
  EXPECT_EQ(gGameInfo.strings[0], LocalizeMessage("新規ゲーム名"));
  EXPECT_EQ(gDataVersion, 10000);
}

// The hand-written file goes through the real descrambler. Since it stores only byte 0 and string
// 0, every other field keeps its default and no report is made.
TEST_F(data_gamedat, GoldenFileLoads) {
  ASSERT_EQ(Load(kGameDatGolden), 1);
  EXPECT_EQ(gGameInfo.settingBytes[0], 32);
  EXPECT_EQ(gGameInfo.strings[0], "T");
  EXPECT_EQ(gGameInfo.stringsAreUtf8, 1);
  EXPECT_TRUE(capture.reports.empty());
  // Nothing stored for the values: the defaults stay, through the fix-ups.
  EXPECT_EQ(gDataVersion, 10000);
}

// Value 16 stays 640 because the default content's screen size is already inside the range the
// fix-ups allow.
TEST_F(data_gamedat, PlainFileIsReadWithoutDescrambling) {
  GameDatContent content = DefaultGameDat();
  content.strings[0] = "Plain";
  ASSERT_EQ(Load(content, true, /*scrambled=*/false), 1);
  EXPECT_EQ(gGameInfo.strings[0], "Plain");
  EXPECT_EQ(gGameInfo.settingValues[16], 640);
}

// A short list overwrites only its prefix: 10 bytes set indices 0 to 9, and index 11 keeps its
// default 6. A long list grows the record, so 40 bytes, 15 strings and 25 values all survive.
TEST_F(data_gamedat, ShorterAndLongerListsNeverShrinkTheRecord) {
  GameDatContent content = DefaultGameDat();
  content.settingBytes.resize(10);
  content.settingBytes[9] = 77;
  ASSERT_EQ(Load(content), 1);
  EXPECT_EQ(gGameInfo.settingBytes.size(), 35u);
  EXPECT_EQ(gGameInfo.settingBytes[9], 77);
  EXPECT_EQ(gGameInfo.settingBytes[11], 6);  // a default past the file's bytes
  EXPECT_EQ(gGameInfo.settingBytes[17], 1);

  content = DefaultGameDat();
  content.settingBytes.resize(40, 9);
  content.strings.resize(15, "x");
  content.settingValues.resize(25, 3);
  ASSERT_EQ(Load(content), 1);
  EXPECT_EQ(gGameInfo.settingBytes.size(), 40u);
  EXPECT_EQ(gGameInfo.settingBytes[39], 9);
  EXPECT_EQ(gGameInfo.strings.size(), 15u);
  EXPECT_EQ(gGameInfo.settingValues.size(), 25u);
}

// The cases show the rule. Byte 17 at 0 or 1 gives encoding 1 and takes the language from byte 20.
// Byte 17 at 2 or 5 becomes the encoding and gives language 1 even with byte 20 at 0. Byte 17 at
// 12, or 0xFF read as -1, gives encoding 1 and language 0.
TEST_F(data_gamedat, EncodingAndLanguageFromBytes17And20) {
  struct Case {
    uint8_t byte17;
    uint8_t byte20;
    int encoding;
    int language;
  };
  const Case cases[] = {
      {0, 0, 1, 0}, {0, 1, 1, 1}, {1, 0, 1, 0}, {1, 1, 1, 1},
      {5, 0, 5, 1}, {2, 0, 2, 1}, {12, 0, 1, 0}, {0xFF, 0, 1, 0},  // -1 counts as below 1
  };
  // Every case starts from fresh default content, so only bytes 17 and 20 differ from one load to
  // the next.
  for (const Case& c : cases) {
    GameDatContent content = DefaultGameDat();
    content.settingBytes[17] = c.byte17;
    content.settingBytes[20] = c.byte20;
    ASSERT_EQ(Load(content), 1);
    EXPECT_EQ(gDataEncoding, c.encoding) << int(c.byte17);
    EXPECT_EQ(gMessageLanguage, c.language) << int(c.byte17) << " " << int(c.byte20);
  }
}

TEST_F(data_gamedat, StringsAreConvertedWithTheEncodingSetByTheBytes) {
  // "あ" in code page 932; byte 17 = 1 selects it before the strings are read.
  GameDatContent content = DefaultGameDat();
  content.strings[0] = "\x82\xa0";
  // Without the UTF-8 mark, the strings are converted from the code page selected by byte 17, and
  // stringsAreUtf8 reads 0 afterwards.
  ASSERT_EQ(Load(content, /*utf8=*/false), 1);
  EXPECT_EQ(gGameInfo.stringsAreUtf8, 0);
  EXPECT_EQ(gGameInfo.strings[0], "あ");

  // 500 half-width "ｱ" fit the 512-byte buffer as stored and take three
  // times the room in UTF-8: the text is kept whole, never cut.
  content.strings[0] = std::string(500, '\xB1');
  ASSERT_EQ(Load(content, /*utf8=*/false), 1);
  std::string expected;
  for (int i = 0; i < 500; ++i) expected += "ｱ";
  // The comparison covers all 1500 converted bytes, so a cut at the 512-byte stored limit would
  // fail here.
  EXPECT_EQ(gGameInfo.strings[0], expected);
}

// Values 16 and 17 are the width and height. A size below the range becomes 150 by 100, and one
// above it becomes 1920 by 1440.
TEST_F(data_gamedat, ScreenSizeFixUps) {
  GameDatContent content = DefaultGameDat();
  content.settingValues[16] = 100;
  content.settingValues[17] = 50;
  ASSERT_EQ(Load(content), 1);
  EXPECT_EQ(gGameInfo.settingValues[16], 150);
  EXPECT_EQ(gGameInfo.settingValues[17], 100);

  content.settingValues[16] = 4000;
  content.settingValues[17] = 3000;
  ASSERT_EQ(Load(content), 1);
  EXPECT_EQ(gGameInfo.settingValues[16], 1920);
  EXPECT_EQ(gGameInfo.settingValues[17], 1440);

  // With byte 21 at 0 the size follows chip byte 0: a chip of 16 gives 320 by 240, which is 20 by
  // 16 and 15 by 16.
  content.settingBytes[21] = 0;
  content.settingBytes[0] = 16;
  ASSERT_EQ(Load(content), 1);
  EXPECT_EQ(gGameInfo.settingValues[16], 320);
  EXPECT_EQ(gGameInfo.settingValues[17], 240);

  // A chip byte that would give a negative screen is clamped as well.
  content.settingBytes[0] = 0xF0;
  // 0xF0 read as a signed byte is negative, so the derived size falls below the range and is
  // clamped to the minimum.
  ASSERT_EQ(Load(content), 1);
  EXPECT_EQ(gGameInfo.settingValues[16], 150);
  EXPECT_EQ(gGameInfo.settingValues[17], 100);
}

// Value 3 at 0 and value 14 at -5 both become 1, and value 21 is copied to gEditorVersion. With
// bytes 22 to 31 all 0 except byte 23, the load sets bytes 22 and 31 to 1 and clears byte 23.
TEST_F(data_gamedat, OtherFixUps) {
  GameDatContent content = DefaultGameDat();
  content.settingValues[3] = 0;
  content.settingValues[14] = -5;
  content.settingValues[21] = 21000;
  for (int i = 22; i <= 31; ++i) content.settingBytes[i] = 0;
  content.settingBytes[23] = 1;
  ASSERT_EQ(Load(content), 1);
  EXPECT_EQ(gGameInfo.settingValues[3], 1);
  EXPECT_EQ(gGameInfo.settingValues[14], 1);
  EXPECT_EQ(gGameInfo.settingBytes[22], 1);
  EXPECT_EQ(gGameInfo.settingBytes[23], 0);
  EXPECT_EQ(gGameInfo.settingBytes[31], 1);
  EXPECT_EQ(gEditorVersion, 21000);
}

// Without the UTF-8 mark, a data version of 12000 is capped to 229; with the mark it is kept
// unchanged.
TEST_F(data_gamedat, CodePageDataVersionIsCapped) {
  GameDatContent content = DefaultGameDat();
  content.settingValues[15] = 12000;
  ASSERT_EQ(Load(content, /*utf8=*/false), 1);
  EXPECT_EQ(gDataVersion, 229);
  ASSERT_EQ(Load(content, /*utf8=*/true), 1);
  EXPECT_EQ(gDataVersion, 12000);
}

// The load fails, yet encoding 5 from byte 17 is already in effect. The screen width of 100 shows
// that no fix-up ran. One report is flushed and no exit is asked for.
TEST_F(data_gamedat, WrongEndMarkerFailsAfterTheEncodingWasSet) {
  GameDatContent content = DefaultGameDat();
  content.endMarker = 0xC4;
  content.settingBytes[17] = 5;
  content.settingValues[16] = 100;
  ASSERT_EQ(Load(content), 0);
  EXPECT_EQ(gDataEncoding, 5);
  EXPECT_EQ(gMessageLanguage, 1);
  EXPECT_EQ(gGameInfo.settingValues[16], 100);  // no fix-ups
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_EQ(capture.reports[0],
            LocalizeMessage("基本情報データ Game.dat が破損しているか、この実行ファイルが古くて読み込めません"));
  EXPECT_TRUE(capture.reportFlushes[0]);
  EXPECT_TRUE(capture.exitCodes.empty());

  content.endMarker = 0xC3;
  // Only the marker differs, so the same content loads once the marker is 0xC3 again.
  ASSERT_EQ(Load(content), 1);
}

// A negative offset, one past the end of the file, and offset 5 (a byte that is not the marker)
// each fail with exactly one report.
TEST_F(data_gamedat, EndOffsetOutsideTheFileIsAWrongMarker) {
  for (int32_t offset : {-1, 100000, 5}) {
    GameDatContent content = DefaultGameDat();
    content.endOffset = offset;
    capture.Clear();
    EXPECT_EQ(Load(content), 0) << offset;
    EXPECT_EQ(capture.reports.size(), 1u);
  }
}

// A version one above gRuntimeVersion shows one OK box with no owner window. The box names the
// version as hundreds and remainder. The box appears only with showMessages true and only when the
// stored version is strictly greater.
TEST_F(data_gamedat, VersionWarningWhenTheDataIsNewer) {
  GameDatContent content = DefaultGameDat();
  content.settingValues[18] = static_cast<int16_t>(gRuntimeVersion + 1);
  ASSERT_EQ(Load(WriteGameDat(content, {}), /*showMessages=*/true), 1);
  ASSERT_EQ(capture.boxes.boxes.size(), 1u);
  const PlatformMessageBoxRequest& box = capture.boxes.boxes[0];
  EXPECT_EQ(box.buttons, PlatformMessageButtons::kOk);
  EXPECT_EQ(box.ownerWindowId, 0u);
  char expected[64];
  // For example, a version of 12345 prints as "123.45".
  std::snprintf(expected, sizeof expected, "%d.%02d", (gRuntimeVersion + 1) / 100, (gRuntimeVersion + 1) % 100);
  EXPECT_NE(box.text.find(expected), std::string::npos) << box.text;

  capture.Clear();
  ASSERT_EQ(Load(WriteGameDat(content, {}), /*showMessages=*/false), 1);
  EXPECT_TRUE(capture.boxes.boxes.empty());
  content.settingValues[18] = static_cast<int16_t>(gRuntimeVersion);
  ASSERT_EQ(Load(WriteGameDat(content, {}), /*showMessages=*/true), 1);
  EXPECT_TRUE(capture.boxes.boxes.empty());
}

// A missing file returns 0 and leaves the record as it was: stringsAreUtf8 is still -1 and the
// default title is kept. With showMessages true, one OK/Cancel box names the full path.
TEST_F(data_gamedat, MissingFile) {
  const std::string path = folder.PathOf("None/Game.dat");
  EXPECT_EQ(LoadGameInfo(path, false), 0);
  EXPECT_TRUE(capture.boxes.boxes.empty());
  EXPECT_EQ(gGameInfo.stringsAreUtf8, -1);

  EXPECT_EQ(LoadGameInfo(path, true), 0);
  ASSERT_EQ(capture.boxes.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes.boxes[0].buttons, PlatformMessageButtons::kOkCancel);
  EXPECT_EQ(capture.boxes.boxes[0].caption, LocalizeMessage("読み込みエラー"));
  EXPECT_NE(capture.boxes.boxes[0].text.find(path), std::string::npos);
  EXPECT_EQ(gGameInfo.strings[0], LocalizeMessage("新規ゲーム名"));
}

// Every cut from 10 bytes on, in steps of 7, fails with exactly one report and leaves gDataStream
// empty.
TEST_F(data_gamedat, DamagedFilesAreReportedNeverRead) {
  const Bytes good = WriteGameDat(DefaultGameDat(), {});
  // Cut anywhere after the header.
  for (size_t size = 10; size < good.size(); size += 7) {
    capture.Clear();
    EXPECT_EQ(Load(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size))), 0) << size;
    EXPECT_EQ(capture.reports.size(), 1u);
    EXPECT_EQ(gDataStream.Size(), 0u);  // released on the failure path too
  }
  // Hostile counts: the bytes, strings and values.
  ScrambledFileOptions plain;
  plain.scrambled = false;
  // In the plain form the setting-byte count sits at offset 10, after the header. The string count
  // sits at 10 + 4 + 35, after that count and the 35 default bytes.
  for (size_t at : {size_t{10}, size_t{10 + 4 + 35}}) {
    Bytes bad = WriteGameDat(DefaultGameDat(), plain);
    // This writes the count 0x7FFFFFFF in little-endian order; setting the top byte to 0x80 next
    // makes it negative. Both are refused, so two reports accumulate.
    for (int k = 0; k < 4; ++k) bad[at + k] = k == 3 ? 0x7F : 0xFF;
    capture.Clear();
    EXPECT_EQ(Load(bad), 0);
    bad[at + 3] = 0x80;  // negative
    EXPECT_EQ(Load(bad), 0);
    EXPECT_EQ(capture.reports.size(), 2u);
  }
  // A string beyond its 512-byte buffer.
  GameDatContent content = DefaultGameDat();
  // A 600-byte string fails the whole load, while 511 bytes load and are kept at full length.
  content.strings[2] = std::string(600, 'a');
  EXPECT_EQ(Load(content), 0);
  content.strings[2] = std::string(511, 'a');
  EXPECT_EQ(Load(content), 1);
  EXPECT_EQ(gGameInfo.strings[2].size(), 511u);
}

}  // namespace
