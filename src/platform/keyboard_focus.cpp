#include "platform/keyboard_focus.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <system_error>

// xcb rather than Xlib: a refused request (a window that went away between
// two requests) comes back as an answer to that request, where Xlib would
// call the process-wide error handler, which SDL has set and which ends the
// program.

namespace {

// The input focus values that are no window: keys go nowhere, or to the
// window under the pointer.
constexpr uint32_t kFocusNone = XCB_NONE;
constexpr uint32_t kFocusPointerRoot = XCB_INPUT_FOCUS_POINTER_ROOT;
constexpr uint8_t kEventTypeMask = 0x7F;  // the top bit marks a sent event
// Window titles longer than this are not the box's (a caption is short).
constexpr uint32_t kLongestTitleWords = 1024;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

bool DisplayNamed() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

// A connection to DISPLAY and its default screen's root window; null when
// no X server answers.
xcb_connection_t* Connect(uint32_t* root) {
  if (!DisplayNamed()) return nullptr;
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c) != 0) {
    xcb_disconnect(c);
    return nullptr;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem <= 0) {
    xcb_disconnect(c);
    return nullptr;
  }
  *root = screens.data->root;
  return c;
}

uint32_t Atom(xcb_connection_t* c, const char* name, bool onlyIfExists) {
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : uint32_t{XCB_ATOM_NONE};
}

// The window a window's window property names, 0 for none.
uint32_t WindowProperty(xcb_connection_t* c, uint32_t window, uint32_t property) {
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return 0;
  uint32_t value = 0;
  std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
  return value;
}

// A text property as its bytes; false when the window has none (or went
// away).
bool TextProperty(xcb_connection_t* c, uint32_t window, uint32_t property, uint32_t type, std::string* text) {
  Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, property, type, 0, kLongestTitleWords), nullptr));
  if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8) return false;
  const int length = xcb_get_property_value_length(reply.get());
  text->assign(static_cast<const char*>(xcb_get_property_value(reply.get())), static_cast<size_t>(length));
  return true;
}

// The desktop standard's check: the root names a window, and that window
// names itself, for as long as a window manager runs.
bool HasWindowManager(xcb_connection_t* c, uint32_t root) {
  const uint32_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK", true);
  if (check == XCB_ATOM_NONE) return false;
  const uint32_t window = WindowProperty(c, root, check);
  return window != 0 && WindowProperty(c, window, check) == window;
}

}  // namespace

bool PlatformDisplayHasNoWindowManager() {
  uint32_t root = 0;
  xcb_connection_t* c = Connect(&root);
  if (c == nullptr) return false;
  const bool none = !HasWindowManager(c, root);
  xcb_disconnect(c);
  return none;
}

PlatformBoxKeyboardWatch::PlatformBoxKeyboardWatch(const std::string& title) : title_(title) {
  connection_ = Connect(&root_);
  if (connection_ == nullptr) return;
  xcb_connection_t* c = connection_;
  if (HasWindowManager(c, root_) || pipe2(stopPipe_, O_CLOEXEC) != 0) {
    Finish();
    return;
  }
  netWmName_ = Atom(c, "_NET_WM_NAME", false);
  utf8String_ = Atom(c, "UTF8_STRING", false);
  // Told of every window made and shown at the top level from now on. The
  // answer to the focus question that follows comes after the server has
  // taken the mask, so no box shown after this returns goes unseen.
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
  Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  if (!focus) {
    Finish();
    return;
  }
  focusBefore_ = focus->focus;
  revertBefore_ = focus->revert_to;
  try {
    thread_ = std::thread([this] { WaitForBox(); });
  } catch (const std::system_error&) {
    // No thread to spare: the box is shown without the keyboard, as SDL
    // shows it.
    Finish();
  }
}

PlatformBoxKeyboardWatch::~PlatformBoxKeyboardWatch() { Finish(); }

void PlatformBoxKeyboardWatch::WaitForBox() {
  xcb_connection_t* c = connection_;
  // Windows made at the top level since the watch began: only one of them
  // can be the box.
  std::set<uint32_t> made;
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      const uint8_t type = event->response_type & kEventTypeMask;
      uint32_t shown = 0;
      if (type == XCB_CREATE_NOTIFY) {
        const auto* create = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        if (create->parent == root_ && create->override_redirect == 0) made.insert(create->window);
      } else if (type == XCB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (map->event == root_ && made.count(map->window) != 0) shown = map->window;
      }
      std::free(event);
      if (shown == 0) continue;
      std::string name;
      const bool titled = (TextProperty(c, shown, netWmName_, utf8String_, &name) && name == title_) ||
                          (TextProperty(c, shown, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, &name) &&
                           name == title_);
      if (!titled) continue;
      // When the box goes the server hands the keyboard to the window under
      // the pointer, which Finish then gives back to the window before.
      Reply<xcb_generic_error_t> refused(xcb_request_check(
          c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, shown, XCB_CURRENT_TIME)));
      if (!refused) box_.store(shown);
      return;
    }
    if (xcb_connection_has_error(c) != 0) return;
    pollfd waits[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (poll(waits, 2, -1) < 0) {
      // A signal only interrupts the wait; any other failure would fail
      // again at once, and the box is then left without the keyboard.
      if (errno == EINTR) continue;
      return;
    }
    if (waits[1].revents != 0) return;
  }
}

void PlatformBoxKeyboardWatch::Finish() {
  if (thread_.joinable()) {
    // An empty pipe of our own always takes the byte.
    const char stop = 1;
    const ssize_t written = write(stopPipe_[1], &stop, 1);
    (void)written;
    thread_.join();
  }
  xcb_connection_t* c = connection_;
  const uint32_t box = box_.load();
  const bool windowBefore = focusBefore_ != kFocusNone && focusBefore_ != kFocusPointerRoot && focusBefore_ != root_;
  if (c != nullptr && box != 0 && windowBefore) {
    Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // Given back only while nobody has taken the keyboard since the box.
    if (focus && (focus->focus == kFocusNone || focus->focus == kFocusPointerRoot || focus->focus == root_ ||
                  focus->focus == box)) {
      Reply<xcb_generic_error_t> refused(xcb_request_check(
          c, xcb_set_input_focus_checked(c, revertBefore_, focusBefore_, XCB_CURRENT_TIME)));
    }
  }
  if (c != nullptr) xcb_disconnect(c);
  connection_ = nullptr;
  for (int& fd : stopPipe_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}
