// Common events: CommonEvent.dat, ".common" imports, the record levels and
// the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/common_event_writer.h"
#include "builder/reader_capture.h"
#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "data/data_stream.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "data/records/record_messages.h"
#include "kit/file/kit_file_path.h"
#include "kit/kit_handles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A fixed import-file image read by ImportGolden. That test expects exactly the record fields it
// checks, so changing any byte here changes what that test must expect.
const Bytes kImportGolden = {0x6d, 0x38, 0x0c, 0x03, 0x01, 0x00, 0x00, 0x00, 0x01, 0x07, 0x00, 0x00,
                             0x00, 0x21, 0x80, 0x84, 0x1e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                             0x02, 0x00, 0x00, 0x00, 0x45, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00,
                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x8e};

// Points the path prefix and the kit's current folder at a temporary folder, so both the
// common-event file and relative import names resolve there. It also resets the global list and
// editor version on both sides of each test, so records loaded by one test never reach the next.
class data_common_events : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPrefix = gPathPrefix;
    gPathPrefix = folder.Path() + "/";
    // Starts from the single default record that NewRecordAndList checks.
    gCommonEvents = InitCommonEventList();
    // Editor version 0 still lets a version-143 file load, as the first loop of
    // VersionsEndBytesAndTheEditorRule shows.
    gEditorVersion = 0;
    savedFolder = KitGetCurrentFolder();
    KitSetCurrentFolder(folder.Path());
  }
  void TearDown() override {
    KitSetCurrentFolder(savedFolder);
    gPathPrefix = savedPrefix;
    gCommonEvents = InitCommonEventList();
    gEditorVersion = 0;
  }
  // Files are scrambled unless asked otherwise, with seed 2 set to 5 and the other seeds left at
  // their defaults.
  bool Load(const CommonEventFileContent& content, bool scrambled = true) {
    ScrambledFileOptions options;
    options.seeds[2] = 5;
    options.scrambled = scrambled;
    return Load(WriteCommonEventFile(content, options));
  }
  // The bytes are written under the fixed file name and loaded by that relative name. Error texts
  // therefore show gPathPrefix joined to it.
  bool Load(const Bytes& bytes) {
    folder.WriteFile(kCommonEventFileName, bytes);
    return LoadCommonEvents(kCommonEventFileName);
  }

  TempGameFolder folder{"vesk-commonevents"};
  // Collects the message boxes and exit codes the loaders raise, in place of showing or exiting.
  ReaderCapture capture;
  std::string savedPrefix;
  std::string savedFolder;
};

// Builds a record of two lines: the first has args 101 and 5 and the text "Hello", the last a
// single arg 0, which reads back as -1. form.level decides how many later sections the writer
// emits.
CommonEventEntry Entry(const std::string& name, int level) {
  CommonEventEntry entry;
  entry.record.name = name;
  EventLine line;
  line.args = {101, 5};
  line.strings = {"Hello"};
  EventLine last;
  last.args = {0};
  entry.record.lines = {line, last};
  entry.form.level = level;
  return entry;
}

// A new record starts with start condition 0x20, condition variable 2000000, return variable -1
// and lists of 1, 11, 10 and 5 entries. Resizing numbers each new record by its index, and growing
// from 4 to 400 records leaves the address of record 0 unchanged, so pointers to records survive
// growth.
TEST_F(data_common_events, NewRecordAndList) {
  ASSERT_EQ(gCommonEvents.size(), 1u);
  const CommonEventDef& r = gCommonEvents[0];
  EXPECT_EQ(r.startCondition, 0x20);
  EXPECT_EQ(r.conditionVariable, 2000000);
  EXPECT_EQ(r.returnSelfVariable, -1);
  EXPECT_EQ(r.byteList, std::vector<uint8_t>{0});
  EXPECT_EQ(r.textList.size(), 11u);
  EXPECT_EQ(r.byteTable, std::vector<uint8_t>(10, 0));
  EXPECT_EQ(r.intList, std::vector<int32_t>(5, 0));
  ResizeCommonEvents(gCommonEvents, 4);
  EXPECT_EQ(gCommonEvents[3].id, 3);
  const CommonEventDef* first = &gCommonEvents[0];
  ResizeCommonEvents(gCommonEvents, 400);
  EXPECT_EQ(first, &gCommonEvents[0]);  // records never move
}

