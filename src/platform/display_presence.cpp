/*
 * Decides from environment variables whether a display may be used, and which SDL drivers count as
 * none.
 */
#include "platform/display_presence.h"

#include <cstdlib>
#include <string_view>

namespace {
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}
}  // namespace

bool PlatformHasDisplay() {
  const char* headless = std::getenv("VESK_HEADLESS");
  // Only the exact value "1" forces headless; any other value falls through to the display
  // variables.
  if (headless != nullptr && std::string_view(headless) == "1") return false;
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

bool PlatformIsInvisibleVideoDriver(const char* driverName) {
  if (driverName == nullptr) return true;
  std::string_view driver(driverName);
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}
