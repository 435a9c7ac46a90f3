// What the render tests share: reading an image back, and the clean draw
// state each test case starts from (ResetKitDrawing: no images, masks or
// targets, plain blend, no tint, nearest sampling).
#pragma once

#include <cstdint>

#include "builder/image_gen.h"
#include "builder/kit_image_loader.h"
#include "kit/kit_handles.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "kit/render/kit_render_objects.h"

// The image's pixels as stored (its view's rectangle).
inline ImageRgba Pixels(int h) {
  KitSurfaceView v;
  ImageRgba out;
  if (!KitResolveImage(h, v)) return out;
  out.width = v.width;
  out.height = v.height;
  for (int y = 0; y < v.height; ++y) out.pixels.insert(out.pixels.end(), v.At(0, y), v.At(0, y) + v.width * 4);
  return out;
}
