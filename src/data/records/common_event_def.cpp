#include "data/records/common_event_def.h"

#include <algorithm>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/data_stream.h"
#include "data/files/game_paths.h"
#include "data/files/start_paths.h"
#include "data/records/event_record_readers.h"
#include "data/records/game_info.h"
#include "data/records/record_messages.h"
#include "data/records/record_stream.h"
#include "data/scrambled_file_reader.h"
#include "kit/file/kit_file.h"
#include "kit/kit_handles.h"

CommonEventList gCommonEvents = InitCommonEventList();
namespace {
// Constant-initialised before any constructor runs, and set right after
// gCommonEvents is built (in this file's order of definition).
constinit bool gCommonEventsBuilt = false;
const bool kCommonEventsBuiltMark = (gCommonEventsBuilt = true);
}  // namespace

bool CommonEventsAreBuilt() { return gCommonEventsBuilt && kCommonEventsBuiltMark; }
int gCommonEventFileVersion = 0;

namespace {

constexpr uint8_t kVersion143 = 143;
constexpr uint8_t kVersion144 = 144;
constexpr uint8_t kVersion201 = 201;
constexpr uint8_t kEndByte143 = 143;
constexpr uint8_t kEndByte144 = 144;

constexpr int32_t kImportKindCodePage = 0x030C386C;
constexpr int32_t kImportKindUtf8 = 0x030C386D;

// Editors of this range write version 201 only.
constexpr int kStrictEditorFirst = 20000;
constexpr int kStrictEditorLast = 24399;

// The level marks that end a record or open its next section.
constexpr uint8_t kLevelEnd0 = 0x8E;
constexpr uint8_t kLevel1 = 0x8F;
constexpr uint8_t kLevel2 = 0x90;
constexpr uint8_t kLevel3 = 0x91;
constexpr uint8_t kLevel4 = 0x92;

constexpr size_t kTextListDefault = 11;
constexpr size_t kTableDefault = 10;
constexpr size_t kIntListDefault = 5;

// The smallest stored record: mark, id, condition, variable, value, two
// option bytes, name count, line count, byte count, level mark.
constexpr int64_t kMinRecordBytes = 1 + 4 + 1 + 4 + 4 + 2 + 4 + 4 + 4 + 1;
constexpr int64_t kMinLineBytes = 4;

void ShowLevelWarning() {
  ShowReaderMessageBox(
      LocalizeMessage("コモンイベントファイルの読み込みに失敗しました。\r\nデータのバージョンが違う可能性があります、"
                      "最新ツールでロードしてください。"),
      LocalizeMessage("読み込み失敗"), PlatformMessageButtons::kOk);
}

template <typename T>
void Lengthen(std::vector<T>& list, size_t n) {
  if (list.size() < n) list.resize(n);
}

// What the level mark after a section means.
enum class Level { kEnd, kNext, kDamaged };

Level ReadLevel(uint8_t ends, uint8_t opensNext) {
  DataStream& s = gDataStream;
  const uint8_t mark = s.ReadByte();
  if (s.Damaged() || mark == 0) return Level::kDamaged;
  if (mark == ends) return Level::kEnd;
  if (mark == opensNext) return Level::kNext;
  ShowLevelWarning();
  return Level::kEnd;
}

bool ReadSection1(CommonEventDef& record) {
  DataStream& s = gDataStream;
  int32_t n = ReadCount(s, 4);
  if (n < 0) return false;
  Lengthen(record.textList, static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) record.textList[i] = ReadCappedString(s, kCommonEventTextCapacity);

  n = ReadCount(s, 1);
  if (n < 0) return false;
  record.byteTable.assign(static_cast<size_t>(n), 0);
  s.ReadBytes(record.byteTable.data(), n);

  n = ReadCount(s, 4);
  if (n < 0) return false;
  Lengthen(record.textTable, static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t m = ReadCount(s, 4);
    if (m < 0) return false;
    Lengthen(record.textTable[i], static_cast<size_t>(m));
    for (int32_t j = 0; j < m; ++j) record.textTable[i][j] = ReadCappedString(s, kCommonEventTextCapacity);
  }

  n = ReadCount(s, 4);
  if (n < 0) return false;
  Lengthen(record.intTable, static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t m = ReadCount(s, 4);
    if (m < 0) return false;
    Lengthen(record.intTable[i], static_cast<size_t>(m));
    for (int32_t j = 0; j < m; ++j) record.intTable[i][j] = s.ReadInt32();
  }

  n = ReadCount(s, 4);
  if (n < 0) return false;
  Lengthen(record.intList, static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) record.intList[i] = s.ReadInt32();
  return !s.Damaged();
}

}  // namespace

