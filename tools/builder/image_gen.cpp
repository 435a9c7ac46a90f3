/*
 * Builds test pictures with integer arithmetic only, each starting as a zeroed RGBA buffer from
 * MakeBlank, which clamps negative sizes to 0. Most generators then write through SetPixel, which
 * drops out-of-range coordinates. The gradients share Blend's truncating interpolation. The tile
 * and character sheets share TileColour and the 3x5 digit drawer, and IsCharacterBodyPixel follows
 * the body geometry MakeCharacterSheet paints.
 */
#include "builder/image_gen.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

ImageRgba MakeBlank(int width, int height) {
  ImageRgba image;
  image.width = std::max(width, 0);
  image.height = std::max(height, 0);
  // Zero-filled, so every pixel starts as transparent black; a zero side gives an empty pixel
  // vector.
  image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4, 0);
  return image;
}

uint8_t Blend(uint8_t from, uint8_t to, int step, int last) {
  if (last <= 0) return from;
  // Integer division truncates toward zero: from 0 to 255 at step 1 of last 3 gives 255 / 3 = 85.
  // A last of 0 or below, as in a one-column picture, keeps from.
  return static_cast<uint8_t>(from + (static_cast<int>(to) - static_cast<int>(from)) * step / last);
}

ColourRgba BlendColour(ColourRgba from, ColourRgba to, int step, int last) {
  return ColourRgba{Blend(from.r, to.r, step, last), Blend(from.g, to.g, step, last),
                    Blend(from.b, to.b, step, last), Blend(from.a, to.a, step, last)};
}

// 3x5 digit glyphs, one row per entry, bit 2 the leftmost column.
constexpr uint8_t kDigitGlyphs[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Draws the decimal digits of number left to right, four pixels apart, clipping glyph pixels at
// right and bottom, both exclusive. Each character is looked up as a digit, so number must not be
// negative.
void DrawNumber(ImageRgba& image, int left, int top, int right, int bottom, int number) {
  const std::string digits = std::to_string(number);
  int x = left;
  for (char c : digits) {
    const uint8_t* glyph = kDigitGlyphs[c - '0'];
    for (int gy = 0; gy < kGlyphHeight; ++gy) {
      for (int gx = 0; gx < kGlyphWidth; ++gx) {
        // Column gx tests bit 4 >> gx, so a row value of 5 lights columns 0 and 2.
        if (!(glyph[gy] & (4 >> gx))) continue;
        int px = x + gx;
        int py = top + gy;
        if (px < right && py < bottom) SetPixel(image, px, py, ColourRgba{0, 0, 0, 255});
      }
    }
    x += kGlyphAdvance;
  }
}

}  // namespace

ColourRgba PixelAt(const ImageRgba& image, int x, int y) {
  // Outside the image the result is transparent black, all four channels zero.
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return ColourRgba{0, 0, 0, 0};
  size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
  return ColourRgba{image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

void SetPixel(ImageRgba& image, int x, int y, ColourRgba colour) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
  image.pixels[at] = colour.r;
  image.pixels[at + 1] = colour.g;
  image.pixels[at + 2] = colour.b;
  image.pixels[at + 3] = colour.a;
}

ImageRgba MakeSolidImage(int width, int height, ColourRgba colour) {
  ImageRgba image = MakeBlank(width, height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) SetPixel(image, x, y, colour);
  return image;
}

ImageRgba MakeHorizontalGradient(int width, int height, ColourRgba left, ColourRgba right) {
  ImageRgba image = MakeBlank(width, height);
  for (int x = 0; x < image.width; ++x) {
    ColourRgba colour = BlendColour(left, right, x, image.width - 1);
    for (int y = 0; y < image.height; ++y) SetPixel(image, x, y, colour);
  }
  return image;
}

ImageRgba MakeVerticalGradient(int width, int height, ColourRgba top, ColourRgba bottom) {
  ImageRgba image = MakeBlank(width, height);
  for (int y = 0; y < image.height; ++y) {
    ColourRgba colour = BlendColour(top, bottom, y, image.height - 1);
    for (int x = 0; x < image.width; ++x) SetPixel(image, x, y, colour);
  }
  return image;
}

ImageRgba MakeCheckerImage(int width, int height, int cellSize, ColourRgba first, ColourRgba second) {
  ImageRgba image = MakeBlank(width, height);
  int cell = std::max(cellSize, 1);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      SetPixel(image, x, y, ((x / cell + y / cell) % 2 == 0) ? first : second);
  return image;
}

ImageRgba MakeAlphaRamp(int width, int height, ColourRgba colour) {
  ImageRgba image = MakeBlank(width, height);
  for (int x = 0; x < image.width; ++x) {
    ColourRgba c = colour;
    // Truncating division: width 4 gives alpha 0, 85, 170, 255 across the columns.
    c.a = image.width <= 1 ? 255 : static_cast<uint8_t>(255 * x / (image.width - 1));
    for (int y = 0; y < image.height; ++y) SetPixel(image, x, y, c);
  }
  return image;
}

ColourRgba TileColour(int index) {
  // Four bits per channel spread over the full range, offset so no tile is
  // pure black (the digits) or pure white (the frame).
  int i = index & 0xFFF;
  // Nibble 0 maps to 24 and 15 to 219; index 0x123 gives (63, 50, 37).
  auto spread = [](int nibble) { return static_cast<uint8_t>(24 + nibble * 13); };
  return ColourRgba{spread(i & 0xF), spread((i >> 4) & 0xF), spread((i >> 8) & 0xF), 255};
}

ImageRgba MakeNumberedTiles(int tileWidth, int tileHeight, int columns, int rows) {
  tileWidth = std::max(tileWidth, 0);
  tileHeight = std::max(tileHeight, 0);
  columns = std::max(columns, 0);
  rows = std::max(rows, 0);
  // A zero count or side gives an empty image with nothing drawn.
  ImageRgba image = MakeBlank(tileWidth * columns, tileHeight * rows);
  const ColourRgba frame{255, 255, 255, 255};
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      int index = row * columns + column;
      int left = column * tileWidth;
      int top = row * tileHeight;
      int right = left + tileWidth;
      int bottom = top + tileHeight;
      ColourRgba fill = TileColour(index);
      for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
          bool edge = x == left || y == top || x == right - 1 || y == bottom - 1;
          SetPixel(image, x, y, edge ? frame : fill);
        }
      }
      // Digits start two pixels in, past the frame, and are clipped before right - 1 and bottom -
      // 1, so they never cover the right or bottom frame line.
      DrawNumber(image, left + 2, top + 2, right - 1, bottom - 1, index);
    }
  }
  return image;
}

