// Composes whole save files from their pieces, independently of the
// runtime's save writer: the header (explicit seeds or plain, the "U" mark
// or not), the title and version, each body part as a byte blob, the
// picture list, the Variable DB block, the replay marker or block, the end
// marker and any trailing bytes. The fields double as the mutators of a
// damaged save (a wrong marker, another title or version, trailing bytes);
// truncation and a flipped check byte act on the finished file.
//
// Blobs come from the part writers (system_state_part_writer,
// variable_store_part_writer, save_part_writer, picture_save_writer), from
// hand-written bytes, or from the runtime's own part writers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builder/database_writer.h"
#include "builder/save_part_writer.h"
#include "builder/system_state_part_writer.h"
#include "builder/variable_store_part_writer.h"

inline constexpr uint8_t kSaveFileMarker = 0x19;
inline constexpr int16_t kNewestSaveVersion = 142;
inline constexpr size_t kSaveFileHeaderBytes = 20;

// One type of a Variable DB block: its name source, its field kind codes
// (1000-1999 numbers, 2000-2999 strings) and per Data its numbers and
// strings.
struct SavedDbType {
  int32_t nameSource = 0;
  std::vector<int32_t> kinds;
  struct Data {
    std::vector<int32_t> numbers;
    std::vector<std::string> strings;
  };
  std::vector<Data> data;
};

// The block as a save holds it: "o", the type count, each type.
std::vector<uint8_t> SavedDbBlock(const std::vector<SavedDbType>& types);

struct SaveFileParts {
  // The three pass seeds (bytes 0, 3, 9); all 0 stores the body plain.
  std::array<uint8_t, 3> seeds = {0, 0, 0};
  // Set: the whole header is made as the runtime makes it from this time
  // (seeds, filler and check drawn by the save writer's own routine), and
  // `seeds` is not used.
  std::optional<uint32_t> writerTime;
  bool utf8Mark = true;
  uint8_t startMarker = kSaveFileMarker;
  // The title's bytes as stored.
  std::string title = "T";
  int16_t version = kNewestSaveVersion;
  std::vector<uint8_t> map;
  std::vector<uint8_t> system;
  std::vector<uint8_t> variables;
  std::vector<uint8_t> player;
  // The int16 count and the picture parts (WritePictureSaveList).
  std::vector<uint8_t> pictures = {0, 0};
  std::vector<uint8_t> variableDb = SavedDbBlock({});
  // The replay marker 0, or a block (ReplayBlockBytes).
  std::vector<uint8_t> replay = {0};
  uint8_t endMarker = kSaveFileMarker;
  // Bytes after the end marker: scrambled with the file, never summed.
  size_t trailingBytes = 0;
};

// The parts of a fresh game of the given version (the part writers'
// defaults: a 640 x 480 game with 32-pixel chips, no map events, five
// empty followers, no pictures, no Variable DB types); title "T".
SaveFileParts FreshSaveParts(int16_t version = kNewestSaveVersion);

// A large game state: 10,000 normal and spare variables, 1,000 string
// variables of 20-40 bytes, self variables of 100 map events, 200 pictures
// (every second a text picture, every tenth with a filter), a 100 x 100 map
// with 100 map events walking routes, a Variable DB of 20 types. The
// Variable DB block is read against the project LargeSaveProjectTypes()
// describes (Data/BasicData/CDataBase.project).
inline constexpr int32_t kLargeSaveRandomSeed = 12345;
SaveFileParts LargeSaveParts();
std::vector<DatabaseType> LargeSaveProjectTypes();

// The plain body: start marker .. end marker, then the trailing bytes.
std::vector<uint8_t> BuildSaveBody(const SaveFileParts& parts);
// The whole file: the 20 header bytes and the (scrambled) body. The check
// byte is the sum of the plain body up to the end marker.
std::vector<uint8_t> BuildSaveFile(const SaveFileParts& parts);

// Mutators of a finished file.
std::vector<uint8_t> TruncatedSave(std::vector<uint8_t> file, size_t size);
std::vector<uint8_t> SaveWithFlippedCheck(std::vector<uint8_t> file);

// Writes the file into the game folder's Save/ as the slot's file
// (Save/SaveData01.sav for slot 1); gives the path written.
std::string WriteSaveIntoGame(const std::string& gameFolder, int32_t slot, const std::vector<uint8_t>& file);
