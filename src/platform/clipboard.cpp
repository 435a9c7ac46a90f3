#include "platform/clipboard.h"

#include <SDL.h>

#include <string>

#include "platform/display_presence.h"
#include "platform/platform_log.h"

namespace {

class SdlClipboardService final : public PlatformClipboardService {
 public:
  bool SetText(std::string_view utf8) override {
    if (!PlatformHasDisplay()) return false;
    // The clipboard belongs to SDL's video subsystem. When the kit has not
    // started it, start it here and keep it: on X11 the text lives only as
    // long as the subsystem that offered it.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      PlatformLogNote(std::string("clipboard unavailable: ") + SDL_GetError());
      return false;
    }
    if (PlatformIsInvisibleVideoDriver(SDL_GetCurrentVideoDriver())) return false;
    std::string text(utf8);
    return SDL_SetClipboardText(text.c_str()) == 0;
  }
};

SdlClipboardService gSdlClipboardService;
PlatformClipboardService* gClipboardService = &gSdlClipboardService;

}  // namespace

bool PlatformSetClipboardText(std::string_view utf8) {
  if (utf8.empty()) return false;
  return gClipboardService->SetText(utf8);
}

void PlatformSetClipboardService(PlatformClipboardService* service) {
  gClipboardService = service != nullptr ? service : &gSdlClipboardService;
}
