// Whether this process may talk to a display at all. Message boxes, the
// clipboard and opening files with their program all ask first, so a run in
// CI or over a plain terminal never waits on a window nobody can see.
#pragma once

// False when VESK_HEADLESS=1 is set or neither DISPLAY nor WAYLAND_DISPLAY
// names a display; true otherwise (the display may still refuse us: callers
// handle that failure as well).
bool PlatformHasDisplay();

// True for the video drivers SDL falls back to when no real display answers
// (offscreen, dummy, evdev) and for no driver at all: they show nothing to
// anyone, so they count as no display.
bool PlatformIsInvisibleVideoDriver(const char* driverName);
