// Blending glyph coverage in one colour onto the draw target. Text is the
// renderer's most frequent draw, so the common case (modes none, alpha and
// inverted source onto an opaque target) has its own row loop that reads
// the coverage bytes directly instead of building an RGBA source row; it
// gives, byte for byte, what the renderer's row blend gives for a source
// pixel (colour, coverage). Every other case goes through that row blend.
#pragma once

#include <cstdint>

#include "kit/render/kit_blend.h"
#include "kit/render/kit_render_objects.h"

struct GlyphColour {
  uint8_t r = 0, g = 0, b = 0;
};

// The per-draw quantities of one colour under one blend pass.
struct GlyphBlend {
  KitBlendPass pass;
  GlyphColour colour;
  bool none = false;     // the pass changes nothing (value 0)
  bool direct = false;   // the coverage loop applies
  bool weighted = false; // a = div255(coverage * value)
  int s[3] = {0, 0, 0};  // the source colour after tint and inversion
};

GlyphBlend MakeGlyphBlend(const KitBlendPass& pass, GlyphColour colour);

// Blends n coverage bytes onto n target pixels; mask is null or n bytes of
// the mask buffer (0 passes, 255 blocks).
void BlendGlyphRow(uint8_t* dst, const uint8_t* coverage, const uint8_t* mask, int n, const GlyphBlend& blend);

// One glyph bitmap placed on the draw target: width x height coverage bytes
// with its top-left at (x, y) and, per row, the first and one past the last
// covered column (spans).
struct GlyphBitmapDraw {
  KitSurfaceView target;
  int x = 0, y = 0;
  int width = 0, height = 0;
  const uint8_t* coverage = nullptr;
  const uint16_t* spans = nullptr;
  bool masked = false;  // the mask applies
};

// Blends the bitmap's covered runs, clipped to the target: the bytes that
// BlendGlyphRow gives for each row's run.
void BlendGlyphBitmap(const GlyphBitmapDraw& bitmap, const GlyphBlend& blend);
