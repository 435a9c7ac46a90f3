// What the render tests share: reading an image back and the draw state
// each test case starts from.
#pragma once

#include <cstdint>

#include "builder/image_gen.h"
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

// No images or targets, drawing onto an opaque black back buffer of
// width x height with the plain blend, no tint, nearest sampling and no
// mask: the whole draw state the kit keeps, whatever an earlier test left.
inline void ResetDrawState(int width, int height) {
  KitHandles().Clear();
  KitSetDrawTarget(kKitBackBufferTarget);
  KitSetBlendMode(0, 255);
  KitSetDrawTint(255, 255, 255);
  KitSetSamplingMode(0);
  KitDeleteMaskBuffer();
  KitEnableMaskBuffer(0);
  KitBackBuffer().Resize(width, height, 0, 0, 0, 255);
}
