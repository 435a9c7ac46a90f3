#include "support/save_game_fixture.h"

#include <cstdio>

#include "builder/database_writer.h"
#include "data/database/database.h"
#include "data/descrambler.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "interpreter/variable_store.h"
#include "presentation/system_state.h"
#include "saves/save_cache.h"
#include "saves/save_files.h"
#include "saves/save_io.h"
#include "support/store_fixture.h"

namespace {

// The System DB: its type 14 sizes the first set of normal variables.
constexpr int kSystemDbTypes = 24;
constexpr int kNormalVariables = 50;

}  // namespace

void SaveGameTest::SetUp() {
  gExeFolder = folder.Path() + "/";
  gPathPrefix = gExeFolder + "Data/";
  gGameInfo.strings.assign(1, "T");
  // A game of today's data, whose system state is a fresh game's: a save
  // holds the system state, whose defaults follow the data version, and an
  // earlier test may have left an older version or a played state behind.
  ResetGameInfo();
  gGameInfo.strings.assign(1, "T");
  gSystemState = SystemState();
  // A save's Variable DB block is read with the game's own type
  // definitions.
  folder.WriteFile("Data/BasicData/CDataBase.project",
                   WriteDatabaseProject({MakeDatabaseType("Type", {"Field"}, {"Data"})}));
  gSystemDb = Database();
  SetSystemDbTypes(kSystemDbTypes, {kNormalVariables});
  // A fresh game's one common event, whatever an earlier test loaded: the
  // store sizes its common self variables by it.
  gCommonEvents = InitCommonEventList();
  gVariableStore = VariableStore();
  gVariableDb = Database();
  gSaveCache = SaveCache();
  SetCurrentTimeSource([] { return 1u; });
}

void SaveGameTest::TearDown() {
  // The background writer finishes with this test's folder before it goes.
  WaitForPendingSaveWrites();
  SetCurrentTimeSource(nullptr);
  SetSaveFreeSpaceFunction(nullptr);
  gSaveCache = SaveCache();
  gExeFolder.clear();
  gPathPrefix.clear();
  gGameInfo.strings.clear();
  gSystemDb = Database();
  gVariableDb = Database();
  gVariableStore = VariableStore();
}

std::string SaveGameTest::SlotFile(int32_t slot) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%.2i.sav", kSavePrefix, static_cast<int>(slot));
  return name;
}

std::vector<uint8_t> SaveGameTest::WriteSlot(int32_t slot, int32_t value) {
  WriteSaveVariable(slot, kSavedNumber, value, kSavePrefix);
  FlushPendingSaves();
  WaitForPendingSaveWrites();
  gSaveCache = SaveCache();
  return folder.ReadFile(SlotFile(slot));
}

void SaveGameTest::PutSlot(int32_t slot, const std::vector<uint8_t>& bytes) {
  folder.WriteFile(SlotFile(slot), bytes);
  gSaveCache = SaveCache();
}

std::vector<uint8_t> PlainSave(std::vector<uint8_t> file) {
  if (file.size() <= static_cast<size_t>(kSaveHeaderBytes)) return file;
  uint8_t seeds[3];
  for (int k = 0; k < 3; ++k) seeds[k] = file[static_cast<size_t>(kSaveSeedOffsets[k])];
  DescrambleDataFile(file.data(), kSaveHeaderBytes, static_cast<int>(file.size()), 3, seeds, 0, nullptr, "");
  for (int offset : kSaveSeedOffsets) file[static_cast<size_t>(offset)] = 0;
  file[kSaveCheckOffset] = 0;
  return file;
}
