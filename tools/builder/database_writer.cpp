/*
 * Serializes database definitions and contents into the ".dat" body and the ".project" file, with
 * helpers that fill those structs for tests. The ".dat" body is a version byte, a type count, then
 * per type a header in one of three forms, the field kinds and the entries, then a trailing
 * version byte. WriteDatabaseDat passes that body to the scrambled-file writer. The ".project"
 * holds names and a memo per type, plus, when asked, settings and four per-field lists.
 */
#include "builder/database_writer.h"

#include <algorithm>

#include "builder/byte_writer.h"
#include "builder/data_string_writer.h"

std::vector<uint8_t> WriteDatabaseDatBody(const DatabaseDatContent& content) {
  ByteWriter w;
  w.U8(content.version);
  w.I32(static_cast<int32_t>(content.types.size()));
  for (const DatabaseDatType& type : content.types) {
    const DatabaseTypeContent& c = type.content;
    // There are three header forms: the field count alone; -1 then the count; or the marker, the
    // name source and the count.
    if (type.fieldCountFirst) {
      w.I32(static_cast<int32_t>(c.fieldKinds.size()));
    } else if (c.formatMarker == -1) {
      w.I32(-1);
      w.I32(static_cast<int32_t>(c.fieldKinds.size()));
    } else {
      w.I32(c.formatMarker);
      w.I32(c.nameSource);
      w.I32(static_cast<int32_t>(c.fieldKinds.size()));
    }
    for (int32_t code : c.fieldKinds) w.I32(code);
    w.I32(static_cast<int32_t>(c.entries.size()));
    // Every entry gets exactly as many numbers and strings as the kinds call for. Missing values
    // are padded with 0 or an empty string, and values past those counts are dropped.
    const int numbers = c.CountNumberFields();
    const int strings = c.CountStringFields();
    for (const DatabaseDataEntry& entry : c.entries) {
      for (int i = 0; i < numbers; ++i) {
        w.I32(static_cast<size_t>(i) < entry.numbers.size() ? entry.numbers[static_cast<size_t>(i)] : 0);
      }
      for (int i = 0; i < strings; ++i) {
        WriteDataString(w, static_cast<size_t>(i) < entry.strings.size() ? entry.strings[static_cast<size_t>(i)]
                                                                         : std::string());
      }
    }
  }
  w.U8(content.trailingVersion);
  return w.Take();
}

std::vector<uint8_t> WriteDatabaseDat(const DatabaseDatContent& content, ScrambledFileOptions options) {
  options.kind = ScrambledFileKind::kDatabase;
  const std::vector<uint8_t> body = WriteDatabaseDatBody(content);
  // kWholeBody is resolved to the body's length here, the first point where that length is known.
  if (options.parsedEnd == kWholeBody) options.parsedEnd = body.size();
  return WriteScrambledFile(body, options);
}

