// Event calls: common events by number and by name with their arguments
// and return values, map event pages, the depth checks and the nesting
// bounds, and the import of ".common" files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/common_event_writer.h"
#include "builder/temp_game_folder.h"
#include "data/records/common_event_def.h"
#include "data/records/common_event_index.h"
#include "data/records/game_info.h"
#include "interpreter/commands/call_commands.h"
#include "interpreter/variable_store.h"
#include "kit/file/kit_file_path.h"
#include "map/map_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"
#include "support/interpreter_fixture.h"

namespace {

// Common self variable slot of common event n.
constexpr int32_t CS(int32_t n, int32_t slot) { return 15'000'000 + n * 100 + slot; }
constexpr int32_t kThisCommonSelf = 1'600'000;

class interp_calls : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    savedTestPlay = gTestPlay;
    gTestPlay = 0;
  }
  void TearDown() override {
    gTestPlay = savedTestPlay;
    gImportedCommonEventFiles.clear();
    gCommonEventIndexByName.clear();
    SetVersion(kDefaultDataVersionWord);
    InterpreterTest::TearDown();
  }
  static void SetVersion(int version) {
    gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(version);
  }
  // Runs the script as common event `self` in an interpreter of its own
  // until it ends (or 20 frames).
  EventInterpreter Run(const EventScript& script, int32_t self = 0, int32_t callDepth = 0) {
    EventInterpreter interpreter;
    StartOn(interpreter, script, self);
    interpreter.callDepth = callDepth;
    for (int frame = 0; frame < 20 && !interpreter.lines.IsNone(); ++frame) RunFrames(interpreter);
    return interpreter;
  }
  // A map event on map 0 whose one page, shown now, holds the lines.
  static Game_Event& AddMapEvent(int32_t id, std::vector<EventLine> lines) {
    Game_Event event;
    event.id = id;
    event.def.pages.front().lines = lines;
    event.page = event.def.pages.front();
    event.pageIndex = event.appliedPageIndex = 0;
    event.lines = std::move(lines);
    gMapState.events.push_back(std::move(event));
    return gMapState.events.back();
  }
  static void Returns(int32_t id, int32_t slot) { gCommonEvents[static_cast<size_t>(id)].returnSelfVariable = slot; }

  int32_t savedTestPlay = 0;
};

TEST_F(interp_calls, ArgumentsLandInTheCalleesSelfVariables) {
  EventScript callee;
  AddTo(callee, V(10));
  SetCommonEvent(0, EventScript());
  SetCommonEvent(1, callee);
  SetCommonEvent(2, EventScript());
  Returns(1, 0);
  Returns(2, 5);
  Set(V(0), 9);
  gVariableStore.SetStringVariable(S(1), nullptr, "from a variable");
  gVariableStore.SetVariable(CS(0, 0), 42);

  EventScript caller;
  // Three ints (a literal, a variable, the caller's own self variable),
  // a literal text expanded in the caller's context and a string variable;
  // the number comes back into V5.
  caller.CallCommonEvent(1, {{7, V(0), kThisCommonSelf},
                             {CallString::Literal("self=\\cself[0]"), CallString::Variable(S(1))},
                             true,
                             V(5)});
  caller.CallCommonEvent(2, {{}, {CallString::Literal("abc")}, true, S(2)});
  AddTo(caller, V(11));
  const EventInterpreter done = Run(caller);
  EXPECT_TRUE(done.lines.IsNone());
  EXPECT_EQ(Get(CS(1, 0)), 7);
  EXPECT_EQ(Get(CS(1, 1)), 9);
  EXPECT_EQ(Get(CS(1, 2)), 42);
  EXPECT_EQ(gVariableStore.GetStringVariable(CS(1, 5)), "self=42");
  EXPECT_EQ(gVariableStore.GetStringVariable(CS(1, 6)), "from a variable");
  EXPECT_EQ(Get(V(10)), 1) << "the callee ran";
  EXPECT_EQ(Get(V(5)), 7) << "slot 0 comes back as a number";
  EXPECT_EQ(gVariableStore.GetStringVariable(S(2)), "abc") << "slot 5 comes back as a string";
  EXPECT_EQ(Get(V(11)), 1);
  EXPECT_TRUE(TakeReports().empty());
}

