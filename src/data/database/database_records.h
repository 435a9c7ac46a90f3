// The records a database is made of: the cells of one Data, the cells of
// one type, and the definition of one type.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Field kind codes: 1000 + i is the i-th number of each Data, 2000 + j the
// j-th string. Any other code makes a field without a value.
inline constexpr int32_t kFirstNumberFieldCode = 1000;
inline constexpr int32_t kFirstStringFieldCode = 2000;
inline constexpr int32_t kFieldCodesPerClass = 1000;
inline constexpr int kNumberFieldClass = 1;
inline constexpr int kStringFieldClass = 2;
// The field part of a cell's variable ID is ID mod 100, and the editor's
// per-field settings area holds 100 bytes.
inline constexpr int kMaxDatabaseFields = 100;
// Data numbers 0-9999 (the Data part of a cell's variable ID).
inline constexpr int kMaxDatabaseData = 10000;
inline constexpr int32_t kDefaultFormatMarker = -2;

inline bool IsNumberFieldCode(int32_t code) {
  return code >= kFirstNumberFieldCode && code < kFirstStringFieldCode;
}
inline bool IsStringFieldCode(int32_t code) {
  return code >= kFirstStringFieldCode && code < kFirstStringFieldCode + kFieldCodesPerClass;
}
inline int FieldClassOfCode(int32_t code) { return code / kFieldCodesPerClass; }

// One Data row: its number values and its string values (UTF-8).
struct DatabaseDataEntry {
  std::vector<int32_t> numbers;
  std::vector<std::string> strings = {std::string()};

  // Writes one Data record of the save block into gSaveStream: the first
  // numberCount numbers and stringCount strings, padded with 0 and "".
  bool WriteSaveData(int numberCount, int stringCount) const;
};

// The cells of one type.
struct DatabaseTypeContent {
  std::vector<int32_t> fieldKinds = {kFirstStringFieldCode};
  std::vector<DatabaseDataEntry> entries = {DatabaseDataEntry()};
  int32_t formatMarker = kDefaultFormatMarker;
  // Where the Data names come from: 0 the definition's names, 1 the Data's
  // first string, 2 the nearest earlier type, 10000s/20000s/30000s a type of
  // the linked System/User/Variable DB.
  int32_t nameSource = 0;

  // How many number codes (1000-1999) and string codes (2000-2999) the type
  // has: the value counts of each of its Data.
  int CountNumberFields() const;
  int CountStringFields() const;

  // Writes one type record of the save block into gSaveStream (always in the
  // -2 form, which it also sets as formatMarker).
  bool WriteSaveData();
};

// The definition of one type, from the ".project" file.
struct DatabaseType {
  std::string name;
  std::string memo;
  std::vector<std::string> dataNames = {std::string()};
  std::vector<std::string> fieldNames = {std::string()};
  std::array<uint8_t, kMaxDatabaseFields> fieldSettings{};
  std::vector<std::string> fieldStrings = {std::string()};
  std::vector<std::vector<std::string>> fieldStringLists = {{}};
  std::vector<std::vector<int32_t>> fieldIntLists = {{}};
  // The value each number field of a newly made Data starts with.
  std::vector<int32_t> fieldDefaults = {0};

  // Entry f of fieldDefaults, 0 when there is none.
  int32_t DefaultOf(int field) const;
};
