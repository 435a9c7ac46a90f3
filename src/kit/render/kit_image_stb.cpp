// BMP, TGA and GIF through stb_image, decoding from memory only.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// stb refuses any side above 16384 before allocating.
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <climits>
#include <cstring>
#include <string>

#include "kit/render/kit_image_codec.h"
#include "kit/render/kit_render_objects.h"

// Decodes BMP, TGA or GIF bytes into an RGBA store. On failure it fills `reason` and leaves `out`
// untouched.
bool KitDecodeWithStb(const uint8_t* bytes, size_t count, KitPixelStore& out, std::string& reason) {
  // stb takes an int length, so larger inputs are refused here instead of being truncated.
  if (count > static_cast<size_t>(INT_MAX)) {
    reason = "file too large";
    return false;
  }
  const int len = static_cast<int>(count);
  int w = 0, h = 0, channels = 0;
  // Reads only the header, so the size can be refused before decoding allocates anything.
  if (!stbi_info_from_memory(bytes, len, &w, &h, &channels)) {
    const char* why = stbi_failure_reason();
    reason = std::string("not a known image format") + (why ? std::string(" (") + why + ")" : "");
    return false;
  }
  // stb reports a top-down BMP's stored (negative) height here; its decoder
  // gives the rows the right way up, so only the size matters.
  if (h < 0 && h != INT_MIN) h = -h;
  if (!KitImageSizeAllowed(w, h)) {
    reason = "size " + std::to_string(w) + "x" + std::to_string(h) + " refused";
    return false;
  }
  const bool isBmp = count >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
  // Asks for 4 channels; `channels` still receives the file's own count, which the BMP test below
  // relies on.
  stbi_uc* data = stbi_load_from_memory(bytes, len, &w, &h, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    reason = std::string("cannot decode") + (why ? std::string(": ") + why : "");
    return false;
  }
  KitPixelStore pixels;
  pixels.Resize(w, h);
  // Copies as many bytes as the store holds after Resize.
  std::memcpy(pixels.pixels.data(), data, pixels.pixels.size());
  stbi_image_free(data);
  if (isBmp && channels == 4) {
    // A 32-bit BMP whose alpha is 0 everywhere carries no alpha: opaque.
    bool allZero = true;
    // The scan stops at the first nonzero alpha, and in that case the pixels are left as decoded.
    for (size_t i = 3; i < pixels.pixels.size() && allZero; i += 4) allZero = pixels.pixels[i] == 0;
    if (allZero) {
      for (size_t i = 3; i < pixels.pixels.size(); i += 4) pixels.pixels[i] = 255;
    }
  }
  out = std::move(pixels);
  return true;
}