// Each argument is stored as it is resolved: a later argument that names
// the callee's slot of an earlier one reads the value just passed.
TEST_F(interp_calls, ArgumentsAreStoredInTurn) {
  SetCommonEvent(0, EventScript());
  SetCommonEvent(1, EventScript());
  gVariableStore.SetVariable(CS(1, 0), 1);
  gVariableStore.SetStringVariable(CS(1, 5), nullptr, "old");
  EventScript caller;
  caller.CallCommonEvent(1, {{5, CS(1, 0)}, {CallString::Literal("new"), CallString::Variable(CS(1, 5))}, false, 0});
  Run(caller);
  EXPECT_EQ(Get(CS(1, 1)), 5);
  EXPECT_EQ(gVariableStore.GetStringVariable(CS(1, 6)), "new");
}

TEST_F(interp_calls, CallsRunTheCalleeInTheSameFrame) {
  EventScript callee;
  AddTo(callee, V(1));
  SetCommonEvent(0, EventScript());
  SetCommonEvent(1, callee);
  EventScript caller;
  caller.CallCommonEvent(1);
  AddTo(caller, V(2));
  caller.Wait(5);
  EventInterpreter interpreter;
  StartOn(interpreter, caller);
  RunFrames(interpreter);
  EXPECT_EQ(Get(V(1)), 1);
  EXPECT_EQ(Get(V(2)), 1);
  EXPECT_TRUE(interpreter.children.empty());
}

// The child of a call may be one an earlier call has used: it starts as a
// new interpreter all the same, with nothing of the earlier call in it, not
// even the branch states above those every start clears.
TEST_F(interp_calls, ACallSeesNothingOfAnEarlierCall) {
  // Common event 1: at indent 60 the case of "no condition held", which
  // the branch state of a new interpreter (0) enters, adding 1 to V1; the
  // branch end leaves -100 at indent 60, another one -100 at indent 200;
  // the event ends inside a loop.
  EventScript callee;
  callee.Command(402, {0}).Last().indent = 60;
  AddTo(callee, V(1)).Last().indent = 61;
  callee.Command(499).Last().indent = 60;
  callee.Command(499).Last().indent = 200;
  callee.Command(170);
  callee.EndEvent();
  SetCommonEvent(1, callee);
  SetCommonEvent(2, EventScript().Wait(5));
  EventScript caller;
  caller.CallCommonEvent(1).CallCommonEvent(1).CallCommonEvent(2);
  EventInterpreter interpreter;
  StartOn(interpreter, caller);
  RunFrames(interpreter);
  EXPECT_EQ(Get(V(1)), 2) << "the second call entered the case as the first did";

  // The third call's child waits: it is in the state a new interpreter
  // starts a call in.
  ASSERT_EQ(interpreter.children.size(), 1u);
  const EventInterpreter& child = interpreter.children.front();
  const EventInterpreter fresh;
  for (size_t indent = 0; indent < child.branchState.size(); ++indent) {
    EXPECT_EQ(child.branchState[indent], 0) << "indent " << indent;
  }
  EXPECT_TRUE(child.loopIndents.empty());
  EXPECT_TRUE(child.loopCounts.empty());
  EXPECT_TRUE(child.children.empty());
  EXPECT_TRUE(child.ownLines.empty());
  EXPECT_EQ(child.commonEventId, 2);
  EXPECT_EQ(child.parent, &interpreter);
  EXPECT_EQ(child.outOfUse, 0);
  EXPECT_EQ(child.lastKeyCode, fresh.lastKeyCode);
  EXPECT_EQ(child.awaitedCharacter, fresh.awaitedCharacter);
  EXPECT_EQ(child.returnTarget, 0);
  EXPECT_NE(child.Handle(), fresh.Handle());
  EXPECT_EQ(FindInterpreter(child.Handle()), &child);
}

