// Writes a game's data files into a temporary game folder: Game.dat, the
// tilesets, the common events and map files, plain, scrambled, or packed
// into the data folder's archive.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "builder/archive_writer.h"
#include "builder/common_event_writer.h"
#include "builder/database_writer.h"
#include "builder/game_dat_writer.h"
#include "builder/map_writer.h"
#include "builder/temp_game_folder.h"
#include "builder/tileset_writer.h"

enum class GameFolderForm {
  kPlain,      // the plain-form letters, seeds 0: no check
  kScrambled,  // scrambled with fixed seeds, checked
  kArchive,    // the plain files packed into <data folder>.vesk with our key
};

struct GameMapFile {
  std::string path;  // relative to the data folder, e.g. "MapData/Map000.mps"
  MapDef map;
  MapWriteOptions options;
};

// One database: its ".dat" types and its ".project" definitions.
struct GameDatabaseFiles {
  DatabaseDatContent dat;
  std::vector<DatabaseType> definitions;
  DatabaseProjectOptions projectOptions;
};

// The three databases of a game.
struct GameDatabases {
  GameDatabaseFiles systemDb;
  GameDatabaseFiles userDb;
  GameDatabaseFiles variableDb;
};

// A System DB whose type 0 names the map files (field 0, the file below the
// data folder) and whose types 1-3 (BGM, BGS, SE) hold two sound rows each
// (file name, volume); a User DB and a Variable DB with one small type each.
GameDatabases DefaultGameDatabases(const std::vector<std::string>& mapFiles);

// One row of a System DB sound type (1 BGM, 2 BGS, 3 SE): the file below
// the data folder, the volume and frequency in percent, the loop start in
// milliseconds (for a MIDI BGM the pitch).
struct SoundRowEntry {
  std::string file;
  int32_t volume = 100;
  int32_t frequency = 100;
  int32_t loopStart = 0;
};

// Makes System DB type `type` (1-3) hold the rows with the four sound
// fields (File, Volume, Frequency, LoopStart).
void SetSoundRows(GameDatabaseFiles& systemDb, int type, const std::vector<SoundRowEntry>& rows);

struct GameFolderContent {
  GameDatContent gameDat = DefaultGameDat();
  std::optional<TileSetFileContent> tileSets;
  std::optional<CommonEventFileContent> commonEvents;
  std::vector<GameMapFile> maps;
  // The three database file pairs, when the game has them.
  std::optional<GameDatabases> databases;
  // Further files of the data folder, written as they are.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> extraFiles;
  bool utf8 = true;
};

// Where each file goes below the data folder.
inline constexpr const char* kGameDatPath = "BasicData/Game.dat";
inline constexpr const char* kTileSetDataPath = "BasicData/TileSetData.dat";
inline constexpr const char* kCommonEventDataPath = "BasicData/CommonEvent.dat";
inline constexpr const char* kSystemDbPath = "BasicData/SysDataBase";
inline constexpr const char* kUserDbPath = "BasicData/DataBase";
inline constexpr const char* kVariableDbPath = "BasicData/CDataBase";

// The files of the data folder in the given form (the archive form gives
// the plain files), by path relative to the data folder.
std::vector<std::pair<std::string, std::vector<uint8_t>>> BuildGameFiles(const GameFolderContent& content,
                                                                          GameFolderForm form);

// The files BuildGameFiles gives, packed into the data folder's archive
// with our key, as the archive form of a game holds them.
ArchivePackResult PackGameFiles(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files);

// Writes the game into folder: the data folder dataFolder ("Data" by
// default, no trailing "/") with the files, or dataFolder + ".vesk" beside
// where the folder would be.
void BuildGameFolder(const TempGameFolder& folder, const GameFolderContent& content, GameFolderForm form,
                     const std::string& dataFolder = "Data");
