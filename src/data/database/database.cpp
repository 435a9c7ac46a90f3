/*
 * Loads one database from two files and holds the three global databases with the state their
 * loads leave behind. Load clears gDatabaseUsesSaveStream so the readers parse gDataStream, reads
 * the scrambled ".dat" into contents and, only if that succeeds, the ".project" into types, then
 * restores the flag. Every path of both steps releases gDataStream before returning. A missing
 * file shows a box and ends the program, a damaged one shows a box and returns false, and an
 * unknown version byte is only logged.
 */
#include "data/database/database.h"

#include <string>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "data/data_stream.h"
#include "data/database/database_file_reader.h"
#include "data/database/database_messages.h"
#include "data/database/database_project_state.h"
#include "data/database/database_services.h"
#include "data/files/start_paths.h"
#include "data/records/record_messages.h"
#include "data/records/record_stream.h"
#include "data/runtime_services.h"
#include "data/scrambled_file_reader.h"

// Starts at 0xC1; LoadDataFile sets 0xC0 before reading a file's version byte and that byte once
// it passes.
int gDatabaseFileVersion = kDatabaseVersionC1;
uint8_t gDatabaseUsesSaveStream = 0;
int gDatabaseReadError = 0;
// Filled only by a complete load of the Variable DB's ".dat": its stream encoding and its version
// byte.
DatabaseProjectState gVariableDbProjectState;

Database gUserDb;
Database gVariableDb;
Database gSystemDb;

namespace {

// Inclusive range: 0xC0, 0xC1 and 0xC2 pass, 0xBF and 0xC3 fail.
bool IsDatabaseVersionByte(uint8_t value) {
  return value >= kDatabaseVersionC0 && value <= kDatabaseVersionC2;
}

// Loading the file is not optional: without it the game cannot run.
void FailMissingFile(std::string_view name, std::string_view extension) {
  std::string shown = gDataFolder;
  shown.append(name).append(extension);
  ShowReaderMessageBox(
      FormatMessageText(
          LocalizeMessage("データベースファイル読み込みに失敗、強制終了します。\n\r\n\r%s\r\nのファイルがあるか確認してください"),
          {shown}),
      LocalizeMessage("読み込みエラー"));
  EndKitForFatalError();
  // The callers' "return false" runs only when these two calls return.
  ExitProgram(1);
}

void ShowDamagedFile(std::string_view name) {
  ShowReaderMessageBox(
      FormatMessageText(
          LocalizeMessage("データベースファイル\n%sが\n破損しているか、バージョンが古い可能性があります。"),
          {name}),
      "MsgBox");
}

}  // namespace

Database::Database() {
  gDatabaseFileVersion = kDatabaseVersionC1;
  gDatabaseUsesSaveStream = 0;
}

Database& Database::operator=(Database&& other) noexcept {
  if (this == &other) return *this;
  keepsDataNames = other.keepsDataNames;
  kind = other.kind;
  systemDb = other.systemDb;
  userDb = other.userDb;
  variableDb = other.variableDb;
  contents = std::move(other.contents);
  types = std::move(other.types);
  // shapeVersion belongs to this object and is raised, not copied, so pointers taken into the
  // replaced cells count as stale.
  ++shapeVersion;
  return *this;
}

DatabaseTypeContent* Database::ContentOf(int type) {
  if (type < 0 || static_cast<size_t>(type) >= contents.size()) return nullptr;
  return &contents[static_cast<size_t>(type)];
}

const DatabaseTypeContent* Database::ContentOf(int type) const {
  if (type < 0 || static_cast<size_t>(type) >= contents.size()) return nullptr;
  return &contents[static_cast<size_t>(type)];
}

const DatabaseType* Database::TypeOf(int type) const {
  if (type < 0 || static_cast<size_t>(type) >= types.size()) return nullptr;
  return &types[static_cast<size_t>(type)];
}

DatabaseType* Database::TypeOf(int type) {
  if (type < 0 || static_cast<size_t>(type) >= types.size()) return nullptr;
  return &types[static_cast<size_t>(type)];
}

bool Database::Load(std::string_view name) {
  // Raised before either step, so it changes even when a step fails part way.
  ++shapeVersion;
  const uint8_t savedFlag = gDatabaseUsesSaveStream;
  gDatabaseUsesSaveStream = 0;
  const bool dataLoaded = LoadDataFile(name);
  // A failed ".dat" skips the ".project", leaving types as they were.
  const bool loaded = dataLoaded && LoadProjectFile(name);
  gDatabaseUsesSaveStream = savedFlag;
  return loaded;
}

bool Database::LoadDataFile(std::string_view name) {
  DataStream& stream = gDataStream;
  const std::string path = gPathPrefix + std::string(name) + kDatabaseDataExtension;
  ScrambleHeader header;
  const ScrambledOpenResult opened = OpenScrambledFile(stream, path, ScrambledFileKind::kDatabase, header);
  if (opened == ScrambledOpenResult::kMissing) {
    stream.Release();
    FailMissingFile(name, kDatabaseDataExtension);
    return false;
  }
  auto failDamaged = [&]() {
    stream.Release();
    ShowDamagedFile(name);
    return false;
  };
  if (opened == ScrambledOpenResult::kDamaged) return failDamaged();
  // A file whose version byte is missing or unknown leaves 0xC0 here.
  gDatabaseFileVersion = kDatabaseVersionC0;
  const uint8_t version = stream.ReadByte();
  if (stream.Damaged()) return failDamaged();
  if (!IsDatabaseVersionByte(version)) {
    stream.Release();
    // The game goes on with this database empty and no box.
    LogUnknownVersionByte("database file", path, version, "the database stays empty");
    return false;
  }
  gDatabaseFileVersion = version;
  if (!ReadDatabaseTypeContents(contents)) return failDamaged();
  // The contents must be followed by a second version byte; it only has to be in range, not equal
  // the first.
  const uint8_t trailing = stream.ReadByte();
  if (stream.Damaged() || !IsDatabaseVersionByte(trailing)) return failDamaged();
  // No damaged-file box on this path; contents stay as read.
  if (!CheckDataFileSum(stream, header, path)) {
    stream.Release();
    return false;
  }
  if (name == kVariableDbName) {
    gVariableDbProjectState.known = true;
    gVariableDbProjectState.utf8 = stream.utf8;
    gVariableDbProjectState.fileVersion = gDatabaseFileVersion;
  }
  stream.Release();
  return true;
}

bool Database::LoadProjectFile(std::string_view name) {
  DataStream& stream = gDataStream;
  // The data file's encoding is put back after LoadFile and again after Release, so the project
  // file is parsed with it and the stream keeps it afterwards.
  const int utf8 = stream.utf8;
  const std::string path = gPathPrefix + std::string(name) + kDatabaseProjectExtension;
  if (!stream.LoadFile(path)) {
    stream.Release();
    FailMissingFile(name, kDatabaseProjectExtension);
    return false;
  }
  stream.utf8 = utf8;
  const bool read = ReadDatabaseTypes(types);
  stream.Release();
  stream.utf8 = utf8;
  if (!read) {
    // Only types are cleared; the contents from the ".dat" stay, so the two may then differ in
    // size.
    types.clear();
    ShowDamagedFile(name);
    return false;
  }
  return true;
}
