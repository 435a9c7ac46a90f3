#include "data/database/database_file_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/data_stream.h"
#include "data/database/database.h"
#include "data/database/database_services.h"
#include "data/save_stream.h"

namespace {

// Saves older than this version hold text commands in the two-byte form.
constexpr int16_t kFirstSaveVersionWithCurrentTextCodes = 125;
// The smallest stored forms, used to bound counts by the bytes left.
constexpr int64_t kIntBytes = 4;
constexpr int64_t kStringBytes = 4;        // its count
constexpr int64_t kTypeRecordBytes = 8;    // a field count and a Data count
constexpr int64_t kDefinitionBytes = 16;   // name, two counts, memo
// Data of a type without value fields take no bytes, so the bytes left
// cannot bound them. One file or save block may hold at most as many as the
// variable IDs can address (100 types of 10,000 Data), so that a few bytes
// repeating such a type cannot make millions of rows.
constexpr int64_t kMaxDataWithoutValues = int64_t{kMaxDatabaseFields} * kMaxDatabaseData;
int64_t gDataWithoutValuesLeft = kMaxDataWithoutValues;

bool FromSaveStream() { return gDatabaseUsesSaveStream != 0; }

int64_t BytesLeft() {
  if (FromSaveStream()) {
    const int64_t end = std::min<int64_t>(gSaveStream.size, static_cast<int64_t>(gSaveStream.buffer.size()));
    return std::max<int64_t>(0, end - gSaveStream.position);
  }
  return static_cast<int64_t>(gDataStream.BytesLeft());
}

void MarkRunOut() {
  if (FromSaveStream()) {
    gSaveStream.overrun = 1;
  } else {
    gDataStream.MarkDamaged();
  }
}

bool ReadInt(int32_t& value) {
  if (FromSaveStream()) return gSaveStream.ReadInt32(value);
  value = gDataStream.ReadInt32();
  return !gDataStream.Damaged();
}

bool ReadText(std::string& text) {
  if (FromSaveStream()) {
    if (!gSaveStream.ReadString(text)) return false;
    if (gSaveStream.version < kFirstSaveVersionWithCurrentTextCodes) {
      text = UpgradeSavedTextCodes(std::move(text));
    }
    return true;
  }
  text = gDataStream.ReadString();
  return !gDataStream.Damaged();
}

// A count of items of at least itemBytes each; false (and the stream marked)
// when it is negative or more than the bytes left could hold.
bool ReadCount(int32_t& count, int64_t itemBytes) {
  if (!ReadInt(count)) return false;
  if (count < 0 || static_cast<int64_t>(count) * itemBytes > BytesLeft()) {
    MarkRunOut();
    return false;
  }
  return true;
}

// A count whose items may take no bytes at all (Data of a type without
// value fields): bounded by the Data limit and what is left of the budget
// of such Data instead.
bool ReadDataCount(int32_t& count, int64_t itemBytes) {
  if (itemBytes > 0) return ReadCount(count, itemBytes);
  if (!ReadInt(count)) return false;
  if (count < 0 || count > kMaxDatabaseData || count > gDataWithoutValuesLeft) {
    MarkRunOut();
    return false;
  }
  gDataWithoutValuesLeft -= count;
  return true;
}

// Reads count stored items, keeping the first `keep` through store(i).
template <typename ReadOne>
bool ReadKeepingFirst(int32_t count, size_t keep, ReadOne readOne) {
  for (int32_t i = 0; i < count; ++i) {
    if (!readOne(static_cast<size_t>(i), static_cast<size_t>(i) < keep)) return false;
  }
  return true;
}

}  // namespace

bool ReadDatabaseDataEntry(DatabaseDataEntry& entry, int numberCount, int stringCount) {
  entry.numbers.assign(static_cast<size_t>(std::max(0, numberCount)), 0);
  entry.strings.assign(static_cast<size_t>(std::max(0, stringCount)), std::string());
  for (int32_t& number : entry.numbers) {
    if (!ReadInt(number)) return false;
  }
  for (std::string& text : entry.strings) {
    if (!ReadText(text)) return false;
  }
  return true;
}

bool ReadDatabaseTypeContent(DatabaseTypeContent& content) {
  int32_t first = 0;
  if (!ReadInt(first)) return false;
  int32_t fieldCount = first;
  if (first == -1) {
    content.formatMarker = -1;
    if (!ReadInt(fieldCount)) return false;
  } else if (first <= -2) {
    if (!ReadInt(content.nameSource)) return false;
    content.formatMarker = first;
    if (!ReadInt(fieldCount)) return false;
  }
  if (fieldCount < 0 || static_cast<int64_t>(fieldCount) * kIntBytes > BytesLeft()) {
    MarkRunOut();
    return false;
  }
  content.fieldKinds.assign(static_cast<size_t>(fieldCount), 0);
  for (int32_t& code : content.fieldKinds) {
    if (!ReadInt(code)) return false;
  }
  const int numberCount = content.CountNumberFields();
  const int stringCount = content.CountStringFields();
  int32_t dataCount = 0;
  if (!ReadDataCount(dataCount, (numberCount + stringCount) * kIntBytes)) return false;
  content.entries.clear();
  content.entries.reserve(static_cast<size_t>(dataCount));
  for (int32_t d = 0; d < dataCount; ++d) {
    // Empty lists: the reader sizes them, so the new entry's one empty
    // string would only be an allocation to throw away.
    content.entries.push_back(DatabaseDataEntry{{}, {}});
    if (!ReadDatabaseDataEntry(content.entries.back(), numberCount, stringCount)) return false;
  }
  return true;
}

