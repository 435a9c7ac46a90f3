/*
 * Encodes generated pictures as PNG and passes the bytes to the kit's image or mask loader. Also
 * puts the kit's draw state back to its defaults with a freshly sized back buffer.
 */
#include "builder/kit_image_loader.h"

#include <cstdint>
#include <vector>

#include "kit/kit_handles.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"

int LoadGeneratedImage(const ImageRgba& image, int deflateLevel) {
  const std::vector<uint8_t> png = PngWriter(deflateLevel).Write(image);
  return KitCreateImageFromMemory(png.data(), png.size());
}

int LoadGeneratedMask(const ImageRgba& image) {
  // Masks always use PngWriter's default deflate level.
  const std::vector<uint8_t> png = PngWriter().Write(image);
  return KitCreateMaskImageFromMemory(png.data(), png.size());
}

void ResetKitDrawing(int width, int height) {
  KitHandles().Clear();
  KitDeleteMaskBuffer();
  KitEnableMaskBuffer(0);
  KitSetDrawTarget(kKitBackBufferTarget);
  KitSetBlendMode(0, 255);
  KitSetDrawTint(255, 255, 255);
  KitSetSamplingMode(0);
  KitBackBuffer().Resize(width, height, 0, 0, 0, 255);
}
