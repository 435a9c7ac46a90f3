// Drawing into a tool window: between the two calls every drawing and text
// call of the kit draws into the window's own surface (its client size,
// opaque, white when first made), which KitPresentToolWindow(window) then
// shows. The surface is no image handle: KitGetImageCount does not change.
#pragma once

#include "kit/kit_types.h"

// Makes the surface the draw target and turns the mask off for the
// drawing. -1 for an unknown window, or while another tool window's
// drawing is under way.
int KitBeginToolWindowDrawing(KitWindow window);
// Puts back the draw target, blend mode, tint, mask use and default font
// that were in force at the begin. Harmless without a begin.
void KitEndToolWindowDrawing();
