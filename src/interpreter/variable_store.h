// The variable store: every numeric and string variable of the game, read
// and stored through variable IDs (interpreter/variable_ids.h gives the
// ranges). One live instance, gVariableStore; a save record holds a store
// of its own whose systemState points at the record's system state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/cell_ref.h"

class Database;
struct SystemState;

class VariableStore {
 public:
  // A new game's store: linked to gSystemState and sized from the loaded
  // data by Resize.
  VariableStore();
  // The store the program starts with, before any data is loaded: no link,
  // ten empty sets, no common-event entries. Reads no other global, so it
  // is safe during static construction; start-up links it and the reset
  // replaces it.
  struct BeforeStartup {};
  explicit VariableStore(BeforeStartup);

  // Member-wise: the system-state link and the map override are copied,
  // the five containers copied or taken over.
  VariableStore(const VariableStore&) = default;
  VariableStore(VariableStore&&) noexcept = default;
  VariableStore& operator=(const VariableStore&) = default;
  VariableStore& operator=(VariableStore&&) noexcept = default;

  // Empties the store and sizes it from the loaded data: 100 numbers and 5
  // strings per common event; when the System DB has more than 15 types,
  // set i gets as many values as System DB type 14 + i has Data (a missing
  // type none), otherwise every set stays empty.
  void Resize();
  // Common events imported while the game runs: 100 number and 5 string
  // self-variable slots for each common event below count that has none;
  // the slots already there keep their values.
  void GrowCommonEventSlots(size_t count);

  // Reads the number an ID names. variableDb, when given, serves the
  // Variable DB range in place of gVariableDb. Database IDs leave the map
  // override alone; every other call uses it (when 0 or more) and clears it.
  int32_t GetVariable(int32_t id, Database* variableDb = nullptr);
  // Stores a number by ID. Failures are reported and store nothing; false
  // after such a report (an ID that takes no number stores nothing silently
  // and gives true).
  bool SetVariable(int32_t id, int32_t value, Database* variableDb = nullptr);
  // Reads a text by ID: "<<ERROR>>" for IDs that hold no string, the empty
  // string for string variables and common-self strings never stored.
  // Never touches the map override.
  std::string GetStringVariable(int32_t id, Database* variableDb = nullptr) const;
  // Stores a text by ID; clears the map override first, whatever the ID.
  void SetStringVariable(int32_t id, Database* variableDb, std::string_view text);
  // Appends text to a string variable or a common-self string slot (an
  // absolute ID the caller has checked) in place, as storing its old text
  // with text appended would; clears the map override.
  void AppendStringVariable(int32_t id, std::string_view text);

  // The number cell an ID names, for the fast command forms: database
  // number cells, normal and spare variables within their sets, and
  // common-self number slots (1,600,000-1,600,099 of commonEvent, which
  // must be 0 or more, and 15,000,000-15,999,999). A null reference for
  // every other ID.
  CellRef FindIntSlot(int32_t id, int32_t commonEvent) const;

  // The store's part of a save through gSaveStream (both passes).
  bool WriteVariableStore() const;
  // Reads the part back; restoreSeed sets the game's random seed to the
  // saved one. False (with gSaveStream's overrun flag when the bytes ran
  // out) leaves what was read so far; the store's invariants hold either
  // way.
  bool ReadVariableStore(bool restoreSeed);

  SystemState* systemState = nullptr;
  // One-shot map number for self variables; -1 uses the current map.
  int32_t mapOverride = -1;
  // Map -> map event -> slot; grown on store, each level to index + 1.
  std::vector<std::vector<std::vector<int32_t>>> selfVariables;
  // Set 0 the normal variables, sets 1-9 the spare ones; never fewer than
  // ten lists, never grown by a store.
  std::vector<std::vector<int32_t>> numberSets;
  std::vector<std::string> stringVariables;
  // Per common event: at least 100 numbers (slots 5-9 unused) and at least
  // 5 strings (slots 5-9).
  std::vector<std::vector<int32_t>> commonSelfNumbers;
  std::vector<std::vector<std::string>> commonSelfStrings;

 private:
  // The map a self-variable access addresses; clears the override.
  int32_t TakeMap();
};

extern VariableStore gVariableStore;

// False before gVariableStore is built and after it was destroyed.
bool VariableStoreIsLive();

// Lets the data records (the map-event page conditions) read variables of
// gVariableStore. Start-up installs it; tests that check page conditions
// against real variables too.
void InstallVariableLookup();
