/*
 * Fills a DesktopFacts by borrowing SDL's video subsystem: it checks for a display, starts video
 * only when nobody has, reads the display count and the first display's pixel format, then quits
 * video again if it started it here.
 */
#include "platform/desktop_facts.h"

#include <SDL.h>

#include <algorithm>

#include "platform/display_presence.h"

namespace {
constexpr int kLowColourDepth = 16;
constexpr int kTrueColourDepth = 32;
}  // namespace

int PlatformColourDepthFromBits(int bitsPerPixel) {
  return (bitsPerPixel == 15 || bitsPerPixel == 16) ? kLowColourDepth : kTrueColourDepth;
}

DesktopFacts PlatformReadDesktopFacts() {
  DesktopFacts facts;
  if (!PlatformHasDisplay()) return facts;
  bool startedHere = !SDL_WasInit(SDL_INIT_VIDEO);
  if (startedHere && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return facts;
  if (PlatformIsInvisibleVideoDriver(SDL_GetCurrentVideoDriver())) {
    if (startedHere) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return facts;
  }
  facts.videoAvailable = true;
  // SDL returns a negative count on error; the floor keeps the promised minimum of one monitor.
  facts.displayCount = std::max(1, SDL_GetNumVideoDisplays());
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
    facts.colourDepth = PlatformColourDepthFromBits(static_cast<int>(SDL_BITSPERPIXEL(mode.format)));
  if (startedHere) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return facts;
}