// Levels 0 to 4 each add sections, and each field reads back only from its level up. The text and
// int lists come from level 1, slot texts and the extra value from 2, extraText1 from 3, and
// extraText2 with the return variable from 4. Lower levels keep the new-record defaults. Ids are
// written as 70 + level but read back as the list index.
TEST_F(data_common_events, RecordsAtEveryLevel) {
  CommonEventFileContent content;
  for (int level = 0; level <= 4; ++level) {
    CommonEventEntry entry = Entry("L" + std::to_string(level), level);
    entry.record.id = 70 + level;
    entry.record.byteList = {1, 2};
    entry.record.byteListText = "bytes";
    entry.record.textList = {"t0", "t1", "t2"};
    entry.record.textTable = {{"a"}, {}, {"b", "c"}};
    entry.record.intTable = {{1, 2}};
    entry.record.intList = {9};
    entry.record.slotTexts[99] = "slot";
    entry.record.extraValue = 44;
    entry.record.extraText1 = "x1";
    entry.record.extraText2 = "x2";
    entry.record.returnSelfVariable = 7;
    content.events.push_back(entry);
  }
  ASSERT_TRUE(Load(content));
  ASSERT_EQ(gCommonEvents.size(), 5u);
  for (int level = 0; level <= 4; ++level) {
    const CommonEventDef& r = gCommonEvents[level];
    SCOPED_TRACE(level);
    EXPECT_EQ(r.id, level);
    EXPECT_EQ(r.name, "L" + std::to_string(level));
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].strings, std::vector<std::string>{"Hello"});
    EXPECT_EQ(r.lines[1].args, std::vector<int32_t>{-1});
    EXPECT_EQ(r.byteListText, "bytes");
    // Lengthened, never shortened: 3 texts give 11.
    EXPECT_EQ(r.textList.size(), 11u);
    // At level 0 no text list is written, so text 0 keeps the default empty string.
    EXPECT_EQ(r.textList[0], level >= 1 ? "t0" : "");
    EXPECT_EQ(r.byteTable.size(), 10u);
    EXPECT_EQ(r.textTable.size(), 10u);
    EXPECT_EQ(r.intList.size(), 5u);
    EXPECT_EQ(r.intList[0], level >= 1 ? 9 : 0);
    EXPECT_EQ(r.slotTexts[99], level >= 2 ? "slot" : "");
    EXPECT_EQ(r.extraValue, level >= 2 ? 44 : 0);
    EXPECT_EQ(r.extraText1, level >= 3 ? "x1" : "");
    EXPECT_EQ(r.extraText2, level >= 4 ? "x2" : "");
    EXPECT_EQ(r.returnSelfVariable, level >= 4 ? 7 : -1);
  }
  // A well-formed file at every level raises no box.
  EXPECT_TRUE(capture.boxes.boxes.empty());
}

// Thirteen texts stay thirteen, so the list is padded to 11 but never cut. With an empty byte
// list, its text is neither written nor read, so "never written" comes back as "".
TEST_F(data_common_events, ThirteenTextsAndNoByteListText) {
  CommonEventFileContent content;
  CommonEventEntry entry = Entry("A", 1);
  entry.record.textList.assign(13, "t");
  entry.record.byteList.clear();
  entry.record.byteListText = "never written";
  content.events = {entry};
  ASSERT_TRUE(Load(content));
  EXPECT_EQ(gCommonEvents[0].textList.size(), 13u);
  EXPECT_EQ(gCommonEvents[0].byteListText, "");
  EXPECT_TRUE(gCommonEvents[0].byteList.empty());
}

