// Writes the database files: the ".dat" (every format-marker form, any
// version bytes, plain or scrambled) and the ".project" (with or without
// its extended part, optionally with oversized part counts).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "builder/scrambled_file_writer.h"
#include "data/database/database_records.h"

// One type record of the ".dat". Strings are written as their bytes (UTF-8,
// or already in a code page for a file without the UTF-8 mark).
struct DatabaseDatType {
  DatabaseTypeContent content;
  // Starts the record with the field count itself (the marker -2 and name
  // source 0 implied) instead of the marker form.
  bool fieldCountFirst = false;
};

struct DatabaseDatContent {
  std::vector<DatabaseDatType> types;
  uint8_t version = 0xC1;
  uint8_t trailingVersion = 0xC1;
};

// The body after the 10-byte header.
std::vector<uint8_t> WriteDatabaseDatBody(const DatabaseDatContent& content);
// The whole ".dat" (the check covers exactly the body, junk excluded).
std::vector<uint8_t> WriteDatabaseDat(const DatabaseDatContent& content, ScrambledFileOptions options);

struct DatabaseProjectOptions {
  bool extendedPart = true;  // false for the files of a 0xC0 ".dat"
  // The settings count written (-1: one per field, at most 100); settings
  // past 100 are written as 0.
  int32_t settingCount = -1;
  // Entries written past the field count in each per-field list of the
  // extended part (empty strings, empty lists, zeros).
  int32_t extraListEntries = 0;
};

std::vector<uint8_t> WriteDatabaseProject(const std::vector<DatabaseType>& types,
                                          const DatabaseProjectOptions& options = {});

// A definition with the given field and Data names, defaults 0.
DatabaseType MakeDatabaseType(const std::string& name, const std::vector<std::string>& fieldNames,
                              const std::vector<std::string>& dataNames);
// A content with the given kinds and Data (numbers and strings as given).
DatabaseTypeContent MakeDatabaseContent(const std::vector<int32_t>& fieldKinds,
                                        const std::vector<DatabaseDataEntry>& entries);
// A content of one string field (a file name, say) followed by number
// fields: row i holds names[i] and numbers[i]; the first row's numbers give
// the number of number fields, and rows without numbers hold zeros.
DatabaseTypeContent MakeNamedRowsContent(const std::vector<std::string>& names,
                                         const std::vector<std::vector<int32_t>>& numbers = {});
