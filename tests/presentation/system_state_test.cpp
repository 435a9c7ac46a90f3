// The system state record: its reset values, who owns its captures, and its
// save part byte for byte at every save version.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "builder/system_state_part_writer.h"
#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/database/database.h"
#include "data/database/database_services.h"
#include "data/records/game_info.h"
#include "data/save_stream.h"
#include "kit/kit_input.h"
#include "kit/render/kit_render.h"
#include "presentation/system_state.h"
#include "presentation/system_state_save.h"
#include "runtime/game_ini.h"
#include "runtime/start_globals.h"
#include "support/presentation_fixture.h"
#include "support/system_state_golden.h"

namespace {

using Bytes = std::vector<uint8_t>;

// SetUp gives sound types 1 and 2 this many rows each. With 20 rows, entry 9 is written as it
// stands, while entries 10 and 15 are written as -3.
constexpr int kSoundRows = 20;

// Copies `count` bytes starting at `from`. The caller keeps `from + count` within `bytes`; a cut
// of 0 gives an empty buffer.
Bytes Slice(const Bytes& bytes, size_t from, size_t count) {
  return Bytes(bytes.begin() + static_cast<ptrdiff_t>(from), bytes.begin() + static_cast<ptrdiff_t>(from + count));
}

// Lays each value out as four bytes, lowest byte first, matching the stream's width of 4. For
// example, -3 becomes FD FF FF FF.
Bytes Int32s(std::initializer_list<int32_t> values) {
  Bytes b;
  for (int32_t v : values) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) b.push_back(static_cast<uint8_t>(u >> shift));
  }
  return b;
}

// Both passes of the writer, as the save writer runs them.
Bytes WritePart(const SystemState& state) {
  // The first pass only measures. The second pass must end at the same position, so both walks
  // agree on the part's length before the written bytes are taken.
  gSaveStream.BeginPass(true);
  EXPECT_TRUE(WriteSystemState(state));
  const int32_t measured = gSaveStream.position;
  gSaveStream.BeginPass(false);
  EXPECT_TRUE(WriteSystemState(state));
  EXPECT_EQ(gSaveStream.position, measured);
  EXPECT_EQ(gSaveStream.width, 4);
  const std::string_view written = gSaveStream.Written();
  return Bytes(written.begin(), written.end());
}

// Loads the bytes, then sets the version and the UTF-8 flag the reader consults. With `utf8` left
// at 1, strings come back byte for byte; with 0 they are converted from the code page.
bool ReadPart(SystemState& state, const Bytes& bytes, int version, int utf8 = 1) {
  gSaveStream.LoadBytes(bytes);
  gSaveStream.version = static_cast<int16_t>(version);
  gSaveStream.utf8 = utf8;
  return ReadSystemState(state);
}

// The rows added at each save version, as copies from one field list to
// another (the rows of every version are those left out).
using Fields = SystemStatePartFields;
// `version` is the first save version whose part holds these rows. `copy` moves just those rows
// from the second field list into the first.
struct VersionRows {
  int version;
  std::function<void(Fields&, const Fields&)> copy;
};

template <class T, size_t N>
void CopyArray(T (&to)[N], const T (&from)[N]) {
  std::copy(std::begin(from), std::end(from), std::begin(to));
}