TEST_F(interp_calls, RelativeAndMissingCommonEvents) {
  EventScript counts;
  AddTo(counts, V(1));
  SetCommonEvent(0, EventScript());
  SetCommonEvent(1, counts);
  SetCommonEvent(2, EventScript());
  struct Case {
    int32_t target;
    int testPlay;
    int32_t ran;
    const char* report;
  };
  const Case cases[] = {
      {500'001, 0, 1, nullptr},
      {600'001, 0, 1, nullptr},  // the running common event 0, + 1
      {599'999, 0, 0, nullptr},  // common event 99,999 does not exist
      {599'999, 1, 0, "存在しないコモンEv99999を呼び出そうとしました"},
      {699'999, 0, 0, nullptr},  // clamped to the last one, 2, which counts nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    gTestPlay = c.testPlay;
    Set(V(1), 0);
    EventScript caller;
    caller.CallEvent(c.target);
    Run(caller);
    EXPECT_EQ(Get(V(1)), c.ran);
    const std::vector<CapturedReport> got = TakeReports();
    if (c.report == nullptr) {
      EXPECT_TRUE(got.empty());
    } else {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].line1, "【テストプレイ専用エラー】");
      EXPECT_EQ(got[0].line2, c.report);
    }
  }
}

TEST_F(interp_calls, DepthFiveHundredCallsAndFiveHundredOneRefuses) {
  EventScript counts;
  AddTo(counts, V(1));
  SetCommonEvent(0, EventScript());
  SetCommonEvent(1, counts);
  gCommonEvents[1].name = "Counter";
  gCommonEventIndexByName["Counter"] = 1;
  EventScript byNumber;
  byNumber.CallCommonEvent(1, CallArguments::Ints({5}));
  Run(byNumber, 0, 500);
  EXPECT_EQ(Get(V(1)), 1);
  EXPECT_TRUE(TakeReports().empty());

  EventScript refused;
  refused.CallCommonEvent(1, CallArguments::Ints({6}));
  Run(refused, 0, 501);
  EXPECT_EQ(Get(V(1)), 1) << "refused";
  EXPECT_EQ(Get(CS(1, 0)), 5) << "the refused call stored no argument";
  std::vector<CapturedReport> got = TakeReports();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].line1, "【エラー】コモンイベント呼び出しが500階層を超えたため、以下のイベントは呼び出されませんでした。");
  EXPECT_EQ(got[0].line2, "コモンイベント 1 [Counter]");

  // By name past 500: reported and made.
  EventScript byName;
  byName.CallByName("Counter");
  Run(byName, 0, 501);
  EXPECT_EQ(Get(V(1)), 2);
  got = TakeReports();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].line1, "コモン挿入：500階層以上呼び出そうとしています！処理を見直してください。");
}

TEST_F(interp_calls, CallsByNameAndUnknownNames) {
  EventScript counts;
  AddTo(counts, V(1));
  SetCommonEvent(0, EventScript());
  SetCommonEvent(1, counts);
  gCommonEventIndexByName["Counter"] = 1;
  EventScript caller;
  caller.CallByName("Nobody").CallByName("Counter", CallArguments::Ints({3}));
  // Bit 8: the name's codes are expanded first.
  caller.CallByName("Count\\v[3]", {}, true);
  gCommonEventIndexByName["Count3"] = 1;
  Set(V(3), 3);
  Run(caller);
  EXPECT_EQ(Get(V(1)), 2);
  EXPECT_EQ(Get(CS(1, 0)), 3);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(interp_calls, AReturnIntoThisEventsSelfVariableWithoutAMapEvent) {
  EventScript callee;
  AddTo(callee, V(1));
  SetCommonEvent(0, EventScript());
  SetCommonEvent(1, callee);
  Returns(1, 0);
  EventScript caller;
  caller.CallCommonEvent(1, {{8}, {}, true, 1'100'000});
  const EventInterpreter done = Run(caller);
  EXPECT_EQ(Get(V(1)), 1) << "the callee runs all the same";
  EXPECT_EQ(done.returnTarget, 0);
  const std::vector<CapturedReport> got = TakeReports();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].line1, "マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => 1100000");
}