// Versions 143, 144 and 201 load, while 145 fails without a box. With version 201, end byte 201
// fails silently and end byte 144 loads. For version 143, editor versions 0, 24400 and 19999 pass,
// but 24399 is refused with an Error box. Version 201 loads under that same editor.
TEST_F(data_common_events, VersionsEndBytesAndTheEditorRule) {
  CommonEventFileContent content;
  content.events = {Entry("A", 0)};
  for (uint8_t version : {143, 144, 201}) {
    content.version = version;
    EXPECT_TRUE(Load(content)) << int(version);
  }
  content.version = 145;
  EXPECT_FALSE(Load(content));
  EXPECT_EQ(LastCommonEventsLoad(), CommonEventsLoad::kFailedSilently);
  content.version = 201;
  content.endByte = 201;
  EXPECT_FALSE(Load(content));
  EXPECT_EQ(LastCommonEventsLoad(), CommonEventsLoad::kFailedSilently);
  content.endByte = 144;
  EXPECT_TRUE(Load(content));
  EXPECT_EQ(LastCommonEventsLoad(), CommonEventsLoad::kRead);
  EXPECT_TRUE(capture.boxes.boxes.empty());

  content.version = 143;
  for (int editor : {24400, 19999}) {
    gEditorVersion = editor;
    EXPECT_TRUE(Load(content)) << editor;
  }
  gEditorVersion = 24399;
  EXPECT_FALSE(Load(content));
  EXPECT_EQ(LastCommonEventsLoad(), CommonEventsLoad::kFailedWithReport);
  ASSERT_EQ(capture.boxes.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes.boxes[0].caption, "Error");
  content.version = 201;
  EXPECT_TRUE(Load(content));
}

// Stored ids are ignored: record 2 was written with id 7 and reads back as 2. A file declaring
// zero records leaves the list empty, without even the default record.
TEST_F(data_common_events, IdsAreTheIndexAndCountZeroEmpties) {
  CommonEventFileContent content;
  content.events = {Entry("A", 0), Entry("B", 0), Entry("C", 0)};
  content.events[2].record.id = 7;
  ASSERT_TRUE(Load(content));
  EXPECT_EQ(gCommonEvents[2].id, 2);
  content.events.clear();
  ASSERT_TRUE(Load(content));
  EXPECT_TRUE(gCommonEvents.empty());
}

// Mark 4 set to 0x93 on a level-4 record raises one load-failure box, yet the load succeeds and
// the next record is read whole.
TEST_F(data_common_events, LevelMarks) {
  CommonEventFileContent content;
  CommonEventEntry warned = Entry("W", 4);
  warned.form.marks[4] = 0x93;
  content.events = {warned, Entry("Next", 0)};
  ASSERT_TRUE(Load(content));
  ASSERT_EQ(capture.boxes.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes.boxes[0].caption, LocalizeMessage("読み込み失敗"));
  EXPECT_EQ(gCommonEvents[1].name, "Next");

  // An unexpected mark after the byte list warns and section 1 follows.
  capture.Clear();
  CommonEventEntry odd = Entry("Odd", 1);
  odd.form.marks[0] = 0x99;
  content.events = {odd};
  ASSERT_TRUE(Load(content));
  EXPECT_EQ(capture.boxes.boxes.size(), 1u);
  // After section 1, an unexpected mark warns and ends the record.
  capture.Clear();
  CommonEventEntry ends = Entry("Ends", 1);
  ends.form.marks[1] = 0x99;
  content.events = {ends, Entry("After", 0)};
  ASSERT_TRUE(Load(content));
  EXPECT_EQ(capture.boxes.boxes.size(), 1u);
  EXPECT_EQ(gCommonEvents[1].name, "After");
}

// Four kinds of damage are tried: a zero record mark, no lines, a zero mark 0 and a zero mark 2.
// Each fails the load with one Error box naming the full file path. The good record before stays,
// and the damaged one is still in the list with id 1. The list is reset for each variant so one
// failure does not shape the next.
TEST_F(data_common_events, DamagedRecords) {
  const std::string damagedText = FormatMessageText(
      LocalizeMessage("コモンイベントファイル \"%s\"が破損しています。"), {gPathPrefix + kCommonEventFileName});
  for (int variant = 0; variant < 4; ++variant) {
    CommonEventFileContent content;
    CommonEventEntry bad = Entry("Bad", 2);
    if (variant == 0) bad.form.recordMark = 0;
    if (variant == 1) bad.record.lines.clear();
    if (variant == 2) bad.form.marks[0] = 0;
    if (variant == 3) bad.form.marks[2] = 0;
    content.events = {Entry("Good", 0), bad, Entry("Later", 0)};
    capture.Clear();
    gCommonEvents = InitCommonEventList();
    EXPECT_FALSE(Load(content)) << variant;
    ASSERT_EQ(capture.boxes.boxes.size(), 1u) << variant;
    EXPECT_EQ(capture.boxes.boxes[0].text, damagedText);
    EXPECT_EQ(capture.boxes.boxes[0].caption, "Error");
    EXPECT_EQ(gCommonEvents[0].name, "Good");
    EXPECT_EQ(gCommonEvents[1].id, 1);
  }
}

