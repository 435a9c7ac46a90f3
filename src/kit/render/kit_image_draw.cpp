// Image drawing: unscaled, region, stretched, rotated, four-point and tiled
// draws, and the rule-image transition.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/render/kit_raster.h"
#include "kit/render/kit_render.h"

namespace {

struct ImageDraw {
  KitSurfaceView target;
  KitSurfaceView src;
  KitBlendPass pass;
  KitPixelStore detached;
};

bool BeginImageDraw(int img, int trans, ImageDraw& d) {
  if (!KitResolveImage(img, d.src)) return false;
  if (!KitResolveDrawTarget(d.target)) return false;
  d.src = KitDetachSource(d.src, d.target, d.detached);
  d.pass = KitCurrentBlendPass(trans != 0, d.target.hasAlpha);
  return true;
}

bool Bilinear() { return KitRender().sampling == 1 || KitRender().sampling == 2; }

// Rectangle (sx, sy, w, h) of the source, already inside it, drawn 1:1 with
// its top-left at (dx, dy), mirrored as asked. Gives the same pixels as the
// general path with an identity scale.
void BlitUnscaled(const ImageDraw& d, int64_t dx, int64_t dy, int sx, int sy, int w, int h,
                  bool flipX, bool flipY) {
  const int64_t x0 = std::max<int64_t>(dx, 0);
  const int64_t x1 = std::min<int64_t>(dx + w, d.target.width);
  const int64_t y0 = std::max<int64_t>(dy, 0);
  const int64_t y1 = std::min<int64_t>(dy + h, d.target.height);
  if (x0 >= x1 || y0 >= y1) return;
  const int n = static_cast<int>(x1 - x0);
  const int firstCol = static_cast<int>(x0 - dx);
  // Small images blit many short rows: without a mask or a horizontal
  // mirror the whole rectangle goes to the blend at once, which sets up
  // its vector paths once rather than per row.
  const bool masked = KitMaskActive();
  if (!masked && !flipX) {
    const int firstRow = static_cast<int>(y0 - dy);
    const int srcY = sy + (flipY ? h - 1 - firstRow : firstRow);
    const ptrdiff_t srcStride = flipY ? -static_cast<ptrdiff_t>(d.src.stride) : d.src.stride;
    KitBlendRect(d.target.At(static_cast<int>(x0), static_cast<int>(y0)), d.target.stride,
                 d.src.At(sx + firstCol, srcY), srcStride, n, static_cast<int>(y1 - y0), d.pass);
    return;
  }
  for (int64_t y = y0; y < y1; ++y) {
    const int row = static_cast<int>(y - dy);
    const int srcY = sy + (flipY ? h - 1 - row : row);
    const uint8_t* src;
    if (!flipX) {
      src = d.src.At(sx + firstCol, srcY);
    } else {
      uint8_t* tmp = KitScratchRow(n, 1);
      for (int i = 0; i < n; ++i) {
        std::memcpy(tmp + i * 4, d.src.At(sx + w - 1 - (firstCol + i), srcY), 4);
      }
      src = tmp;
    }
    if (masked) {
      KitBlendOntoTarget(d.target, static_cast<int>(x0), static_cast<int>(y), src, n, d.pass);
    } else {
      KitBlendRow(d.target.At(static_cast<int>(x0), static_cast<int>(y)), src, nullptr, n, d.pass);
    }
  }
}

// The general path: image corners (0,0) (W,0) (W,H) (0,H) land on the four
// given target points (a parallelogram), the image mirrored first when asked.
void DrawParallelogram(const ImageDraw& d, const KitPoint corners[4], bool flipX, bool flipY,
                       bool bilinear) {
  const double w = d.src.width, h = d.src.height;
  const KitPoint s[3] = {{flipX ? w : 0, flipY ? h : 0},
                         {flipX ? 0 : w, flipY ? h : 0},
                         {flipX ? w : 0, flipY ? 0 : h}};
  const KitPoint p[3] = {corners[0], corners[1], corners[3]};
  KitAffine map;
  if (!KitSolveAffine(p, s, map)) return;
  KitTexture tex{d.src, bilinear, false};
  KitDrawTexturedConvex(d.target, corners, 4, tex, map, d.pass);
}

bool IsWhole(double v) { return std::floor(v) == v && std::fabs(v) < 1e9; }

void DrawRotated(int img, int trans, double x, double y, double cx, double cy, double sx,
                 double sy, double angle, bool flipX, bool flipY) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(cx) || !std::isfinite(cy) ||
      !std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(angle)) {
    return;
  }
  ImageDraw d;
  if (!BeginImageDraw(img, trans, d)) return;
  if (angle == 0 && sx == 1 && sy == 1 && IsWhole(x - cx) && IsWhole(y - cy)) {
    BlitUnscaled(d, static_cast<int64_t>(x - cx), static_cast<int64_t>(y - cy), 0, 0, d.src.width,
                 d.src.height, flipX, flipY);
    return;
  }
  // Image point (u, v) lands at (x, y) + R(angle) * (sx*(u - cx), sy*(v - cy));
  // with y pointing down a positive angle turns clockwise on screen.
  const double c = std::cos(angle), s = std::sin(angle);
  const double w = d.src.width, h = d.src.height;
  auto place = [&](double u, double v) {
    const double ex = sx * (u - cx), ey = sy * (v - cy);
    return KitPoint{x + c * ex - s * ey, y + s * ex + c * ey};
  };
  const KitPoint corners[4] = {place(0, 0), place(w, 0), place(w, h), place(0, h)};
  DrawParallelogram(d, corners, flipX, flipY, Bilinear());
}

