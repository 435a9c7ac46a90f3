// Saves in a running game: the atomic write and its failures, the saved
// variables and their flush, the copy and move rules of the records, and
// the load that replaces the running game only once the whole save checks.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "builder/common_event_writer.h"
#include "builder/save_file_builder.h"
#include "builder/scrambled_file_writer.h"
#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/files/start_paths.h"
#include "data/records/common_event_def.h"
#include "data/records/common_event_index.h"
#include "data/records/event_records.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "interpreter/cell_ref.h"
#include "interpreter/event_location.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "kit/headless/kit_headless.h"
#include "map/map_state.h"
#include "platform/fs/plain_file.h"
#include "presentation/pictures/picture_manager.h"
#include "runtime/frame_count.h"
#include "runtime/game_ini.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"
#include "saves/save_cache.h"
#include "saves/save_files.h"
#include "saves/save_io.h"
#include "saves/save_paths.h"
#include "saves/save_record.h"
#include "shell/run/shutdown.h"
#include "support/save_game_fixture.h"
#include "support/store_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kNumberField = 1000;
constexpr size_t kStartMarkerAt = 20;

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class save_atomic : public SaveGameTest {};
class save_variables : public SaveGameTest {};
class save_copy_rules : public SaveGameTest {};
class save_live_load : public SaveGameTest {};

// A write that stops the process half-way through the save, as a kill or a
// power cut would.
ssize_t KilledHalfway(int fd, const void* data, size_t size) {
  const ssize_t written = ::write(fd, data, size / 2);
  (void)written;
  ::raise(SIGKILL);
  return -1;
}

TEST_F(save_atomic, AKilledWriterLeavesTheOldSave) {
  const std::vector<uint8_t> old = WriteSlot(1, 7);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PlatformSetFileWriteFunction(KilledHalfway);
    for (int32_t i = 0; i < 50; ++i) WriteSaveVariable(1, kSavedNumber + i, i, kSavePrefix);
    FlushPendingSaves();
    WaitForPendingSaveWrites();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(folder.ReadFile(SlotFile(1)), old);
  EXPECT_EQ(FilesIn(folder.PathOf("Save")).size(), 2u);  // the save and the killed writer's temporary
  EXPECT_EQ(ReadSaveVariable(1, kSavedNumber, kSavePrefix), 7);
  // The next save of the same file removes the leftover.
  WriteSlot(1, 8);
  EXPECT_EQ(FilesIn(folder.PathOf("Save")), std::vector<std::string>{"SaveData01.sav"});
  EXPECT_EQ(ReadSaveVariable(1, kSavedNumber, kSavePrefix), 8);
}

