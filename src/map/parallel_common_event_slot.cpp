#include "map/parallel_common_event_slot.h"

#include "interpreter/stand_in_call_log.h"

void ParallelCommonEventSlot::Refresh(ParallelCommonEventSlot&) {
  RecordStandInCall("ParallelCommonEventSlot::Refresh");
}
