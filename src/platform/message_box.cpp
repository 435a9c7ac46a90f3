#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>

#include "platform/display_presence.h"
#include "platform/keyboard_focus.h"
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

// The text with each line break, and the blanks around it, as one blank.
std::string OnOneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pendingBreak = false;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      pendingBreak = true;
      continue;
    }
    if (pendingBreak && (c == ' ' || c == '\t')) continue;
    if (pendingBreak) {
      while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
      if (!out.empty()) out.push_back(' ');
      pendingBreak = false;
    }
    out.push_back(c);
  }
  return out;
}

PlatformBoxClosedHook gBoxClosedHook = nullptr;

class SdlMessageBoxService final : public PlatformMessageBoxService {
 public:
  int Show(const PlatformMessageBoxRequest& request) override {
    // Every box is on standard error too, so a person in a terminal and a
    // script that started the program see it even when the box is hidden
    // behind other windows or nobody is there to press its button.
    PlatformWriteMessageBoxToStandardError(request);
    if (!PlatformHasDisplay()) return kPlatformAnswerOk;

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
    int result = 0;
    {
      // SDL's X11 box takes no keyboard by itself: a window manager gives it
      // one, and without a manager the watch does.
      PlatformBoxKeyboardWatch keyboard(caption);
      result = SDL_ShowMessageBox(&data, &pressed);
    }
    if (result != 0) {
      // Said once: what keeps SDL from showing a box does not change during
      // a run, and every box is on standard error anyway.
      if (!failureNoted_) {
        failureNoted_ = true;
        PlatformLogNote(std::string("message box could not be shown: ") + SDL_GetError() +
                        " (SDL's box needs the X core fonts, Debian's xfonts-base, or zenity)");
      }
      return kPlatformAnswerOk;
    }
    if (gBoxClosedHook != nullptr) gBoxClosedHook();
    // Closing the box without a button counts as the escape button.
    if (pressed < 0) return request.buttons == PlatformMessageButtons::kOkCancel ? kPlatformAnswerCancel : kPlatformAnswerOk;
    return pressed;
  }

 private:
  bool failureNoted_ = false;
};

SdlMessageBoxService gSdlMessageBoxService;
PlatformMessageBoxService* gMessageBoxService = &gSdlMessageBoxService;

}  // namespace

std::string PlatformMessageBoxLine(const PlatformMessageBoxRequest& request) {
  return "[" + OnOneLine(request.caption) + "] " + OnOneLine(request.text);
}

int PlatformWriteMessageBoxToStandardError(const PlatformMessageBoxRequest& request) {
  const std::string line = PlatformMessageBoxLine(request);
  std::fprintf(stderr, "%s\n", line.c_str());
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

void PlatformSetBoxClosedHook(PlatformBoxClosedHook hook) { gBoxClosedHook = hook; }