// Built once, in rising version order. EachVersionReadsExactlyItsRows applies every entry newer
// than the version being read, because a read at that version leaves those fields as they were.
const std::vector<VersionRows>& RowsByVersion() {
  static const std::vector<VersionRows> rows = {
      {98, [](Fields& t, const Fields& f) { t.textShadowOffset = f.textShadowOffset, t.systemValue73 = f.systemValue73; }},
      {100,
       [](Fields& t, const Fields& f) {
         t.transitionRule = f.transitionRule, t.transitionFrames = f.transitionFrames;
         t.transitionFlag = f.transitionFlag, t.partyStrings = f.partyStrings, t.partyValues = f.partyValues;
         CopyArray(t.layerValues, f.layerValues);
       }},
      {101, [](Fields& t, const Fields& f) { CopyArray(t.keyCodes, f.keyCodes), CopyArray(t.padMasks, f.padMasks); }},
      {102, [](Fields& t, const Fields& f) { t.systemValue37 = f.systemValue37; }},
      {103, [](Fields& t, const Fields& f) { CopyArray(t.systemStrings, f.systemStrings); }},
      {104, [](Fields& t, const Fields& f) { t.systemValue28 = f.systemValue28; }},
      {106, [](Fields& t, const Fields& f) { CopyArray(t.soundVolumes, f.soundVolumes); }},
      {108,
       [](Fields& t, const Fields& f) {
         t.bgmFileName = f.bgmFileName, t.bgsFileName = f.bgsFileName;
         CopyArray(t.bgmState, f.bgmState), CopyArray(t.bgsState, f.bgsState);
       }},
      {109,
       [](Fields& t, const Fields& f) {
         t.codeTexts[0] = f.codeTexts[0], t.codeTexts[1] = f.codeTexts[1], t.mouseCursorShown = f.mouseCursorShown;
       }},
      {110, [](Fields& t, const Fields& f) { t.followerFlag = f.followerFlag; }},
      {119, [](Fields& t, const Fields& f) { for (int i = 2; i < 5; ++i) t.codeTexts[i] = f.codeTexts[i]; }},
      {121, [](Fields& t, const Fields& f) { t.systemValue49 = f.systemValue49; }},
      {122, [](Fields& t, const Fields& f) { t.systemValue42 = f.systemValue42; }},
      {124, [](Fields& t, const Fields& f) { t.systemValue50 = f.systemValue50; }},
      {126, [](Fields& t, const Fields& f) { t.rubyFontSize = f.rubyFontSize; }},
      {128, [](Fields& t, const Fields& f) { t.systemValue121 = f.systemValue121; }},
      {129, [](Fields& t, const Fields& f) { t.systemValue123 = f.systemValue123, t.systemValue125 = f.systemValue125; }},
      {130, [](Fields& t, const Fields& f) { t.systemValue122 = f.systemValue122; }},
      {131, [](Fields& t, const Fields& f) { t.systemValue127 = f.systemValue127; }},
      {132, [](Fields& t, const Fields& f) { CopyArray(t.systemValues129To132, f.systemValues129To132); }},
      {134, [](Fields& t, const Fields& f) { t.systemValue134 = f.systemValue134; }},
      {136, [](Fields& t, const Fields& f) { t.systemValue135 = f.systemValue135; }},
      {137,
       [](Fields& t, const Fields& f) {
         t.tileDrawValue = f.tileDrawValue, t.filterOn = f.filterOn;
         CopyArray(t.hueTypes, f.hueTypes), CopyArray(t.filterValues, f.filterValues);
       }},
      {138,
       [](Fields& t, const Fields& f) {
         t.layerDrawValue = f.layerDrawValue, t.systemValue26 = f.systemValue26, t.systemValue27 = f.systemValue27;
         t.fontSettingValue = f.fontSettingValue, t.fontSettingText = f.fontSettingText;
         t.fontSlotNames = f.fontSlotNames;
       }},
      {141,
       [](Fields& t, const Fields& f) {
         t.inputGroupEnabled = f.inputGroupEnabled, t.keyCodeEnabled = f.keyCodeEnabled;
         t.mouseEnabled = f.mouseEnabled, t.padEnabled = f.padEnabled;
       }},
      {142, [](Fields& t, const Fields& f) { t.systemValue146 = f.systemValue146; }},
  };
  return rows;
}

// The defaults, with lists as long as the populated record's, so that a
// read of either over the other leaves no entries of the first behind.
Fields SentinelFields() {
  Fields f;
  f.partyStrings = {"x", "y"};
  f.fontSettingValue = 2;
  return f;
}

