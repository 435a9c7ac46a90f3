/*
 * Serializes common event records field by field. Each record stops after the section its form's
 * level names, with a mark byte after every section written. WriteCommonEventBody wraps the
 * records in a version byte, a count and an end byte. WriteCommonEventFile hands that body to the
 * scrambled-file writer. WriteCommonEventImportFile writes a kind word, a count and the records
 * with no scrambling.
 */
#include "builder/common_event_writer.h"

#include "builder/data_string_writer.h"
#include "builder/event_record_writer.h"

namespace {

// Default marks by position: entry k ends a record of level k, and also follows the section before
// k when section k comes next.
constexpr uint8_t kLevelMarks[] = {0x8E, 0x8F, 0x90, 0x91, 0x92};
constexpr uint32_t kImportKindCodePage = 0x030C386C;
constexpr uint32_t kImportKindUtf8 = 0x030C386D;

// An explicit mark in the form wins. Otherwise, for level 2: after section 0 comes kLevelMarks[1],
// after section 1 comes kLevelMarks[2], and after section 2, where the record ends, kLevelMarks[2]
// again.
uint8_t MarkAfter(const CommonEventForm& form, int section) {
  if (form.marks[section]) return *form.marks[section];
  if (section >= 4) return kLevelMarks[4];
  // Ending here writes the mark of this level; going on, the next one.
  if (section == 0) return form.level <= 0 ? kLevelMarks[0] : kLevelMarks[1];
  return section >= form.level ? kLevelMarks[section] : kLevelMarks[section + 1];
}

}  // namespace

void WriteCommonEventRecord(ByteWriter& w, const CommonEventDef& record, const CommonEventForm& form) {
  w.U8(form.recordMark);
  w.I32(record.id);
  w.U8(record.startCondition);
  w.I32(record.conditionVariable);
  w.I32(record.conditionValue);
  w.U8(record.optionByte1);
  w.U8(record.optionByte2);
  WriteDataString(w, record.name);
  w.I32(static_cast<int32_t>(record.lines.size()));
  for (const EventLine& line : record.lines) WriteEventLineRecord(w, line);
  w.I32(static_cast<int32_t>(record.byteList.size()));
  w.Bytes(record.byteList);
  // The byte list's text follows only when the list has bytes; an empty list is only its zero
  // count.
  if (!record.byteList.empty()) WriteDataString(w, record.byteListText);
  w.U8(MarkAfter(form, 0));
  // Each early return leaves the record ending on the mark just written, so a level-0 record stops
  // right after the byte list's mark.
  if (form.level < 1) return;

  w.I32(static_cast<int32_t>(record.textList.size()));
  for (const std::string& text : record.textList) WriteDataString(w, text);
  w.I32(static_cast<int32_t>(record.byteTable.size()));
  w.Bytes(record.byteTable);
  w.I32(static_cast<int32_t>(record.textTable.size()));
  for (const auto& texts : record.textTable) {
    w.I32(static_cast<int32_t>(texts.size()));
    for (const std::string& text : texts) WriteDataString(w, text);
  }
  w.I32(static_cast<int32_t>(record.intTable.size()));
  for (const auto& values : record.intTable) {
    w.I32(static_cast<int32_t>(values.size()));
    for (int32_t value : values) w.I32(value);
  }
  w.I32(static_cast<int32_t>(record.intList.size()));
  for (int32_t value : record.intList) w.I32(value);
  w.U8(MarkAfter(form, 1));
  if (form.level < 2) return;

  w.I32(record.extraValue);
  // No count precedes the slot texts; the vector's length alone decides how many strings follow.
  for (const std::string& text : record.slotTexts) WriteDataString(w, text);
  w.U8(MarkAfter(form, 2));
  if (form.level < 3) return;

  WriteDataString(w, record.extraText1);
  w.U8(MarkAfter(form, 3));
  if (form.level < 4) return;

  WriteDataString(w, record.extraText2);
  w.I32(record.returnSelfVariable);
  w.U8(MarkAfter(form, 4));
}

std::vector<uint8_t> WriteCommonEventBody(const CommonEventFileContent& content) {
  ByteWriter w;
  w.U8(content.version);
  // A set count replaces only the number written; every record in events is still written, so a
  // count of 5 with 3 events writes 3 records.
  w.I32(content.count.value_or(static_cast<int32_t>(content.events.size())));
  for (const CommonEventEntry& entry : content.events) WriteCommonEventRecord(w, entry.record, entry.form);
  w.U8(content.endByte);
  return w.Take();
}

std::vector<uint8_t> WriteCommonEventFile(const CommonEventFileContent& content, ScrambledFileOptions options) {
  options.kind = ScrambledFileKind::kCommonEvents;
  return WriteScrambledFile(WriteCommonEventBody(content), options);
}

std::vector<uint8_t> WriteCommonEventImportFile(const std::vector<CommonEventEntry>& events, bool utf8) {
  ByteWriter w;
  w.U32(utf8 ? kImportKindUtf8 : kImportKindCodePage);
  w.I32(static_cast<int32_t>(events.size()));
  for (const CommonEventEntry& entry : events) WriteCommonEventRecord(w, entry.record, entry.form);
  return w.Take();
}