TEST_F(interp_calls, CountsPastTheLineReadNothingPastIt) {
  EventScript callee;
  AddTo(callee, V(1));
  SetCommonEvent(0, EventScript());
  SetCommonEvent(1, callee);
  Returns(1, 0);
  for (int32_t word : {0x0F, 0xF0, 0xFF | (1 << 24), -1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(word);
    EventScript caller;
    caller.Command(210, {500'001, word});
    Run(caller);
  }
  EXPECT_EQ(Get(V(1)), 6);
  for (int32_t target : {-1, 999'998, 999'999, 1'000'000, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(target);
    EventScript caller;
    caller.Command(210, {target, 0});
    caller.Command(210, {500'001, 1 << 24, target});
    Run(caller);
  }
}

TEST_F(interp_calls, MapEventCalls) {
  SetCommonEvent(0, EventScript());
  AddMapEvent(4, {});
  EventScript counting;
  AddTo(counting, V(1));
  AddMapEvent(5, counting.Lines());

  // -1 from a common event started without a map event calls nothing; in
  // test play the missing event is shown.
  for (int testPlay : {0, 1}) {
    gTestPlay = testPlay;
    EventScript caller;
    caller.CallMapEvent(-1, 0);
    const EventInterpreter done = Run(caller);
    EXPECT_TRUE(done.children.empty());
    const std::vector<CapturedReport> got = TakeReports();
    ASSERT_EQ(got.size(), static_cast<size_t>(testPlay));
    if (testPlay == 1) {
      EXPECT_EQ(got[0].line2, "存在しないマップEv-1,ページ0を呼び出そうとしました");
    }
  }
  gTestPlay = 0;

  // An empty current page runs as a single end line; the caller goes on
  // in the same frame.
  EventScript caller;
  caller.CallMapEvent(4, -1).CallMapEvent(5, 0);
  AddTo(caller, V(2));
  caller.Wait(5);
  EventInterpreter interpreter;
  StartOn(interpreter, caller);
  RunFrames(interpreter);
  EXPECT_EQ(Get(V(1)), 1);
  EXPECT_EQ(Get(V(2)), 1);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(interp_calls, PageNumbersByDataVersion) {
  SetCommonEvent(0, EventScript());
  EventScript counting;
  AddTo(counting, V(1));
  AddMapEvent(5, counting.Lines());
  gTestPlay = 1;
  gVariableStore.SetVariable(1'000'000, 1);
  struct Case {
    int version;
    int32_t argument;
    int32_t ran;
    const char* report;
  };
  const Case cases[] = {
      // 322: 999,999 is a literal page, which does not exist.
      {322, 999'999, 0, "存在しないマップEv5,ページ999999を呼び出そうとしました"},
      // 323: 999,999 names variable 1,000,000 (1), page 1 - 1 = 0.
      {323, 999'999, 1, nullptr},
      {323, 0, 1, nullptr},
      {323, 1, 0, "存在しないマップEv5,ページ1を呼び出そうとしました"},
      // A page variable that holds 0 gives page -1: the current page.
      {323, 1'999'999, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    SCOPED_TRACE(c.argument);
    SetVersion(c.version);
    Set(V(1), 0);
    EventScript caller;
    caller.CallMapEvent(5, c.argument);
    Run(caller);
    EXPECT_EQ(Get(V(1)), c.ran);
    const std::vector<CapturedReport> got = TakeReports();
    if (c.report == nullptr) {
      EXPECT_TRUE(got.empty());
    } else {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].line2, c.report);
    }
  }
}

// A map event that calls itself and a common event that calls itself by
// name would nest one frame step per call without end; the nesting bounds
// stop them within the stack.
TEST_F(interp_calls, SelfCallsAreBounded) {
  SetCommonEvent(0, EventScript());
  EventScript selfCalling;
  AddTo(selfCalling, V(1));
  selfCalling.CallMapEvent(-1, -1);
  AddMapEvent(3, selfCalling.Lines());
  EventInterpreter interpreter;
  interpreter.StartOwnLines(selfCalling.Lines());
  interpreter.mapEventId = 3;
  RunFrames(interpreter);
  EXPECT_TRUE(interpreter.lines.IsNone());
  EXPECT_EQ(Get(V(1)), kMostMapEventCallNesting + 1);
  std::vector<CapturedReport> got = TakeReports();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].line1, "【エラー】マップイベント呼び出しが500階層を超えたため、以下のイベントは呼び出されませんでした。");
  EXPECT_EQ(got[0].line2, "マップイベント 3 ページ -1");

  EventScript byName;
  AddTo(byName, V(2));
  byName.CallByName("Again");
  SetCommonEvent(1, byName);
  gCommonEventIndexByName["Again"] = 1;
  EventScript start;
  start.CallByName("Again");
  Run(start);
  EXPECT_EQ(Get(V(2)), kMostCallNesting);
  got = TakeReports();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back().line1, "【エラー】コモンイベント呼び出しが500階層を超えたため、以下のイベントは呼び出されませんでした。");
  // Every call from past depth 500 was reported first.
  EXPECT_EQ(got.size(), static_cast<size_t>(kMostCallNesting - kMostCommonEventCallDepth + 1));
}

// A map-event call gives its callee depth 0: it counts against the bound of
// map-event calls, not against the 500 levels of common-event calls. A map
// event called below 501 nested common-event calls runs; a common event
// calling itself by number is refused past 500 levels with the common-event
// report naming it.
TEST_F(interp_calls, EachKindOfCallIsCountedOnItsOwn) {
  SetCommonEvent(0, EventScript());
  EventScript deep;
  AddTo(deep, V(1));
  deep.BranchOnNumbers({{V(1), 501, kCompareLess}})
      .Case(1)
      .CallCommonEvent(1)
      .Else()
      .CallMapEvent(3, -1)
      .EndBranch();
  SetCommonEvent(1, deep);
  EventScript mapEventLines;
  AddTo(mapEventLines, V(2));
  AddMapEvent(3, mapEventLines.Lines());
  EventScript start;
  start.CallCommonEvent(1);
  Run(start);
  EXPECT_EQ(Get(V(1)), 501);
  EXPECT_EQ(Get(V(2)), 1) << "the map event below 501 common-event calls ran";
  EXPECT_TRUE(TakeReports().empty());

  EventScript endless;
  AddTo(endless, V(3));
  endless.CallCommonEvent(2);
  SetCommonEvent(2, endless);
  gCommonEvents[2].name = "Again";
  EventScript first;
  first.CallCommonEvent(2);
  Run(first);
  EXPECT_EQ(Get(V(3)), kMostCommonEventCallDepth + 1);
  const std::vector<CapturedReport> got = TakeReports();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].line1, "【エラー】コモンイベント呼び出しが500階層を超えたため、以下のイベントは呼び出されませんでした。");
  EXPECT_EQ(got[0].line2, "コモンイベント 2 [Again]");
  EXPECT_TRUE(got[0].line3.starts_with("処理地点:【コモンEv 2 行 1 】")) << got[0].line3.substr(0, 60);
}

class interp_calls_import : public interp_calls {
 protected:
  void SetUp() override {
    interp_calls::SetUp();
    savedFolder = KitGetCurrentFolder();
    KitSetCurrentFolder(folder.Path());
  }
  void TearDown() override {
    KitSetCurrentFolder(savedFolder);
    interp_calls::TearDown();
  }
  // The imported lines go through a file, which keeps no fast forms: they
  // count by calling these.
  void CountersInCommonEvents1And2() {
    EventScript one;
    AddTo(one, V(1));
    EventScript two;
    AddTo(two, V(2));
    SetCommonEvent(1, one);
    SetCommonEvent(2, two);
  }
  static CommonEventEntry Entry(const std::string& name, const EventScript& script) {
    CommonEventEntry entry;
    entry.record.name = name;
    entry.record.lines = script.Lines();
    return entry;
  }
  TempGameFolder folder{"vesk-import"};
  std::string savedFolder;
};

TEST_F(interp_calls_import, ImportsOnTheFirstCallAndCallsTheFirstEvent) {
  const int32_t base = static_cast<int32_t>(gCommonEvents.size());
  CountersInCommonEvents1And2();
  EventScript first;
  first.CallCommonEvent(1);
  EventScript second;
  second.CallCommonEvent(2);
  folder.WriteFile("Extra.common", WriteCommonEventImportFile({Entry("Imported", first), Entry("Other", second)}, true));

  EventScript caller;
  caller.CallByName("Extra.common", CallArguments::Ints({4})).CallByName("Other").CallByName("Extra.common");
  EventInterpreter& main = gMainInterpreter;
  StartOn(main, caller);
  for (int frame = 0; frame < 5 && !main.lines.IsNone(); ++frame) RunFrames(main);
  ASSERT_EQ(gCommonEvents.size(), static_cast<size_t>(base + 2));
  EXPECT_EQ(gImportedCommonEventFiles["Extra.common"], base);
  EXPECT_EQ(gCommonEventIndexByName["Imported"], base);
  EXPECT_EQ(gCommonEventIndexByName["Other"], base + 1);
  EXPECT_EQ(Get(V(1)), 2);
  EXPECT_EQ(Get(V(2)), 1);
  EXPECT_EQ(Get(CS(base, 0)), 4) << "the new events have their self variables";
  EXPECT_TRUE(TakeReports().empty());

  // A second call does not read the file again.
  folder.WriteFile("Extra.common", std::string("damaged"));
  Set(V(1), 0);
  StartOn(main, caller);
  for (int frame = 0; frame < 5 && !main.lines.IsNone(); ++frame) RunFrames(main);
  EXPECT_EQ(gCommonEvents.size(), static_cast<size_t>(base + 2));
  EXPECT_EQ(Get(V(1)), 2);
}

TEST_F(interp_calls_import, RefusalsAndTheTestPlayNotice) {
  const size_t base = gCommonEvents.size();
  CountersInCommonEvents1And2();
  EventScript first;
  first.CallCommonEvent(1);
  folder.WriteFile("Extra.common", WriteCommonEventImportFile({Entry("Imported", first)}, false));
  EventScript caller;
  caller.CallByName("Extra.common");

  // Not the main interpreter.
  Run(caller);
  EXPECT_EQ(gCommonEvents.size(), base);
  std::vector<CapturedReport> got = TakeReports();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].line1, "【エラー】並列イベント中では.commonファイルの読み込みはできません。");

  // Outside the game folder: never read, even where the path leads back
  // to a file; a player's game says nothing.
  folder.WriteFile("sub/other.txt", std::string("x"));
  EventScript outside;
  outside.CallByName("sub/../Extra.common");
  StartOn(gMainInterpreter, outside);
  RunFrames(gMainInterpreter);
  EXPECT_EQ(gCommonEvents.size(), base);
  EXPECT_TRUE(TakeReports().empty());

  // A missing file: nothing happens.
  EventScript missing;
  missing.CallByName("Missing.common");
  StartOn(gMainInterpreter, missing);
  RunFrames(gMainInterpreter);
  EXPECT_TRUE(TakeReports().empty());

  // In test play the notice comes first, then the import goes on.
  gTestPlay = 1;
  StartOn(gMainInterpreter, caller);
  RunFrames(gMainInterpreter);
  EXPECT_EQ(Get(V(1)), 1);
  got = TakeReports();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].line1, "【テストプレイ専用メッセージ】.commonファイル読み込み機能は2.00でサポート対象外になりました。");

  // Test play says why a file outside the game folder is not read.
  const size_t imported = gCommonEvents.size();
  StartOn(gMainInterpreter, outside);
  RunFrames(gMainInterpreter);
  EXPECT_EQ(gCommonEvents.size(), imported);
  got = TakeReports();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].line1, "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)");
  EXPECT_EQ(got[1].line2, "sub/../Extra.common");
}