// A file that ends early is damaged wherever it ends: at the version byte,
// at the last section's closing mark or at the end byte, the damaged-file
// box names it, once, and no other box comes before it.
TEST_F(data_common_events, FilesCutShortGiveOnlyTheDamagedFileBox) {
  const std::string damagedText = FormatMessageText(
      LocalizeMessage("コモンイベントファイル \"%s\"が破損しています。"), {gPathPrefix + kCommonEventFileName});
  CommonEventFileContent content;
  content.events = {Entry("Only", 4)};
  for (bool scrambled : {false, true}) {
    ScrambledFileOptions options;
    options.scrambled = scrambled;
    options.seeds[2] = 5;
    const Bytes good = WriteCommonEventFile(content, options);
    struct Cut {
      const char* where;
      size_t size;
    };
    // The file ends with the last section's closing mark and the end byte.
    const Cut cuts[] = {{"at the version byte", 10}, {"at the closing mark", good.size() - 2},
                        {"at the end byte", good.size() - 1}};
    for (const Cut& cut : cuts) {
      SCOPED_TRACE(std::string(cut.where) + (scrambled ? ", scrambled" : ", plain"));
      capture.Clear();
      EXPECT_FALSE(Load(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut.size))));
      EXPECT_EQ(capture.boxes.boxes.size(), 1u);
      if (!capture.boxes.boxes.empty()) {
        EXPECT_EQ(capture.boxes.boxes.back().text, damagedText);
        EXPECT_EQ(capture.boxes.boxes.back().caption, "Error");
      }
      // The box is the load's own: start-up adds none.
      EXPECT_EQ(LastCommonEventsLoad(), CommonEventsLoad::kFailedWithReport);
      // A cut file asks for no exit; exit codes come only from the check failure in
      // MissingFileAndCheckByte.
      EXPECT_TRUE(capture.exitCodes.empty());
    }
  }
}

// With no file present, the load fails with one read-error box.
TEST_F(data_common_events, MissingFileAndCheckByte) {
  EXPECT_FALSE(LoadCommonEvents(kCommonEventFileName));
  ASSERT_EQ(capture.boxes.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes.boxes[0].text, LocalizeMessage("コモンイベントデータの読み込みに失敗しました"));
  EXPECT_EQ(capture.boxes.boxes[0].caption, LocalizeMessage("読み込みエラー"));

  CommonEventFileContent content;
  content.events = {Entry("A", 3)};
  ScrambledFileOptions options;
  options.seeds[0] = 1;
  Bytes file = WriteCommonEventFile(content, options);
  // A one-bit change at byte 2 of a file written with seed 0 set to 1 fails the check, which
  // requests exit code 1 rather than a box.
  file[2] ^= 1;
  EXPECT_FALSE(Load(file));
  EXPECT_EQ(capture.exitCodes, std::vector<int>{1});
  // The check reported the file itself: its caller adds no box of its own.
  EXPECT_EQ(LastCommonEventsLoad(), CommonEventsLoad::kFailedWithReport);
}

// A plain file cut to every 11th size fails, and the shared data stream is empty afterwards each
// time.
TEST_F(data_common_events, TruncatedAndHostileFiles) {
  CommonEventFileContent content;
  content.events = {Entry("A", 4), Entry("B", 2)};
  ScrambledFileOptions plain;
  plain.scrambled = false;
  const Bytes good = WriteCommonEventFile(content, plain);
  for (size_t size = 0; size < good.size(); size += 11) {
    EXPECT_FALSE(Load(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)))) << size;
    EXPECT_EQ(gDataStream.Size(), 0u);  // released on the failure path too
  }
  Bytes hostile = good;
  // Bytes 11 to 14 hold the record count, low byte first, as the next test writes them, so this
  // declares 0x7FFFFFFF records, which must fail. A 600-character name must fail too.
  hostile[11] = 0xFF;
  hostile[12] = 0xFF;
  hostile[13] = 0xFF;
  hostile[14] = 0x7F;
  EXPECT_FALSE(Load(hostile));
  CommonEventEntry longName = Entry(std::string(600, 'n'), 0);
  content.events = {longName};
  EXPECT_FALSE(Load(content));
}

