/*
 * Schedules a headless input event for a pump after a present counted from the current present.
 */
#include "builder/scheduled_input.h"

#include "kit/headless/kit_headless.h"

void ScheduleAfterPresents(int64_t presentsLater, KitScriptEventKind kind, int a, double value) {
  KitScriptEvent event;
  // Turns the relative count into an absolute one: with presentsLater 1 and 7 presents so far, the
  // event waits for present 8.
  event.atPresent = KitHeadlessPresentCount() + presentsLater;
  event.kind = kind;
  event.a = a;
  event.value = value;
  KitHeadlessSchedule(event);
}

void KeyDownAfterNextPresent(int scancode) { ScheduleAfterPresents(1, KitScriptEventKind::kKeyDown, scancode); }
