// Reading and writing single cells, with the runtime's checks and reports.
#include <string>
#include <utility>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/database/database_messages.h"
#include "data/database/database_services.h"

namespace {

// Only a Variable DB with no type contents counts, as in a save that holds no Variable DB.
bool HasNoVariableDbTypes(const Database& db) {
  return db.kind == kVariableDbKind && db.contents.empty();
}

// A save made from nothing by the write-to-save command holds no Variable DB.
void ReportMissingVariableDb() {
  ReportDatabaseError(LocalizeMessage("【DBアクセスエラー】 対象のセーブデータ内に可変DBが存在しません！"),
                      LocalizeMessage("※Tips:「セーブデータへの書き込み」機能で無から作成したセーブデータには可変DBが保存されません"),
                      DatabaseErrorPlace());
  gDatabaseReadError = 1;
}

void ReportBadType(const Database& db, int type) {
  ReportDatabaseError(FormatDatabaseMessage(LocalizeMessage("【%s】エラー：存在しないタイプ番号 %d を読みに行っています"),
                                            {DatabaseDisplayName(db.kind), std::to_string(type)}),
                      DatabaseErrorPlace(), "");
  gDatabaseReadError = 1;
}

void ReportBadData(const Database& db, int type, int data) {
  ReportDatabaseError(
      FormatDatabaseMessage(LocalizeMessage("【%s】エラー：タイプ %d に存在しないデータ番号 %d を読みに行っています"),
                            {DatabaseDisplayName(db.kind), std::to_string(type), std::to_string(data)}),
      DatabaseErrorPlace(), "");
  gDatabaseReadError = 1;
}

void ReportBadField(const Database& db, int type, int data, int field, int fieldCount) {
  ReportDatabaseError(LocalizeMessage("エラー：存在しない内容番号を読みに行っています"),
                      FormatDatabaseMessage(LocalizeMessage("【%s】タイプ %d データ番号%d 項目%d(Max%d種)"),
                                            {DatabaseDisplayName(db.kind), std::to_string(type),
                                             std::to_string(data), std::to_string(field),
                                             std::to_string(fieldCount)}),
                      DatabaseErrorPlace());
  gDatabaseReadError = 1;
}

// The type's default for the field, or 0 when types lacks the type, which can happen because types
// and contents may differ in size.
int32_t DefaultOfField(const Database& db, int type, int field) {
  const DatabaseType* definition = db.TypeOf(type);
  return definition ? definition->DefaultOf(field) : 0;
}

// The sign test comes first, so -1 is refused before the cast could wrap it to a huge index.
bool IsIndexIn(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// The Data entry a cell lies in and its field's kind code, or a null entry
// when the type, the Data or the field does not exist.
struct CellPlace {
  DatabaseDataEntry* entry = nullptr;
  int32_t code = 0;
};

// Checks the type in contents, the Data in its entries and the field in its kind codes; the entry
// stays null when any of them is outside.
CellPlace FindCell(Database& db, int type, int data, int field) {
  DatabaseTypeContent* content = db.ContentOf(type);
  if (!content || !IsIndexIn(data, content->entries.size()) || !IsIndexIn(field, content->fieldKinds.size())) {
    return {};
  }
  // The code picks the cell's slot: a number field's value is numbers[code -
  // kFirstNumberFieldCode], a string field's is strings[code - kFirstStringFieldCode].
  return {&content->entries[static_cast<size_t>(data)], content->fieldKinds[static_cast<size_t>(field)]};
}

// Stores a written cell. A Data shorter than its type's codes (a hand-made
// file) grows to hold the cell rather than losing the write.
template <typename Cell, typename Value>
void StoreCell(std::vector<Cell>& cells, size_t slot, Value&& value, uint32_t& shapeVersion) {
  // E.g. a Data with 2 numbers written at slot 4 grows to 5, slots 2 and 3 getting
  // value-initialised cells, and shapeVersion rises because the numbers may have moved.
  if (slot >= cells.size()) {
    cells.resize(slot + 1, Cell());
    ++shapeVersion;
  }
  cells[slot] = Cell(std::forward<Value>(value));
}

}  // namespace

int Database::CountData(int type) const {
  const DatabaseTypeContent* content = ContentOf(type);
  // -1 for a type not in contents, while CountFields answers 0 for it.
  return content ? static_cast<int>(content->entries.size()) : -1;
}

int Database::CountFields(int type) const {
  const DatabaseTypeContent* content = ContentOf(type);
  return content ? static_cast<int>(content->fieldKinds.size()) : 0;
}

int32_t* Database::GetNumberFieldPtr(int type, int data, int field) {
  const CellPlace cell = FindCell(*this, type, data, field);
  // Null for any missing cell, a string field or a slot past the Data's numbers; unlike WriteInt
  // it never grows the Data.
  if (!cell.entry || !IsNumberFieldCode(cell.code)) return nullptr;
  std::vector<int32_t>& numbers = cell.entry->numbers;
  const size_t slot = static_cast<size_t>(cell.code - kFirstNumberFieldCode);
  return slot < numbers.size() ? &numbers[slot] : nullptr;
}

int32_t Database::ReadInt(int type, int data, int field) {
  // The missing-Variable-DB check comes before the type check, so such a save gets its own report.
  if (HasNoVariableDbTypes(*this)) {
    ReportMissingVariableDb();
    return 0;
  }
  const DatabaseTypeContent* content = ContentOf(type);
  if (!content) {
    ReportBadType(*this, type);
    return 0;
  }
  // A Data outside the type gives the field's default; only a database other than the Variable DB
  // reports it.
  if (!IsIndexIn(data, content->entries.size())) {
    if (kind != kVariableDbKind) ReportBadData(*this, type, data);
    return DefaultOfField(*this, type, field);
  }
  if (!IsIndexIn(field, content->fieldKinds.size())) {
    ReportBadField(*this, type, data, field, static_cast<int>(content->fieldKinds.size()));
    return 0;
  }
  const int32_t code = content->fieldKinds[static_cast<size_t>(field)];
  // A string field read as a number gives 0 with no report, as does a slot past the Data's
  // numbers.
  if (!IsNumberFieldCode(code)) return 0;
  const std::vector<int32_t>& numbers = content->entries[static_cast<size_t>(data)].numbers;
  const size_t slot = static_cast<size_t>(code - kFirstNumberFieldCode);
  return slot < numbers.size() ? numbers[slot] : 0;
}

// out gets the value only on the last path; every error return leaves it untouched.
std::string Database::ReadString(int type, int data, int field, std::string* out) {
  if (HasNoVariableDbTypes(*this)) {
    ReportMissingVariableDb();
    return kDatabaseErrorText;
  }
  const DatabaseTypeContent* content = ContentOf(type);
  if (!content) {
    ReportBadType(*this, type);
    return kDatabaseErrorText;
  }
  if (!IsIndexIn(data, content->entries.size())) {
    // For a Data outside the type, other databases report and give "<<ERROR>>"; the Variable DB
    // reports nothing and gives "" for a string field, "<<ERROR>>" for any other field or a field
    // outside.
    if (kind != kVariableDbKind) {
      ReportBadData(*this, type, data);
      return kDatabaseErrorText;
    }
    const bool stringField =
        IsIndexIn(field, content->fieldKinds.size()) && IsStringFieldCode(content->fieldKinds[static_cast<size_t>(field)]);
    return stringField ? std::string() : std::string(kDatabaseErrorText);
  }
  if (!IsIndexIn(field, content->fieldKinds.size())) {
    ReportBadField(*this, type, data, field, static_cast<int>(content->fieldKinds.size()));
    return kDatabaseErrorText;
  }
  const int32_t code = content->fieldKinds[static_cast<size_t>(field)];
  // A number field read as a string gives "<<ERROR>>" with no report.
  if (!IsStringFieldCode(code)) return kDatabaseErrorText;
  const std::vector<std::string>& strings = content->entries[static_cast<size_t>(data)].strings;
  const size_t slot = static_cast<size_t>(code - kFirstStringFieldCode);
  std::string value = slot < strings.size() ? strings[slot] : std::string();
  if (out) *out = value;
  return value;
}

// True after the missing-Variable-DB report; false, with no report and no write, for any missing
// cell or a string field.
bool Database::WriteInt(int type, int data, int field, int32_t value) {
  if (HasNoVariableDbTypes(*this)) {
    ReportMissingVariableDb();
    return true;
  }
  const CellPlace cell = FindCell(*this, type, data, field);
  if (!cell.entry || !IsNumberFieldCode(cell.code)) return false;
  StoreCell(cell.entry->numbers, static_cast<size_t>(cell.code - kFirstNumberFieldCode), value, shapeVersion);
  return true;
}

bool Database::WriteString(int type, int data, int field, std::string_view value) {
  if (HasNoVariableDbTypes(*this)) {
    ReportMissingVariableDb();
    return true;
  }
  const CellPlace cell = FindCell(*this, type, data, field);
  if (!cell.entry || !IsStringFieldCode(cell.code)) return false;
  // Same rules as WriteInt: a number field is refused, and a short Data grows to hold the slot.
  StoreCell(cell.entry->strings, static_cast<size_t>(cell.code - kFirstStringFieldCode), value, shapeVersion);
  return true;
}
