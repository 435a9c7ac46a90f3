// Shapes: rectangles, lines, ellipses and triangles. Each shape is its
// colour with alpha 255 drawn through the same tint, blend and mask path as
// images, so a white shape takes the tint and the blend value.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/render/kit_raster.h"
#include "kit/render/kit_render.h"

namespace {

__extension__ typedef __int128 Int128;

struct ShapeDraw {
  KitSurfaceView target;
  KitBlendPass pass;
  uint8_t colour[4];
};

bool BeginShape(unsigned int colour, ShapeDraw& d) {
  if (!KitResolveDrawTarget(d.target)) return false;
  d.pass = KitCurrentBlendPass(true, d.target.hasAlpha);
  d.colour[0] = static_cast<uint8_t>(colour >> 16);
  d.colour[1] = static_cast<uint8_t>(colour >> 8);
  d.colour[2] = static_cast<uint8_t>(colour);
  d.colour[3] = 255;
  return true;
}

// Target pixels [x0, x1) of row y, clipped.
void FillSpan(const ShapeDraw& d, int64_t y, int64_t x0, int64_t x1) {
  if (y < 0 || y >= d.target.height) return;
  x0 = std::max<int64_t>(x0, 0);
  x1 = std::min<int64_t>(x1, d.target.width);
  if (x0 >= x1) return;
  const int n = static_cast<int>(x1 - x0);
  thread_local std::vector<uint8_t> maskScratch;
  if (!KitMaskRow(static_cast<int>(x0), static_cast<int>(y), n, maskScratch) &&
      KitBlendConstantRow(d.target.At(static_cast<int>(x0), static_cast<int>(y)), d.colour, n, d.pass)) {
    return;  // one colour, unmasked: the constant path gives the same bytes
  }
  uint8_t* row = KitScratchRow(n, 2);
  for (int i = 0; i < n; ++i) std::memcpy(row + i * 4, d.colour, 4);
  KitBlendOntoTarget(d.target, static_cast<int>(x0), static_cast<int>(y), row, n, d.pass);
}

void FillBox(const ShapeDraw& d, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  y0 = std::max<int64_t>(y0, 0);
  y1 = std::min<int64_t>(y1, d.target.height);
  for (int64_t y = y0; y < y1; ++y) FillSpan(d, y, x0, x1);
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

Int128 FloorDiv128(Int128 a, Int128 b) {  // b > 0
  Int128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

// A 1-pixel line from (x1, y1) up to, not including, (x2, y2). Along the
// major axis step i sits at minor position start + round(i * dminor / dmajor)
// (halves up); only the steps inside the target are visited.
void ThinLine(const ShapeDraw& d, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
  if (major == 0) return;
  const int64_t step = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int64_t start = xMajor ? x1 : y1;
  const int64_t limit = xMajor ? d.target.width : d.target.height;
  // Steps i in [0, major) whose major coordinate start + i*step is in [0, limit).
  int64_t iBegin, iEnd;
  if (step > 0) {
    iBegin = std::max<int64_t>(0, -start);
    iEnd = std::min<int64_t>(major, limit - start);
  } else {
    iBegin = std::max<int64_t>(0, start - (limit - 1));
    iEnd = std::min<int64_t>(major, start + 1);
  }
  const int64_t minorDelta = xMajor ? dy : dx;
  const int64_t minorStart = xMajor ? y1 : x1;
  for (int64_t i = iBegin; i < iEnd; ++i) {
    const int64_t m = start + i * step;
    // 2 * i * minorDelta reaches 2^65 for corners at both ends of the int
    // range, so the product is taken in 128 bits; the quotient fits again.
    const int64_t n = minorStart + static_cast<int64_t>(FloorDiv128(2 * Int128(i) * minorDelta + major, 2 * Int128(major)));
    if (xMajor) {
      FillSpan(d, n, m, m + 1);
    } else {
      FillSpan(d, m, n, n + 1);
    }
  }
}

// Row y's run of pixel centres inside the ellipse (centre c, radii r):
// ((2x+1-2cx) * ry)^2 + ((2y+1-2cy) * rx)^2 <= (2 rx ry)^2. Exact in 128 bits.
bool EllipseRow(int64_t cx, int64_t cy, int64_t rx, int64_t ry, int64_t y, int64_t& x0, int64_t& x1) {
  const Int128 ey = 2 * y + 1 - 2 * cy;
  const Int128 rx2 = Int128(rx) * rx, ry2 = Int128(ry) * ry;
  const Int128 rest = rx2 * (4 * ry2 - ey * ey);  // X^2 * ry2 <= rest
  if (rest < 0) return false;
  int64_t xm = static_cast<int64_t>(std::sqrt(static_cast<double>(rest) / static_cast<double>(ry2)));
  while (xm > 0 && Int128(xm) * xm * ry2 > rest) --xm;
  while (Int128(xm + 1) * (xm + 1) * ry2 <= rest) ++xm;
  // X = 2x + 1 - 2cx is odd, |X| <= xm.
  if ((xm & 1) == 0) --xm;
  if (xm < 0) return false;
  x0 = FloorDiv(2 * cx - 1 - xm, 2);
  x1 = FloorDiv(2 * cx - 1 + xm, 2) + 1;
  return x0 < x1;
}

}  // namespace

int KitDrawRectangle(int x1, int y1, int x2, int y2, unsigned int colour, int fill) {
  ShapeDraw d;
  if (!BeginShape(colour, d)) return -1;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) return 0;
  // Sizes in 64 bits: corners may lie anywhere in the int range.
  if (fill || int64_t{x2} - x1 <= 2 || int64_t{y2} - y1 <= 2) {
    FillBox(d, x1, y1, x2, y2);
    return 0;
  }
  // The 1-pixel border of the box, each pixel once.
  FillSpan(d, y1, x1, x2);
  FillSpan(d, int64_t{y2} - 1, x1, x2);
  for (int64_t y = std::max<int64_t>(int64_t{y1} + 1, 0); y < std::min<int64_t>(int64_t{y2} - 1, d.target.height); ++y) {
    FillSpan(d, y, x1, int64_t{x1} + 1);
    FillSpan(d, y, int64_t{x2} - 1, x2);
  }
  return 0;
}

int KitDrawLineSegment(int x1, int y1, int x2, int y2, unsigned int colour, int thickness) {
  ShapeDraw d;
  if (!BeginShape(colour, d)) return -1;
  if (thickness <= 1) {
    ThinLine(d, x1, y1, x2, y2);
    return 0;
  }
  // A band `thickness` wide centred on the segment between pixel centres.
  const double ax = x1 + 0.5, ay = y1 + 0.5, bx = x2 + 0.5, by = y2 + 0.5;
  const double len = std::hypot(bx - ax, by - ay);
  if (!(len > 0)) return 0;
  const double nx = -(by - ay) / len * thickness / 2, ny = (bx - ax) / len * thickness / 2;
  const KitPoint corners[4] = {{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
  KitRasterConvex(corners, 4, d.target.width, d.target.height,
                  [&](int y, int xa, int xb) { FillSpan(d, y, xa, xb); });
  return 0;
}

int KitDrawEllipse(int cx, int cy, int rx, int ry, unsigned int colour, int fill, int thickness) {
  if (rx <= 0 || ry <= 0) return 0;
  ShapeDraw d;
  if (!BeginShape(colour, d)) return -1;
  const int t = std::max(thickness, 1);
  const bool hollow = !fill && rx - t > 0 && ry - t > 0;
  const int64_t yBegin = std::max<int64_t>(int64_t{cy} - ry - 1, 0);
  const int64_t yEnd = std::min<int64_t>(int64_t{cy} + ry + 1, d.target.height);
  for (int64_t y = yBegin; y < yEnd; ++y) {
    int64_t a, b;
    if (!EllipseRow(cx, cy, rx, ry, y, a, b)) continue;
    int64_t c, e;
    if (hollow && EllipseRow(cx, cy, rx - t, ry - t, y, c, e)) {
      FillSpan(d, y, a, c);
      FillSpan(d, y, e, b);
    } else {
      FillSpan(d, y, a, b);
    }
  }
  return 0;
}

int KitDrawTriangleShape(int x1, int y1, int x2, int y2, int x3, int y3, unsigned int colour,
                         int fill) {
  ShapeDraw d;
  if (!BeginShape(colour, d)) return -1;
  if (!fill) {
    ThinLine(d, x1, y1, x2, y2);
    ThinLine(d, x2, y2, x3, y3);
    ThinLine(d, x3, y3, x1, y1);
    return 0;
  }
  const KitPoint corners[3] = {{static_cast<double>(x1), static_cast<double>(y1)},
                               {static_cast<double>(x2), static_cast<double>(y2)},
                               {static_cast<double>(x3), static_cast<double>(y3)}};
  KitRasterConvex(corners, 3, d.target.width, d.target.height,
                  [&](int y, int xa, int xb) { FillSpan(d, y, xa, xb); });
  return 0;
}