CommonEventList InitCommonEventList() { return CommonEventList(1); }

void ResizeCommonEvents(CommonEventList& list, size_t n) {
  list.resize(n);
  for (size_t i = 0; i < list.size(); ++i) list[i].id = static_cast<int32_t>(i);
}

bool ReadCommonEvent(CommonEventDef& record) {
  DataStream& s = gDataStream;
  record.textList.assign(kTextListDefault, std::string());
  record.byteTable.assign(kTableDefault, 0);
  record.textTable.assign(kTableDefault, std::vector<std::string>());
  record.intTable.assign(kTableDefault, std::vector<int32_t>());
  record.intList.assign(kIntListDefault, 0);

  const uint8_t mark = s.ReadByte();
  if (s.Damaged() || mark == 0) return false;
  record.id = s.ReadInt32();
  record.startCondition = s.ReadByte();
  record.conditionVariable = s.ReadInt32();
  record.conditionValue = s.ReadInt32();
  record.optionByte1 = s.ReadByte();
  record.optionByte2 = s.ReadByte();
  record.name = ReadCappedString(s, kCommonEventTextCapacity);

  const int32_t lineCount = ReadCount(s, kMinLineBytes);
  if (lineCount < 1) return false;
  // The list grows with the lines read, not with the count: a damaged
  // count costs no more than the lines the file holds.
  record.lines.clear();
  for (int32_t i = 0; i < lineCount; ++i) {
    record.lines.emplace_back();
    if (!ReadEventLine(record.lines.back())) return false;
  }
  if (record.lines.back().args.empty()) return false;
  record.lines.back().args[0] = kEndCommandCode;

  const int32_t byteCount = ReadCount(s, 1);
  if (byteCount < 0) return false;
  record.byteList.assign(static_cast<size_t>(byteCount), 0);
  s.ReadBytes(record.byteList.data(), byteCount);
  if (byteCount >= 1) record.byteListText = ReadCappedString(s, kCommonEventTextCapacity);
  if (s.Damaged()) return false;

  // After the byte list the mark 0x8E ends the record; 0x8F and 0x90 both
  // open section 1.
  const uint8_t first = s.ReadByte();
  if (s.Damaged() || first == 0) return false;
  if (first == kLevelEnd0) return true;
  if (first != kLevel1 && first != kLevel2) ShowLevelWarning();

  if (!ReadSection1(record)) return false;
  Level level = ReadLevel(kLevel1, kLevel2);
  if (level != Level::kNext) return level == Level::kEnd;

  record.extraValue = s.ReadInt32();
  for (std::string& text : record.slotTexts) text = ReadCappedString(s, kCommonEventSlotTextCapacity);
  if (s.Damaged()) return false;
  level = ReadLevel(kLevel2, kLevel3);
  if (level != Level::kNext) return level == Level::kEnd;

  record.extraText1 = ReadCappedString(s, kCommonEventLongTextCapacity);
  if (s.Damaged()) return false;
  level = ReadLevel(kLevel3, kLevel4);
  if (level != Level::kNext) return level == Level::kEnd;

  record.extraText2 = ReadCappedString(s, kCommonEventLongTextCapacity);
  record.returnSelfVariable = s.ReadInt32();
  if (s.Damaged()) return false;
  // The last section ends with 0x92; anything else, 0 included, is only
  // warned about. A file that ends here is damaged, which its own box says.
  const uint8_t last = s.ReadByte();
  if (s.Damaged()) return false;
  if (last != kLevel4) ShowLevelWarning();
  return true;
}

bool ReadCommonEventRecords(CommonEventList& list, int32_t count, const CommonEventList* base, size_t baseFirst) {
  for (int32_t i = 0; i < count; ++i) {
    const size_t index = static_cast<size_t>(i);
    if (index >= list.size()) {
      const size_t from = baseFirst + index;
      if (base != nullptr && from < base->size()) {
        list.push_back((*base)[from]);
      } else {
        list.emplace_back();
      }
    }
    CommonEventDef& record = list[index];
    const bool good = ReadCommonEvent(record);
    record.id = i;
    if (!good) return false;
  }
  return true;
}

namespace {

CommonEventsLoad gLastCommonEventsLoad = CommonEventsLoad::kRead;

}  // namespace

CommonEventsLoad LastCommonEventsLoad() { return gLastCommonEventsLoad; }

