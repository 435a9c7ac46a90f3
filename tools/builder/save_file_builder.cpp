/*
 * Assembles save files as byte vectors for tests. FreshSaveParts and LargeSaveParts fill a
 * SaveFileParts with blobs from the part writers, and BuildSaveBody joins the blobs between the
 * start and end markers. BuildSaveFile then puts the 20 header bytes in front, sets the check byte
 * over the plain body and scrambles it. TruncatedSave and SaveWithFlippedCheck damage a finished
 * file, and WriteSaveIntoGame stores one in the game's Save folder.
 */
#include "builder/save_file_builder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "builder/byte_writer.h"
#include "builder/picture_save_writer.h"
#include "data/descrambler.h"
#include "data/save_scramble_header.h"

namespace {

// Header bytes that hold the three scramble seeds.
constexpr size_t kSeedOffsets[3] = {0, 3, 9};
constexpr size_t kCheckOffset = 2;
constexpr size_t kUtf8MarkOffset = 6;
constexpr uint8_t kUtf8MarkByte = 'U';
constexpr uint8_t kDbBlockMark = 'o';
// Written before each type in the Variable DB block.
constexpr int32_t kDbTypeMark = -2;
constexpr int32_t kFirstStringKind = 2000;
// The player part always carries this many followers, numbered from -3 downwards.
constexpr int kFollowersWritten = 5;
constexpr int32_t kFirstFollowerId = -3;
constexpr int32_t kNumberKind = 1000;
constexpr int32_t kFreshMapWidth = 20;
constexpr int32_t kFreshMapHeight = 15;
// Cell value that fills every layer of the fresh 20 x 15 map.
constexpr int32_t kEmptyCell = 100000;

// The large state's sizes.
constexpr int kNormalVariables = 5000;
constexpr int kSpareSets = 9;
// Integer division gives 556 per set, so 9 sets hold 5004 spares; with the 5000 normal variables
// that makes the roughly 10,000 the header cites.
constexpr int kSpareVariablesPerSet = 5000 / kSpareSets + 1;
constexpr int kStringVariables = 1000;
constexpr int kMapSide = 100;
constexpr int kMapEvents = 100;
constexpr int kSelfSlots = 10;
constexpr int kPictures = 200;
constexpr int kDbTypes = 20;
constexpr int kDbFields = 4;  // three numbers and a string
constexpr int kDbData = 10;
constexpr int kTileFlags = 256;

// Length-prefixed text: an int32 of the byte length plus one, the bytes, then a zero.
void Str32(ByteWriter& w, std::string_view text) {
  w.I32(static_cast<int32_t>(text.size() + 1));
  w.Text(text);
  w.U8(0);
}

}  // namespace

// The layout carries no per-Data field count, so a reader must take each Data's shape from
// `kinds`.
std::vector<uint8_t> SavedDbBlock(const std::vector<SavedDbType>& types) {
  ByteWriter w;
  w.U8(kDbBlockMark);
  w.I32(static_cast<int32_t>(types.size()));
  for (const SavedDbType& type : types) {
    w.I32(kDbTypeMark);
    w.I32(type.nameSource);
    w.I32(static_cast<int32_t>(type.kinds.size()));
    for (int32_t kind : type.kinds) w.I32(kind);
    w.I32(static_cast<int32_t>(type.data.size()));
    for (const SavedDbType::Data& data : type.data) {
      // Numbers are written before strings, whatever order `kinds` lists them in.
      for (int32_t number : data.numbers) w.I32(number);
      for (const std::string& text : data.strings) Str32(w, text);
    }
  }
  return w.Take();
}

// Each part is written at the requested version, so an older version yields shorter parts.
SaveFileParts FreshSaveParts(int16_t version) {
  SaveFileParts parts;
  parts.version = version;
  // No map entered: number -1 and a 20 x 15 map of empty cells.
  MapPartFields map;
  map.mapNumber = -1;
  map.width = kFreshMapWidth;
  map.height = kFreshMapHeight;
  for (auto& layer : map.layers) {
    // Layers are indexed [x][y], so the outer vector has width entries and each inner one height
    // entries.
    layer.assign(kFreshMapWidth, std::vector<int32_t>(kFreshMapHeight, kEmptyCell));
  }
  parts.map = SavePartBytes(WriteMapPart, map, version);
  parts.system = WriteSystemStatePart(SystemStatePartFields{}, version);
  VariableStorePart variables;
  // Versions below 111 store the string variables with short lengths.
  variables.shortTextLengths = version < 111;
  parts.variables = WriteVariableStorePart(variables);
  PlayerPartFields player;
  // Followers are numbered -3, -4, ... below the player's -2 and walk
  // through everything.
  player.followers.assign(kFollowersWritten, CharacterPartFields{});
  for (int i = 0; i < kFollowersWritten; ++i) {
    player.followers[static_cast<size_t>(i)].id = kFirstFollowerId - i;
    player.followers[static_cast<size_t>(i)].passThrough = 1;
  }
  parts.player = SavePartBytes(WritePlayerPart, player, version);
  return parts;
}

