/*
 * Turns a GameFolderContent into the files of a data folder and writes them into a temporary game
 * folder. BuildGameFiles always writes Game.dat, then the tilesets, common events, maps and
 * database pairs when present, and finally the extra files, all with one ScrambledFileOptions from
 * OptionsFor. BuildGameFolder writes those files loose, or packs them through PackGameFiles into
 * one archive. DefaultGameDatabases builds System DB types 0-3, and SetSoundRows can then replace
 * one of types 1-3.
 */
#include "builder/game_folder_builder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Fixed seeds, so scrambled fixtures are the same on every run.
constexpr uint8_t kScrambleSeeds[3] = {0x5A, 0x17, 0xC3};

// The plain and archive forms keep the default seeds; only the scrambled form gets the fixed ones.
ScrambledFileOptions OptionsFor(const GameFolderContent& content, GameFolderForm form) {
  ScrambledFileOptions options;
  options.utf8 = content.utf8;
  options.scrambled = form == GameFolderForm::kScrambled;
  if (options.scrambled) {
    for (int k = 0; k < 3; ++k) options.seeds[k] = kScrambleSeeds[k];
  }
  return options;
}

void AddDatabaseFiles(std::vector<std::pair<std::string, std::vector<uint8_t>>>& files, const std::string& name,
                      const GameDatabaseFiles& database, const ScrambledFileOptions& options) {
  // The .dat file is written with the scramble options, while the .project file takes only its own
  // projectOptions.
  files.emplace_back(name + ".dat", WriteDatabaseDat(database.dat, options));
  files.emplace_back(name + ".project", WriteDatabaseProject(database.definitions, database.projectOptions));
}

DatabaseDatType DatType(DatabaseTypeContent content) {
  DatabaseDatType type;
  type.content = std::move(content);
  return type;
}

}  // namespace

void SetSoundRows(GameDatabaseFiles& systemDb, int type, const std::vector<SoundRowEntry>& rows) {
  std::vector<DatabaseDataEntry> entries;
  std::vector<std::string> names;
  for (const SoundRowEntry& row : rows) {
    DatabaseDataEntry entry;
    entry.numbers = {row.volume, row.frequency, row.loopStart};
    entry.strings = {row.file};
    entries.push_back(std::move(entry));
    names.push_back(row.file);
  }
  // Type 1 is named BGM, type 2 BGS, and any other value SE.
  DatabaseType definition = MakeDatabaseType(type == 1 ? "BGM" : type == 2 ? "BGS" : "SE",
                                             {"File", "Volume", "Frequency", "LoopStart"}, names);
  definition.fieldDefaults = {0, 100, 100, 0};
  // at() throws std::out_of_range when the System DB has no type at that index. The type must
  // therefore already exist, as DefaultGameDatabases makes types 0-3.
  const auto at = static_cast<size_t>(type);
  systemDb.dat.types.at(at) = DatType(MakeDatabaseContent({2000, 1000, 1001, 1002}, entries));
  systemDb.definitions.at(at) = std::move(definition);
}

