/*
 * Wraps each kit call that picture drawing makes. Every wrapper first records a trace line when
 * gPictureDrawTrace is set, then forwards its arguments unchanged and returns the kit's result.
 * Trace builds a line from the operation's name and its arguments, choosing an Append overload by
 * argument type: ints in decimal, Colour in hex, and floats and doubles in their shortest
 * round-trip form. Since each line is added before its call, the trace keeps the order of the
 * calls.
 */
#include "presentation/pictures/picture_draw_calls.h"

#include <charconv>
#include <cstdio>

#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "presentation/text/text_render.h"

// Nothing here allocates or frees the vector; Trace only appends to it.
std::vector<std::string>* gPictureDrawTrace = nullptr;

namespace {

// With no wrapper, an unsigned colour would match the int, float and double overloads equally and
// the call would be ambiguous; the wrapper also selects hex output.
struct Colour {
  unsigned int value;
};

void Append(std::string& line, int v) { line += std::to_string(v); }

// %06X pads to at least six uppercase digits, so 0xFF prints "0x0000FF". A full 32-bit value still
// fits the 16-byte buffer.
void Append(std::string& line, Colour c) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", c.value);
  line += text;
}

template <typename Real>
void AppendReal(std::string& line, Real v) {
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, v);
  line.append(text, result.ptr);
}

void Append(std::string& line, float v) { AppendReal(line, v); }
void Append(std::string& line, double v) { AppendReal(line, v); }

// The fold adds ", " before every argument except the first, so Trace("KitSetBlendMode", 2, 100)
// gives "KitSetBlendMode(2, 100)". With no arguments the line is "Name()".
template <typename... Args>
void Trace(const char* name, Args... args) {
  // The check comes before building the string, so when tracing is off a call costs only this
  // test.
  if (gPictureDrawTrace == nullptr) return;
  std::string line = name;
  line += '(';
  bool first = true;
  ((line += first ? "" : ", ", first = false, Append(line, args)), ...);
  line += ')';
  gPictureDrawTrace->push_back(std::move(line));
}

}  // namespace

namespace traced {

int KitSetBlendMode(int mode, int value) {
  Trace("KitSetBlendMode", mode, value);
  return ::KitSetBlendMode(mode, value);
}

int KitSetDrawTint(int r, int g, int b) {
  Trace("KitSetDrawTint", r, g, b);
  return ::KitSetDrawTint(r, g, b);
}

int KitSetSamplingMode(int mode) {
  Trace("KitSetSamplingMode", mode);
  return ::KitSetSamplingMode(mode);
}

int KitEnableMaskBuffer(int on) {
  Trace("KitEnableMaskBuffer", on);
  return ::KitEnableMaskBuffer(on);
}

// The handle returned here is the one the caller later releases through the traced
// KitDeleteHandle, so both steps appear in the trace.
int KitCreateSubImage(int x, int y, int w, int h, int src) {
  Trace("KitCreateSubImage", x, y, w, h, src);
  return ::KitCreateSubImage(x, y, w, h, src);
}

void KitDeleteHandle(int h) {
  Trace("KitDeleteHandle", h);
  ::KitDeleteHandle(h);
}

int KitDrawImageStretched(int x1, int y1, int x2, int y2, int img, int trans) {
  Trace("KitDrawImageStretched", x1, y1, x2, y2, img, trans);
  return ::KitDrawImageStretched(x1, y1, x2, y2, img, trans);
}

// x and y are traced as floats but scale and angle as doubles, so each prints the shortest form of
// its own type.
int KitDrawImageRotatedF(float x, float y, double scale, double angle, int img, int trans, int flipX, int flipY) {
  Trace("KitDrawImageRotatedF", x, y, scale, angle, img, trans, flipX, flipY);
  return ::KitDrawImageRotatedF(x, y, scale, angle, img, trans, flipX, flipY);
}

int KitDrawImageRotatedAtFast(int x, int y, float cx, float cy, float sx, float sy, float angle, int img, int trans,
                              int flipX, int flipY) {
  Trace("KitDrawImageRotatedAtFast", x, y, cx, cy, sx, sy, angle, img, trans, flipX, flipY);
  return ::KitDrawImageRotatedAtFast(x, y, cx, cy, sx, sy, angle, img, trans, flipX, flipY);
}

int KitDrawImageQuadF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int img,
                      int trans) {
  Trace("KitDrawImageQuadF", x1, y1, x2, y2, x3, y3, x4, y4, img, trans);
  return ::KitDrawImageQuadF(x1, y1, x2, y2, x3, y3, x4, y4, img, trans);
}

int KitDrawImageTiled(int x1, int y1, int x2, int y2, int ox, int oy, double scale, double angle, int img, int trans) {
  Trace("KitDrawImageTiled", x1, y1, x2, y2, ox, oy, scale, angle, img, trans);
  return ::KitDrawImageTiled(x1, y1, x2, y2, ox, oy, scale, angle, img, trans);
}

int KitDrawRectangle(int x1, int y1, int x2, int y2, unsigned int colour, int fill) {
  // Only the trace line uses the hex wrapper; the kit receives the raw unsigned value.
  Trace("KitDrawRectangle", x1, y1, x2, y2, Colour{colour}, fill);
  return ::KitDrawRectangle(x1, y1, x2, y2, colour, fill);
}

int KitDrawLineSegment(int x1, int y1, int x2, int y2, unsigned int colour, int thickness) {
  Trace("KitDrawLineSegment", x1, y1, x2, y2, Colour{colour}, thickness);
  return ::KitDrawLineSegment(x1, y1, x2, y2, colour, thickness);
}

int KitDrawEllipse(int cx, int cy, int rx, int ry, unsigned int colour, int fill, int thickness) {
  Trace("KitDrawEllipse", cx, cy, rx, ry, Colour{colour}, fill, thickness);
  return ::KitDrawEllipse(cx, cy, rx, ry, colour, fill, thickness);
}

int KitDrawTriangleShape(int x1, int y1, int x2, int y2, int x3, int y3, unsigned int colour, int fill) {
  Trace("KitDrawTriangleShape", x1, y1, x2, y2, x3, y3, Colour{colour}, fill);
  return ::KitDrawTriangleShape(x1, y1, x2, y2, x3, y3, colour, fill);
}

// The trace records only angle and zooms, not the layout; the wrapper always passes true as the
// renderer's second argument.
void RenderText(TextLayout& layout, double angle, double zoomX, double zoomY) {
  Trace("RenderText", angle, zoomX, zoomY);
  ::RenderText(layout, true, angle, zoomX, zoomY);
}

}  // namespace traced