bool ReadDatabaseType(DatabaseType& definition) {
  // Definitions always come from the data stream.
  DataStream& stream = gDataStream;
  const uint8_t savedFlag = gDatabaseUsesSaveStream;
  gDatabaseUsesSaveStream = 0;
  auto fail = [savedFlag]() {
    gDatabaseUsesSaveStream = savedFlag;
    return false;
  };
  int32_t count = 0;
  if (!ReadText(definition.name)) return fail();
  if (!ReadCount(count, kStringBytes)) return fail();
  definition.fieldNames.assign(static_cast<size_t>(count), std::string());
  for (std::string& name : definition.fieldNames) {
    if (!ReadText(name)) return fail();
  }
  const size_t fieldCount = definition.fieldNames.size();
  if (!ReadCount(count, kStringBytes)) return fail();
  definition.dataNames.assign(static_cast<size_t>(count), std::string());
  for (std::string& name : definition.dataNames) {
    if (!ReadText(name)) return fail();
  }
  definition.fieldStrings.resize(fieldCount);
  definition.fieldStringLists.resize(fieldCount);
  definition.fieldIntLists.resize(fieldCount);
  definition.fieldDefaults.resize(fieldCount, 0);
  if (!ReadText(definition.memo)) return fail();
  if (gDatabaseFileVersion != kDatabaseVersionC0) {
    // Counts above the settings area or the field count are read through
    // and their excess dropped, so the reader stays aligned.
    if (!ReadCount(count, 1)) return fail();
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t setting = stream.ReadByte();
      if (i < kMaxDatabaseFields) definition.fieldSettings[static_cast<size_t>(i)] = setting;
    }
    if (stream.Damaged() || !ReadCount(count, kStringBytes)) return fail();
    std::string scratch;
    if (!ReadKeepingFirst(count, fieldCount, [&](size_t i, bool keep) {
          return ReadText(keep ? definition.fieldStrings[i] : scratch);
        })) {
      return fail();
    }
    if (!ReadCount(count, kIntBytes)) return fail();
    std::vector<std::string> scratchList;
    if (!ReadKeepingFirst(count, fieldCount, [&](size_t i, bool keep) {
          int32_t items = 0;
          if (!ReadCount(items, kStringBytes)) return false;
          std::vector<std::string>& list = keep ? definition.fieldStringLists[i] : scratchList;
          list.assign(static_cast<size_t>(items), std::string());
          for (std::string& text : list) {
            if (!ReadText(text)) return false;
          }
          return true;
        })) {
      return fail();
    }
    if (!ReadCount(count, kIntBytes)) return fail();
    std::vector<int32_t> scratchInts;
    if (!ReadKeepingFirst(count, fieldCount, [&](size_t i, bool keep) {
          int32_t items = 0;
          if (!ReadCount(items, kIntBytes)) return false;
          std::vector<int32_t>& list = keep ? definition.fieldIntLists[i] : scratchInts;
          list.assign(static_cast<size_t>(items), 0);
          for (int32_t& value : list) {
            if (!ReadInt(value)) return false;
          }
          return true;
        })) {
      return fail();
    }
    if (!ReadCount(count, kIntBytes)) return fail();
    if (!ReadKeepingFirst(count, fieldCount, [&](size_t i, bool keep) {
          int32_t value = 0;
          if (!ReadInt(value)) return false;
          if (keep) definition.fieldDefaults[i] = value;
          return true;
        })) {
      return fail();
    }
  }
  gDatabaseUsesSaveStream = savedFlag;
  return true;
}

void BeginDatabaseTypeContents() { gDataWithoutValuesLeft = kMaxDataWithoutValues; }

bool ReadDatabaseTypeContents(std::vector<DatabaseTypeContent>& contents) {
  BeginDatabaseTypeContents();
  int32_t count = 0;
  if (!ReadCount(count, kTypeRecordBytes)) return false;
  contents.assign(static_cast<size_t>(count), DatabaseTypeContent());
  for (DatabaseTypeContent& content : contents) {
    if (!ReadDatabaseTypeContent(content)) return false;
  }
  return true;
}

bool ReadDatabaseTypes(std::vector<DatabaseType>& types) {
  const uint8_t savedFlag = gDatabaseUsesSaveStream;
  gDatabaseUsesSaveStream = 0;
  int32_t count = 0;
  const bool counted = ReadCount(count, kDefinitionBytes);
  gDatabaseUsesSaveStream = savedFlag;
  if (!counted) return false;
  types.assign(static_cast<size_t>(count), DatabaseType());
  for (DatabaseType& definition : types) {
    if (!ReadDatabaseType(definition)) return false;
  }
  return true;
}