// Describes the project the large save's Variable DB is read against: 20 types of 4 fields (f0 to
// f3) and 10 Data (d0 to d9). These counts must match what LargeSaveParts writes.
std::vector<DatabaseType> LargeSaveProjectTypes() {
  std::vector<DatabaseType> types;
  for (int t = 0; t < kDbTypes; ++t) {
    std::vector<std::string> fields;
    for (int f = 0; f < kDbFields; ++f) fields.push_back("f" + std::to_string(f));
    std::vector<std::string> data;
    for (int d = 0; d < kDbData; ++d) data.push_back("d" + std::to_string(d));
    types.push_back(MakeDatabaseType("type" + std::to_string(t), fields, data));
  }
  return types;
}

// Starts from the fresh parts at the newest version and replaces the variables, map, pictures and
// Variable DB; the system and player parts stay fresh.
SaveFileParts LargeSaveParts() {
  SaveFileParts parts = FreshSaveParts();

  VariableStorePart variables;
  variables.seed = kLargeSaveRandomSeed;
  variables.sets.assign(1 + kSpareSets, {});
  // Normal variable i holds 7i - 300, so values run from -300 at i = 0 to 34693 at i = 4999.
  for (int i = 0; i < kNormalVariables; ++i) variables.sets[0].push_back(i * 7 - 300);
  for (int set = 1; set <= kSpareSets; ++set) {
    // Spare value = set * 100000 + i; for example, set 9, index 555 holds 900555.
    for (int i = 0; i < kSpareVariablesPerSet; ++i) variables.sets[static_cast<size_t>(set)].push_back(set * 100000 + i);
  }
  for (int i = 0; i < kStringVariables; ++i) {
    // String lengths cycle from 20 to 40 bytes (20 + i % 21), and each string repeats one letter
    // from a to z.
    variables.strings.push_back(std::string(static_cast<size_t>(20 + i % 21), static_cast<char>('a' + i % 26)));
  }
  // The self variables of one common event, as a game with one has them.
  variables.commonSelfNumbers.assign(1, std::vector<int32_t>(100, 9));
  variables.commonSelfStrings.assign(1, std::vector<std::string>(5, "self"));
  variables.selfVariables.assign(1, {});
  for (int e = 0; e < kMapEvents; ++e) {
    std::vector<int32_t> slots;
    for (int s = 0; s < kSelfSlots; ++s) slots.push_back(e * 10 + s);
    variables.selfVariables[0].push_back(slots);
  }
  parts.variables = WriteVariableStorePart(variables);

  MapPartFields map;
  map.mapNumber = 1;
  map.scrollX = 64;
  map.scrollY = 32;
  map.width = kMapSide;
  map.height = kMapSide;
  for (int layer = 0; layer < 3; ++layer) {
    auto& cells = map.layers[static_cast<size_t>(layer)];
    cells.assign(kMapSide, std::vector<int32_t>(kMapSide, 0));
    for (int x = 0; x < kMapSide; ++x) {
      // Tile values vary by position and layer and stay within 0 to 4095; for example, x = 1, y =
      // 2 on layer 0 gives 45.
      for (int y = 0; y < kMapSide; ++y) cells[static_cast<size_t>(x)][static_cast<size_t>(y)] = (x * 31 + y * 7 + layer) % 4096;
    }
  }
  map.baseImageName = "MapChip/Base.png";
  // 31 names, the count the map writer emits at the newest version.
  map.autotileNames.assign(31, "MapChip/Auto.png");
  map.tileFlags.assign(kTileFlags, 0);
  for (int e = 0; e < kMapEvents; ++e) {
    CharacterPartFields event;
    event.id = e;
    // Since e < 100, x equals e and y = e / 10 runs from 0 to 9.
    event.x = e % kMapSide;
    event.y = e / 10;
    event.graphicName = "CharaChip/Walker.png";
    event.route.movementType = 1;
    for (int c = 0; c < 4; ++c) {
      MoveRouteCommand command;
      command.code = static_cast<uint8_t>(1 + c);
      command.args = {c, e};
      event.route.commands.push_back(command);
    }
    // Each event starts at a different point (0 to 3) of its four-command route.
    event.routeIndex = static_cast<int16_t>(e % 4);
    map.events.push_back(event);
  }
  parts.map = SavePartBytes(WriteMapPart, map, parts.version);

  std::vector<SavedPicture> pictures;
  for (int i = 0; i < kPictures; ++i) {
    // Picture numbers start at 1; even i gives a text picture, odd i an image picture cycling
    // through Image0 to Image7.
    SavedPicture picture = i % 2 == 0 ? SavedTextPicture(i + 1, "Picture text number " + std::to_string(i))
                                      : SavedImagePicture(i + 1, "Picture/Image" + std::to_string(i % 8) + ".png");
    picture.x = i * 3;
    picture.y = i * 2;
    // Filtered pictures are i = 0, 10, 20 and so on, 20 in all.
    if (i % 10 == 0) picture.filters = {{1, 2, 3, 4, 5}};
    pictures.push_back(picture);
  }
  parts.pictures = WritePictureSaveList(pictures, parts.version);

  std::vector<SavedDbType> types(kDbTypes);
  for (int t = 0; t < kDbTypes; ++t) {
    SavedDbType& type = types[static_cast<size_t>(t)];
    type.kinds = {kNumberKind, kNumberKind + 1, kNumberKind + 2, kFirstStringKind};
    // Each Data is three numbers {t, d, t * d} and one string, matching the three number kinds and
    // one string kind; for example, t = 2, d = 3 gives {2, 3, 6} and "cell 203".
    for (int d = 0; d < kDbData; ++d) type.data.push_back({{t, d, t * d}, {"cell " + std::to_string(t * 100 + d)}});
  }
  parts.variableDb = SavedDbBlock(types);
  return parts;
}

