#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>

#include "platform/display_presence.h"
#include "platform/platform_log.h"

namespace {

// SDL shows "\r" as a visible glyph on some backends; a bare "\n" is what
// every one of them breaks lines on.
std::string NormaliseLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

class SdlMessageBoxService final : public PlatformMessageBoxService {
 public:
  int Show(const PlatformMessageBoxRequest& request) override {
    if (!PlatformHasDisplay()) return PlatformWriteMessageBoxToStandardError(request);

    std::string text = NormaliseLineBreaks(request.text);
    std::string caption = NormaliseLineBreaks(request.caption);
    SDL_MessageBoxButtonData buttons[2] = {};
    int buttonCount = 1;
    buttons[0].flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    buttons[0].buttonid = kPlatformAnswerOk;
    buttons[0].text = "OK";
    if (request.buttons == PlatformMessageButtons::kOkCancel) {
      buttons[1].flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      buttons[1].buttonid = kPlatformAnswerCancel;
      buttons[1].text = "Cancel";
      buttonCount = 2;
    } else {
      buttons[0].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }

    SDL_MessageBoxData data = {};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    // Before the kit starts SDL has no video and no windows: no owner then.
    data.window = request.ownerWindowId != 0 && SDL_WasInit(SDL_INIT_VIDEO)
                      ? SDL_GetWindowFromID(request.ownerWindowId)
                      : nullptr;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = buttonCount;
    data.buttons = buttons;

    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
      PlatformLogNote(std::string("message box could not be shown: ") + SDL_GetError());
      return PlatformWriteMessageBoxToStandardError(request);
    }
    // Closing the box without a button counts as the escape button.
    if (pressed < 0) return request.buttons == PlatformMessageButtons::kOkCancel ? kPlatformAnswerCancel : kPlatformAnswerOk;
    return pressed;
  }
};

SdlMessageBoxService gSdlMessageBoxService;
PlatformMessageBoxService* gMessageBoxService = &gSdlMessageBoxService;

}  // namespace

int PlatformWriteMessageBoxToStandardError(const PlatformMessageBoxRequest& request) {
  std::string text = NormaliseLineBreaks(request.text);
  std::string caption = NormaliseLineBreaks(request.caption);
  std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  return kPlatformAnswerOk;
}

int PlatformShowMessageBox(std::string_view text, std::string_view caption, PlatformMessageButtons buttons,
                           uint32_t ownerWindowId) {
  PlatformMessageBoxRequest request;
  request.text = std::string(text);
  request.caption = std::string(caption);
  request.buttons = buttons;
  request.ownerWindowId = ownerWindowId;
  return gMessageBoxService->Show(request);
}

void PlatformSetMessageBoxService(PlatformMessageBoxService* service) {
  gMessageBoxService = service != nullptr ? service : &gSdlMessageBoxService;
}
