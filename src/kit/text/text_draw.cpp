// Drawing and measuring text through the renderer's blend, tint and mask
// path: the glyph's coverage is the source alpha.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "kit/render/kit_raster.h"
#include "kit/render/kit_render.h"
#include "kit/text/default_font.h"
#include "kit/text/glyph_blend.h"
#include "kit/text/kit_font.h"
#include "kit/text/kit_text.h"
#include "kit/text/utf8_reader.h"

namespace {

struct PlacedGlyph {
  GlyphPtr glyph;
  // Unscaled pixels from the draw position; 64 bits, as a long text of
  // wide glyphs may pass the range of int.
  int64_t pen = 0;
};

// Lays the text out into placed, emptied first. Callers pass a scratch list
// they keep, so a draw of one glyph (the text renderer draws a message
// glyph by glyph) allocates nothing once the list has grown.
void LayOut(KitFont& font, std::string_view text, std::vector<PlacedGlyph>& placed) {
  placed.clear();
  int64_t pen = 0;
  ForEachCodePoint(text, [&](uint32_t cp, size_t, size_t) {
    if (IsControlCharacter(cp)) return;
    GlyphPtr glyph = font.Glyph(cp);
    if (glyph && glyph->width > 0) placed.push_back(PlacedGlyph{std::move(glyph), pen});
    pen += font.Advance(cp);
  });
}

// The scratch list of the draws. A draw never starts another, so one list
// serves them all; it is emptied after each draw so that no glyph is held
// past it.
std::vector<PlacedGlyph>& PlacedScratch() {
  thread_local std::vector<PlacedGlyph> placed;
  return placed;
}

// Empties the scratch list when the draw returns.
struct ScratchRelease {
  std::vector<PlacedGlyph>& placed;
  ~ScratchRelease() { placed.clear(); }
};

using Rgb = GlyphColour;
Rgb ColourOf(unsigned int colour) {
  return Rgb{static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour)};
}

// Blends one coverage bitmap in one colour with its top-left at (x, y),
// clipped to the target; only each row's covered run is visited.
void BlendCoverage(const KitSurfaceView& target, const GlyphBlend& blend, bool masked, int x, int y, int w, int h,
                   const uint8_t* coverage, const std::vector<uint16_t>& spans) {
  GlyphBitmapDraw bitmap;
  bitmap.target = target;
  bitmap.x = x;
  bitmap.y = y;
  bitmap.width = w;
  bitmap.height = h;
  bitmap.coverage = coverage;
  bitmap.spans = spans.data();
  bitmap.masked = masked;
  BlendGlyphBitmap(bitmap, blend);
}

bool PrepareTarget(KitSurfaceView* target, KitBlendPass* pass) {
  if (!KitResolveDrawTarget(*target)) return false;
  *pass = KitCurrentBlendPass(true, target->hasAlpha);
  return true;
}

// The target position of a glyph's top-left; false when no part of it
// lands on the target.
bool PlaceOnTarget(const KitSurfaceView& target, int x, int64_t baseline, const PlacedGlyph& p, int* gx, int* gy) {
  const GlyphBitmap& g = *p.glyph;
  const int64_t left = int64_t{x} + p.pen + g.left;
  const int64_t top = baseline - g.top;
  if (left >= target.width || left + g.width <= 0 || top >= target.height || top + g.height <= 0) return false;
  *gx = static_cast<int>(left);
  *gy = static_cast<int>(top);
  return true;
}

