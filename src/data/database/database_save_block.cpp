// The Variable DB's block inside save files.
#include <string>

#include "data/data_stream.h"
#include "data/database/database.h"
#include "data/database/database_file_reader.h"
#include "data/database/database_loading.h"
#include "data/database/database_project_state.h"
#include "data/files/start_paths.h"
#include "data/records/record_messages.h"
#include "data/runtime_services.h"
#include "data/save_stream.h"
#include "catalogue/message_catalogue.h"
#include "data/database/database_services.h"

namespace {

// Written as the block's first byte; ReadSaveData reads one byte there before the type count.
constexpr uint8_t kSaveBlockMarker = 'o';

// Reads the Variable DB's ".project" into types with the UTF-8 flag and file
// version its ".dat" had when it was last loaded. False when it is missing
// (after the fatal box) or damaged (after the damaged-file box).
bool ReadVariableDbProject(std::vector<DatabaseType>& types) {
  // The UTF-8 flag and file version are saved and put back after the read, so the caller's
  // settings survive; the values used come from the Variable DB's last load when known.
  DataStream& stream = gDataStream;
  const std::string name = kVariableDbName;
  const std::string path = gPathPrefix + name + kDatabaseProjectExtension;
  const int savedUtf8 = stream.utf8;
  const int savedVersion = gDatabaseFileVersion;
  const int utf8 = gVariableDbProjectState.known ? gVariableDbProjectState.utf8 : savedUtf8;
  const int version = gVariableDbProjectState.known ? gVariableDbProjectState.fileVersion : savedVersion;
  // A missing file shows the fatal box, then calls EndKitForFatalError and ExitProgram(1).
  if (!stream.LoadFile(path)) {
    stream.Release();
    stream.utf8 = savedUtf8;
    ShowReaderMessageBox(
        FormatMessageText(
            LocalizeMessage("データベースファイル読み込みに失敗、強制終了します。\n\r\n\r%s\r\nのファイルがあるか確認してください"),
            {gDataFolder + name + kDatabaseProjectExtension}),
        LocalizeMessage("読み込みエラー"));
    EndKitForFatalError();
    ExitProgram(1);
    return false;
  }
  stream.utf8 = utf8;
  gDatabaseFileVersion = version;
  const bool read = ReadDatabaseTypes(types);
  stream.Release();
  stream.utf8 = savedUtf8;
  gDatabaseFileVersion = savedVersion;
  if (!read) {
    // A damaged file leaves types empty, so ReadSaveData appends and widens no types from it.
    types.clear();
    ShowReaderMessageBox(
        FormatMessageText(
            LocalizeMessage("データベースファイル\n%sが\n破損しているか、バージョンが古い可能性があります。"),
            {name}),
        "MsgBox");
  }
  return read;
}

}  // namespace

// Writes exactly the counts given: with 2 numbers, 1 string and numbers {5}, it writes 5, 0, then
// the first string or an empty one; values past the counts are dropped.
bool DatabaseDataEntry::WriteSaveData(int numberCount, int stringCount) const {
  SaveStream& stream = gSaveStream;
  for (int i = 0; i < numberCount; ++i) {
    stream.WriteInt32(static_cast<size_t>(i) < numbers.size() ? numbers[static_cast<size_t>(i)] : 0);
  }
  for (int i = 0; i < stringCount; ++i) {
    stream.WriteString(static_cast<size_t>(i) < strings.size() ? std::string_view(strings[static_cast<size_t>(i)])
                                                                : std::string_view());
  }
  return true;
}

// Layout: marker -2, nameSource, field count, the codes, Data count, then each Data; the -2 marker
// makes ReadDatabaseTypeContent read nameSource back.
bool DatabaseTypeContent::WriteSaveData() {
  SaveStream& stream = gSaveStream;
  formatMarker = kDefaultFormatMarker;
  stream.WriteInt32(kDefaultFormatMarker);
  stream.WriteInt32(nameSource);
  stream.WriteInt32(static_cast<int32_t>(fieldKinds.size()));
  for (int32_t code : fieldKinds) stream.WriteInt32(code);
  stream.WriteInt32(static_cast<int32_t>(entries.size()));
  const int numberCount = CountNumberFields();
  const int stringCount = CountStringFields();
  for (const DatabaseDataEntry& entry : entries) entry.WriteSaveData(numberCount, stringCount);
  return true;
}

