// A database: the User DB, the Variable DB or the System DB, with its type
// contents (from the ".dat" file or a save) and its type definitions (from
// the ".project" file).
//
// Cell operations check type numbers against `contents`, name operations
// against `types`; the two may differ in size (a load that failed after the
// ".dat", or a save holding another number of Variable DB types).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/database_records.h"

// `kind`: what the database is (messages name it by this).
inline constexpr int kUserDbKind = 0;
inline constexpr int kVariableDbKind = 1;
inline constexpr int kSystemDbKind = 2;

// The version bytes a ".dat" file may carry; 0xC0 files have no extended
// part in their type definitions.
inline constexpr uint8_t kDatabaseVersionC0 = 0xC0;
inline constexpr uint8_t kDatabaseVersionC1 = 0xC1;
inline constexpr uint8_t kDatabaseVersionC2 = 0xC2;

// The file names below the data folder, without extension.
inline constexpr const char* kSystemDbName = "BasicData/SysDataBase";
inline constexpr const char* kUserDbName = "BasicData/DataBase";
inline constexpr const char* kVariableDbName = "BasicData/CDataBase";
inline constexpr const char* kDatabaseDataExtension = ".dat";
inline constexpr const char* kDatabaseProjectExtension = ".project";

// Name lookups follow Data names through linked databases at most this deep.
inline constexpr int kMaxDataNameDepth = 51;
// "<<ERROR>>": a failed string read (never localised).
inline constexpr const char* kDatabaseErrorText = "<<ERROR>>";

class Database {
 public:
  // A new database: no types, links null, kind 1. Also sets
  // gDatabaseFileVersion to 0xC1 and clears gDatabaseUsesSaveStream.
  Database();
  Database(const Database&) = default;
  Database(Database&&) = default;
  Database& operator=(const Database&) = default;
  // Copies keepsDataNames, kind and the links; takes over contents and types.
  Database& operator=(Database&& other) noexcept;

  // Reads gPathPrefix + name + ".dat" into contents and ".project" into
  // types. False when a version byte is wrong or a file is damaged (the
  // database is then incomplete). A missing file shows a box, ends the kit
  // and the program (returns false only when a test's handlers return).
  bool Load(std::string_view name);

  // Cell access. Reports go through the runtime error report and set
  // gDatabaseReadError.
  int CountData(int type) const;
  int CountFields(int type) const;
  int32_t* GetNumberFieldPtr(int type, int data, int field);
  int32_t ReadInt(int type, int data, int field);
  std::string ReadString(int type, int data, int field, std::string* out = nullptr);
  bool WriteInt(int type, int data, int field, int32_t value);
  bool WriteString(int type, int data, int field, std::string_view value);

  // Names; "×NoData" (localised) when the number is outside.
  std::string GetTypeName(int type) const;
  std::string GetFieldName(int type, int field) const;
  std::string GetDataName(int type, int data, int depth) const;

  // Shape operations.
  void GrowType(int type, int count);
  void SetFieldKinds(int type, const std::vector<uint8_t>& classes, int count,
                     const std::vector<int32_t>& defaults);
  // These four always work on gVariableDb.
  void InitData(int type, int data);
  bool InsertData(int type, int position, int count);
  // Removes count Data from position on (cut to the Data that exist): the
  // Data after them move down into their places. False for a missing type,
  // a position outside the type or a negative count.
  bool RemoveData(int type, int position, int count);
  bool CopyData(int type, int target, int source);

  // The Variable DB block of a save, through gSaveStream.
  bool ReadSaveData();
  void WriteSaveData();

  // CSV transfer of one type (file names relative to the game folder). The
  // export replaces the file whole (a temporary file renamed over it): false
  // when the name is refused or the file cannot be written, the old file
  // then stays as it was.
  bool ExportCsv(std::string_view fileName, int type, int firstData, int count);
  int ImportCsv(std::string_view fileName, int type, int firstData, int count, bool store);

  bool keepsDataNames = true;
  int kind = kVariableDbKind;
  Database* systemDb = nullptr;
  Database* userDb = nullptr;
  Database* variableDb = nullptr;
  std::vector<DatabaseTypeContent> contents;
  std::vector<DatabaseType> types;
  // Raised by every operation that may move cells (loads, save reads,
  // GrowType, SetFieldKinds, InsertData, RemoveData, CopyData growth): pointers from
  // GetNumberFieldPtr taken before a change must be taken again.
  uint32_t shapeVersion = 0;

  // The content of a type, or null when the type is not in contents.
  DatabaseTypeContent* ContentOf(int type);
  const DatabaseTypeContent* ContentOf(int type) const;
  // The definition of a type, or null when the type is not in types.
  const DatabaseType* TypeOf(int type) const;
  DatabaseType* TypeOf(int type);

 private:
  bool LoadDataFile(std::string_view name);
  bool LoadProjectFile(std::string_view name);
};

extern Database gUserDb;
extern Database gVariableDb;
extern Database gSystemDb;

// The version byte of the ".dat" file loaded last (0xC0-0xC2).
extern int gDatabaseFileVersion;
// Set only around the Variable DB block of a save: the readers then read
// gSaveStream instead of gDataStream.
extern uint8_t gDatabaseUsesSaveStream;
// Set to 1 by every report of the four cell operations; the interpreter
// tests and clears it.
extern int gDatabaseReadError;