void DrawAtInteger(KitFont& font, int x, int y, std::string_view text, unsigned int colour,
                   unsigned int edgeColour) {
  std::vector<PlacedGlyph>& placed = PlacedScratch();
  const ScratchRelease release{placed};
  LayOut(font, text, placed);
  KitSurfaceView target;
  KitBlendPass pass;
  if (placed.empty() || !PrepareTarget(&target, &pass)) return;
  const bool masked = KitMaskActive();
  const int64_t baseline = int64_t{y} + font.Baseline();
  int gx = 0;
  int gy = 0;
  // Every edge first, so no glyph's edge covers its neighbour's body.
  if (font.HasEdge()) {
    const GlyphBlend edge = MakeGlyphBlend(pass, ColourOf(edgeColour));
    for (const PlacedGlyph& p : placed) {
      const GlyphBitmap& g = *p.glyph;
      if (g.edge.empty() || !PlaceOnTarget(target, x, baseline, p, &gx, &gy)) continue;
      BlendCoverage(target, edge, masked, gx, gy, g.width, g.height, g.edge.data(), g.edgeSpans);
    }
  }
  const GlyphBlend body = MakeGlyphBlend(pass, ColourOf(colour));
  for (const PlacedGlyph& p : placed) {
    const GlyphBitmap& g = *p.glyph;
    if (!PlaceOnTarget(target, x, baseline, p, &gx, &gy)) continue;
    BlendCoverage(target, body, masked, gx, gy, g.width, g.height, g.coverage.data(), g.coverageSpans);
  }
}

// Maps a point of the unscaled, unturned text (relative to the draw
// position) to the target.
struct TextTransform {
  double x = 0, y = 0;         // draw position
  double zoomX = 1, zoomY = 1;
  double cx = 0, cy = 0;       // turning centre relative to the draw position
  double cosA = 1, sinA = 0;
  KitPoint Map(double lx, double ly) const {
    const double dx = lx * zoomX - cx;
    const double dy = ly * zoomY - cy;
    return KitPoint{x + cx + dx * cosA - dy * sinA, y + cy + dx * sinA + dy * cosA};
  }
};

// One glyph bitmap as a padded RGBA texture (a transparent border of one
// pixel, so bilinear sampling fades at its edges) drawn as a quad.
void DrawCoverageQuad(const KitSurfaceView& target, const KitBlendPass& pass, const TextTransform& t, int64_t lx,
                      int ly, int w, int h, const uint8_t* coverage, Rgb colour, bool bilinear) {
  const int tw = w + 2;
  const int th = h + 2;
  thread_local std::vector<uint8_t> texture;
  texture.assign(static_cast<size_t>(tw) * th * 4, 0);
  for (size_t i = 0; i < texture.size(); i += 4) {
    texture[i] = colour.r;
    texture[i + 1] = colour.g;
    texture[i + 2] = colour.b;
  }
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      texture[(static_cast<size_t>(row + 1) * tw + col + 1) * 4 + 3] = coverage[static_cast<size_t>(row) * w + col];
    }
  }
  KitTexture tex;
  tex.view.base = texture.data();
  tex.view.stride = tw * 4;
  tex.view.width = tw;
  tex.view.height = th;
  tex.view.hasAlpha = true;
  tex.bilinear = bilinear;
  const double left = static_cast<double>(lx - 1);
  const double top = ly - 1;
  KitPoint corners[4] = {t.Map(left, top), t.Map(left + tw, top), t.Map(left + tw, top + th),
                         t.Map(left, top + th)};
  const KitPoint p[3] = {corners[0], corners[1], corners[3]};
  const KitPoint s[3] = {{0, 0}, {static_cast<double>(tw), 0}, {0, static_cast<double>(th)}};
  KitAffine map;
  if (!KitSolveAffine(p, s, map)) return;
  KitDrawTexturedConvex(target, corners, 4, tex, map, pass);
}

