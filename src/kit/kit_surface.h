// A block of 32-bit pixels: byte order R, G, B, A, rows top to bottom with no
// padding. Images keep straight (not premultiplied) alpha; opaque surfaces
// (the back buffer among them) keep alpha 255 whatever is drawn onto them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Makes `pixels` able to hold `bytes` without growing again. A new block of
// a megabyte or more has its memory mapped in one call instead of one fault
// per page as it is first written: screen-sized images are made many times
// while a game starts, and each fault costs far more than the write.
void KitReservePixels(std::vector<uint8_t>& pixels, size_t bytes);

struct KitPixelStore {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes

  // Gives the store its size, every pixel (r, g, b, a).
  void Resize(int w, int h, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 255) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pixelsPending = false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    pixels.clear();  // nothing of the old pixels is kept
    KitReservePixels(pixels, rowBytes * static_cast<size_t>(height));
    if ((r | g | b | a) == 0) {
      pixels.assign(rowBytes * static_cast<size_t>(height), 0);
      return;
    }
    // One row of the colour, then copied row by row: one pass over the
    // memory instead of clearing it and colouring it again.
    std::vector<uint8_t> row(rowBytes);
    for (size_t i = 0; i < rowBytes; i += 4) {
      row[i] = r;
      row[i + 1] = g;
      row[i + 2] = b;
      row[i + 3] = a;
    }
    pixels.clear();
    pixels.reserve(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) pixels.insert(pixels.end(), row.begin(), row.end());
  }
  // Gives the store its size but makes its pixels (all of them (r, g, b,
  // a), as Resize would) only at the first EnsurePixels: a large image that
  // is never drawn, or drawn only much later, costs neither the memory nor
  // the fill until then.
  void ResizeLater(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pixels = std::vector<uint8_t>();
    pendingFill[0] = r;
    pendingFill[1] = g;
    pendingFill[2] = b;
    pendingFill[3] = a;
    pixelsPending = true;
  }
  void EnsurePixels() {
    if (pixelsPending) Resize(width, height, pendingFill[0], pendingFill[1], pendingFill[2], pendingFill[3]);
  }
  bool PixelsPending() const { return pixelsPending; }
  uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width * 4; }
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width * 4; }
  uint8_t* At(int x, int y) { return Row(y) + static_cast<size_t>(x) * 4; }
  const uint8_t* At(int x, int y) const { return Row(y) + static_cast<size_t>(x) * 4; }

 private:
  bool pixelsPending = false;
  uint8_t pendingFill[4] = {};
};

// The kit's back buffer: gScreenWidth x gScreenHeight, opaque. Its contents
// survive KitPresent.
KitPixelStore& KitBackBuffer();