TEST_F(save_atomic, AFailedWriteLeavesTheOldSaveAndIsReported) {
  struct Case {
    const char* name;
    int32_t slot;
    const char* prefix;
    bool fullDisk;
  };
  // "Blocked" is a file, so no folder of that name can be made or written.
  folder.WriteFile("Blocked", "a file");
  const Case cases[] = {
      {"full disk", 1, kSavePrefix, true},
      {"read-only save", 1, kSavePrefix, false},
      {"folder that cannot be written", 2, "Blocked/SaveData", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> old = WriteSlot(1, 7);
    const std::string path = SlotPath(1);
    if (c.fullDisk) SetSaveFreeSpaceFunction([](const std::string&) { return int64_t{0}; });
    if (std::string(c.name) == "read-only save") fs::permissions(path, fs::perms::owner_read);
    capture.Clear();
    WriteSaveVariable(c.slot, kSavedNumber, 8, c.prefix);
    FlushPendingSaves();
    WaitForPendingSaveWrites();
    EXPECT_EQ(folder.ReadFile(SlotFile(1)), old);
    EXPECT_FALSE(capture.reports.empty());
    EXPECT_TRUE(gSaveCache.pending.empty());
    // The cached record keeps the value written; nothing is retried.
    EXPECT_EQ(ReadSaveVariable(c.slot, kSavedNumber, c.prefix), 8);
    capture.Clear();
    FlushPendingSaves();
    EXPECT_TRUE(capture.reports.empty());
    SetSaveFreeSpaceFunction(nullptr);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    gSaveCache = SaveCache();
  }
}

// The report's third line says who wrote: the running event for the save
// command, the end-of-frame write for saved variables.
TEST_F(save_atomic, AFullDiskReportNamesTheWriter) {
  SetSaveFreeSpaceFunction([](const std::string&) { return int64_t{0}; });
  std::vector<std::string> thirdLines;
  SetRuntimeErrorHandler([&thirdLines](bool, std::string_view, std::string_view, std::string_view third) {
    thirdLines.emplace_back(third);
  });
  WriteSaveVariable(1, kSavedNumber, 1, kSavePrefix);
  FlushPendingSaves();
  EXPECT_FALSE(SaveGame(1, kSavePrefix));
  EXPECT_EQ(thirdLines, (std::vector<std::string>{
                            LocalizeMessage("セーブデータへの変数の書き込み(フレーム終了時処理)"),
                            AppendErrorLocation()}));
  EXPECT_EQ(gSaveCache.pending[SlotPath(1)], 0);
  EXPECT_FALSE(fs::exists(SlotPath(1)));
  SetRuntimeErrorHandler(nullptr);
  gSystemState = SystemState();
}

TEST_F(save_variables, AMissingSlotIsLookedForOnce) {
  EXPECT_EQ(ReadSaveVariable(3, kSavedNumber, kSavePrefix), 0);
  EXPECT_EQ(ReadSaveStringVariable(3, kSavedString, kSavePrefix), "");
  // The file appears behind the cache's back: not seen until the cache is
  // rebuilt (a reset, a load).
  const std::vector<uint8_t> bytes = WriteSlot(1, 7);
  const SavePath three = MakeSavePath(3, kSavePrefix);
  gSaveCache.missing[three.key] = true;
  folder.WriteFile(SlotFile(3), bytes);
  EXPECT_EQ(ReadSaveVariable(3, kSavedNumber, kSavePrefix), 0);
  gSaveCache = SaveCache();
  EXPECT_EQ(ReadSaveVariable(3, kSavedNumber, kSavePrefix), 7);
}

// System values 24 (the record holds a file's data) and 25 (the slot last
// saved or loaded) of a save come from the save's own system state, not
// from the running game's. Value 25 is not stored in the file: a record
// read from it has the fresh value.
TEST_F(save_variables, SystemValuesOfASaveAreTheSavesOwn) {
  const int32_t restored = SystemValueIds.first + 24;
  const int32_t lastSlot = SystemValueIds.first + 25;
  EXPECT_EQ(ReadSaveVariable(1, restored, kSavePrefix), 0);
  gSaveCache = SaveCache();
  gSystemState.systemValue25 = 6;
  ASSERT_TRUE(SaveGame(1, kSavePrefix));
  EXPECT_EQ(gSystemState.systemValue25, 1);
  EXPECT_EQ(gSystemState.restoredFromSave, 0);
  // Read from the cached snapshot, then from the file itself.
  for (bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile);
    if (fromFile) gSaveCache = SaveCache();
    EXPECT_EQ(ReadSaveVariable(1, restored, kSavePrefix), 1);
    EXPECT_EQ(ReadSaveVariable(1, lastSlot, kSavePrefix), fromFile ? -1 : 6);
    EXPECT_EQ(ReadSaveVariable(2, restored, kSavePrefix), 0);
  }
  gSystemState = SystemState();
}

TEST_F(save_variables, TwoWritesInAFrameWriteTheFileOnceHoldingBoth) {
  WriteSaveVariable(2, kSavedNumber, 1, kSavePrefix);
  EXPECT_EQ(ReadSaveVariable(2, kSavedNumber, kSavePrefix), 1);
  WriteSaveVariable(2, kSavedNumber + 1, 2, kSavePrefix);
  WriteSaveStringVariable(2, kSavedString, "both", kSavePrefix);
  // Nothing is written before the flush.
  EXPECT_FALSE(fs::exists(SlotPath(2)));
  EXPECT_EQ(gSaveCache.pending.size(), 1u);
  FlushPendingSaves();
  EXPECT_TRUE(gSaveCache.pending.empty());
  gSaveCache = SaveCache();
  EXPECT_EQ(ReadSaveVariable(2, kSavedNumber, kSavePrefix), 1);
  EXPECT_EQ(ReadSaveVariable(2, kSavedNumber + 1, kSavePrefix), 2);
  EXPECT_EQ(ReadSaveStringVariable(2, kSavedString, kSavePrefix), "both");
}

