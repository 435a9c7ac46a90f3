// Arguments in an interpreter's context: the relative ranges, the map of a
// map event's self variables, move routes, the store refusal and the watch
// log.
#include <gtest/gtest.h>

#include <string>

#include "data/data_encoding.h"
#include "data/records/game_info.h"
#include "data/text_conversion.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "runtime/debug_text_state.h"
#include "support/interpreter_fixture.h"

namespace {

// Fixture helpers write straight into the shared globals (the data-version setting and the
// variable store), so each test sets them before it builds an interpreter.
class interp_arguments : public InterpreterTest {
 protected:
  static void SetVersion(int16_t version) { gGameInfo.settingValues[kSettingValueDataVersion] = version; }
  // Self variable slot of map event 3 on a map.
  static void SetSelf(int32_t map, int32_t slot, int32_t value) {
    // The override is not reset afterwards, so later reads in the same test also see this map
    // until something sets it again.
    gVariableStore.mapOverride = map;
    // For example, slot 5 gives id 1,000,035, which RelativeIdsOfThisEvent reads back as 77.
    gVariableStore.SetVariable(1'000'030 + slot, value);
  }
};

TEST_F(interp_arguments, RelativeIdsOfThisEvent) {
  SetSelf(0, 5, 77);
  EventInterpreter interpreter;
  interpreter.mapEventId = 3;
  // With mapEventId 3, relative ids 1,100,015 and 1,100,005 both read slot 5 (1,000,035), so the
  // slot wraps at 10.
  EXPECT_EQ(interpreter.ResolveNumber(1'100'015), 77);
  EXPECT_EQ(interpreter.ResolveNumber(1'100'005), 77);
  // The store goes to 1,000,000 + 3 × 10 + 6 = 1,000,036.
  interpreter.StoreNumber(1'100'006, 66);
  EXPECT_EQ(Get(1'000'036), 66);
  // Without a map event the read is the literal 999,990 + n mod 10.
  interpreter.mapEventId = -1;
  // 1,100,013 gives 999,990 + 3 = 999,993.
  EXPECT_EQ(interpreter.ResolveNumber(1'100'013), 999'993);
  // Literals, negative ones included, stay.
  EXPECT_EQ(interpreter.ResolveNumber(-42), -42);
  EXPECT_EQ(interpreter.ResolveNumber(999'999), 999'999);
}

TEST_F(interp_arguments, SelfVariablesOfThisCommonEvent) {
  SetCommonEvent(7, EventScript());
  // With commonEventId 7, 1,600,123 reads this cell: 15,000,000 + 7 × 100 + 23.
  Set(15'000'723, 5);
  EventInterpreter interpreter;
  interpreter.commonEventId = 7;
  EXPECT_EQ(interpreter.ResolveNumber(1'600'123), 5);
  interpreter.StoreNumber(1'600'124, 9);
  EXPECT_EQ(Get(15'000'724), 9);
  interpreter.StoreString(1'600'106, "text");
  EXPECT_EQ(gVariableStore.GetStringVariable(15'000'706), "text");
  // A store through 1,600,106 and a read through 1,600,006 both reach 15,000,706.
  EXPECT_EQ(interpreter.ResolveString(1'600'006), "text");
}

TEST_F(interp_arguments, StoringThisEventsSelfVariableWithoutAMapEventIsRefused) {
  EventInterpreter interpreter;
  interpreter.commonEventId = 1;
  // Only commonEventId is set, so the store is refused and reported, not written.
  interpreter.StoreNumber(1'100'001, 5);
  const auto shown = TakeReports();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].line1,
            "マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => 1100001");
  // rfind with position 0 only checks that line2 starts with this prefix.
  EXPECT_EQ(shown[0].line2.rfind("処理地点:【", 0), 0u);
}

TEST_F(interp_arguments, TheMapOfAMapEventsSelfVariables) {
  // Map event 3's self variable 1 is 10 on the current map 0 and 20 on
  // map 2, where the event started.
  SetSelf(0, 1, 10);
  SetSelf(2, 1, 20);
  const struct {
    int16_t version;
    int32_t commonEventId;
    int32_t value;
  } cases[] = {{317, 4, 10}, {316, 4, 20}, {317, -1, 20}, {10000, 4, 10}};
  for (const auto& c : cases) {
    // The trace key joins both fields; for example 317 and 4 give 3174.
    SCOPED_TRACE(c.version * 10 + c.commonEventId);
    SetVersion(c.version);
    EventInterpreter interpreter;
    interpreter.mapEventId = 3;
    interpreter.commonEventId = c.commonEventId;
    interpreter.startMap = 2;
    EXPECT_EQ(interpreter.ResolveNumber(1'000'031), c.value);
    EXPECT_EQ(interpreter.ResolveNumber(1'100'001), c.value);
    interpreter.StoreNumber(1'100'002, c.value + 1);
    // The override points at the map the reads came from, so the read-back proves the store went
    // to that same map.
    gVariableStore.mapOverride = c.value == 10 ? 0 : 2;
    EXPECT_EQ(gVariableStore.GetVariable(1'000'032), c.value + 1);
  }
}

TEST_F(interp_arguments, MoveRoutesResolveNowOrKeepWhatTheRouteReads) {
  SetSelf(0, 5, 77);
  Set(V(4), 44);
  Set(V(8), 88);
  MoveRoute route;
  MoveRouteCommand step;
  step.code = 1;
  step.args = {1'100'015, V(4), 1'000'012, 7, 15'000'000};
  MoveRouteCommand store;
  store.code = 28;
  store.args = {V(8), V(8)};
  MoveRouteCommand storeToo;
  storeToo.code = 55;
  storeToo.args = {V(8)};
  route.commands = {step, store, storeToo};
  route.moveSpeed = 5;

  EventInterpreter interpreter;
  interpreter.mapEventId = 9;
  SetVersion(325);
  MoveRoute late = interpreter.ResolveMoveRoute(route, 3);
  // Resolving the route for event 3 leaves the interpreter's own mapEventId unchanged.
  EXPECT_EQ(interpreter.mapEventId, 9);
  EXPECT_EQ(late.moveSpeed, 5);
  // At 325 only the relative id is rewritten, and 15,000,000 becomes 0; V(4) and 1,000,012 stay as
  // ids.
  EXPECT_EQ(late.commands[0].args, (std::vector<int32_t>{1'000'045, V(4), 1'000'012, 7, 0}));
  EXPECT_EQ(late.commands[1].args, (std::vector<int32_t>{V(8), V(8)}));
  EXPECT_EQ(late.commands[2].args, (std::vector<int32_t>{V(8)}));

  SetVersion(324);
  MoveRoute early = interpreter.ResolveMoveRoute(route, 3);
  // At 324 each readable argument is replaced by its value, except command 28's first argument and
  // command 55's argument.
  EXPECT_EQ(early.commands[0].args, (std::vector<int32_t>{77, 44, 0, 7, 0}));
  EXPECT_EQ(early.commands[1].args, (std::vector<int32_t>{V(8), 88}));
  EXPECT_EQ(early.commands[2].args, (std::vector<int32_t>{V(8)}));
}

TEST_F(interp_arguments, AWatchedVariableLogsEveryStoreAndTextsAsTheyAre) {
  gDebugWindowOpen = 1;
  gWatchedVariables = {V(3), S(1)};
  gRunningMapEventId = -1;
  gRunningCommonEventId = 4;
  gRunningLine = 7;
  EventInterpreter interpreter;
  interpreter.StoreNumber(V(3), 5);
  interpreter.StoreNumber(V(3), 5);
  // V(2) is not watched, so it logs nothing, while the two equal stores to V(3) log twice.
  interpreter.StoreNumber(V(2), 5);
  interpreter.StoreString(S(1), "50%d%s");
  // The suffix comes from gRunningCommonEventId 4 and gRunningLine 7, and the string's %d%s is
  // logged unformatted.
  const std::string where = "\r\n     -->[ｺﾓﾝ4/7行]";
  const std::string expected = "# ValWatch=>  2000003 = 5" + where + "\r\n" + "# ValWatch=>  2000003 = 5" + where +
                               "\r\n" + "# ValWatch=>  3000001 = 50%d%s" + where + "\r\n";
  // The expected text is built in UTF-8 and converted to the data locale's code page, because
  // gDebugText holds that encoding.
  EXPECT_EQ(gDebugText, ConvertUtf8ToCodePage(expected, DataLocaleName()));
  EXPECT_TRUE(gDebugTextChanged);
  // Nothing while the window is closed.
  gDebugText.clear();
  gDebugWindowOpen = 0;
  interpreter.StoreNumber(V(3), 6);
  EXPECT_EQ(gDebugText, "");
}

TEST_F(interp_arguments, InformationItemsOfThisEvent) {
  EventInterpreter interpreter;
  interpreter.mapEventId = 2;
  EXPECT_EQ(interpreter.ResolveNumber(9'190'004), gVariableStore.GetVariable(9'100'024));
  // Drains whatever reports this read raised.
  TakeReports();
}

}  // namespace
