// Golden images: a drawing compared byte for byte with a PNG kept in the
// source tree. The goldens are made by our own renderer and looked at once;
// VESK_UPDATE_GOLDEN=1 rewrites them from the drawing.
#pragma once

#include <string>

#include "builder/image_gen.h"

// The kit's back buffer as an image.
ImageRgba BackBufferImage();

// "" when the PNG at `path` holds exactly the drawn pixels, else what
// differs (or that the golden is missing). With VESK_UPDATE_GOLDEN=1 the
// golden is first written from the drawing.
std::string CompareWithGolden(const std::string& path, const ImageRgba& drawn);