TEST_F(save_variables, RefusedRangesAndSlotMinusOne) {
  struct Case {
    const char* name;
    bool string;
    int32_t id;
    bool stored;
  };
  const Case cases[] = {
      {"number into this event's self variables", false, ThisEventSelfIds.first, false},
      {"number into this common event's self variables", false, ThisCommonSelfIds.first, false},
      {"string into this common event's self variables", true, ThisCommonSelfIds.first, false},
      {"number into a normal variable", false, kSavedNumber, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSaveCache = SaveCache();
    if (c.string) {
      WriteSaveStringVariable(1, c.id, "x", kSavePrefix);
    } else {
      WriteSaveVariable(1, c.id, 5, kSavePrefix);
    }
    EXPECT_EQ(gSaveCache.pending.size(), c.stored ? 1u : 0u);
  }
  gSaveCache = SaveCache();
  EXPECT_EQ(ReadSaveVariable(-1, kSavedNumber, kSavePrefix), 0);
  EXPECT_EQ(ReadSaveStringVariable(-1, kSavedString, kSavePrefix),
            LocalizeMessage("ERROR -1番目以下のデータを読みに行っています"));
}

TEST_F(save_variables, TheFlushWritesInByteOrderOfThePaths) {
  // Both files are read-only: each write is refused and reported with its
  // path, in the order the flush took them.
  for (int32_t slot : {10, 2}) {
    folder.WriteFile(SlotFile(slot), "x");
    fs::permissions(SlotPath(slot), fs::perms::owner_read);
  }
  std::vector<std::string> paths;
  SetRuntimeErrorHandler([&paths](bool, std::string_view, std::string_view path, std::string_view) {
    paths.emplace_back(path);
  });
  WriteSaveVariable(10, kSavedNumber, 1, kSavePrefix);
  WriteSaveVariable(2, kSavedNumber, 1, kSavePrefix);
  paths.clear();
  FlushPendingSaves();
  WaitForPendingSaveWrites();
  EXPECT_EQ(paths, (std::vector<std::string>{SlotPath(2), SlotPath(10)}));
  // Nothing pending: nothing written.
  paths.clear();
  FlushPendingSaves();
  EXPECT_TRUE(paths.empty());
  SetRuntimeErrorHandler(nullptr);
}

TEST_F(save_variables, TheCacheFlagsAndWhatClearAndAResetKeep) {
  SaveCache cache;
  // A flag never looked up reads false and enters the key.
  EXPECT_FALSE(cache.loaded["/a"]);
  EXPECT_EQ(cache.loaded.count("/a"), 1u);
  EXPECT_EQ(cache.pending["/A"], 0);
  cache.RecordOf("/a").system.playSeconds = 5;
  cache.loaded["/a"] = true;
  cache.missing["/b"] = true;
  cache.pending["/A"] = 1;
  cache.currentPath = "/A";
  // After a live load every key is new again; the marks stay.
  cache.Clear();
  EXPECT_TRUE(cache.records.empty());
  EXPECT_TRUE(cache.loaded.empty());
  EXPECT_TRUE(cache.missing.empty());
  EXPECT_EQ(cache.pending, (std::map<std::string, int32_t>{{"/A", 1}}));
  EXPECT_EQ(cache.currentPath, "/A");
  // A reset forgets everything.
  cache.RecordOf("/a");
  cache = SaveCache();
  EXPECT_TRUE(cache.records.empty());
  EXPECT_TRUE(cache.pending.empty());
  EXPECT_TRUE(cache.currentPath.empty());
}

TEST_F(save_variables, AWriteEndsTheMissingStateAndAReadSeesItAtOnce) {
  EXPECT_EQ(ReadSaveVariable(2, kSavedNumber, kSavePrefix), 0);
  const SavePath two = MakeSavePath(2, kSavePrefix);
  EXPECT_TRUE(gSaveCache.missing[two.key]);
  WriteSaveVariable(2, kSavedNumber, 6, kSavePrefix);
  EXPECT_FALSE(gSaveCache.missing[two.key]);
  EXPECT_TRUE(gSaveCache.loaded[two.key]);
  EXPECT_EQ(gSaveCache.pending[two.path], 1);
  EXPECT_EQ(ReadSaveVariable(2, kSavedNumber, kSavePrefix), 6);
}

// A report raised while a save is read may flush the pending saves (as the
// error display does before it shows): the flush writes its files and the
// read goes on undisturbed.
TEST_F(save_variables, AFlushDuringARecordLoadLeavesTheReadAlone) {
  gGameInfo.strings.assign(1, "Other");
  const std::vector<uint8_t> otherGame = WriteSlot(1, 7);
  gGameInfo.strings.assign(1, "T");
  const std::vector<uint8_t> good = WriteSlot(1, 7);
  std::vector<uint8_t> damaged = good;
  damaged[kStartMarkerAt] ^= 0x40;
  SetRuntimeErrorHandler([](bool flush, std::string_view, std::string_view, std::string_view) {
    if (flush) FlushPendingSaves();
  });
  struct Case {
    const char* name;
    const std::vector<uint8_t>& file;
  };
  for (const Case& c : {Case{"another game", otherGame}, Case{"damaged", damaged}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder.PathOf("Save"));
    PutSlot(1, c.file);
    WriteSaveVariable(3, kSavedNumber, 11, kSavePrefix);
    EXPECT_EQ(ReadSaveVariable(1, kSavedNumber, kSavePrefix), 0);
    EXPECT_TRUE(gSaveCache.pending.empty());
    WaitForPendingSaveWrites();
    EXPECT_TRUE(fs::exists(SlotPath(3)));
    // The stream was the reader's again afterwards: a good save still loads.
    PutSlot(1, good);
    EXPECT_EQ(ReadSaveVariable(1, kSavedNumber, kSavePrefix), 7);
    EXPECT_EQ(ReadSaveVariable(3, kSavedNumber, kSavePrefix), 11);
  }
  SetRuntimeErrorHandler(nullptr);
}

TEST_F(save_variables, TheAccessTestChangesNoFile) {
  const std::vector<uint8_t> old = WriteSlot(1, 7);
  WriteSaveVariable(1, kSavedNumber, 8, kSavePrefix);
  WriteSaveVariable(4, kSavedNumber, 8, kSavePrefix);
  EXPECT_EQ(folder.ReadFile(SlotFile(1)), old);
  EXPECT_EQ(FilesIn(folder.PathOf("Save")), std::vector<std::string>{"SaveData01.sav"});
  EXPECT_TRUE(capture.reports.empty());
}

TEST_F(save_copy_rules, MovingARecordEmptiesItsPartsButCopiesTheSystemState) {
  SaveRecord source;
  source.map.mapNumber = 3;
  source.system.playSeconds = 77;
  source.variables.SetVariable(kSavedNumber, 5, &source.variableDb);
  source.pictures.pictures.resize(2);
  source.variableDb.contents.assign(1, TypeWithData(1, {kNumberField}));
  source.replay.values = {1, 2};

  SaveRecord copy(source);
  EXPECT_EQ(copy.variables.systemState, &copy.system);
  EXPECT_EQ(copy.variables.GetVariable(kSavedNumber), 5);

  SaveRecord moved(std::move(source));
  EXPECT_EQ(moved.map.mapNumber, 3);
  EXPECT_EQ(moved.system.playSeconds, 77);
  EXPECT_EQ(moved.variables.GetVariable(kSavedNumber), 5);
  EXPECT_EQ(moved.pictures.pictures.size(), 2u);
  EXPECT_EQ(moved.variableDb.contents.size(), 1u);
  EXPECT_EQ(moved.replay.values.size(), 2u);
  EXPECT_EQ(moved.variables.systemState, &moved.system);
  // NOLINTBEGIN(bugprone-use-after-move): the moved-from state is the rule under test.
  EXPECT_EQ(source.system.playSeconds, 77);
  EXPECT_TRUE(source.pictures.pictures.empty());
  EXPECT_TRUE(source.variableDb.contents.empty());
  EXPECT_TRUE(source.replay.values.empty());
  EXPECT_EQ(source.variables.systemState, &source.system);
  // NOLINTEND(bugprone-use-after-move)

  SaveRecord assigned;
  assigned = copy;
  EXPECT_EQ(assigned.variables.systemState, &assigned.system);
  EXPECT_EQ(assigned.variables.GetVariable(kSavedNumber), 5);
}

TEST_F(save_copy_rules, StoresDatabasesAndMapsKeepTheirLinks) {
  SystemState other;
  VariableStore from;
  from.systemState = &other;
  VariableStore to;
  to = std::move(from);
  EXPECT_EQ(to.systemState, &other);

  Database linked;
  linked.systemDb = &gSystemDb;
  linked.userDb = &gUserDb;
  const Database copy(linked);
  EXPECT_EQ(copy.systemDb, &gSystemDb);
  EXPECT_EQ(copy.userDb, &gUserDb);

  MapState map;
  map.mapNumber = 4;
  map.events.resize(2);
  MapState& same = map;
  map = same;
  EXPECT_EQ(map.mapNumber, 4);
  EXPECT_EQ(map.events.size(), 2u);
}

// A prepared line holds references, not addresses: its copy reads its own
// values, whatever becomes of the line it was copied from.
TEST_F(save_copy_rules, ACopiedLineReadsItsOwnPreparedValues) {
  auto source = std::make_unique<EventLine>();
  source->args = {121, 5};
  source->valuePointers = {MakeLiteralCellRef(5)};
  EventLine copy = *source;
  source->args[1] = 9;
  source->valuePointers[0] = MakeLiteralCellRef(9);
  source.reset();
  ASSERT_NE(ResolveCellRef(copy.valuePointers[0], gVariableStore), nullptr);
  EXPECT_EQ(*ResolveCellRef(copy.valuePointers[0], gVariableStore), 5);
}

// A save of the running game, then the live game changed: every refused or
// damaged save must leave the changed game exactly as it is.
TEST_F(save_live_load, ARefusedOrDamagedSaveLeavesTheRunningGame) {
  gVariableDb.contents.assign(1, TypeWithData(1, {kNumberField}));
  gVariableStore.SetVariable(kSavedNumber, 7, &gVariableDb);
  ASSERT_TRUE(SaveGame(1, kSavePrefix));
  const std::vector<uint8_t> bytes = folder.ReadFile(SlotFile(1));
  const std::vector<uint8_t> plain = PlainSave(bytes);

  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    const char* title;
  };
  std::vector<uint8_t> badStart = bytes;
  badStart[kStartMarkerAt] = 0;
  std::vector<uint8_t> badCheck = bytes;
  badCheck[2] ^= 1;
  std::vector<uint8_t> badEnd = plain;
  badEnd.back() = 0;
  std::vector<uint8_t> trailing = bytes;
  trailing.resize(bytes.size() + 200);
  const std::vector<Case> cases = {
      {"wrong start marker", badStart, "T"},
      {"cut in half", std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)), "T"},
      {"200 trailing bytes", trailing, "T"},
      {"wrong end marker", badEnd, "T"},
      {"flipped check byte", badCheck, "T"},
      {"another game", bytes, "Other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gVariableStore.SetVariable(kSavedNumber, 9, &gVariableDb);
    gMapState.mapNumber = 5;
    gMapState.events.resize(3);
    gPictureManager.pictures.resize(2);
    gSystemState.systemValue25 = 4;
    gRuntimeState.gPendingCommonEvent = 3;
    PutSlot(1, c.file);
    gGameInfo.strings.assign(1, c.title);
    EXPECT_FALSE(LoadSaveFile(1, true, false, kSavePrefix));
    EXPECT_EQ(gRuntimeState.gPendingCommonEvent, 3);
    EXPECT_EQ(gVariableStore.GetVariable(kSavedNumber), 9);
    EXPECT_EQ(gMapState.mapNumber, 5);
    EXPECT_EQ(gMapState.events.size(), 3u);
    EXPECT_EQ(gPictureManager.pictures.size(), 2u);
    EXPECT_EQ(gVariableDb.contents.size(), 1u);
    EXPECT_EQ(gSystemState.systemValue25, 4);
  }
  gRuntimeState.gPendingCommonEvent = -1;
  gMapState = MapState();
  gPictureManager.Clear(false);
  gSystemState = SystemState();
}

