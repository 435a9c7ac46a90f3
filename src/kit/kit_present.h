// Showing the back buffer. The back buffer itself (KitBackBuffer(), RGBA
// bytes, opaque) is declared in kit_surface.h; its contents survive
// KitPresent so that later screens can draw over the last frame.
#pragma once

// Shows the back buffer in the window's letterbox rectangle with the
// scaling of KitSetFullScreenScaling. No vsync: the frame loop paces itself.
// Returns 0; a no-op once the window is closed.
int KitPresent();