class presentation_system_state : public PresentationTest {
 protected:
  // The screen and data version are set before `gSystemState` is rebuilt, because a record's reset
  // values follow them. Types 0 to 2 exist, and only types 1 and 2 hold sound rows.
  void SetUp() override {
    PresentationTest::SetUp();
    SetGame(640, 480, 1, 32, 300);
    // Zeroed so that a record made here starts from a known frame-skip mode.
    gFrameSkipMode = 0;
    gSystemDb = Database();
    gSystemDb.contents.resize(3);
    gSystemDb.contents[1].entries.resize(kSoundRows);
    gSystemDb.contents[2].entries.resize(kSoundRows);
    gDataEncoding = kDefaultDataEncoding;
    gSystemState = SystemState();
  }
  void TearDown() override {
    // Restores data version 10000. It also clears the text upgrader and releases the stream, so
    // nothing one test set reaches the next.
    SetGame(640, 480, 1, 32, 10000);
    gSystemDb = Database();
    SetSavedTextUpgrader(nullptr);
    gSaveStream.Release();
    gSystemState = SystemState();
    PresentationTest::TearDown();
  }
  static void SetGame(int width, int height, int scale, int tile, int dataVersion) {
    gScreenWidth = width;
    gScreenHeight = height;
    gScreenScale = scale;
    gChipSize = tile;
    // Grows the game info only when its setting values are too short to hold the data version's
    // slot.
    if (gGameInfo.settingValues.size() <= static_cast<size_t>(kSettingValueDataVersion)) ResetGameInfo();
    gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(dataVersion);
  }
  // A record read from the builder's part.
  static SystemState Record(const Fields& fields) {
    SystemState state;
    // The only way these tests turn a field list into a `SystemState`: the builder writes it at
    // the newest version and the runtime reads it back.
    EXPECT_TRUE(ReadPart(state, WriteSystemStatePart(fields, kSaveDataVersion), kSaveDataVersion));
    return state;
  }
};

TEST_F(presentation_system_state, TheDefaultRecordIsWrittenByteForByte) {
  const Bytes golden = DefaultGoldenSystemStatePart();
  // 818 is also the default length listed for version 142, the newest in the table below.
  ASSERT_EQ(golden.size(), 818u);
  EXPECT_EQ(WritePart(SystemState()), golden);
  // The builder's writer follows the same table.
  EXPECT_EQ(WriteSystemStatePart(Fields(), kSaveDataVersion), golden);
}

TEST_F(presentation_system_state, ThePopulatedRecordKeepsItsOrder) {
  // 818 + 13 + 4 + 10 + 5 + 4 + 5 = 859.
  const Bytes part = WritePart(Record(PopulatedSystemStatePartFields()));
  // 818 + the longer party strings (13), system strings (4), sound file
  // names (10), code texts (5), font setting text (4) and slot names (5).
  ASSERT_EQ(part.size(), 859u);
  // The BGM entry sits at offset 10, and the BGS entry follows at 14.
  EXPECT_EQ(Slice(part, 10, 4), Int32s({-3})) << "BGM entry 15 is a spare row of 20";
  // Nine 32-bit values, 36 bytes in all.
  EXPECT_EQ(Slice(part, 26, 36), Int32s({7, 11, 22, 33, 44, 170, 180, 190, 70}));
  // Eleven 16-bit values, 1 to 11, each low byte first: 22 bytes.
  const Bytes tone = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10, 0, 11, 0};
  EXPECT_EQ(Slice(part, 62, 22), tone);
  // The party strings "a" and "bc" move the key configuration by 13 bytes,
  // the system strings and sound file names the code texts by 14 more.
  EXPECT_EQ(Slice(part, 231 + 13, 24), Int32s({130, 128, 131, 256, 132, 512}));
  // 309 is the default length at version 108, where the code texts begin. Each string is a 16-bit
  // byte count that includes the trailing zero, then the bytes, so "P" takes 4.
  const size_t codeTexts = 309 + 13 + 4 + 10;
  const Bytes first = {0x02, 0x00, 'P', 0x00, 0x02, 0x00, 'F', 0x00};
  // Code texts 0 and 1, 8 bytes.
  EXPECT_EQ(Slice(part, codeTexts, 8), first);
  const Bytes later = {0x02, 0x00, 'C', 0x00, 0x02, 0x00, 'E', 0x00, 0x02, 0x00, 'D', 0x00};
  // The cursor byte and the follower byte come between, hence +10. Code texts 2 to 4 follow, 12
  // bytes.
  EXPECT_EQ(Slice(part, codeTexts + 10, 12), later);
  // 22 covers the code texts and the two flag bytes; 20 covers versions 121 to 128 at 4 bytes
  // each; 8 is version 129; 8 is versions 130 and 131; 16 is version 132; 2 is the single bytes of
  // versions 134 and 136. 336 + 76 = 412.
  const size_t filters = codeTexts + 22 + 20 + 8 + 8 + 16 + 2;
  // The 112 bytes that version 137 adds (492 - 380), read as 28 values.
  EXPECT_EQ(Slice(part, filters, 112),
            Int32s({5, 1, 0, 1, 1, 2, 3, 7, 9, 11, 101, 102, 103, 107, 109, 111, 4, 5, 6, 8, 10, 12, 104, 105,
                    106, 108, 110, 112}));
}