GameDatabases DefaultGameDatabases(const std::vector<std::string>& mapFiles) {
  GameDatabases databases;
  GameDatabaseFiles& system = databases.systemDb;
  std::vector<DatabaseDataEntry> mapRows;
  std::vector<std::string> mapNames;
  // Row i is named "Map" plus i, so the second file gets "Map1"; the path is the row's only
  // string.
  for (size_t i = 0; i < mapFiles.size(); ++i) {
    DatabaseDataEntry row;
    row.strings = {mapFiles[i]};
    mapRows.push_back(row);
    mapNames.push_back("Map" + std::to_string(i));
  }
  // Pushed first, so the maps type sits at index 0 and the sound types at 1-3, the indices
  // SetSoundRows replaces.
  system.dat.types.push_back(DatType(MakeDatabaseContent({2000}, mapRows)));
  system.definitions.push_back(MakeDatabaseType("Maps", {"File"}, mapNames));
  const char* const soundTypes[3] = {"BGM", "BGS", "SE"};
  for (int t = 0; t < 3; ++t) {
    const std::string kind = soundTypes[t];
    DatabaseDataEntry first;
    first.numbers = {100};
    first.strings = {kind + "/first.ogg"};
    DatabaseDataEntry second;
    second.numbers = {80};
    second.strings = {kind + "/second.ogg"};
    // Each sound type gets two rows, with volumes 100 and 80.
    system.dat.types.push_back(DatType(MakeDatabaseContent({2000, 1000}, {first, second})));
    DatabaseType definition = MakeDatabaseType(kind, {"File", "Volume"}, {"First", "Second"});
    definition.fieldDefaults = {0, 100};
    system.definitions.push_back(definition);
  }
  DatabaseDataEntry hero;
  hero.numbers = {12};
  hero.strings = {"Hero"};
  databases.userDb.dat.types.push_back(DatType(MakeDatabaseContent({2000, 1000}, {hero})));
  databases.userDb.definitions.push_back(MakeDatabaseType("Actors", {"Name", "Level"}, {"Hero"}));
  DatabaseDataEntry counter;
  counter.numbers = {3};
  counter.strings = {};
  // The counter has one number and no strings, so its id list holds only 1000.
  databases.variableDb.dat.types.push_back(DatType(MakeDatabaseContent({1000}, {counter})));
  databases.variableDb.definitions.push_back(MakeDatabaseType("Counters", {"Count"}, {"Steps"}));
  return databases;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> BuildGameFiles(const GameFolderContent& content,
                                                                          GameFolderForm form) {
  const ScrambledFileOptions options = OptionsFor(content, form);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  // Game.dat is always written and comes first; the later files depend on content and keep this
  // order.
  files.emplace_back(kGameDatPath, WriteGameDat(content.gameDat, options));
  if (content.tileSets) files.emplace_back(kTileSetDataPath, WriteTileSetFile(*content.tileSets, options));
  if (content.commonEvents) {
    files.emplace_back(kCommonEventDataPath, WriteCommonEventFile(*content.commonEvents, options));
  }
  for (const GameMapFile& map : content.maps) {
    files.emplace_back(map.path, WriteMapFile(map.map, options, map.options));
  }
  if (content.databases) {
    // Each database adds a .dat and .project pair, six files in all.
    AddDatabaseFiles(files, kSystemDbPath, content.databases->systemDb, options);
    AddDatabaseFiles(files, kUserDbPath, content.databases->userDb, options);
    AddDatabaseFiles(files, kVariableDbPath, content.databases->variableDb, options);
  }
  // Extra files are appended last with their bytes unchanged.
  for (const auto& extra : content.extraFiles) files.push_back(extra);
  return files;
}

// Each path and its bytes are copied into an ArchiveSourceFile, and the list is packed with
// default writer options.
ArchivePackResult PackGameFiles(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  std::vector<ArchiveSourceFile> sources;
  for (const auto& [path, bytes] : files) {
    ArchiveSourceFile source;
    source.path = path;
    source.bytes = bytes;
    sources.push_back(std::move(source));
  }
  return PackArchive(sources, ArchiveWriterOptions{});
}

void BuildGameFolder(const TempGameFolder& folder, const GameFolderContent& content, GameFolderForm form,
                     const std::string& dataFolder) {
  const auto files = BuildGameFiles(content, form);
  // The plain and scrambled forms write each file below dataFolder.
  if (form != GameFolderForm::kArchive) {
    for (const auto& [path, bytes] : files) folder.WriteFile(dataFolder + "/" + path, bytes);
    return;
  }
  const ArchivePackResult packed = PackGameFiles(files);
  // A pack failure prints the error and aborts the process rather than returning.
  if (!packed.ok) {
    std::fprintf(stderr, "cannot pack the game: %s\n", packed.error.c_str());
    std::abort();
  }
  // The archive lands beside the data folder's place, for example "Data.vesk".
  folder.WriteFile(dataFolder + ".vesk", packed.bytes);
}