void DrawTransformed(KitFont& font, const TextTransform& t, std::string_view text, unsigned int colour,
                     unsigned int edgeColour) {
  std::vector<PlacedGlyph>& placed = PlacedScratch();
  const ScratchRelease release{placed};
  LayOut(font, text, placed);
  KitSurfaceView target;
  KitBlendPass pass;
  if (placed.empty() || !PrepareTarget(&target, &pass)) return;
  const bool bilinear = KitGetSamplingMode() != 0;
  const int baseline = font.Baseline();
  if (font.HasEdge()) {
    const Rgb edge = ColourOf(edgeColour);
    for (const PlacedGlyph& p : placed) {
      const GlyphBitmap& g = *p.glyph;
      if (g.edge.empty()) continue;
      DrawCoverageQuad(target, pass, t, p.pen + g.left, baseline - g.top, g.width, g.height, g.edge.data(), edge,
                       bilinear);
    }
  }
  const Rgb body = ColourOf(colour);
  for (const PlacedGlyph& p : placed) {
    const GlyphBitmap& g = *p.glyph;
    DrawCoverageQuad(target, pass, t, p.pen + g.left, baseline - g.top, g.width, g.height, g.coverage.data(), body,
                     bilinear);
  }
}

int MeasureWith(KitFont& font, std::string_view text) {
  int64_t width = 0;
  ForEachCodePoint(text, [&](uint32_t cp, size_t, size_t) { width += font.Advance(cp); });
  return static_cast<int>(std::min<int64_t>(width, INT32_MAX));
}

// Float and double arguments are checked in their own type.
template <typename Number>
bool Finite(Number v) {
  return std::isfinite(v);
}

}  // namespace

int KitDrawText(int x, int y, std::string_view text, unsigned int colour, unsigned int edgeColour) {
  KitFont* font = DefaultFont();
  if (!font) return -1;
  DrawAtInteger(*font, x, y, text, colour, edgeColour);
  return 0;
}

int KitDrawTextFormatted(int x, int y, unsigned int colour, const char* format, ...) {
  if (!format) return -1;
  std::va_list args;
  va_start(args, format);
  std::va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (needed > 0) {
    text.resize(static_cast<size_t>(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(needed));
  }
  va_end(args);
  if (needed < 0) return -1;
  return KitDrawText(x, y, text, colour, 0);
}

int KitDrawTextWithFont(int x, int y, std::string_view text, unsigned int colour, int font,
                        unsigned int edgeColour) {
  KitFont* f = FindFont(font);
  if (!f) return -1;
  DrawAtInteger(*f, x, y, text, colour, edgeColour);
  return 0;
}

int KitDrawTextScaledF(float x, float y, double zoomX, double zoomY, std::string_view text, unsigned int colour,
                       int font, unsigned int edgeColour) {
  KitFont* f = FindFont(font);
  if (!f) return -1;
  if (!Finite(x) || !Finite(y) || !Finite(zoomX) || !Finite(zoomY)) return 0;
  TextTransform t;
  t.x = static_cast<double>(x);
  t.y = static_cast<double>(y);
  t.zoomX = zoomX;
  t.zoomY = zoomY;
  DrawTransformed(*f, t, text, colour, edgeColour);
  return 0;
}

int KitDrawTextRotated(float x, float y, double zoomX, double zoomY, float cx, float cy, double angle,
                       unsigned int colour, int font, unsigned int edgeColour, std::string_view text) {
  KitFont* f = FindFont(font);
  if (!f) return -1;
  if (!Finite(x) || !Finite(y) || !Finite(zoomX) || !Finite(zoomY) || !Finite(cx) || !Finite(cy) ||
      !Finite(angle)) {
    return 0;
  }
  TextTransform t;
  t.x = static_cast<double>(x);
  t.y = static_cast<double>(y);
  t.zoomX = zoomX;
  t.zoomY = zoomY;
  t.cx = static_cast<double>(cx);
  t.cy = static_cast<double>(cy);
  t.cosA = std::cos(angle);
  t.sinA = std::sin(angle);
  DrawTransformed(*f, t, text, colour, edgeColour);
  return 0;
}

int KitMeasureText(std::string_view text) {
  KitFont* font = DefaultFont();
  return font ? MeasureWith(*font, text) : 0;
}

int KitMeasureTextWithFont(std::string_view text, int font) {
  KitFont* f = FindFont(font);
  return f ? MeasureWith(*f, text) : 0;
}
