// Operations that change the shape of a type: its Data count, its field
// kinds, and re-initialising, inserting, removing and copying Variable DB
// Data.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_messages.h"
#include "data/database/database_services.h"

namespace {

// Fits an entry to the type's field counts. Growing pads numbers with 0 and strings with empty
// text; shrinking drops values from the end.
void SizeEntry(DatabaseDataEntry& entry, int numberCount, int stringCount) {
  entry.numbers.resize(static_cast<size_t>(numberCount), 0);
  entry.strings.resize(static_cast<size_t>(stringCount));
}

// Writes the type's defaults into the number fields of Data first..end-1.
void WriteDefaults(Database& db, int type, int first, int end) {
  // A type without content is left alone. Defaults are looked up by field index j, and only fields
  // whose kind code marks a number get one, so string fields keep what SizeEntry gave them.
  const DatabaseTypeContent* content = db.ContentOf(type);
  if (!content) return;
  const DatabaseType* definition = db.TypeOf(type);
  const int valueCount = content->CountNumberFields() + content->CountStringFields();
  const int fieldCount = static_cast<int>(content->fieldKinds.size());
  for (int d = first; d < end; ++d) {
    for (int j = 0; j < valueCount && j < fieldCount; ++j) {
      if (!IsNumberFieldCode(content->fieldKinds[static_cast<size_t>(j)])) continue;
      db.WriteInt(type, d, j, definition ? definition->DefaultOf(j) : 0);
    }
  }
}

}  // namespace

// Sets a type's Data count, reporting a missing type and ignoring a negative count. Every entry,
// old or new, is resized to the current field counts. Only Data from the old count upward receive
// defaults, so shrinking writes none.
void Database::GrowType(int type, int count) {
  DatabaseTypeContent* content = ContentOf(type);
  if (!content) {
    ReportDatabaseError(FormatDatabaseMessage(LocalizeMessage("このDBにタイプ%dは存在しません、対象DBを間違えていないかご確認下さい"),
                                              {std::to_string(type)}),
                        DatabaseErrorPlace(), "");
    return;
  }
  if (count < 0) return;
  ++shapeVersion;
  const int old = static_cast<int>(content->entries.size());
  DatabaseType* definition = TypeOf(type);
  if (old < count) {
    content->entries.resize(static_cast<size_t>(count));
    // Data names grow only when keepsDataNames is set, by the number of added Data. Shrinking
    // always truncates them to the new count.
    if (keepsDataNames && definition) {
      definition->dataNames.resize(definition->dataNames.size() + static_cast<size_t>(count - old));
    }
  } else {
    content->entries.resize(static_cast<size_t>(count));
    if (definition) definition->dataNames.resize(static_cast<size_t>(count));
  }
  const int numberCount = content->CountNumberFields();
  const int stringCount = content->CountStringFields();
  for (DatabaseDataEntry& entry : content->entries) SizeEntry(entry, numberCount, stringCount);
  WriteDefaults(*this, type, old, count);
}

// Resizes the field list and renumbers kind codes by class in field order: number fields take
// consecutive codes from kFirstNumberFieldCode, string fields from kFirstStringFieldCode. For
// example, classes {number, string, number} give number codes first and first+1, and string code
// first. Fields beyond classes, or of another class, keep their old code, and new ones keep 0.
void Database::SetFieldKinds(int type, const std::vector<uint8_t>& classes, int count,
                             const std::vector<int32_t>& defaults) {
  DatabaseTypeContent* content = ContentOf(type);
  if (!content || count < 0) return;
  ++shapeVersion;
  const size_t old = content->fieldKinds.size();
  const size_t n = static_cast<size_t>(count);
  content->fieldKinds.resize(n, 0);
  if (DatabaseType* definition = TypeOf(type)) {
    definition->fieldNames.resize(n);
    definition->fieldStrings.resize(n);
    definition->fieldStringLists.resize(n);
    definition->fieldIntLists.resize(n);
    definition->fieldDefaults.resize(n, 0);
  }
  int32_t nextNumber = kFirstNumberFieldCode;
  int32_t nextString = kFirstStringFieldCode;
  for (size_t i = 0; i < n && i < classes.size(); ++i) {
    if (classes[i] == kNumberFieldClass) {
      content->fieldKinds[i] = nextNumber++;
    } else if (classes[i] == kStringFieldClass) {
      content->fieldKinds[i] = nextString++;
    }
  }
  // Only fields past the old count add values to existing Data. Number fields take defaults[i] by
  // field index, or 0 past its end. A smaller count removes no values here.
  for (DatabaseDataEntry& entry : content->entries) {
    for (size_t i = old; i < n; ++i) {
      const int fieldClass = FieldClassOfCode(content->fieldKinds[i]);
      if (fieldClass == kNumberFieldClass) {
        entry.numbers.push_back(i < defaults.size() ? defaults[i] : 0);
      } else if (fieldClass == kStringFieldClass) {
        entry.strings.emplace_back();
      }
    }
  }
}

