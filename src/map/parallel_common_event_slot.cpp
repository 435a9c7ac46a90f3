// The parallel common-event slots: whether a slot's common event should
// run, by its start type and condition, gives or takes its interpreter.
#include "map/parallel_common_event_slot.h"

#include "data/records/common_event_def.h"
#include "map/game_event.h"

namespace {

constexpr uint8_t kStartTypeMask = 0x0F;

bool ShouldRun(int32_t id) {
  // A slot whose common event is gone (a reload with fewer events) does
  // not run.
  if (id < 0 || static_cast<size_t>(id) >= gCommonEvents.size()) return false;
  const CommonEventDef& event = gCommonEvents[static_cast<size_t>(id)];
  switch (event.startCondition & kStartTypeMask) {
    case kCommonEventParallelAlways: return true;
    case kCommonEventParallelWhile: return CommonEventConditionHolds(event);
    default: return false;
  }
}

}  // namespace

void ParallelCommonEventSlot::Refresh(ParallelCommonEventSlot& slot) {
  if (!ShouldRun(slot.commonEventId)) {
    DropInterpreters(slot.interpreters);
    return;
  }
  // A running interpreter goes on undisturbed.
  if (!slot.interpreters.empty()) return;
  EventInterpreter& interpreter = slot.interpreters.emplace_back();
  EventInterpreter::Start(interpreter, false);
  interpreter.lines = LineSource::None();
  interpreter.isParallel = 1;
}
