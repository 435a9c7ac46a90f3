// A block of 32-bit pixels: byte order R, G, B, A, rows top to bottom with no
// padding. Images keep straight (not premultiplied) alpha; opaque surfaces
// (the back buffer among them) keep alpha 255 whatever is drawn onto them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct KitPixelStore {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes

  void Resize(int w, int h, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 255) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = r;
      pixels[i + 1] = g;
      pixels[i + 2] = b;
      pixels[i + 3] = a;
    }
  }
  uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width * 4; }
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width * 4; }
  uint8_t* At(int x, int y) { return Row(y) + static_cast<size_t>(x) * 4; }
  const uint8_t* At(int x, int y) const { return Row(y) + static_cast<size_t>(x) * 4; }
};

// The kit's back buffer: gScreenWidth x gScreenHeight, opaque. Its contents
// survive KitPresent.
KitPixelStore& KitBackBuffer();