void DrawStretched(double x1, double y1, double x2, double y2, int img, int trans) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  if (x1 == x2 || y1 == y2) return;
  ImageDraw d;
  if (!BeginImageDraw(img, trans, d)) return;
  if (x2 - x1 == d.src.width && y2 - y1 == d.src.height && IsWhole(x1) && IsWhole(y1)) {
    BlitUnscaled(d, static_cast<int64_t>(x1), static_cast<int64_t>(y1), 0, 0, d.src.width,
                 d.src.height, false, false);
    return;
  }
  // A reversed rectangle mirrors the picture: corners keep their image points.
  const KitPoint corners[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  DrawParallelogram(d, corners, false, false, Bilinear());
}

}  // namespace

int KitDrawImage(int x, int y, int img, int trans) {
  ImageDraw d;
  if (!BeginImageDraw(img, trans, d)) return -1;
  BlitUnscaled(d, x, y, 0, 0, d.src.width, d.src.height, false, false);
  return 0;
}

int KitDrawImageRegion(int dx, int dy, int sx, int sy, int w, int h, int img, int trans,
                       int flipX, int flipY) {
  if (w <= 0 || h <= 0) return 0;
  ImageDraw d;
  if (!BeginImageDraw(img, trans, d)) return -1;
  // Clip the region to the image, keeping each pixel's place on the target.
  const int64_t cx0 = std::max<int64_t>(sx, 0), cy0 = std::max<int64_t>(sy, 0);
  const int64_t cx1 = std::min<int64_t>(int64_t{sx} + w, d.src.width);
  const int64_t cy1 = std::min<int64_t>(int64_t{sy} + h, d.src.height);
  if (cx0 >= cx1 || cy0 >= cy1) return 0;
  const int64_t cw = cx1 - cx0, ch = cy1 - cy0;
  const int64_t ndx = flipX ? dx + (w - cw - (cx0 - sx)) : dx + (cx0 - sx);
  const int64_t ndy = flipY ? dy + (h - ch - (cy0 - sy)) : dy + (cy0 - sy);
  BlitUnscaled(d, ndx, ndy, static_cast<int>(cx0), static_cast<int>(cy0), static_cast<int>(cw),
               static_cast<int>(ch), flipX != 0, flipY != 0);
  return 0;
}

int KitDrawImageStretched(int x1, int y1, int x2, int y2, int img, int trans) {
  DrawStretched(x1, y1, x2, y2, img, trans);
  return 0;
}

int KitDrawImageStretchedF(float x1, float y1, float x2, float y2, int img, int trans) {
  DrawStretched(static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                static_cast<double>(y2), img, trans);
  return 0;
}

int KitDrawImageRotatedF(float x, float y, double scale, double angle, int img, int trans,
                         int flipX, int flipY) {
  int w = 0, h = 0;
  if (KitGetImageSize(img, &w, &h) != 0) return -1;
  DrawRotated(img, trans, static_cast<double>(x), static_cast<double>(y), w / 2.0, h / 2.0, scale, scale,
              angle, flipX != 0, flipY != 0);
  return 0;
}

int KitDrawImageRotatedAtFast(int x, int y, float cx, float cy, float sx, float sy, float angle,
                              int img, int trans, int flipX, int flipY) {
  DrawRotated(img, trans, x, y, static_cast<double>(cx), static_cast<double>(cy), static_cast<double>(sx),
              static_cast<double>(sy), static_cast<double>(angle), flipX != 0, flipY != 0);
  return 0;
}

int KitDrawImageRotatedAt(float x, float y, float cx, float cy, double sx, double sy,
                          double angle, int img, int trans, int flipX, int flipY) {
  DrawRotated(img, trans, static_cast<double>(x), static_cast<double>(y), static_cast<double>(cx),
              static_cast<double>(cy), sx, sy, angle, flipX != 0, flipY != 0);
  return 0;
}