// A count that the file's bytes could hold but whose records are not
// there: only the records reached are built, the damaged one included.
TEST_F(data_common_events, ACountTheRecordsDoNotBackBuildsOnlyTheRecordsRead) {
  // 20000 fits in two bytes, so rewriting bytes 11 and 12 below is enough to set any count used
  // here.
  constexpr int32_t kDeclared = 20000;
  CommonEventEntry bad = Entry("Bad", 0);
  bad.form.recordMark = 0;
  CommonEventFileContent content;
  content.events = {Entry("Good", 0), bad};
  content.count = kDeclared;
  ScrambledFileOptions plain;
  plain.scrambled = false;
  Bytes file = WriteCommonEventFile(content, plain);
  // Room enough for every declared record at its smallest.
  file.resize(file.size() + static_cast<size_t>(kDeclared) * 32, 0x8E);

  struct Case {
    size_t before;      // records in the list before the load
    size_t after;       // records in it after the damaged-file box
    int32_t fileCount;  // the count the file declares
  };
  // Each case gives the list's size before, its size after and the count the file declares. Before
  // 1 with count 20000 ends at 2: the good and damaged records reached. Before 5 keeps 5, and
  // records 2 to 4 still read "Old". Before 8 with count 3 ends at 3.
  const Case cases[] = {{1, 2, kDeclared}, {5, 5, kDeclared}, {8, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    gCommonEvents = InitCommonEventList();
    ResizeCommonEvents(gCommonEvents, c.before);
    for (CommonEventDef& record : gCommonEvents) record.name = "Old";
    Bytes bytes = file;
    bytes[11] = static_cast<uint8_t>(c.fileCount & 0xFF);
    bytes[12] = static_cast<uint8_t>((c.fileCount >> 8) & 0xFF);
    capture.Clear();
    EXPECT_FALSE(Load(bytes));
    EXPECT_EQ(capture.boxes.boxes.size(), 1u);
    ASSERT_EQ(gCommonEvents.size(), c.after);
    EXPECT_EQ(gCommonEvents[0].name, "Good");
    EXPECT_EQ(gCommonEvents[1].id, 1);
    // Records the file did not reach keep what they held.
    if (c.after > 2) {
      EXPECT_EQ(gCommonEvents[2].name, "Old");
    }
  }

  // The staging of an import: records start from the list's own and are
  // built one at a time as well.
  CommonEventList base = InitCommonEventList();
  base[0].extraText2 = "kept";
  // Byte 15 is the first byte after the four count bytes, so the stream starts at the first
  // record.
  gDataStream.LoadBytes(Bytes(file.begin() + 15, file.end()));
  CommonEventList staged;
  // Reading stops with false at the damaged record. The two records reached are built from base,
  // so record 0 keeps base's extraText2 "kept", which a level-0 record does not overwrite.
  EXPECT_FALSE(ReadCommonEventRecords(staged, kDeclared, &base, 0));
  // The stream is released by hand, since the whole-file loader that would release it is not used
  // here.
  gDataStream.Release();
  ASSERT_EQ(staged.size(), 2u);
  EXPECT_EQ(staged[0].name, "Good");
  EXPECT_EQ(staged[0].extraText2, "kept");
  EXPECT_EQ(staged[1].id, 1);
}

// Importing at index 3 into a list of 3 appends one record and returns the count imported. The
// file-handle count is unchanged afterwards, and record 0 keeps its name.
TEST_F(data_common_events, ImportGolden) {
  folder.WriteFile("Extra.common", kImportGolden);
  ResizeCommonEvents(gCommonEvents, 3);
  gCommonEvents[0].name = "first";
  const int openFiles = KitHandles().Count(KitHandleKind::kFile);
  EXPECT_EQ(ImportCommonEvents("Extra.common", 3), 1);
  EXPECT_EQ(KitHandles().Count(KitHandleKind::kFile), openFiles);  // the probe is closed
  ASSERT_EQ(gCommonEvents.size(), 4u);
  const CommonEventDef& r = gCommonEvents[3];
  EXPECT_EQ(r.name, "E");
  EXPECT_EQ(r.id, 3);
  EXPECT_EQ(r.startCondition, 0x21);
  EXPECT_EQ(r.conditionVariable, 2000000);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0].args, std::vector<int32_t>{-1});
  EXPECT_TRUE(r.byteList.empty());
  EXPECT_EQ(r.textList.size(), 11u);
  EXPECT_EQ(r.returnSelfVariable, -1);
  EXPECT_EQ(r.slotTexts[0], "");
  EXPECT_EQ(gCommonEvents[0].name, "first");
}