TEST_F(presentation_system_state, SpareRowsAndMissingTypesWriteMinusThree) {
  SystemState state;
  state.bgmEntry = 9;
  state.bgsEntry = 10;
  Bytes part = WritePart(state);
  // With 20 rows, entry 9 stays 9 and entry 10 becomes -3.
  EXPECT_EQ(Slice(part, 10, 8), Int32s({9, -3}));
  // Fewer than ten rows: even -1 (nothing playing) is a spare row.
  gSystemDb.contents[1].entries.resize(5);
  state.bgmEntry = -1;
  part = WritePart(state);
  EXPECT_EQ(Slice(part, 10, 4), Int32s({-3}));
  // Only type 0 remains, so neither sound type can be looked up and both entries write -3.
  gSystemDb.contents.resize(1);  // types 1 and 2 missing
  part = WritePart(state);
  EXPECT_EQ(Slice(part, 10, 8), Int32s({-3, -3}));
  // The marker stays as read.
  SystemState read;
  // The reader keeps -3 as it is rather than turning it back into -1.
  ASSERT_TRUE(ReadPart(read, part, kSaveDataVersion));
  EXPECT_EQ(read.bgmEntry, -3);
}

TEST_F(presentation_system_state, EachVersionReadsExactlyItsRows) {
  // The default part's length at each version. A version that adds no rows has the same length as
  // the one before it, as 99 and 105 do. Versions 96 and below are 4 bytes longer than 97 because
  // of the extra int they carry.
  const std::vector<std::pair<int, size_t>> lengths = {
      {96, 170},  {97, 166},  {98, 174},  {99, 174},  {100, 231}, {101, 255}, {102, 257}, {103, 263},
      {104, 267}, {105, 267}, {106, 279}, {107, 279}, {108, 309}, {109, 316}, {110, 317}, {118, 317},
      {119, 326}, {120, 326}, {121, 330}, {122, 334}, {123, 334}, {124, 338}, {125, 338}, {126, 342},
      {127, 342}, {128, 346}, {129, 354}, {130, 358}, {131, 362}, {132, 378}, {133, 378}, {134, 379},
      {135, 379}, {136, 380}, {137, 492}, {138, 542}, {140, 542}, {141, 814}, {142, 818}};
  const Fields populated = PopulatedSystemStatePartFields();
  const Fields sentinel = SentinelFields();
  for (const auto& [version, length] : lengths) {
    EXPECT_EQ(WriteSystemStatePart(Fields(), version).size(), length) << version;
    // Each way round: the rows of the version come from the part, every
    // later field keeps what the record held before.
    for (const auto& [before, stored] : {std::pair(sentinel, populated), std::pair(populated, sentinel)}) {
      SystemState state = Record(before);
      const Bytes part = WriteSystemStatePart(stored, version);
      ASSERT_TRUE(ReadPart(state, part, version)) << version;
      // The read must consume the part exactly, neither stopping short nor overrunning.
      EXPECT_EQ(static_cast<size_t>(gSaveStream.position), part.size()) << version;
      Fields expected = stored;
      for (const VersionRows& rows : RowsByVersion()) {
        if (rows.version > version) rows.copy(expected, before);
      }
      // Both records are compared through the bytes they write at the newest version.
      EXPECT_EQ(WritePart(state), WritePart(Record(expected))) << version;
    }
  }
}