// The fixture's game as the builder writes it, its saved number 7, with a
// Variable DB of the fixture's one type and the given system state.
std::vector<uint8_t> BuiltSave(const SystemStatePartFields& system, bool withVariableDb) {
  SaveFileParts parts = FreshSaveParts();
  parts.seeds = {1, 2, 3};
  parts.system = WriteSystemStatePart(system, kNewestSaveVersion);
  VariableStorePart variables;
  variables.sets[0].assign(50, 0);
  variables.sets[0][kSavedNumber - 2'000'000] = 7;
  parts.variables = WriteVariableStorePart(variables);
  SavedDbType type;
  type.kinds = {kNumberField};
  type.data = {{{5}, {}}};
  if (withVariableDb) parts.variableDb = SavedDbBlock({type});
  return BuildSaveFile(parts);
}

TEST_F(save_live_load, ALoadReplacesTheRunningGame) {
  SystemStatePartFields system;
  system.frameSkipMode = 2;
  system.inputGroupEnabled[3] = 0;
  system.keyCodeEnabled[65] = 0;
  system.mouseEnabled = 0;
  system.padEnabled = 1;
  PutSlot(3, BuiltSave(system, true));
  gVariableStore.SetVariable(kSavedNumber, 9, &gVariableDb);
  gFrameSkipMode = 1;
  gSystemState = SystemState();
  gSaveCache.RecordOf("/elsewhere");
  gSaveCache.pending["/elsewhere"] = 1;
  gInput = InputState();
  // A common event reserved before the load does not start in the loaded game.
  gRuntimeState.gPendingCommonEvent = 5;

  EXPECT_TRUE(LoadSaveFile(3, true, false, kSavePrefix));
  EXPECT_EQ(gRuntimeState.gPendingCommonEvent, -1);
  EXPECT_EQ(gVariableStore.GetVariable(kSavedNumber), 7);
  EXPECT_EQ(gVariableStore.systemState, &gSystemState);
  EXPECT_EQ(gVariableDb.contents.size(), 1u);
  EXPECT_EQ(gSystemState.systemValue25, 3);
  EXPECT_EQ(gRuntimeState.gRestartFlag, 1);
  // The frame-skip mode in force stays; the save's is not taken.
  EXPECT_EQ(gSystemState.frameSkipMode, 1);
  EXPECT_EQ(gFrameSkipMode, 1);
  // The input permissions reach the live input.
  EXPECT_EQ(gInput.groupPollEnabled[1], 1);
  EXPECT_EQ(gInput.groupPlayerEnabled[1], 0);
  EXPECT_EQ(gInput.keyCodeEnabled[65], 0);
  EXPECT_EQ(gInput.keyCodeEnabled[66], 1);
  EXPECT_EQ(gInput.mouseEnabled, 0);
  EXPECT_EQ(gInput.padEnabled, 1);
  // Every key is new again; the marks stay.
  EXPECT_TRUE(gSaveCache.records.empty());
  EXPECT_TRUE(gSaveCache.loaded.empty());
  EXPECT_EQ(gSaveCache.pending.size(), 1u);

  gRuntimeState.gRestartFlag = 0;
  gFrameSkipMode = 0;
  gInput = InputState();
  gMapState = MapState();
  gPictureManager.Clear(false);
  gSystemState = SystemState();
}

