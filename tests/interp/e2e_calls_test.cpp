// Calls, labels, a message with a choice, a call by name that shows a
// message box, and a route with its wait, played by the real player on the
// headless backend; the finished run's variables are read from its dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/input_script_writer.h"
#include "builder/startup_game_builder.h"
#include "builder/temp_game_folder.h"
#include "data/records/common_event_def.h"
#include "data/save_stream.h"
#include "interpreter/variable_store.h"
#include "shell_e2e/support/subprocess_run.h"
#include "vesk_test_paths.h"

namespace {

// The dump of the finished run's variables is written under this name in the game folder and read
// back after the run.
constexpr const char* kDumpName = "vars.bin";
// Maps normal variable n to its id: V(5) is 2'000'005, which the test reads back as
// numberSets[0][5].
constexpr int32_t V(int32_t n) { return 2'000'000 + n; }
// Common event n's self variable slot.
size_t Slot(int32_t slot) { return static_cast<size_t>(slot); }
// The auto-run start type, under the condition "normal variable 9 = 0".
constexpr uint8_t kAutoRunWhenEqual = (2 << 4) | 1;

// Only the name and lines are set here; start conditions and the return slot are set afterwards in
// BuildGame.
CommonEventDef Event(const std::string& name, const EventScript& script) {
  CommonEventDef event;
  event.name = name;
  event.lines = script.Lines();
  return event;
}

void BuildGame(const TempGameFolder& folder) {
  StartupGameOptions options;
  // Twenty normal variables keep V(5) and V(9) in range; the test later requires at least six.
  options.variableSetSizes = {20, 0};
  GameFolderContent game = StartupGameContent(options);

  EventScript start;
  // Common event 1 gets 7 as its first number and "abc" as its first string, which the test finds
  // in its slot 0 number and first string.
  CallArguments first = CallArguments::Ints({7, V(0)});
  first.strings = {CallString::Literal("abc")};
  // With returnSelfVariable 0 on event 1, its slot 0 (7) is copied back into normal variable 5.
  first.hasReturnTarget = true;
  first.returnTarget = V(5);
  start.CallCommonEvent(1, first);
  // Out of an endless loop to a label after it.
  start.Loop().JumpToLabel("out").EndLoop().Label("out");
  start.CallCommonEvent(2, CallArguments::Ints({123}));
  start.ShowMessage("Which one?").ShowChoice({"First", "Second"});
  // The Z press at frames 20 to 22 answers the choice, so only this case's call runs and event 3
  // holds 42.
  start.ChoiceCase(2).CallCommonEvent(3, CallArguments::Ints({42}));
  start.ChoiceCase(3).EndBranch();
  CallArguments greeting;
  greeting.strings = {CallString::Literal("hi")};
  // Greeter is found by name as event 4; the test expects its "Greetings" on standard error and
  // "hi" in its first string.
  start.CallByName("Greeter", greeting);
  // A turn to face down: the route ends at its first step.
  MoveRoute route;
  route.commands.push_back({8, {}, ""});
  start.SetMoveRoute(-2, route, true);
  start.EndGame();

  std::vector<CommonEventDef> events{Event("Start", start), Event("Returns", EventScript()),
                                     Event("Second", EventScript()), Event("Third", EventScript()),
                                     Event("Greeter", EventScript().DebugText("MessageBox:Greetings"))};
  // The script never writes V(9), so the condition stays true and only EndGame stops the event
  // from starting again.
  events[0].startCondition = kAutoRunWhenEqual;
  events[0].conditionVariable = V(9);
  events[0].conditionValue = 0;
  events[1].returnSelfVariable = 0;
  // The default events are dropped so these five take indices 0 to 4, the indices the test reads.
  game.commonEvents->events.clear();
  for (CommonEventDef& event : events) {
    CommonEventEntry entry;
    entry.record = std::move(event);
    game.commonEvents->events.push_back(std::move(entry));
  }
  BuildGameFolder(folder, game, GameFolderForm::kPlain);
}

TEST(interp_e2e_calls, TheRealPlayerCallsJumpsAsksAndEnds) {
  TempGameFolder folder("vesk-e2e-calls");
  BuildGame(folder);
  InputScriptWriter input;
  input.KeyDown(20, "Z").KeyUp(22, "Z");
  folder.WriteFile("input.txt", input.Script());
  // An upper bound only: the run is expected to end through EndGame before it.
  constexpr int kFrameLimit = 600;
  const SubprocessResult run =
      RunSubprocess(VESK_PLAYER, {}, folder.Path(),
                    {{"VESK_HEADLESS", "1"},
                     {"VESK_FRAMES", std::to_string(kFrameLimit)},
                     {"VESK_INPUT_SCRIPT", folder.PathOf("input.txt")},
                     {"VESK_DUMP_VARIABLES", kDumpName},
                     {"LSAN_OPTIONS", "suppressions=" VESK_SOURCE_DIR "/tests/sanitizers/lsan.supp"}},
                    120);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_NE(run.standardError.find("Greetings"), std::string::npos) << run.standardError;
  // An empty error log shows that nothing was reported during the run.
  EXPECT_EQ(ReadWholeFile(folder.PathOf("Game_ErrorLog.txt")), "") << "no report, no guard trip";

  const std::string bytes = ReadWholeFile(folder.PathOf(kDumpName));
  ASSERT_GT(bytes.size(), 4u);
  // The global common-event list is emptied for the read and set back to one entry after it, with
  // the save stream released in between.
  ResizeCommonEvents(gCommonEvents, 0);
  VariableStore store{VariableStore::BeforeStartup{}};
  gSaveStream.LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  // Strings are read as UTF-8, so "abc" and "hi" compare as written.
  gSaveStream.utf8 = 1;
  ASSERT_TRUE(store.ReadVariableStore(false));
  gSaveStream.Release();
  ResizeCommonEvents(gCommonEvents, 1);
  // Sizes are checked first, so a short dump fails here instead of indexing out of range.
  ASSERT_GE(store.commonSelfNumbers.size(), 5u);
  ASSERT_GE(store.numberSets[0].size(), 6u);
  EXPECT_EQ(store.numberSets[0][5], 7) << "common event 1 returned its slot 0";
  EXPECT_EQ(store.commonSelfNumbers[1][Slot(0)], 7);
  EXPECT_EQ(store.commonSelfStrings[1][0], "abc");
  // Without the jump, the endless loop would never reach the call to event 2.
  EXPECT_EQ(store.commonSelfNumbers[2][Slot(0)], 123) << "called after the jump out of the loop";
  EXPECT_EQ(store.commonSelfNumbers[3][Slot(0)], 42) << "the first item was chosen";
  EXPECT_EQ(store.commonSelfStrings[4][0], "hi");
}

}  // namespace
