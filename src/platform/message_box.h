// Modal message boxes, usable before the kit has opened its window. Every
// box is also written to standard error as one line; with no display that
// line is all, and the box answers OK at once. A box that SDL cannot show
// (no X core fonts and no zenity, say) answers OK too; the first such box
// of a run adds a line saying why. A box takes the keyboard as it opens,
// also on an X display without a window manager, and when it closes the
// keyboard goes back to the window that had it (and to the game's window
// once the kit has one).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class PlatformMessageButtons { kOk, kOkCancel };

// The button the user pressed, numbered as Windows numbers them so callers
// that compare against those values keep working.
inline constexpr int kPlatformAnswerOk = 1;
inline constexpr int kPlatformAnswerCancel = 2;

// One request as a service receives it. `ownerWindowId` is the SDL window id
// behind the kit's window handle, 0 for no owner.
struct PlatformMessageBoxRequest {
  std::string text;     // UTF-8; "\r\n" and "\n" both break lines
  std::string caption;  // UTF-8
  PlatformMessageButtons buttons = PlatformMessageButtons::kOk;
  uint32_t ownerWindowId = 0;
};

class PlatformMessageBoxService {
 public:
  virtual ~PlatformMessageBoxService() = default;
  // Shows the box and returns kPlatformAnswerOk or kPlatformAnswerCancel.
  virtual int Show(const PlatformMessageBoxRequest& request) = 0;
};

// Shows a modal box and returns the button pressed.
int PlatformShowMessageBox(std::string_view text, std::string_view caption,
                           PlatformMessageButtons buttons = PlatformMessageButtons::kOk,
                           uint32_t ownerWindowId = 0);

// Installs the service every box goes through (tests install a recording
// double); null restores the real one.
void PlatformSetMessageBoxService(PlatformMessageBoxService* service);

// Called by the real service after a box it showed has closed, to give the
// keyboard back to the window the game plays in: the kit sets it while its
// window is open. Null for none.
using PlatformBoxClosedHook = void (*)();
void PlatformSetBoxClosedHook(PlatformBoxClosedHook hook);

// A box as one line: "[caption] text", each line break of the text (with
// the blanks around it) made one blank.
std::string PlatformMessageBoxLine(const PlatformMessageBoxRequest& request);

// Writes the box's line to standard error and answers OK. The real service
// does this for every box, and with no display shows nothing else.
int PlatformWriteMessageBoxToStandardError(const PlatformMessageBoxRequest& request);
