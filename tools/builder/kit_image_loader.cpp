#include "builder/kit_image_loader.h"

#include <cstdint>
#include <vector>

#include "kit/render/kit_render.h"

int LoadGeneratedImage(const ImageRgba& image, int deflateLevel) {
  const std::vector<uint8_t> png = PngWriter(deflateLevel).Write(image);
  return KitCreateImageFromMemory(png.data(), png.size());
}

int LoadGeneratedMask(const ImageRgba& image) {
  const std::vector<uint8_t> png = PngWriter().Write(image);
  return KitCreateMaskImageFromMemory(png.data(), png.size());
}
