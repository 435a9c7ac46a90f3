// Where a save lives: a slot and a name give the file's path below the game
// folder and the key the save cache indexes it by.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SavePath {
  // gExeFolder + the file name, as formed: every file operation uses it.
  std::string path;
  // The path with "A"-"Z" folded to "a"-"z": the cache's key.
  std::string key;
};

// Slot 0: the name is the file's own name. Any other slot: the name is a
// prefix followed by the slot in at least two digits and ".sav" (slot 1 of
// "Save/SaveData" is Save/SaveData01.sav, slot -1 Save/SaveData-01.sav).
SavePath MakeSavePath(int32_t slot, std::string_view name);

// The path with only the ASCII capitals folded.
std::string FoldSaveKey(std::string_view path);

// The path less a leading game folder, recognised in any letter case.
std::string_view PathBelowGameFolder(std::string_view path);