std::vector<uint8_t> WriteDatabaseProject(const std::vector<DatabaseType>& types,
                                          const DatabaseProjectOptions& options) {
  ByteWriter w;
  w.I32(static_cast<int32_t>(types.size()));
  for (const DatabaseType& type : types) {
    WriteDataString(w, type.name);
    w.I32(static_cast<int32_t>(type.fieldNames.size()));
    for (const std::string& name : type.fieldNames) WriteDataString(w, name);
    w.I32(static_cast<int32_t>(type.dataNames.size()));
    for (const std::string& name : type.dataNames) WriteDataString(w, name);
    WriteDataString(w, type.memo);
    if (!options.extendedPart) continue;
    const int32_t fields = static_cast<int32_t>(type.fieldNames.size());
    // An explicit settingCount of 120 writes 100 bytes from fieldSettings, then 20 zeros.
    const int32_t settings =
        options.settingCount >= 0 ? options.settingCount : std::min<int32_t>(fields, 100);
    w.I32(settings);
    for (int32_t i = 0; i < settings; ++i) w.U8(i < 100 ? type.fieldSettings[static_cast<size_t>(i)] : 0);
    const int32_t entries = fields + options.extraListEntries;
    // Indices at or past the field count map to SIZE_MAX, which no list reaches. Extra entries
    // therefore come out as empty strings, empty lists or zeros, even when a list is longer than
    // the field count.
    auto at = [fields](int32_t i) { return i < fields ? static_cast<size_t>(i) : static_cast<size_t>(-1); };
    w.I32(entries);
    for (int32_t i = 0; i < entries; ++i) {
      const size_t k = at(i);
      WriteDataString(w, k < type.fieldStrings.size() ? type.fieldStrings[k] : std::string());
    }
    w.I32(entries);
    for (int32_t i = 0; i < entries; ++i) {
      const size_t k = at(i);
      const std::vector<std::string> empty;
      const std::vector<std::string>& list = k < type.fieldStringLists.size() ? type.fieldStringLists[k] : empty;
      w.I32(static_cast<int32_t>(list.size()));
      for (const std::string& text : list) WriteDataString(w, text);
    }
    w.I32(entries);
    for (int32_t i = 0; i < entries; ++i) {
      const size_t k = at(i);
      const std::vector<int32_t> empty;
      const std::vector<int32_t>& list = k < type.fieldIntLists.size() ? type.fieldIntLists[k] : empty;
      w.I32(static_cast<int32_t>(list.size()));
      for (int32_t value : list) w.I32(value);
    }
    w.I32(entries);
    for (int32_t i = 0; i < entries; ++i) {
      const size_t k = at(i);
      w.I32(k < type.fieldDefaults.size() ? type.fieldDefaults[k] : 0);
    }
  }
  return w.Take();
}

DatabaseType MakeDatabaseType(const std::string& name, const std::vector<std::string>& fieldNames,
                              const std::vector<std::string>& dataNames) {
  DatabaseType type;
  type.name = name;
  type.fieldNames = fieldNames;
  type.dataNames = dataNames;
  // Sizes every per-field list to the field names, so the extended part finds one element per
  // field.
  type.fieldStrings.assign(fieldNames.size(), std::string());
  type.fieldStringLists.assign(fieldNames.size(), {});
  type.fieldIntLists.assign(fieldNames.size(), {});
  type.fieldDefaults.assign(fieldNames.size(), 0);
  return type;
}

DatabaseTypeContent MakeDatabaseContent(const std::vector<int32_t>& fieldKinds,
                                        const std::vector<DatabaseDataEntry>& entries) {
  DatabaseTypeContent content;
  content.fieldKinds = fieldKinds;
  content.entries = entries;
  return content;
}

DatabaseTypeContent MakeNamedRowsContent(const std::vector<std::string>& names,
                                         const std::vector<std::vector<int32_t>>& numbers) {
  // Field 0 is a string field; the number fields are numbered from kFirstNumberFieldCode up. For
  // example, names {"a","b"} with numbers {{1,2}} gives kinds of 3 fields, and row "b" holds
  // {0,0}.
  std::vector<int32_t> kinds = {kFirstStringFieldCode};
  const size_t numberFields = numbers.empty() ? 0 : numbers.front().size();
  for (size_t f = 0; f < numberFields; ++f) kinds.push_back(kFirstNumberFieldCode + static_cast<int32_t>(f));
  std::vector<DatabaseDataEntry> rows;
  for (size_t i = 0; i < names.size(); ++i) {
    DatabaseDataEntry row;
    row.strings = {names[i]};
    row.numbers = i < numbers.size() ? numbers[i] : std::vector<int32_t>(numberFields, 0);
    // Trims or pads each row to the first row's width: {1,2,3} becomes {1,2} when the first row
    // has two numbers.
    row.numbers.resize(numberFields, 0);
    rows.push_back(std::move(row));
  }
  return MakeDatabaseContent(kinds, rows);
}