void Database::WriteSaveData() {
  gDatabaseUsesSaveStream = 1;
  gSaveStream.WriteByte(kSaveBlockMarker);
  gSaveStream.WriteInt32(static_cast<int32_t>(contents.size()));
  for (DatabaseTypeContent& content : contents) content.WriteSaveData();
  gDatabaseUsesSaveStream = 0;
}

// Reads the saved type records, then the project definitions, then adds types the project has past
// the saved ones and widens saved types with fewer fields than at load, both from the load-time
// snapshots.
bool Database::ReadSaveData() {
  SaveStream& stream = gSaveStream;
  ++shapeVersion;
  gDatabaseUsesSaveStream = 1;
  uint8_t marker = 0;
  int32_t typeCount = 0;
  // A block too short for its header flags an overrun and leaves contents untouched.
  if (!stream.ReadByte(marker) || !stream.ReadInt32(typeCount)) {
    stream.overrun = 1;
    gDatabaseUsesSaveStream = 0;
    return false;
  }
  // Records are added one by one: a count the block cannot hold stops at
  // the first record that runs out (the overrun flag tells the loader).
  contents.clear();
  BeginDatabaseTypeContents();
  for (int32_t t = 0; t < typeCount; ++t) {
    contents.emplace_back();
    // The record that ran out stays in contents with what was read; later records are not read.
    if (!ReadDatabaseTypeContent(contents.back())) break;
  }
  if (typeCount < 0) stream.overrun = 1;
  gDatabaseUsesSaveStream = 0;
  ReadVariableDbProject(types);
  // An empty or negative count ends with no contents and true; for a negative count the overrun
  // flag set above still tells the loader.
  if (typeCount <= 0) {
    contents.clear();
    return true;
  }
  const int savedTypes = static_cast<int>(contents.size());
  const int projectTypes = static_cast<int>(types.size());
  // E.g. a save with 3 types and a project with 5 appends types 3 and 4.
  for (int t = savedTypes; t < projectTypes; ++t) {
    contents.emplace_back();
    GrowType(t, 1);
    // The new Data takes the type's fields as they were at load: numbers
    // from the defaults, empty strings.
    if (static_cast<size_t>(t) < gVariableDbFieldClasses.size()) {
      DatabaseTypeContent& content = contents.back();
      // Kinds and cells are cleared first, leaving SetFieldKinds an empty type to fill from the
      // snapshot classes.
      content.fieldKinds.clear();
      for (DatabaseDataEntry& entry : content.entries) {
        entry.numbers.clear();
        entry.strings.clear();
      }
      const std::vector<uint8_t>& classes = gVariableDbFieldClasses[static_cast<size_t>(t)];
      const std::vector<int32_t>& defaults = static_cast<size_t>(t) < gVariableDbFieldDefaults.size()
                                                 ? gVariableDbFieldDefaults[static_cast<size_t>(t)]
                                                 : std::vector<int32_t>();
      SetFieldKinds(t, classes, static_cast<int>(classes.size()), defaults);
    }
  }
  // A saved type keeps its fields unless the snapshot has more: with 2 saved and 4 at load,
  // SetFieldKinds gets the 4 load-time classes; the loop stops at the first type without a
  // snapshot.
  for (int t = 0; t < projectTypes && t < static_cast<int>(contents.size()); ++t) {
    if (static_cast<size_t>(t) >= gVariableDbFieldClasses.size()) break;
    const std::vector<uint8_t>& classes = gVariableDbFieldClasses[static_cast<size_t>(t)];
    if (classes.size() <= contents[static_cast<size_t>(t)].fieldKinds.size()) continue;
    const std::vector<int32_t> defaults = static_cast<size_t>(t) < gVariableDbFieldDefaults.size()
                                              ? gVariableDbFieldDefaults[static_cast<size_t>(t)]
                                              : std::vector<int32_t>();
    SetFieldKinds(t, classes, static_cast<int>(classes.size()), defaults);
  }
  return true;
}
