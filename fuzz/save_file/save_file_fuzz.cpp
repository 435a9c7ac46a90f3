// Whole save files from any bytes: the bytes are the file of slot 1 of a
// small game folder, read into its cached record (the saved-variable path,
// which runs the header, descrambling, every part reader, the acceptance
// rules and the check byte) and then through the replay command's path.
// Reports, renames and the program's end are captured.
#include <filesystem>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "builder/reader_capture.h"
#include "builder/save_file_builder.h"
#include "builder/seed_corpus_writer.h"
#include "builder/temp_game_folder.h"
#include "data/database/database.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "interpreter/variable_store.h"
#include "runtime/replay_recorder.h"
#include "runtime/runtime_state.h"
#include "saves/save_cache.h"
#include "saves/save_files.h"
#include "saves/save_io.h"
#include "saves/save_paths.h"

namespace {

constexpr const char* kTitle = "Fuzz";
constexpr const char* kSlotFile = "Save/SaveData01.sav";
// The System DB type that sizes the first set of normal variables.
constexpr size_t kNormalSetType = 14;
constexpr size_t kNormalVariables = 50;

const TempGameFolder& Folder() {
  static const TempGameFolder* folder = [] {
    auto* made = new TempGameFolder("vesk-fuzz-save");
    // A save's Variable DB block is read with the game's own type
    // definitions.
    made->WriteFile("Data/BasicData/CDataBase.project",
                    WriteDatabaseProject({MakeDatabaseType("Type", {"Field"}, {"Data"})}));
    return made;
  }();
  return *folder;
}

void UseFolder() {
  gExeFolder = Folder().Path() + "/";
  gPathPrefix = gExeFolder + "Data/";
  gGameInfo.strings.assign(1, kTitle);
  if (gSystemDb.contents.size() <= kNormalSetType) {
    gSystemDb.contents.resize(kNormalSetType + 1);
    gSystemDb.contents[kNormalSetType].entries.resize(kNormalVariables);
    gVariableStore = VariableStore();
  }
  gSaveCache = SaveCache();
}

// A save of a fresh game with a few variables, as the runtime writes it.
std::vector<uint8_t> WrittenSave(uint32_t time) {
  UseFolder();
  SetCurrentTimeSource([time] { return time; });
  WriteSaveVariable(1, 2'000'001, 42, "Save/SaveData");
  WriteSaveStringVariable(1, 3'000'001, "text", "Save/SaveData");
  FlushPendingSaves();
  WaitForPendingSaveWrites();
  SetCurrentTimeSource(nullptr);
  std::vector<uint8_t> bytes = Folder().ReadFile(kSlotFile);
  std::filesystem::remove(Folder().PathOf(kSlotFile));
  gSaveCache = SaveCache();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ReaderCapture capture;
  UseFolder();
  const std::vector<uint8_t> bytes(data, data + size);
  for (bool replay : {false, true}) {
    Folder().WriteFile(kSlotFile, bytes);
    gSaveCache = SaveCache();
    (void)LoadSaveFile(1, false, replay, "Save/SaveData");
    (void)ReadSaveVariable(1, 2'000'001, "Save/SaveData");
    (void)ReadSaveStringVariable(1, 3'000'001, "Save/SaveData");
  }
  std::filesystem::remove_all(Folder().PathOf("Save"));
  gSaveCache = SaveCache();
  gReplayPlaying = 0;
  gReplayRecorder = ReplayRecorder();
  gRuntimeState.scene = 1;
  capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  ReaderCapture capture;
  const std::vector<uint8_t> save = WrittenSave(1);
  WriteSeed(dir, "written", save);
  std::vector<uint8_t> trailing = save;
  trailing.resize(save.size() + 199, 0);
  WriteSeed(dir, "trailing-199", trailing);
  std::vector<uint8_t> cut = save;
  cut.resize(save.size() / 2);
  WriteSeed(dir, "cut", cut);
  std::vector<uint8_t> flipped = save;
  flipped[2] ^= 1;
  WriteSeed(dir, "flipped-check", flipped);
  WriteSeed(dir, "header-only", std::vector<uint8_t>(save.begin(), save.begin() + 21));
  // The builder's saves: fresh games of old versions, plain and scrambled,
  // a large state and the damaged forms.
  for (int16_t version : {int16_t{96}, int16_t{99}, int16_t{110}, int16_t{124}, int16_t{137}, int16_t{142}}) {
    SaveFileParts parts = FreshSaveParts(version);
    parts.title = kTitle;
    parts.utf8Mark = version >= 124;
    WriteSeed(dir, "fresh-" + std::to_string(version) + "-plain", BuildSaveFile(parts));
    parts.seeds = {3, 0, 9};
    WriteSeed(dir, "fresh-" + std::to_string(version), BuildSaveFile(parts));
  }
  SaveFileParts large = LargeSaveParts();
  large.title = kTitle;
  WriteSeed(dir, "large-plain", BuildSaveFile(large));
  SaveFileParts parts = FreshSaveParts();
  parts.title = kTitle;
  parts.seeds = {1, 2, 3};
  const std::vector<uint8_t> fresh = BuildSaveFile(parts);
  WriteSeed(dir, "truncated-40", TruncatedSave(fresh, 40));
  WriteSeed(dir, "flipped-check-built", SaveWithFlippedCheck(fresh));
  SaveFileParts mutated = parts;
  mutated.startMarker = 0x18;
  WriteSeed(dir, "start-marker", BuildSaveFile(mutated));
  mutated = parts;
  mutated.endMarker = 0;
  WriteSeed(dir, "end-marker", BuildSaveFile(mutated));
  mutated = parts;
  mutated.trailingBytes = 200;
  WriteSeed(dir, "trailing-200", BuildSaveFile(mutated));
  mutated = parts;
  mutated.version = 143;
  WriteSeed(dir, "version-143", BuildSaveFile(mutated));
  mutated = parts;
  mutated.title = "Other";
  WriteSeed(dir, "other-title", BuildSaveFile(mutated));
  mutated = parts;
  mutated.replay = {1, 2, 0, 0, 0, 3, 4, 250, 1, 2, 3, 4};
  WriteSeed(dir, "replay-block", BuildSaveFile(mutated));
}