// Always resets Data in the Variable DB, whatever database it is called on: numbers become 0,
// strings empty, then number fields take the type's defaults by field index. A type past the table
// is reported. A negative data number is reported too. Any other bad input returns silently.
void Database::InitData(int type, int data) {
  Database& db = gVariableDb;
  auto reportNegativeData = [data]() {
    ReportDatabaseError(FormatDatabaseMessage(LocalizeMessage("DB初期化:初期化しようとしたデータ番号 %d はマイナスです"),
                                              {std::to_string(data)}),
                        DatabaseErrorPlace(), "");
  };
  if (type >= static_cast<int>(db.contents.size())) {
    ReportDatabaseError(FormatDatabaseMessage(LocalizeMessage("DB初期化:初期化しようとしたタイプ番号%dがありません"),
                                              {std::to_string(type)}),
                        DatabaseErrorPlace(), "");
    if (data < 0) reportNegativeData();
    return;
  }
  if (type < 0 || data >= db.CountData(type)) {
    if (data < 0) reportNegativeData();
    return;
  }
  if (data < 0) {
    reportNegativeData();
    return;
  }
  DatabaseTypeContent& content = db.contents[static_cast<size_t>(type)];
  DatabaseDataEntry& entry = content.entries[static_cast<size_t>(data)];
  for (int32_t& number : entry.numbers) number = 0;
  for (std::string& text : entry.strings) text.clear();
  const DatabaseType* definition = db.TypeOf(type);
  const size_t valueCount = entry.numbers.size() + entry.strings.size();
  for (size_t j = 0; j < valueCount && j < content.fieldKinds.size(); ++j) {
    if (!IsNumberFieldCode(content.fieldKinds[j])) continue;
    if (!definition || j >= definition->fieldDefaults.size()) continue;
    db.WriteInt(type, data, static_cast<int>(j), definition->fieldDefaults[j]);
  }
}

// Inserts count fresh Data before position in the Variable DB, each sized to the field counts and
// given defaults. Returns false on negative input, on a missing type, or when the result would
// pass the limit.
bool Database::InsertData(int type, int position, int count) {
  Database& db = gVariableDb;
  if (type < 0 || position < 0 || count < 0) return false;
  // In 64 bits: a count near INT_MAX must not wrap below the limit.
  if (static_cast<int64_t>(db.CountData(type)) + count > kMaxDatabaseData) return false;
  // A position past the end first grows the type to it: the same limit holds
  // for the grown type, so a huge position cannot make millions of Data.
  if (db.ContentOf(type) && static_cast<int64_t>(position) + count > kMaxDatabaseData) return false;
  // A position at or past the end first grows the type to position Data. For example, with 3 Data,
  // position 5 and count 2, the type grows to 5, then Data 5 and 6 are inserted, giving 7. For a
  // missing type GrowType reports it, and the recheck returns false.
  if (!db.ContentOf(type) || position >= db.CountData(type)) {
    db.GrowType(type, position);
    if (!db.ContentOf(type)) return false;
  }
  ++db.shapeVersion;
  DatabaseTypeContent& content = db.contents[static_cast<size_t>(type)];
  const int numberCount = content.CountNumberFields();
  const int stringCount = content.CountStringFields();
  DatabaseDataEntry fresh;
  SizeEntry(fresh, numberCount, stringCount);
  content.entries.insert(content.entries.begin() + position, static_cast<size_t>(count), fresh);
  WriteDefaults(db, type, position, position + count);
  return true;
}

bool Database::RemoveData(int type, int position, int count) {
  Database& db = gVariableDb;
  DatabaseTypeContent* content = db.ContentOf(type);
  if (!content || position < 0 || count < 0 || position >= db.CountData(type)) return false;
  const size_t first = static_cast<size_t>(position);
  // The count is clipped to the Data after position. With 10 Data, position 8 and count 5, only
  // Data 8 and 9 are removed. Data names are left as they are.
  const size_t removed = std::min(static_cast<size_t>(count), content->entries.size() - first);
  ++db.shapeVersion;
  content->entries.erase(content->entries.begin() + static_cast<std::ptrdiff_t>(first),
                         content->entries.begin() + static_cast<std::ptrdiff_t>(first + removed));
  return true;
}

// Copies source's numbers and strings over target in the Variable DB, growing the type to target+1
// when target is past the end. Source must already exist.
bool Database::CopyData(int type, int target, int source) {
  Database& db = gVariableDb;
  if (type < 0 || target < 0 || target >= kMaxDatabaseData || source < 0) return false;
  if (!db.ContentOf(type) || source >= db.CountData(type)) return false;
  if (target >= db.CountData(type)) db.GrowType(type, target + 1);
  DatabaseTypeContent& content = db.contents[static_cast<size_t>(type)];
  // Target equal to source counts as success; the version is not raised.
  if (target == source) return true;
  const DatabaseDataEntry& from = content.entries[static_cast<size_t>(source)];
  DatabaseDataEntry& to = content.entries[static_cast<size_t>(target)];
  to.numbers = from.numbers;
  to.strings = from.strings;
  ++db.shapeVersion;
  return true;
}