// The parts follow in a fixed order, each written verbatim; any malformed blob passes through
// unchanged.
std::vector<uint8_t> BuildSaveBody(const SaveFileParts& parts) {
  ByteWriter w;
  w.U8(parts.startMarker);
  // The int16 length counts the terminating zero, so title "T" is stored as 2, 'T', 0.
  w.I16(static_cast<int16_t>(parts.title.size() + 1));
  w.Text(parts.title);
  w.U8(0);
  w.I16(parts.version);
  for (const std::vector<uint8_t>* part : {&parts.map, &parts.system, &parts.variables, &parts.player,
                                           &parts.pictures, &parts.variableDb, &parts.replay}) {
    w.Bytes(*part);
  }
  w.U8(parts.endMarker);
  // Trailing bytes are zeros after the end marker.
  w.Zeros(parts.trailingBytes);
  return w.Take();
}

std::vector<uint8_t> BuildSaveFile(const SaveFileParts& parts) {
  const std::vector<uint8_t> body = BuildSaveBody(parts);
  // The header's zeros, then the body (sized once: GCC's flow analysis
  // misreads an insert that grows the vector).
  std::vector<uint8_t> file(kSaveFileHeaderBytes + body.size(), 0);
  std::copy(body.begin(), body.end(), file.begin() + static_cast<std::ptrdiff_t>(kSaveFileHeaderBytes));
  // The checked span ends at the end marker, so trailing bytes are excluded from the sum.
  const int summed = static_cast<int>(file.size() - parts.trailingBytes);
  // With a writer time, WriteSaveScrambleHeader produces the seeds, filler and check itself, and
  // `seeds` is ignored.
  if (parts.writerTime) {
    WriteSaveScrambleHeader(file.data(), summed, *parts.writerTime, "");
  } else {
    for (int k = 0; k < 3; ++k) file[kSeedOffsets[k]] = parts.seeds[static_cast<size_t>(k)];
    // All-zero seeds leave the body plain and the check byte zero.
    const bool scrambled = parts.seeds[0] != 0 || parts.seeds[1] != 0 || parts.seeds[2] != 0;
    if (scrambled) {
      // The sum must be taken over the plain bytes, before scrambling changes them.
      file[kCheckOffset] = SumBytes(file.data(), static_cast<int>(kSaveFileHeaderBytes), summed);
      // DescrambleDataFile is applied with the three seeds from byte 20 to the file's end,
      // trailing bytes included.
      DescrambleDataFile(file.data(), static_cast<int>(kSaveFileHeaderBytes), static_cast<int>(file.size()), 3,
                         parts.seeds.data(), 0, nullptr, "");
    }
  }
  // Set last, after any scrambling and on both header paths, so it overrides whatever byte 6 held.
  file[kUtf8MarkOffset] = parts.utf8Mark ? kUtf8MarkByte : 0;
  return file;
}

std::vector<uint8_t> TruncatedSave(std::vector<uint8_t> file, size_t size) {
  // Only shrinks; a size at or above the file's length returns the file unchanged.
  if (size < file.size()) file.resize(size);
  return file;
}

std::vector<uint8_t> SaveWithFlippedCheck(std::vector<uint8_t> file) {
  // Toggles the low bit of the check byte; a file too short to have one is returned unchanged.
  if (file.size() > kCheckOffset) file[kCheckOffset] ^= 1;
  return file;
}

std::string WriteSaveIntoGame(const std::string& gameFolder, int32_t slot, const std::vector<uint8_t>& file) {
  char name[32];
  // %.2i pads to at least two digits: slot 1 gives SaveData01.sav, slot 123 gives SaveData123.sav.
  std::snprintf(name, sizeof name, "SaveData%.2i.sav", static_cast<int>(slot));
  const std::filesystem::path folder = std::filesystem::path(gameFolder) / "Save";
  // Creates Save and any missing parent folders; an existing folder is left alone.
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return path.string();
}