// The load takes the running game down and reads the save into it step by
// step, in this order; hooks look at the game between the steps.
TEST_F(save_live_load, TheLiveStepsRunInOrder) {
  SystemStatePartFields system;
  system.fontSlotNames = {"A", "B", "C", "D", "E"};
  PutSlot(2, BuiltSave(system, true));
  gVariableStore.SetVariable(kSavedNumber, 9, &gVariableDb);
  gSystemState.systemValue25 = 4;
  int restartFlagAtReset = 0;
  bool freshBeforeDatabases = false;
  bool readBeforePermissions = false;
  uint8_t refreshBeforeReplay = 0;
  int32_t infoModeBeforeReplay = 0;
  SetStepHook("MapState::Reset", [&] { restartFlagAtReset = gRuntimeState.gRestartFlag; });
  SetStepHook("LoadAllDatabases", [&] {
    freshBeforeDatabases = gVariableStore.GetVariable(kSavedNumber) == 0 && gSystemState.systemValue25 == -1 &&
                           gVariableDb.contents.empty() && gVariableStore.systemState == &gSystemState;
  });
  SetStepHook("ApplyInputPermissions", [&] {
    readBeforePermissions = gVariableStore.GetVariable(kSavedNumber) == 7 && gVariableDb.contents.size() == 1;
  });
  SetStepHook("ReplayRecorder::ReadFromSave", [&] {
    refreshBeforeReplay = gMapState.refreshRequested;
    infoModeBeforeReplay = gRuntimeState.infoMode;
  });
  gStepLog.steps.clear();
  gStepLog.enabled = true;
  EXPECT_TRUE(LoadSaveFile(2, true, false, kSavePrefix));
  gStepLog.enabled = false;
  ClearStepHooks();

  const std::vector<std::string> steps = {
      "PlaySoundEntry(0,-1)", "PlaySoundEntry(1,-1)", "SoundManager::UnloadEntry", "ReleaseCachedGraphics",
      "KitDeleteAllImages", "CreateTransitionBuffers", "MapState::Reset", "ChooseFontFaces", "FontCache::Reset",
      "LoadIconList", "RenewGameRecords", "PictureManager::Clear(all)", "ClearSeQueue", "LoadAllDatabases",
      "LinkDatabases", "MapState::ReadSaveData", "ReadSystemState", "VariableStore::ReadVariableStore",
      "Game_Player::ReadSaveData", "PictureManager::ReadAllPictures", "Database::ReadSaveData",
      "ApplyInputPermissions", "ApplyShadow", "LoadTransitionRule", "SetFontSlotName", "SetFontSlotName",
      "SetFontSlotName", "SetFontSlotName", "SetFontSlotName", "ReplayRecorder::ReadFromSave"};
  std::vector<std::string> logged;
  for (const std::string& call : gStepLog.steps) {
    if (std::find(steps.begin(), steps.end(), call) != steps.end()) logged.push_back(call);
  }
  EXPECT_EQ(logged, steps);
  EXPECT_EQ(restartFlagAtReset, 1);
  EXPECT_TRUE(freshBeforeDatabases);
  EXPECT_TRUE(readBeforePermissions);
  EXPECT_EQ(refreshBeforeReplay, 1);
  EXPECT_EQ(infoModeBeforeReplay, -10);
  EXPECT_EQ(gSystemState.systemValue25, 2);
  EXPECT_TRUE(gSaveCache.records.empty());

  gStepLog.steps.clear();
  gRuntimeState.gRestartFlag = 0;
  gRuntimeState.infoMode = 0;
  gMapState = MapState();
  gPictureManager.Clear(false);
  gSystemState = SystemState();
}