// A parallel interpreter runs a common event while the main interpreter
// imports: the list it runs stays where it is.
TEST_F(interp_calls_import, AnImportLeavesOtherRunningListsInPlace) {
  EventScript slow;
  AddTo(slow, V(1));
  slow.Wait(1);
  AddTo(slow, V(1));
  SetCommonEvent(1, slow);
  const size_t base = gCommonEvents.size();
  std::vector<EventInterpreter> parallel(1);
  parallel[0].lines = LineSource::CommonEvent(1);
  parallel[0].commonEventId = 1;
  parallel[0].lineIndex = 0;
  RunFrames(parallel[0]);
  const EventLine* before = &gCommonEvents[1].lines[0];

  std::vector<CommonEventEntry> many;
  for (int i = 0; i < 300; ++i) many.push_back(Entry("E" + std::to_string(i), EventScript()));
  folder.WriteFile("Many.common", WriteCommonEventImportFile(many, true));
  EventScript caller;
  caller.CallByName("Many.common");
  StartOn(gMainInterpreter, caller);
  RunFrames(gMainInterpreter);
  ASSERT_EQ(gCommonEvents.size(), base + 300);
  EXPECT_EQ(&gCommonEvents[1].lines[0], before);
  RunFrames(parallel[0], 3);
  EXPECT_EQ(Get(V(1)), 2);
  EXPECT_TRUE(parallel[0].lines.IsNone());
}

}  // namespace