ColourRgba AutotileQuarterColour(int frame, int shape, int quarter) {
  const int f = frame & 0xF;
  // Red follows frame modulo 16, green shape modulo 5, blue quarter modulo 4: frame 2, shape 1,
  // quarter 3 gives (46, 65, 210).
  return ColourRgba{static_cast<uint8_t>(16 + f * 15), static_cast<uint8_t>(20 + (shape % 5) * 45),
                    static_cast<uint8_t>(30 + (quarter & 3) * 60), 255};
}

ImageRgba MakeAutotileImage(int chip, int frames) {
  chip = std::max(chip, 0);
  frames = std::max(frames, 0);
  constexpr int kShapes = 5;
  ImageRgba image = MakeBlank(chip * frames, chip * kShapes);
  const int half = chip / 2;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The right half of a chip adds 1 and the lower half adds 2. With chip 0 the image is empty
      // and no modulo runs.
      const int quarter = (x % chip >= half ? 1 : 0) + (y % chip >= half ? 2 : 0);
      SetPixel(image, x, y, AutotileQuarterColour(x / chip, y / chip, quarter));
    }
  }
  return image;
}

bool IsCharacterBodyPixel(int cellWidth, int cellHeight, int x, int y) {
  const int left = cellWidth / 4;
  const int top = cellHeight / 4;
  // The body covers columns cellWidth / 4 up to cellWidth - cellWidth / 4 and rows cellHeight / 4
  // to the bottom, as MakeCharacterSheet fills them.
  if (x < left || x >= cellWidth - cellWidth / 4 || y < top || y >= cellHeight) return false;
  // The digits: at most two of 3 x 5 with a gap, from (left + 1, top + 1).
  return !(x < left + 13 && y < top + 7);
}

ImageRgba MakeCharacterSheet(int cellWidth, int cellHeight, int columns, int rows) {
  cellWidth = std::max(cellWidth, 0);
  cellHeight = std::max(cellHeight, 0);
  columns = std::max(columns, 0);
  rows = std::max(rows, 0);
  ImageRgba image = MakeBlank(cellWidth * columns, cellHeight * rows);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int index = row * columns + column;
      const int left = column * cellWidth;
      const int top = row * cellHeight;
      for (int y = cellHeight / 4; y < cellHeight; ++y) {
        // Every body pixel of a cell gets the same TileColour(index), painted before the digits go
        // on top.
        for (int x = cellWidth / 4; x < cellWidth - cellWidth / 4; ++x) SetPixel(image, left + x, top + y, TileColour(index));
      }
      // Digits here are clipped at the cell's own right and bottom, not the body's.
      DrawNumber(image, left + cellWidth / 4 + 1, top + cellHeight / 4 + 1, left + cellWidth, top + cellHeight, index);
    }
  }
  return image;
}

ImageRgba MakeShadowSheet(int cellWidth, int cellHeight, int columns, int rows) {
  ImageRgba image = MakeBlank(std::max(cellWidth, 0) * std::max(columns, 0), std::max(cellHeight, 0) * std::max(rows, 0));
  for (int y = 0; y < image.height; ++y) {
    // Shades rows from cellHeight / 2 down within each cell, so cellHeight 5 shades rows 2 to 4. A
    // cellHeight of 0 or below leaves the sheet transparent.
    if (cellHeight <= 0 || y % cellHeight < cellHeight / 2) continue;
    for (int x = 0; x < image.width; ++x) SetPixel(image, x, y, ColourRgba{0, 0, 0, 128});
  }
  return image;
}
