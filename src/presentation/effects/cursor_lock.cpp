// The cursor lock: confines the mouse cursor to the game window while the
// lock is on, the game runs in a window and the lock is available.
#include <algorithm>

#include "kit/kit_types.h"
#include "kit/kit_window.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

void RuntimeState::ClipCursorToWindow(int lock) {
  if (lock != -1) cursorLockOn = std::clamp(lock, 0, 1);
  if (gWindowMode != 0 && cursorLockOn != 0 && cursorLockAvailable != 0) {
    const double scale = KitGetWindowScale();
    KitRect client;
    client.right = static_cast<int>(scale * gScreenWidth);
    client.bottom = static_cast<int>(scale * gScreenHeight);
    KitSetCursorClip(&client);
  } else {
    KitSetCursorClip(nullptr);
  }
}
