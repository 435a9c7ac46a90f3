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
  friend bool operator==(const ColourRgba&, const ColourRgba&) = default;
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

// An autotile image for chip size `chip`: `frames` chips wide and 5 chips
// high, column f holding animation frame f and row s quarter shape s. Each
// quarter (chip / 2 square) of each chip is filled with
// AutotileQuarterColour(frame, shape, quarter), so a quarter drawn from the
// wrong element shows at once.
ImageRgba MakeAutotileImage(int chip, int frames);
// Quarter 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right: distinct
// for frames below 16, opaque.
ColourRgba AutotileQuarterColour(int frame, int shape, int quarter);

// A character sheet of columns x rows cells of cellWidth x cellHeight: in
// each cell i (row by row from 0) an opaque body of TileColour(i), carrying
// i in small digits at its top-left, on a transparent margin: the body is
// the middle half of the cell's width and its lower three quarters, so it
// stands on the cell's bottom edge.
ImageRgba MakeCharacterSheet(int cellWidth, int cellHeight, int columns, int rows);
// Whether a pixel of a cell of MakeCharacterSheet lies in the body (digits
// excluded: they occupy the body's top-left 5 x 7 pixels).
bool IsCharacterBodyPixel(int cellWidth, int cellHeight, int x, int y);
// A shadow sheet of columns x rows cells: each cell a black body at alpha
// 128 over the cell's lower half, full width.
ImageRgba MakeShadowSheet(int cellWidth, int cellHeight, int columns, int rows);
