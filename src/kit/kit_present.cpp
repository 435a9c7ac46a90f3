/*
 * Counts the frame, runs the audio hook, passes the back buffer to the backend, then requests a
 * close when a positive frame limit is reached.
 */
#include "kit/kit_present.h"

#include "kit/kit_core_state.h"

int KitPresent() {
  KitCoreState& c = KitCore();
  if (!KitIsOpen() || c.window.closing) return 0;
  ++c.counters.presents;
  if (const KitAudioHooks* audio = KitGetAudioHooks()) audio->present();
  c.backend->Present(KitBackBuffer(), KitCurrentLetterbox(), c.window.nearest);
  const int64_t limit = KitFrameLimit();
  if (limit > 0 && c.counters.presents >= limit) KitCoreOnCloseRequest();
  return 0;
}
