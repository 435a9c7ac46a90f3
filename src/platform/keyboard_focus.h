// The keyboard on an X display that no window manager looks after (a kiosk,
// a bare X session). There the X server sends the keys to the window that
// was last given the keyboard, or to the window under the pointer, and
// nobody gives it to a window as it opens: the player hands it over itself.
// With a window manager the manager does that, and nothing here acts.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

// xcb's connection (xcb/xcb.h), kept out of the callers' includes.
struct xcb_connection_t;

// True when DISPLAY names an X server that answers and no window manager
// announces itself there (the window-manager check window of the desktop
// standard, which every current manager sets).
bool PlatformDisplayHasNoWindowManager();

// Lives while a message box is up: gives the box the keyboard as soon as
// it is on the screen and, as the watch ends after the box has gone, the
// keyboard back to the window that had it before. The box is the first top-level window titled
// `title` that is created and shown after the watch starts; SDL draws it in
// a process of its own, so a short-lived thread waits for it while the
// caller is held in the box. Without an X display, or with a window
// manager, the watch does nothing.
class PlatformBoxKeyboardWatch {
 public:
  explicit PlatformBoxKeyboardWatch(const std::string& title);
  ~PlatformBoxKeyboardWatch();
  PlatformBoxKeyboardWatch(const PlatformBoxKeyboardWatch&) = delete;
  PlatformBoxKeyboardWatch& operator=(const PlatformBoxKeyboardWatch&) = delete;

 private:
  void WaitForBox();
  // Stops waiting. When the box had the keyboard and the X server handed it
  // to nobody in particular when the box went away, gives it back to the
  // window that had it before the box.
  void Finish();

  std::string title_;
  xcb_connection_t* connection_ = nullptr;
  uint32_t root_ = 0;
  uint32_t focusBefore_ = 0;
  uint8_t revertBefore_ = 0;
  uint32_t netWmName_ = 0;
  uint32_t utf8String_ = 0;
  int stopPipe_[2] = {-1, -1};
  // The box's X window once it has the keyboard.
  std::atomic<uint32_t> box_{0};
  std::thread thread_;
};