bool LoadCommonEvents(std::string_view fileName) {
  CommonEventsLoad& result = gLastCommonEventsLoad;
  result = CommonEventsLoad::kFailedWithReport;
  const std::string path = gPathPrefix + std::string(fileName);
  DataStream& s = gDataStream;
  ScrambleHeader header;
  const ScrambledOpenResult opened = OpenScrambledFile(s, path, ScrambledFileKind::kCommonEvents, header);
  if (opened == ScrambledOpenResult::kMissing) {
    s.Release();
    ShowReaderMessageBox(LocalizeMessage("コモンイベントデータの読み込みに失敗しました"),
                         LocalizeMessage("読み込みエラー"), PlatformMessageButtons::kOk);
    return false;
  }
  auto failDamaged = [&]() {
    s.Release();
    ShowReaderMessageBox(FormatMessageText(LocalizeMessage("コモンイベントファイル \"%s\"が破損しています。"), {path}),
                         "Error", PlatformMessageButtons::kOk);
    return false;
  };
  if (opened == ScrambledOpenResult::kDamaged) return failDamaged();

  // A file that ends before its version or end byte is damaged; a byte
  // that is there but not one of the known values is refused in silence.
  const uint8_t version = s.ReadByte();
  if (s.Damaged()) return failDamaged();
  if (version != kVersion143 && version != kVersion144 && version != kVersion201) {
    s.Release();
    result = CommonEventsLoad::kFailedSilently;
    return false;
  }
  gCommonEventFileVersion = version;
  if (gEditorVersion >= kStrictEditorFirst && gEditorVersion <= kStrictEditorLast && version != kVersion201) {
    s.Release();
    ShowReaderMessageBox(
        LocalizeMessageW("ゲーム基本設定とコモンイベントの編集時バージョンの整合性がとれませんでした。\r\n"
                         "コモンイベントファイルが読み込めません、起動を中止します。\r\n\r\n"
                         "「ゲーム基本設定」を開いて保存し直すことで解決できる可能性があります。"),
        u"Error", PlatformMessageButtons::kOk);
    return false;
  }
  const int32_t count = ReadCount(s, kMinRecordBytes);
  if (count < 0) return failDamaged();
  // Records past the file's count go at once; the missing ones come one at
  // a time as they are read, so a count the file does not hold builds no
  // more records than its bytes do.
  const size_t fileCount = static_cast<size_t>(count);
  if (gCommonEvents.size() > fileCount) ResizeCommonEvents(gCommonEvents, fileCount);
  if (!ReadCommonEventRecords(gCommonEvents, count)) return failDamaged();
  const uint8_t endByte = s.ReadByte();
  if (s.Damaged()) return failDamaged();
  if (endByte != kEndByte143 && endByte != kEndByte144) {
    s.Release();
    result = CommonEventsLoad::kFailedSilently;
    return false;
  }
  // A failed check is reported (and the file set aside) by the check.
  if (!CheckDataFileSum(s, header, path)) {
    s.Release();
    return false;
  }
  s.Release();
  result = CommonEventsLoad::kRead;
  return true;
}

int ImportCommonEvents(std::string_view path, size_t insertIndex) {
  if (!IsPathInsideGameFolder(path)) return -1;
  const int probe = KitOpenFile(path);
  if (probe == 0) return -1;
  KitDeleteHandle(probe);
  DataStream& s = gDataStream;
  if (!s.LoadFile(path)) {
    s.Release();
    return -1;
  }
  const int32_t kind = s.ReadInt32();
  if (s.Damaged() || (kind != kImportKindCodePage && kind != kImportKindUtf8)) {
    s.Release();
    return -1;
  }
  s.utf8 = kind == kImportKindUtf8 ? 1 : 0;
  const int32_t count = ReadCount(s, kMinRecordBytes);
  if (count < 0) {
    s.Release();
    return -1;
  }
  // Every record is read aside first, so a damaged file changes nothing. A
  // record that replaces one already in the list starts from it, so the
  // sections its file record lacks keep their values.
  CommonEventList records;
  if (!ReadCommonEventRecords(records, count, &gCommonEvents, insertIndex)) {
    s.Release();
    return -1;
  }
  s.Release();
  ResizeCommonEvents(gCommonEvents, std::max(gCommonEvents.size(), insertIndex + static_cast<size_t>(count)));
  for (int32_t i = 0; i < count; ++i) {
    CommonEventDef& record = gCommonEvents[insertIndex + static_cast<size_t>(i)];
    record = std::move(records[i]);
    record.id = static_cast<int32_t>(insertIndex) + i;
  }
  return count;
}
