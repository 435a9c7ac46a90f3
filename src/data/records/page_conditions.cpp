/*
 * Decides whether a map-event page may be active by testing its condition slots in order. Each
 * slot's two IDs are first rewritten by RemapId, so that IDs meaning this event's self variables
 * or information point at eventId's own. The rewritten IDs are then read through ReadVariableById.
 */
#include "data/records/page_conditions.h"

#include "data/records/variable_lookup.h"

namespace {

// Self variables of "this event", and this event's information values.
constexpr int32_t kSelfRangeFirst = 1000000;
constexpr int32_t kThisEventSelfFirst = 1100000;
constexpr int32_t kSelfRangeLast = 1199999;
constexpr int32_t kSelfBase = 1000000;
constexpr int32_t kThisEventInfoFirst = 9190000;
constexpr int32_t kThisEventInfoLast = 9199999;
constexpr int32_t kEventInfoBase = 9100000;

constexpr uint8_t kConditionOnBit = 0x01;
constexpr int kOperatorShift = 4;

// Keeps the last digit and puts the event id before it: for eventId 7, 1100003 becomes 1000073 and
// 9190005 becomes 9100075. The left operand passes selfFirst 1000000 and the right only 1100000,
// so 1000003 is remapped on the left alone.
int32_t RemapId(int32_t id, int32_t selfFirst, int32_t eventId) {
  // Computed wide: a hostile event id must not overflow.
  if (id >= selfFirst && id <= kSelfRangeLast) {
    id = static_cast<int32_t>(kSelfBase + static_cast<int64_t>(eventId) * 10 + id % 10);
  }
  if (id >= kThisEventInfoFirst && id <= kThisEventInfoLast) {
    id = static_cast<int32_t>(kEventInfoBase + static_cast<int64_t>(eventId) * 10 + id % 10);
  }
  return id;
}

}  // namespace

bool CheckPageConditions(const EventPage& page, int32_t eventId) {
  for (int i = 0; i < kPageConditionCount; ++i) {
    const uint8_t flags = page.conditionFlags[i];
    if ((flags & kConditionOnBit) == 0) return true;
    const int32_t a = ReadVariableById(RemapId(page.conditionLeft[i], kSelfRangeFirst, eventId));
    const int32_t b = ReadVariableById(RemapId(page.conditionRight[i], kThisEventSelfFirst, eventId));
    bool holds = false;
    // The high nibble picks the operator: flags 0x21 is switched on and tests a == b. Operators 7
    // and above never hold.
    switch (flags >> kOperatorShift) {
      case 0: holds = a > b; break;
      case 1: holds = a >= b; break;
      case 2: holds = a == b; break;
      case 3: holds = a <= b; break;
      case 4: holds = a < b; break;
      case 5: holds = a != b; break;
      case 6: holds = (a & b) == page.conditionRight[i]; break;
      default: holds = false; break;
    }
    if (!holds) return false;
  }
  return true;
}