// The play time across a load. The load replaces the running game's system
// state and leaves the frame clock as it is; the frame that loaded then
// counts as every frame does, so the whole seconds since the second start
// of the last counted frame go to the loaded game: a second that ended in
// the loading frame, and the minutes a frame stood still before the load
// (a window that held the game). The part of a second under way goes on.
TEST_F(save_live_load, TheLoadingFrameCountsItsSecondsForTheLoadedGame) {
  constexpr int32_t kSaved = 653;
  constexpr int64_t kMs = 1000;
  KitHeadlessForce(true);
  KitHeadlessResetAll();
  SystemStatePartFields system;
  system.playSeconds = kSaved;
  PutSlot(2, BuiltSave(system, true));
  const struct {
    const char* name;
    int64_t countedMs;  // into the second at the last counted frame
    int64_t frameMs;    // from that frame to the load
    int32_t seconds;    // counted by the loading frame
  } kCases[] = {{"a frame within a second", 0, 16, 0},
                {"the loading frame ends a second", 990, 16, 1},
                {"ten minutes standing still", 0, 10 * 60 * kMs + 300, 600}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RestartFrameCounting();
    gSystemState = SystemState();
    gSystemState.playSeconds = 40;
    CountFrames(true);
    KitHeadlessAdvanceClock(c.countedMs * kMs);
    CountFrames(true);
    KitHeadlessAdvanceClock(c.frameMs * kMs);
    ASSERT_TRUE(LoadSaveFile(2, true, false, kSavePrefix));
    EXPECT_EQ(gSystemState.playSeconds, kSaved);
    CountFrames(true);
    EXPECT_EQ(gSystemState.playSeconds, kSaved + c.seconds);
    const int32_t phase = static_cast<int32_t>((c.countedMs + c.frameMs) % kMs);
    EXPECT_NEAR(gSystemState.playMilliseconds, phase, 2);
    EXPECT_NEAR(gVariableStore.GetVariable(SystemValueIds.first + 30), phase, 2) << "milliseconds of play";
    KitHeadlessAdvanceClock((kMs - phase) * kMs);
    CountFrames(true);
    EXPECT_EQ(gSystemState.playSeconds, kSaved + c.seconds + 1) << "the second under way at the load";
    gRuntimeState.gRestartFlag = 0;
    gMapState = MapState();
    gPictureManager.Clear(false);
  }
  gSystemState = SystemState();
  RestartFrameCounting();
  KitHeadlessResetAll();
}

