// Commands 220-222 against recorders of the save layer: the file each line
// names, the refusals, the flush that comes first, the input permissions a
// save carries, and a load from inside a called common event, which
// replaces the interpreters that run it.
#include <gtest/gtest.h>

#include <filesystem>

#include "builder/temp_game_folder.h"
#include "data/files/start_paths.h"
#include "interpreter/commands/command_services.h"
#include "interpreter/retired_state.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/step_log.h"
#include "saves/save_cache.h"
#include "support/command_recorder.h"

namespace {

using Ints = std::vector<int32_t>;

// The exact text every refusal of a name outside the game folder carries as its report's line1.
// Commands 220, 221 and 222 all use it, and the comparison is byte for byte.
constexpr const char* kOutsideMessage = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
// Line1 of the single report that a load with operation 1 produces when it runs in a parallel
// event.
constexpr const char* kParallelLoad = "【エラー】クラッシュの危険があるため、並列実行イベント内でのロードはできません！";

class cmd_save_load : public MediaCommandTest {
 protected:
  // Retired interpreters left by the load test are destroyed and gInput returns to a default
  // InputState before the base fixture tears down, so no later test sees either.
  void TearDown() override {
    DestroyRetiredState();
    gInput = InputState();
    MediaCommandTest::TearDown();
  }
  void SetString(int32_t id, const std::string& text) { gVariableStore.SetStringVariable(id, nullptr, text); }
  // The (slot, name) of the one call of that name.
  std::pair<int32_t, std::string> Target(const char* name) {
    // The test expects exactly one recorded call of the name. With none, it returns {0, ""}, so
    // the comparison fails instead of indexing an empty vector.
    const auto calls = CallsNamed(name);
    EXPECT_EQ(calls.size(), 1u) << name;
    if (calls.empty()) return {};
    return {calls[0].ints[0], calls[0].text};
  }
};

TEST_F(cmd_save_load, SlotsAndNames) {
  // A literal slot passes through unchanged, even 0, -1 or 123, and the name is always the default
  // "Save/SaveData".
  for (int32_t slot : {3, 0, -1, 123}) {
    RunScript(EventScript().SaveOrLoad(0, slot));
    EXPECT_EQ(Target("SaveGame"), std::make_pair(slot, std::string("Save/SaveData"))) << slot;
  }
  // A slot from a variable.
  Set(V(1), 7);
  RunScript(EventScript().SaveOrLoad(1, V(1)));
  EXPECT_EQ(Target("LoadSaveFile"), std::make_pair(7, std::string("Save/SaveData")));
  // Operation 1 records {slot, 1, 0} and operation 2 records {slot, 0, 1}, so the two loads differ
  // only in their second and third ints.
  EXPECT_EQ(CallsNamed("LoadSaveFile")[0].ints, (Ints{7, 1, 0}));
  RunScript(EventScript().SaveOrLoad(2, 4));
  EXPECT_EQ(CallsNamed("LoadSaveFile")[0].ints, (Ints{4, 0, 1}));
  // A name from a string variable: escaped backslashes and runs of
  // backslashes become one.
  SetString(S(1), "Save\\\\\\Slot\x01\x02\x01\\\x01\x02\x01" "A");
  RunScript(EventScript().SaveOrLoad(0, S(1)));
  EXPECT_EQ(Target("SaveGame"), std::make_pair(0, std::string("Save\\Slot\\A")));
  // 221 and 222 decide by the kind of the variable.
  RunScript(EventScript().ReadSavedVariable(V(2), S(1), 5));
  EXPECT_EQ(Target("ReadSaveVariable"), std::make_pair(0, std::string("Save\\Slot\\A")));
  RunScript(EventScript().WriteSavedVariable(V(2), 12, 5));
  EXPECT_EQ(Target("WriteSaveVariable"), std::make_pair(12, std::string("Save/SaveData")));
  Set(V(1), -3);
  // A slot given as a variable is resolved, so -3 reaches the save layer.
  RunScript(EventScript().WriteSavedVariable(V(2), V(1), 5));
  EXPECT_EQ(Target("WriteSaveVariable").first, -3);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(cmd_save_load, NamesOutsideTheGameFolderAreRefused) {
  // The rejected forms are a parent step, a drive prefix, a doubled or single leading slash, a
  // leading backslash, and a climb out after first entering Save.
  for (const char* name : {"../x", "C:x", "//x", "/x", "\\x", "Save/../../x"}) {
    SetString(S(1), name);
    // All four commands see the same name. There are four reports per name because each refuses on
    // its own.
    RunScript(EventScript().SaveOrLoad(0, S(1)).SaveOrLoad(1, S(1)).ReadSavedVariable(V(1), S(1), 0).WriteSavedVariable(
        S(2), S(1), 0));
    const auto taken = TakeReports();
    ASSERT_EQ(taken.size(), 4u) << name;
    for (const CapturedReport& report : taken) {
      EXPECT_EQ(report.line1, kOutsideMessage);
      EXPECT_EQ(report.line2, name);
      // Only line3 being non-empty is required here. In the parallel-load refusal, line3 is empty.
      EXPECT_FALSE(report.line3.empty());
    }
    // The flush of each 220 line happens even though its name is refused. The 221 and 222 lines
    // record nothing.
    EXPECT_EQ(gRecordedCalls.size(), 2u);  // the two flushes
  }
}

TEST_F(cmd_save_load, FlushComesFirstWhateverTheOperation) {
  // For -1, 3 and 99, which fall outside 0..2, the flush is the only call. An unknown operation
  // still flushes and then does nothing.
  for (int32_t operation : {0, 1, 2, 3, -1, 99}) {
    RunScript(EventScript().SaveOrLoad(operation, 1));
    ASSERT_FALSE(gRecordedCalls.empty());
    EXPECT_EQ(gRecordedCalls[0].name, "FlushPendingSaves");
    if (operation > 2 || operation < 0) {
      EXPECT_EQ(gRecordedCalls.size(), 1u);
    }
  }
}

TEST_F(cmd_save_load, ParallelEventsSaveAndReplayButDoNotLoad) {
  EventScript script;
  // Operations 0, 1 and 2 run in order. In a parallel interpreter, 0 saves and 2 loads with {1, 0,
  // 1}, while 1 is refused with kParallelLoad.
  script.SaveOrLoad(0, 1).SaveOrLoad(1, 1).SaveOrLoad(2, 1);
  interpreter = EventInterpreter();
  StartOn(interpreter, script);
  // The flag is set after StartOn. It is what makes the operation-1 load refuse.
  interpreter.isParallel = 1;
  // A failed answer keeps the operation-2 load from replacing anything, so the script runs through
  // to its end.
  gRecorderAnswers.loadSaveFile = false;
  RunFrames(interpreter);
  EXPECT_EQ(CallsNamed("SaveGame").size(), 1u);
  const auto loads = CallsNamed("LoadSaveFile");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].ints, (Ints{1, 0, 1}));
  const auto taken = TakeReports();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].line1, kParallelLoad);
  EXPECT_FALSE(taken[0].line2.empty());
  EXPECT_EQ(taken[0].line3, "");
}