int KitDrawImageQuadF(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                      float y4, int img, int trans) {
  ImageDraw d;
  if (!BeginImageDraw(img, trans, d)) return -1;
  const double w = d.src.width, h = d.src.height;
  const auto point = [](float x, float y) { return KitPoint{static_cast<double>(x), static_cast<double>(y)}; };
  const KitPoint tl = point(x1, y1), tr = point(x2, y2), br = point(x3, y3), bl = point(x4, y4);
  const bool bilinear = Bilinear();
  // Two affine triangles split along the top-right to bottom-left diagonal;
  // no perspective.
  const KitPoint tri1[3] = {tl, tr, bl};
  const KitPoint src1[3] = {{0, 0}, {w, 0}, {0, h}};
  const KitPoint tri2[3] = {tr, br, bl};
  const KitPoint src2[3] = {{w, 0}, {w, h}, {0, h}};
  KitTexture tex{d.src, bilinear, false};
  KitAffine map;
  if (KitSolveAffine(tri1, src1, map)) KitDrawTexturedConvex(d.target, tri1, 3, tex, map, d.pass);
  if (KitSolveAffine(tri2, src2, map)) KitDrawTexturedConvex(d.target, tri2, 3, tex, map, d.pass);
  return 0;
}

int KitDrawImageTiled(int x1, int y1, int x2, int y2, int ox, int oy, double scale, double angle,
                      int img, int trans) {
  if (!std::isfinite(scale) || !std::isfinite(angle) || !(scale > 1e-6)) return -1;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) return 0;
  ImageDraw d;
  if (!BeginImageDraw(img, trans, d)) return -1;
  // A pixel centre p, turned by -angle about the rectangle's centre c,
  // samples ((q - (x1 + ox, y1 + oy)) / scale) modulo the image size.
  const double cxr = (static_cast<double>(x1) + x2) / 2, cyr = (static_cast<double>(y1) + y2) / 2;
  const double c = std::cos(angle), s = std::sin(angle);
  const double ax = static_cast<double>(x1) + ox, ay = static_cast<double>(y1) + oy;
  KitAffine map;
  map.ux = c / scale;
  map.uy = s / scale;
  map.u0 = (cxr - c * cxr - s * cyr - ax) / scale;
  map.vx = -s / scale;
  map.vy = c / scale;
  map.v0 = (cyr + s * cxr - c * cyr - ay) / scale;
  const KitPoint corners[4] = {{static_cast<double>(x1), static_cast<double>(y1)},
                               {static_cast<double>(x2), static_cast<double>(y1)},
                               {static_cast<double>(x2), static_cast<double>(y2)},
                               {static_cast<double>(x1), static_cast<double>(y2)}};
  KitTexture tex{d.src, Bilinear(), true};
  KitDrawTexturedConvex(d.target, corners, 4, tex, map, d.pass);
  return 0;
}

int KitDrawBlendTransition(int x, int y, int img, int trans, int rule, int border, int softness) {
  ImageDraw d;
  if (!BeginImageDraw(img, trans, d)) return -1;
  border = std::clamp(border, 0, 255);
  // Weight of the image per rule grey g: clamp((g - t) * 255 / softness),
  // t = border * (255 + softness) / 255 - softness. Border 0 keeps the
  // whole image, 255 none; the darkest rule pixels give way first.
  const int soft = std::clamp(softness, 1, 255);
  const int t = border * (255 + soft) / 255 - soft;
  uint8_t weightOfGrey[256];
  for (int g = 0; g < 256; ++g) weightOfGrey[g] = static_cast<uint8_t>(std::clamp((g - t) * 255 / soft, 0, 255));
  KitSurfaceView ruleView;
  const bool haveRule = KitResolveImage(rule, ruleView);
  const int fade = 255 - border;  // no rule image: a plain fade

  const int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(int64_t{x} + d.src.width, d.target.width);
  const int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(int64_t{y} + d.src.height, d.target.height);
  if (x0 >= x1 || y0 >= y1) return 0;
  const int n = static_cast<int>(x1 - x0);
  KitBlendPass pass = d.pass;
  pass.useSourceAlpha = true;
  for (int64_t ty = y0; ty < y1; ++ty) {
    const int sy = static_cast<int>(ty - y);
    uint8_t* row = KitScratchRow(n, 1);
    std::memcpy(row, d.src.At(static_cast<int>(x0 - x), sy), static_cast<size_t>(n) * 4);
    // The rule image is stretched to the image's size, nearest by centre.
    const int ry = haveRule ? static_cast<int>((int64_t{2} * sy + 1) * ruleView.height / (int64_t{2} * d.src.height)) : 0;
    for (int i = 0; i < n; ++i) {
      const int sx = static_cast<int>(x0 - x) + i;
      int weight = fade;
      if (haveRule) {
        const int rx = static_cast<int>((int64_t{2} * sx + 1) * ruleView.width / (int64_t{2} * d.src.width));
        weight = weightOfGrey[ruleView.At(rx, ry)[0]];
      }
      const int sa = trans ? row[i * 4 + 3] : 255;
      row[i * 4 + 3] = static_cast<uint8_t>(KitDiv255(sa * weight));
    }
    KitBlendOntoTarget(d.target, static_cast<int>(x0), static_cast<int>(ty), row, n, pass);
  }
  return 0;
}