TEST_F(presentation_system_state, OlderSavesSkipTheirExtraIntAndNegativeVersionsReadTheFirstRows) {
  Fields fields = PopulatedSystemStatePartFields();
  // Version 96 is read past its extra int, so `scrollFlag` still lines up. A negative version
  // reads only the first rows, so `textShadowOffset`, which arrives at version 98, stays 0.
  for (int version : {96, -1}) {
    SystemState state;
    ASSERT_TRUE(ReadPart(state, WriteSystemStatePart(fields, version), version)) << version;
    EXPECT_EQ(state.scrollFlag, 1) << version;
    EXPECT_EQ(state.textShadowOffset, 0) << version;
  }
  // A newer version than the writer's reads every row.
  SystemState state;
  const Bytes part = WriteSystemStatePart(fields, kSaveDataVersion);
  ASSERT_TRUE(ReadPart(state, part, 150));
  EXPECT_EQ(state.systemValue146, 0);
}

TEST_F(presentation_system_state, ARoundTripKeepsTheRecordButNotTheRunningFrameSkip) {
  const SystemState populated = Record(PopulatedSystemStatePartFields());
  const Bytes part = WritePart(populated);
  SystemState state;
  // `drawFactor` and `frameSkipMode` are set to values the part does not hold, to show that the
  // read leaves them alone.
  state.drawFactor = 0.25f;
  state.frameSkipMode = 2;
  ASSERT_TRUE(ReadPart(state, part, kSaveDataVersion));
  EXPECT_EQ(state.drawFactor, 0.25f);
  EXPECT_EQ(state.frameSkipMode, 2);
  // Copied back so that the rewrite compares only the saved fields.
  state.drawFactor = populated.drawFactor;
  state.frameSkipMode = populated.frameSkipMode;
  EXPECT_EQ(WritePart(state), part);
  EXPECT_EQ(state.codeTexts[4], "E");
  EXPECT_EQ(state.fontSlotNames, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(state.screenFilter.filterSets[1].blurDuration, 112);
  EXPECT_EQ(state.screenFilter.filterScreen, -1) << "a record that is not live makes no surface";
}

TEST_F(presentation_system_state, StringsComeFromTheCodePageUnlessTheSaveIsUtf8) {
  Fields fields;
  fields.codeTexts[0] = "\x82\xa0";  // あ in code page 932
  fields.partyStrings = {"\x83\x41"};  // ア
  const Bytes part = WriteSystemStatePart(fields, kSaveDataVersion);
  SystemState state;
  // With `utf8` at 0 the reader converts the code-page bytes to UTF-8. With 1, the same part is
  // read back unchanged.
  ASSERT_TRUE(ReadPart(state, part, kSaveDataVersion, 0));
  EXPECT_EQ(state.codeTexts[0], "\xe3\x81\x82");
  EXPECT_EQ(state.partyStrings[0], "\xe3\x82\xa2");
  ASSERT_TRUE(ReadPart(state, part, kSaveDataVersion, 1));
  EXPECT_EQ(state.codeTexts[0], "\x82\xa0");
}

TEST_F(presentation_system_state, CodeTextsOfOlderSavesAreUpgraded) {
  // The angle brackets make an upgraded text easy to tell from one left alone.
  SetSavedTextUpgrader([](std::string text) { return "<" + text + ">"; });
  Fields fields = PopulatedSystemStatePartFields();
  fields.systemStrings[0] = "s";
  for (int version : {124, 125}) {
    SystemState state;
    ASSERT_TRUE(ReadPart(state, WriteSystemStatePart(fields, version), version));
    // Only saves older than version 125 pass their code texts through the upgrader.
    const bool upgraded = version < 125;
    for (int i = 0; i < kCodeTextCount; ++i) {
      EXPECT_EQ(state.codeTexts[i], upgraded ? "<" + fields.codeTexts[i] + ">" : fields.codeTexts[i]) << version;
    }
    EXPECT_EQ(state.systemStrings[0], "s") << "only the code texts";
  }
}

TEST_F(presentation_system_state, ACutAnywhereFailsWithTheOverrunFlag) {
  const Bytes part = WriteSystemStatePart(PopulatedSystemStatePartFields(), kSaveDataVersion);
  // Every proper prefix fails, from the empty one up to one byte short. The full length is left
  // out.
  for (size_t cut = 0; cut < part.size(); ++cut) {
    SystemState state;
    EXPECT_FALSE(ReadPart(state, Slice(part, 0, cut), kSaveDataVersion)) << cut;
    EXPECT_EQ(gSaveStream.overrun, 1) << cut;
  }
}

TEST_F(presentation_system_state, ListCountsAreCheckedBeforeAnythingGrows) {
  Fields fields;
  Bytes part = WriteSystemStatePart(fields, kSaveDataVersion);
  // The party string count sits at 183: claim two billion strings.
  const Bytes huge = Int32s({0x7FFFFFFF});
  std::copy(huge.begin(), huge.end(), part.begin() + 183);
  SystemState state;
  EXPECT_FALSE(ReadPart(state, part, kSaveDataVersion));
  EXPECT_EQ(gSaveStream.overrun, 1);
  // The oversized count is refused before the list grows.
  EXPECT_TRUE(state.partyStrings.empty());
  EXPECT_EQ(state.transitionFrames, 20) << "fields read before the count keep their values";
  // A negative count reads no entries; the values after it still line up.
  fields.partyValues.clear();
  part = WriteSystemStatePart(fields, kSaveDataVersion);
  const Bytes negative = Int32s({-5});
  // With no party strings, the party value count follows at 183 + 4 = 187.
  std::copy(negative.begin(), negative.end(), part.begin() + 187);
  ASSERT_TRUE(ReadPart(state, part, kSaveDataVersion));
  // Five entries of -1, the same as the reset value checked below.
  EXPECT_EQ(state.partyValues, std::vector<int32_t>(5, -1));
}

TEST_F(presentation_system_state, ResetValuesFollowTheGameScreenAndDataVersion) {
  // Screen, tile and data version in. Reset font sizes, spacing and four system values out.
  struct Case {
    int width, height, scale, tile, version;
    int fontSize, ruby, spacing;
    int16_t sv5, sv6, sv40, sv41;
  } cases[] = {
      {640, 480, 2, 16, 300, 12, 5, 7, 160, 68, 75, 200},     // 320 × 240 doubled
      {640, 480, 1, 32, 300, 22, 10, 14, 320, 137, 150, 400},
      {800, 600, 1, 40, 300, 28, 10, 14, 400, 172, 188, 500},
      {1280, 720, 1, 48, 230, 28, 10, 14, 480, 206, 225, 600},
      {640, 480, 1, 32, 229, 22, 10, -999, 320, 137, 150, 400},
  };
  for (const Case& c : cases) {
    SetGame(c.width, c.height, c.scale, c.tile, c.version);
    const SystemState state;
    EXPECT_EQ(state.defaultFontSize, c.fontSize) << c.width;
    EXPECT_EQ(state.rubyFontSize, c.ruby) << c.width;
    EXPECT_EQ(state.systemValue26, c.spacing) << c.version;
    EXPECT_EQ(state.systemValue27, c.spacing) << c.version;
    EXPECT_EQ(state.systemValue5, c.sv5) << c.tile;
    EXPECT_EQ(state.systemValue6, c.sv6) << c.tile;
    EXPECT_EQ(state.systemValue40, c.sv40) << c.tile;
    EXPECT_EQ(state.systemValue41, c.sv41) << c.tile;
    EXPECT_EQ(state.partyValues, std::vector<int32_t>(5, -1));
    EXPECT_EQ(state.fontSlotNames.size(), 5u);
    EXPECT_TRUE(state.mainInterpreter.isMain);
  }
}

TEST_F(presentation_system_state, TheResetClampsTheFrameSkipForTheLiveRecordOnly) {
  // Building a record with mode 5 leaves that record at 5. It moves the global and the live record
  // to 2 with a draw factor of 0.25, while the new record keeps 1.0.
  gFrameSkipMode = 5;
  SystemState saved;
  EXPECT_EQ(saved.frameSkipMode, 5) << "the record being reset takes the mode as set";
  EXPECT_EQ(gFrameSkipMode, 2);
  EXPECT_EQ(gSystemState.frameSkipMode, 2);
  EXPECT_EQ(gSystemState.drawFactor, 0.25f);
  EXPECT_EQ(saved.drawFactor, 1.0f);
  // Restores both for later tests.
  gFrameSkipMode = 0;
  gSystemState.Reset();
}

TEST_F(presentation_system_state, OnlyTheRecordThatCapturedOwnsTheCapture) {
  KitDrawRectangle(0, 0, 640, 480, 0x3366CC, 1);
  // 1 means the capture succeeded.
  ASSERT_EQ(gSystemState.CaptureScreen(kCaptureShot), 1);
  const int image = gSystemState.screenCapture.shotImage;
  {
    // Copies and assignments carry -1 in place of the capture handles, so only the capturing
    // record can release the image.
    SystemState copy = gSystemState;  // the save command's snapshot
    EXPECT_EQ(copy.screenCapture.shotImage, -1);
    EXPECT_EQ(copy.screenCapture.shotSoft, -1);
    SystemState assigned;
    assigned = gSystemState;
    EXPECT_EQ(assigned.screenCapture.shotImage, -1);
  }
  // The live screenshot still draws after the copies are gone.
  EXPECT_EQ(gSystemState.screenCapture.shotImage, image);
  KitClearDrawTarget();
  KitSetBlendMode(kKitBlendNone, 255);
  EXPECT_EQ(KitDrawImage(0, 0, image, 0), 0);
  EXPECT_EQ(PixelAt(10, 10), 0x3366CCu);
  // Assigning over the live record releases what it captured.
  gSystemState = SystemState();
  int w = 0, h = 0;
  EXPECT_NE(KitGetImageSize(image, &w, &h), 0);
}

TEST_F(presentation_system_state, OnlyAReadIntoTheLiveRecordTouchesTheKitAndTheLanguage) {
  Fields fields = PopulatedSystemStatePartFields();  // cursor hidden, filters on
  fields.fontSettingValue = 1;
  const Bytes part = WriteSystemStatePart(fields, kSaveDataVersion);
  // Known starting values, so that any change can only come from the read into the live record.
  KitSetMouseVisible(1);
  gMessageLanguage = 0;
  SystemState cached;
  // A read into a record other than `gSystemState` leaves the cursor, the filter surface and the
  // language untouched.
  ASSERT_TRUE(ReadPart(cached, part, kSaveDataVersion));
  EXPECT_EQ(KitGetMouseVisible(), 1);
  EXPECT_EQ(cached.screenFilter.filterScreen, -1);
  EXPECT_EQ(gMessageLanguage.load(), 0);
  ASSERT_TRUE(ReadPart(gSystemState, part, kSaveDataVersion));
  EXPECT_EQ(KitGetMouseVisible(), 0);
  EXPECT_NE(gSystemState.screenFilter.filterScreen, -1);
  EXPECT_EQ(gMessageLanguage.load(), 1);
  // -1 leaves the language; 0 and below choose Japanese.
  for (const auto& [value, language] : {std::pair(-1, 1), std::pair(0, 0), std::pair(-7, 0), std::pair(3, 1)}) {
    fields.fontSettingValue = value;
    ASSERT_TRUE(ReadPart(gSystemState, WriteSystemStatePart(fields, kSaveDataVersion), kSaveDataVersion));
    EXPECT_EQ(gMessageLanguage.load(), language) << value;
  }
  // Restores the globals this test changed.
  gMessageLanguage = 0;
  KitSetMouseVisible(1);
}

}  // namespace
