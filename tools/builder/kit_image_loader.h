// Hands a generated picture to the kit as the PNG file a game would hold, so
// tests, fuzz targets and benchmarks get their images through the real
// decoder with one call.
#pragma once

#include "builder/image_gen.h"
#include "builder/png_writer.h"

// The kit image handle of the picture, or what the kit gives for a refused
// file (-1). deflateLevel as PngWriter takes it.
int LoadGeneratedImage(const ImageRgba& image, int deflateLevel = PngWriter::kDefaultDeflateLevel);

// The picture loaded as a mask image.
int LoadGeneratedMask(const ImageRgba& image);

// A black opaque back buffer of the given size and the default draw state,
// with no image, mask or other kit object alive: a clean start for each case.
void ResetKitDrawing(int width, int height);
