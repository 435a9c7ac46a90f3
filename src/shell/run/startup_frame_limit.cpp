/*
 * Holds a frame limit read from VESK_FRAMES; each frame the kit's presented-frame count is checked
 * against it, and a close is requested once it is reached.
 */
#include "shell/run/startup_frame_limit.h"

#include <cstdio>
#include <cstdlib>

#include "kit/kit_core.h"

namespace {

constexpr long kMaxFrameLimit = 100'000'000;

int64_t gFrameLimit = 0;

}  // namespace

void ArmFrameLimitFromEnvironment() {
  gFrameLimit = 0;
  const char* value = std::getenv("VESK_FRAMES");
  if (value == nullptr || *value == '\0') return;
  char* end = nullptr;
  const long frames = std::strtol(value, &end, 10);
  // Input such as '10x', a negative count or one above the cap leaves the limit at 0.
  if (*end != '\0' || frames < 0 || frames > kMaxFrameLimit) {
    std::fprintf(stderr, "vesk-player: VESK_FRAMES must be a whole number, not '%s'\n", value);
    return;
  }
  gFrameLimit = frames;
}

void EndRunAtFrameLimit() {
  if (gFrameLimit > 0 && KitCounters().presents >= gFrameLimit) KitCoreOnCloseRequest();
}

int64_t FrameLimit() { return gFrameLimit; }
