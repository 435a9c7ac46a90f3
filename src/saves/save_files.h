// Whole saves and single saved variables, as the save and load commands
// ask for them. A file is named by a slot and a name: slot 0 names the file
// `name` itself, any other slot the file name + the slot in at least two
// digits + ".sav" (slot 3 of "Save/SaveData" is Save/SaveData03.sav, slot
// -1 Save/SaveData-01.sav).
// The file's key in the save cache is its path with "A"-"Z" folded; the
// file itself is always opened through the path as formed.
#pragma once

#include <cstdint>
#include <string>

// Copies the live game into the save's record and writes the file; false
// when nothing was written (reported by the save layer).
bool SaveGame(int32_t slot, const std::string& name);
// Reads the file; live puts it into the running game (the interpreters of
// the replaced state are retired, interpreter/retired_state.h), replay
// starts the input record it holds. False when it could not be read or
// applied.
bool LoadSaveFile(int32_t slot, bool live, bool replay, const std::string& name);
// A variable of the save, read from its cached record (0 or "" when the
// file cannot be read). Negative slots read 0 (the string read gives an
// error text); the running event's own self variables read 0 or "".
int32_t ReadSaveVariable(int32_t slot, int32_t id, const std::string& name);
std::string ReadSaveStringVariable(int32_t slot, int32_t id, const std::string& name);
// Stores into the save's cached record and marks the file pending: the
// next FlushPendingSaves writes it.
void WriteSaveVariable(int32_t slot, int32_t id, int32_t value, const std::string& name);
void WriteSaveStringVariable(int32_t slot, int32_t id, const std::string& text, const std::string& name);
