// Image file decoding and encoding. Decoders recognise the format by its
// first bytes, refuse images above the kit's size limits before allocating,
// and contain every library's error path: a failure gives false and a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/kit_surface.h"

// Decodes PNG, JPEG, TIFF, BMP, TGA or GIF (first frame) into straight RGBA.
// On failure out is untouched and reason says why.
bool KitDecodeImage(const uint8_t* bytes, size_t count, KitPixelStore& out, std::string& reason);

// Rows of 4-byte RGBA pixels (stride in bytes) as PNG; alpha kept when
// withAlpha, else RGB. zlib level 0..9.
bool KitEncodePng(const uint8_t* pixels, int width, int height, int stride, bool withAlpha,
                  int level, std::vector<uint8_t>& out);
// The same as baseline JPEG; chroma subsampled 2 x 2 when subsample.
bool KitEncodeJpeg(const uint8_t* pixels, int width, int height, int stride, int quality,
                   bool subsample, std::vector<uint8_t>& out);
