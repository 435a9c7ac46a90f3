// Deterministic RGBA pictures for fixtures, golden images and demos. Every
// function gives the same bytes on every machine: no floating point reaches a
// pixel, only integer arithmetic.
#pragma once

#include <cstdint>
#include <vector>

// Four bytes per pixel in the order R, G, B, A; rows top to bottom, no padding.
struct ImageRgba {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

struct ColourRgba {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;
};

// A width x height picture filled with one colour. Sizes below zero count as 0.
ImageRgba MakeSolidImage(int width, int height, ColourRgba colour);

// Left-to-right blend from `left` (first column) to `right` (last column),
// every channel including alpha: value = from + (to - from) * x / (width - 1),
// rounded toward zero. A one-column picture is all `left`.
ImageRgba MakeHorizontalGradient(int width, int height, ColourRgba left, ColourRgba right);

// Top-to-bottom blend, the same rule on rows.
ImageRgba MakeVerticalGradient(int width, int height, ColourRgba top, ColourRgba bottom);

// Squares of cellSize pixels, `first` in the top-left cell, alternating with
// `second`. A cellSize below 1 counts as 1.
ImageRgba MakeCheckerImage(int width, int height, int cellSize, ColourRgba first, ColourRgba second);

// `colour` with alpha rising from 0 in the first column to 255 in the last
// (alpha = 255 * x / (width - 1)); a one-column picture is fully opaque.
ImageRgba MakeAlphaRamp(int width, int height, ColourRgba colour);

// A sheet of tileWidth x tileHeight tiles, columns x rows of them, tile i
// (numbered left to right, top to bottom from 0) filled with
// TileColour(i) and carrying i drawn as small 3x5 digits in its top-left
// corner in black, with a one-pixel white frame on each tile's border,
// so a wrong tile, a shifted tile or a flipped tile shows at a glance.
ImageRgba MakeNumberedTiles(int tileWidth, int tileHeight, int columns, int rows);

// The fill colour of tile `index` in MakeNumberedTiles: distinct for the
// first 4096 indices, always opaque.
ColourRgba TileColour(int index);

// The pixel at (x, y); out-of-range coordinates give a zero colour.
ColourRgba PixelAt(const ImageRgba& image, int x, int y);
// Sets the pixel at (x, y); out-of-range coordinates are ignored.
void SetPixel(ImageRgba& image, int x, int y, ColourRgba colour);