TEST_F(cmd_save_load, ASaveCarriesTheInputPermissions) {
  // Distinct poll (10+g) and player (20+g) values let the interleaving in the saved array be read
  // off.
  for (int g = 0; g < kInputGroupCount; ++g) {
    gInput.groupPollEnabled[g] = static_cast<uint8_t>(10 + g);
    gInput.groupPlayerEnabled[g] = static_cast<uint8_t>(20 + g);
  }
  gInput.keyCodeEnabled[0] = 0;
  gInput.keyCodeEnabled[65] = 1;
  gInput.keyCodeEnabled[255] = 1;
  gInput.mouseEnabled = 1;
  gInput.padEnabled = 0;
  gSystemState.padEnabled = 1;
  RunScript(EventScript().SaveOrLoad(0, 1));
  const uint8_t* groups = gSystemState.inputGroupEnabled;
  // Traced: the save stores a (poll, player) pair for each group, giving 10,20 for group 0, then
  // 11,21, up to 16,26. Only the first 14 bytes are compared.
  EXPECT_EQ((Ints(groups, groups + 14)), (Ints{10, 20, 11, 21, 12, 22, 13, 23, 14, 24, 15, 25, 16, 26}));
  EXPECT_EQ(gSystemState.keyCodeEnabled[65], 1);
  EXPECT_EQ(gSystemState.keyCodeEnabled[255], 1);
  EXPECT_EQ(gSystemState.mouseEnabled, 1);
  // The system value was 1 and is now 0: the save copies gInput.padEnabled over it.
  EXPECT_EQ(gSystemState.padEnabled, 0);
}