// In test play a load into the running game takes the editor's latest
// common events: the imported-file record and the name index are emptied,
// the common events are read again and the index is rebuilt from them (a
// later name wins). Outside test play all three stay as they were.
TEST_F(save_live_load, InTestPlayTheCommonEventsAndTheirNamesAreRenewed) {
  CommonEventFileContent content;
  for (const char* name : {"Open", "Close", "Open"}) {
    CommonEventEntry entry;
    entry.record.id = static_cast<int32_t>(content.events.size());
    entry.record.name = name;
    content.events.push_back(entry);
  }
  ScrambledFileOptions options;
  options.seeds[2] = 5;
  folder.WriteFile("Data/BasicData/CommonEvent.dat", WriteCommonEventFile(content, options));
  PutSlot(2, BuiltSave(SystemStatePartFields{}, true));
  for (const int32_t testPlay : {0, 1}) {
    SCOPED_TRACE(testPlay);
    gTestPlay = testPlay;
    gCommonEvents = InitCommonEventList();
    gCommonEventIndexByName = {{"Stale", 9}};
    gImportedCommonEventFiles = {{"Old.common", 3}};
    EXPECT_TRUE(LoadSaveFile(2, true, false, kSavePrefix));
    if (testPlay != 0) {
      EXPECT_EQ(gCommonEvents.size(), 3u);
      EXPECT_EQ(gCommonEventIndexByName, (std::map<std::string, int>{{"Close", 1}, {"Open", 2}}));
      EXPECT_TRUE(gImportedCommonEventFiles.empty());
    } else {
      EXPECT_EQ(gCommonEvents.size(), 1u);
      EXPECT_EQ(gCommonEventIndexByName, (std::map<std::string, int>{{"Stale", 9}}));
      EXPECT_EQ(gImportedCommonEventFiles, (std::map<std::string, int>{{"Old.common", 3}}));
    }
    gRuntimeState.gRestartFlag = 0;
    gMapState = MapState();
    gPictureManager.Clear(false);
    gSystemState = SystemState();
  }
  gTestPlay = 0;
  gCommonEvents = InitCommonEventList();
  gCommonEventIndexByName.clear();
  gImportedCommonEventFiles.clear();
}

// A save that holds only saved variables (made by a write into a slot that
// had no file) has no Variable DB: loading it into the running game ends
// the program with a report.
TEST_F(save_live_load, ASaveOfSavedVariablesOnlyEndsTheProgram) {
  PutSlot(1, BuiltSave(SystemStatePartFields{}, false));
  std::vector<std::string> reports;
  SetRuntimeErrorHandler([&reports](bool, std::string_view first, std::string_view, std::string_view) {
    reports.emplace_back(first);
  });
  gVariableStore.SetVariable(kSavedNumber, 9, &gVariableDb);
  EXPECT_FALSE(LoadSaveFile(1, true, false, kSavePrefix));
  EXPECT_EQ(reports, std::vector<std::string>{LocalizeMessage(
                         "マップならびに可変DB情報が保存されていないセーブデータをロードしました、ゲームを終了します")});
  EXPECT_EQ(capture.exitCodes, std::vector<int>{0});
  EXPECT_EQ(gRuntimeState.gRestartFlag, 0);
  SetRuntimeErrorHandler(nullptr);
  gShutdownFacts = ShutdownFacts();
  gRuntimeState.scene = 1;
}

}  // namespace
