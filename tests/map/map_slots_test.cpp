// Parallel common-event slots: the start types, the operator table, this
// common event's self variables in the condition, a condition that turns
// false in the middle of a run and true again, a refresh that leaves a
// running interpreter alone, and a common event that no longer exists.
#include <gtest/gtest.h>

#include <vector>

#include "data/records/common_event_def.h"
#include "interpreter/variable_store.h"
#include "map_fixture.h"

namespace {

constexpr int32_t kConditionVariable = 2'000'003;

class map_slots : public MapFixture {
 protected:
  void SetUp() override {
    MapFixture::SetUp();
    gCommonEvents = CommonEventList(13);
    for (size_t id = 0; id < gCommonEvents.size(); ++id) gCommonEvents[id].id = static_cast<int32_t>(id);
    gVariableStore.numberSets.assign(1, std::vector<int32_t>(10, 0));
    gVariableStore.GrowCommonEventSlots(gCommonEvents.size());
  }
  void TearDown() override {
    gCommonEvents = InitCommonEventList();
    gVariableStore.numberSets.clear();
    gVariableStore.commonSelfNumbers.clear();
    MapFixture::TearDown();
  }

  // Common event 5 with a start type, an operator and a condition.
  static ParallelCommonEventSlot Slot(uint8_t startType, uint8_t op = 0, int32_t value = 0,
                                      int32_t variable = kConditionVariable, int32_t id = 5) {
    CommonEventDef& event = gCommonEvents[static_cast<size_t>(id)];
    event.startCondition = static_cast<uint8_t>(op << 4 | startType);
    event.conditionVariable = variable;
    event.conditionValue = value;
    return ParallelCommonEventSlot(id);
  }

  static bool Runs(ParallelCommonEventSlot& slot) {
    ParallelCommonEventSlot::Refresh(slot);
    return !slot.interpreters.empty();
  }
};

TEST_F(map_slots, StartTypesAndTheOperatorTable) {
  struct Case {
    uint8_t op;
    int32_t x;
    int32_t c;
    bool runs;
  };
  const Case cases[] = {
      {0, 5, 4, true},  {0, 4, 4, false}, {1, 4, 4, true},  {1, 3, 4, false}, {2, 4, 4, true},
      {2, 5, 4, false}, {3, 4, 4, true},  {3, 5, 4, false}, {4, 3, 4, true},  {4, 4, 4, false},
      {5, 5, 4, true},  {5, 4, 4, false}, {6, 7, 5, true},  {6, 6, 5, false}, {6, 0, 0, true},
      {7, 1, 0, false}, {15, 4, 4, false},
  };
  for (const Case& c : cases) {
    gVariableStore.SetVariable(kConditionVariable, c.x);
    ParallelCommonEventSlot slot = Slot(2, c.op, c.c);
    EXPECT_EQ(Runs(slot), c.runs) << int{c.op} << " " << c.x << " " << c.c;
  }
  // Type 3 always runs, whatever its condition; other types never.
  gVariableStore.SetVariable(kConditionVariable, 0);
  for (uint8_t type : {0, 1, 3, 4, 15}) {
    ParallelCommonEventSlot slot = Slot(type, 0, 100);
    EXPECT_EQ(Runs(slot), type == 3) << int{type};
  }
  // A new interpreter waits idle, marked parallel, for the shell to start
  // it on the common event.
  ParallelCommonEventSlot slot = Slot(3);
  ASSERT_TRUE(Runs(slot));
  const EventInterpreter& interpreter = slot.interpreters.front();
  EXPECT_TRUE(interpreter.lines.IsNone());
  EXPECT_EQ(interpreter.isParallel, 1);
  EXPECT_EQ(interpreter.isMain, 0);
}

TEST_F(map_slots, ThisCommonEventsSelfVariable) {
  // 1,600,003 in common event 12 reads 15,000,000 + 12 x 100 + 3.
  gVariableStore.SetVariable(15'001'203, 9);
  ParallelCommonEventSlot slot = Slot(2, 2, 9, 1'600'003, 12);
  EXPECT_TRUE(Runs(slot));
  gVariableStore.SetVariable(15'001'203, 8);
  EXPECT_FALSE(Runs(slot));
}

TEST_F(map_slots, AConditionTurningFalseStopsTheRunAndTrueStartsAgain) {
  gVariableStore.SetVariable(kConditionVariable, 1);
  ParallelCommonEventSlot slot = Slot(2, 2, 1);
  ASSERT_TRUE(Runs(slot));
  // Running in the middle of its lines.
  EventInterpreter& running = slot.interpreters.front();
  running.lines = LineSource::CommonEvent(5);
  running.lineIndex = 3;
  const InterpreterHandle handle = running.Handle();
  // A refresh while the condition holds leaves it alone.
  EXPECT_TRUE(Runs(slot));
  EXPECT_EQ(slot.interpreters.front().Handle(), handle);
  EXPECT_EQ(slot.interpreters.front().lineIndex, 3);
  // False: the run is dropped, mid-run.
  gVariableStore.SetVariable(kConditionVariable, 0);
  EXPECT_FALSE(Runs(slot));
  EXPECT_EQ(FindInterpreter(handle), nullptr);
  // True again: a fresh, idle interpreter, started from line 0 by the shell.
  gVariableStore.SetVariable(kConditionVariable, 1);
  ASSERT_TRUE(Runs(slot));
  EXPECT_NE(slot.interpreters.front().Handle(), handle);
  EXPECT_TRUE(slot.interpreters.front().lines.IsNone());
}

TEST_F(map_slots, ACommonEventThatIsGoneDoesNotRun) {
  ParallelCommonEventSlot slot = Slot(3);
  ASSERT_TRUE(Runs(slot));
  // A reload left fewer common events.
  gCommonEvents = CommonEventList(4);
  EXPECT_FALSE(Runs(slot));
  ParallelCommonEventSlot negative(-1);
  EXPECT_FALSE(Runs(negative));
}

}  // namespace