TEST_F(cmd_save_load, SavedVariablesByTheLiveVariable) {
  gRecorderAnswers.readSaveVariable = 42;
  gRecorderAnswers.readSaveStringVariable = "saved text";
  // Slot 2 goes in as ints[0], and the third argument goes in unchanged as ints[1].
  RunScript(EventScript().ReadSavedVariable(V(1), 2, 2'000'010));
  EXPECT_EQ(Get(V(1)), 42);
  EXPECT_EQ(CallsNamed("ReadSaveVariable")[0].ints, (Ints{2, 2'000'010}));
  // The destination is a string variable, so the string answer is stored. The kind of the live
  // variable picks which read happens.
  RunScript(EventScript().ReadSavedVariable(S(1), 2, 3'000'004));
  EXPECT_EQ(gVariableStore.GetStringVariable(S(1)), "saved text");
  // Bit 0 of int 4 resolves int 3 on a five-int line only.
  Set(V(5), 2'000'033);
  // With the flag set, the line has five ints and bit 0 of int 4 is on, so V(5) is resolved to
  // 2'000'033.
  RunScript(EventScript().ReadSavedVariable(V(1), 2, V(5), true));
  EXPECT_EQ(CallsNamed("ReadSaveVariable")[0].ints[1], 2'000'033);
  RunScript(EventScript().Command(221, {V(1), 2, V(5)}));
  EXPECT_EQ(CallsNamed("ReadSaveVariable")[0].ints[1], V(5));
  RunScript(EventScript().Command(221, {V(1), 2, V(5), 0}));
  EXPECT_EQ(CallsNamed("ReadSaveVariable")[0].ints[1], V(5));
  // Writes: a number resolved, a string read.
  Set(V(2), 99);
  SetString(S(3), "to the save");
  // The number source V(2) is resolved to 99 and sent as ints[2]. The string source S(3) goes
  // through WriteSaveStringVariable with its text as the body.
  RunScript(EventScript().WriteSavedVariable(V(2), 1, 2'000'001).WriteSavedVariable(S(3), 1, 3'000'001));
  EXPECT_EQ(CallsNamed("WriteSaveVariable")[0].ints, (Ints{1, 2'000'001, 99}));
  EXPECT_EQ(CallsNamed("WriteSaveStringVariable")[0].body, "to the save");
  RunScript(EventScript().WriteSavedVariable(5, 1, 2'000'001));
  EXPECT_EQ(CallsNamed("WriteSaveVariable")[0].ints[2], 5);
}