// Importing at the list's size appends both records and numbers them by index. Importing at 0
// overwrites records 0 and 1 in place.
TEST_F(data_common_events, ImportAppendsReplacesAndRefuses) {
  CommonEventEntry a = Entry("ImportedA", 4);
  a.record.extraText2 = "kept";
  CommonEventEntry b = Entry("ImportedB", 0);
  folder.WriteFile("Two.common", WriteCommonEventImportFile({a, b}, true));
  ASSERT_EQ(ImportCommonEvents("Two.common", gCommonEvents.size()), 2);
  ASSERT_EQ(gCommonEvents.size(), 3u);
  EXPECT_EQ(gCommonEvents[1].name, "ImportedA");
  EXPECT_EQ(gCommonEvents[2].id, 2);

  // Over records already there: the sections the file lacks keep theirs.
  ASSERT_EQ(ImportCommonEvents("Two.common", 0), 2);
  folder.WriteFile("Short.common", WriteCommonEventImportFile({b}, true));
  // B is a level-0 record, so importing it over index 1 replaces the name but keeps the extraText2
  // that A left there.
  ASSERT_EQ(ImportCommonEvents("Short.common", 1), 1);
  EXPECT_EQ(gCommonEvents[1].name, "ImportedB");
  EXPECT_EQ(gCommonEvents[1].extraText2, "kept");

  // Code-page texts are converted.
  CommonEventEntry sjis = Entry("\x82\xa0", 0);
  // The false flag writes the record's texts in the code page rather than as UTF-8.
  folder.WriteFile("Sjis.common", WriteCommonEventImportFile({sjis}, false));
  ASSERT_EQ(ImportCommonEvents("Sjis.common", 0), 1);
  EXPECT_EQ(gCommonEvents[0].name, "あ");

  const size_t before = gCommonEvents.size();
  const std::string name0 = gCommonEvents[0].name;
  Bytes kind = WriteCommonEventImportFile({a}, true);
  kind[0] = 0x6E;
  folder.WriteFile("Kind.common", kind);
  // A changed first byte, a missing file, a path climbing out of the folder and an absolute path
  // are all refused with -1.
  EXPECT_EQ(ImportCommonEvents("Kind.common", 0), -1);
  EXPECT_EQ(ImportCommonEvents("Missing.common", 0), -1);
  EXPECT_EQ(ImportCommonEvents("../Two.common", 0), -1);
  EXPECT_EQ(ImportCommonEvents(folder.PathOf("Two.common"), 0), -1);
  // A damaged record changes nothing.
  CommonEventEntry bad = Entry("Bad", 0);
  bad.form.recordMark = 0;
  folder.WriteFile("Bad.common", WriteCommonEventImportFile({a, bad}, true));
  EXPECT_EQ(ImportCommonEvents("Bad.common", 0), -1);
  const Bytes whole = WriteCommonEventImportFile({a, b}, true);
  // A file cut at every 13th size is refused, and the data stream is empty after each attempt.
  for (size_t size = 0; size < whole.size(); size += 13) {
    folder.WriteFile("Cut.common", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_EQ(ImportCommonEvents("Cut.common", 0), -1) << size;
    EXPECT_EQ(gDataStream.Size(), 0u);
  }
  // None of the refused imports since the snapshot changed the list's size or record 0's name.
  EXPECT_EQ(gCommonEvents.size(), before);
  EXPECT_EQ(gCommonEvents[0].name, name0);
}

}  // namespace