TEST_F(cmd_save_load, TwoWritesInOneFrameMarkOnePendingFile) {
  // Real services instead of the recorder let the writes reach gSaveCache and the disk.
  gCommandServices = RealCommandServices();
  gStepLog.enabled = true;
  TempGameFolder folder("vesk-cmd-save");
  const std::string exeFolder = gExeFolder;
  gExeFolder = folder.Path() + "/";
  gSaveCache = SaveCache();
  // Two writes to slot 1 in one frame leave one pending entry, whose value is 1, not 2.
  RunScript(EventScript().WriteSavedVariable(7, 1, 2'000'001).WriteSavedVariable(8, 1, 2'000'001));
  ASSERT_EQ(gSaveCache.pending.size(), 1u);
  EXPECT_EQ(gSaveCache.pending.begin()->second, 1);
  // The flush empties pending, but the file is only checked after WaitForPendingSaveWrites. Slot 1
  // gives "Save/SaveData01.sav".
  FlushPendingSaves();
  EXPECT_TRUE(gSaveCache.pending.empty());
  WaitForPendingSaveWrites();
  EXPECT_TRUE(std::filesystem::exists(folder.PathOf("Save/SaveData01.sav")));
  gSaveCache = SaveCache();
  gExeFolder = exeFolder;
}

// What the save layer's live load does to the interpreters: they move to
// the retirement slot and fresh state takes their places.
void FakeLiveLoad() {
  // Retiring comes first, so the old interpreters survive in the retirement slot while fresh state
  // replaces them. DestroyRetiredState frees them later.
  RetireLiveInterpreters();
  gSystemState = SystemState();
  gMapState.parallelCommonEvents.emplace_back();
  gMapState.events.emplace_back();
}

TEST_F(cmd_save_load, ALoadFromACalledCommonEventStopsEveryInterpreter) {
  // Common event 1 loads; the main interpreter called it from common
  // event 0; a parallel common event would count its frames.
  EventScript callee;
  AddTo(callee.SaveOrLoad(1, 1), V(1));
  SetCommonEvent(1, callee);
  EventScript caller;
  // The line after the call adds to V(2), which stays 0 for the same reason.
  AddTo(caller.CallCommonEvent(1), V(2));
  gMainInterpreter.StartOwnLines(caller.Lines());
  gMainInterpreter.commonEventId = 0;
  gMapState.events.emplace_back();
  // The map event is given an interpreter so the load has more than the main interpreter to
  // replace.
  gMapState.events.back().interpreters.emplace_back();
  // The recorder calls FakeLiveLoad from inside the successful LoadSaveFile.
  gRecorderAnswers.onLoad = FakeLiveLoad;
  RunFrames(gMainInterpreter);
  ASSERT_EQ(CallsNamed("LoadSaveFile").size(), 1u);
  EXPECT_EQ(gLoadedByEvent, 1);
  EXPECT_EQ(Get(V(1)), 0);
  EXPECT_EQ(Get(V(2)), 0);
  EXPECT_TRUE(gMainInterpreter.lines.IsNone());
  EXPECT_TRUE(gMainInterpreter.children.empty());
  EXPECT_EQ(gRuntimeState.transitionStarted, 1);
  // Nothing else runs a line in this frame.
  EventScript counting;
  // An interpreter started in the same frame after the load runs no line, so V(3) stays 0.
  AddTo(counting, V(3));
  EventInterpreter parallel;
  StartOn(parallel, counting);
  RunFrames(parallel);
  EXPECT_EQ(Get(V(3)), 0);
  // The replaced interpreters are destroyed after the frame.
  EXPECT_GT(RetiredStateCount(), 0u);
  DestroyRetiredState();
  EXPECT_EQ(RetiredStateCount(), 0u);
}

TEST_F(cmd_save_load, AFailedLoadGoesOn) {
  // A false answer leaves gLoadedByEvent at 0, lets the next line raise V(1) to 1, and starts no
  // transition.
  gRecorderAnswers.loadSaveFile = false;
  EventScript script;
  AddTo(script.SaveOrLoad(1, 1), V(1));
  RunScript(script);
  EXPECT_EQ(gLoadedByEvent, 0);
  EXPECT_EQ(Get(V(1)), 1);
  EXPECT_EQ(gRuntimeState.transitionStarted, 0);
}

}  // namespace
