#include "kit/render/kit_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Corners are taken in fixed point with 8 fractional bits and limited to
// +-2^20 pixels, so every edge product below fits in 64 bits.
constexpr double kCoordLimit = 1048576.0;
constexpr int kSub = 256;

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

struct FixedPoint {
  int64_t x, y;
};

}  // namespace

void KitRasterConvex(const KitPoint* corners, int count, int clipW, int clipH,
                     const std::function<void(int, int, int)>& emit) {
  if (count < 3 || count > 4 || clipW <= 0 || clipH <= 0) return;
  FixedPoint p[4];
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) return;
    p[i].x = std::llround(std::clamp(corners[i].x, -kCoordLimit, kCoordLimit) * kSub);
    p[i].y = std::llround(std::clamp(corners[i].y, -kCoordLimit, kCoordLimit) * kSub);
  }
  // Orient so that the inside has positive edge functions.
  int64_t area2 = 0;
  for (int i = 0; i < count; ++i) {
    const FixedPoint& a = p[i];
    const FixedPoint& b = p[(i + 1) % count];
    area2 += a.x * b.y - b.x * a.y;
  }
  if (area2 == 0) return;
  if (area2 < 0) std::reverse(p, p + count);

  struct Edge {
    int64_t x0, y0, dx, dy;
    bool inclusive;
  } edges[4];
  int64_t minY = p[0].y, maxY = p[0].y;
  for (int i = 0; i < count; ++i) {
    const FixedPoint& a = p[i];
    const FixedPoint& b = p[(i + 1) % count];
    Edge& e = edges[i];
    e.x0 = a.x;
    e.y0 = a.y;
    e.dx = b.x - a.x;
    e.dy = b.y - a.y;
    // E(p) = dx*(py - y0) - dy*(px - x0) > 0 inside. Left edges (inside to
    // the right: dy < 0) and top edges (horizontal, inside below: dx > 0)
    // include the centres lying on them.
    e.inclusive = e.dy < 0 || (e.dy == 0 && e.dx > 0);
    minY = std::min(minY, a.y);
    maxY = std::max(maxY, a.y);
  }
  int64_t yBegin = std::max<int64_t>(0, CeilDiv(minY - kSub / 2, kSub));
  int64_t yEnd = std::min<int64_t>(clipH, FloorDiv(maxY - kSub / 2, kSub) + 1);
  for (int64_t y = yBegin; y < yEnd; ++y) {
    const int64_t py = y * kSub + kSub / 2;
    int64_t lo = 0, hi = clipW;  // [lo, hi)
    for (int i = 0; i < count && lo < hi; ++i) {
      const Edge& e = edges[i];
      const int64_t k = e.dx * (py - e.y0) + e.dy * e.x0;  // E = k - dy*px
      if (e.dy == 0) {
        if (k < 0 || (k == 0 && !e.inclusive)) hi = lo;
      } else if (e.dy > 0) {
        const int64_t maxPx = e.inclusive ? FloorDiv(k, e.dy) : FloorDiv(k - 1, e.dy);
        hi = std::min(hi, FloorDiv(maxPx - kSub / 2, kSub) + 1);
      } else {
        const int64_t ady = -e.dy;
        const int64_t minPx = e.inclusive ? CeilDiv(-k, ady) : FloorDiv(-k, ady) + 1;
        lo = std::max(lo, CeilDiv(minPx - kSub / 2, kSub));
      }
    }
    if (lo < hi) emit(static_cast<int>(y), static_cast<int>(lo), static_cast<int>(hi));
  }
}

const uint8_t* KitMaskRow(int x, int y, int n, std::vector<uint8_t>& scratch) {
  const KitRenderState& st = KitRender();
  if (!st.maskOn || !st.maskExists) return nullptr;
  if (y >= 0 && y < st.maskHeight && x >= 0 && x + n <= st.maskWidth) {
    return st.mask.data() + static_cast<size_t>(y) * st.maskWidth + x;
  }
  scratch.assign(static_cast<size_t>(n), 0);
  if (y < 0 || y >= st.maskHeight) return scratch.data();
  const int from = std::max(x, 0);
  const int to = std::min(x + n, st.maskWidth);
  if (from < to) {
    std::memcpy(scratch.data() + (from - x), st.mask.data() + static_cast<size_t>(y) * st.maskWidth + from,
                static_cast<size_t>(to - from));
  }
  return scratch.data();
}

void KitBlendOntoTarget(const KitSurfaceView& target, int x, int y, const uint8_t* src, int n,
                        const KitBlendPass& pass) {
  thread_local std::vector<uint8_t> maskScratch;
  const uint8_t* mask = KitMaskRow(x, y, n, maskScratch);
  KitBlendRow(target.At(x, y), src, mask, n, pass);
}

uint8_t* KitScratchRow(int n, int slot) {
  thread_local std::vector<uint8_t> rows[3];
  std::vector<uint8_t>& row = rows[slot];
  if (row.size() < static_cast<size_t>(n) * 4) row.resize(static_cast<size_t>(n) * 4);
  return row.data();
}

bool KitSolveAffine(const KitPoint p[3], const KitPoint s[3], KitAffine& out) {
  const double e1x = p[1].x - p[0].x, e1y = p[1].y - p[0].y;
  const double e2x = p[2].x - p[0].x, e2y = p[2].y - p[0].y;
  const double det = e1x * e2y - e2x * e1y;
  if (!(std::fabs(det) > 1e-12) || !std::isfinite(det)) return false;
  const double f1x = s[1].x - s[0].x, f1y = s[1].y - s[0].y;
  const double f2x = s[2].x - s[0].x, f2y = s[2].y - s[0].y;
  out.ux = (f1x * e2y - f2x * e1y) / det;
  out.uy = (f2x * e1x - f1x * e2x) / det;
  out.vx = (f1y * e2y - f2y * e1y) / det;
  out.vy = (f2y * e1x - f1y * e2x) / det;
  out.u0 = s[0].x - out.ux * p[0].x - out.uy * p[0].y;
  out.v0 = s[0].y - out.vx * p[0].x - out.vy * p[0].y;
  return std::isfinite(out.u0) && std::isfinite(out.v0) && std::isfinite(out.ux) &&
         std::isfinite(out.uy) && std::isfinite(out.vx) && std::isfinite(out.vy);
}

namespace {

// Source positions in 16.16 fixed point; limited so that a whole row of
// steps stays inside 64 bits.
int64_t ToFixed(double v) { return std::llround(std::clamp(v, -1e9, 1e9) * 65536.0); }

int Wrap(int64_t v, int size) {
  int64_t r = v % size;
  return static_cast<int>(r < 0 ? r + size : r);
}

// Bilinear weights have 8 fractional bits; each direction rounds:
//   top = (p00*(256-fx) + p10*fx + 128) >> 8, bottom likewise,
//   out = (top*(256-fy) + bottom*fy + 128) >> 8.
inline void Bilerp(const uint8_t* p00, const uint8_t* p10, const uint8_t* p01, const uint8_t* p11,
                   int fx, int fy, uint8_t* out) {
  for (int c = 0; c < 4; ++c) {
    const int top = (p00[c] * (256 - fx) + p10[c] * fx + 128) >> 8;
    const int bottom = (p01[c] * (256 - fx) + p11[c] * fx + 128) >> 8;
    out[c] = static_cast<uint8_t>((top * (256 - fy) + bottom * fy + 128) >> 8);
  }
}

}  // namespace

void KitSampleRow(const KitTexture& tex, const KitAffine& map, int x, int y, int n, uint8_t* out) {
  const double cx = x + 0.5, cy = y + 0.5;
  int64_t u = ToFixed(map.u0 + map.ux * cx + map.uy * cy);
  int64_t v = ToFixed(map.v0 + map.vx * cx + map.vy * cy);
  const int64_t du = ToFixed(map.ux), dv = ToFixed(map.vx);
  const KitSurfaceView& s = tex.view;
  const int w = s.width, h = s.height;
  if (!tex.bilinear) {
    for (int i = 0; i < n; ++i, u += du, v += dv) {
      int ix, iy;
      if (tex.wrap) {
        ix = Wrap(u >> 16, w);
        iy = Wrap(v >> 16, h);
      } else {
        ix = static_cast<int>(std::clamp<int64_t>(u >> 16, 0, w - 1));
        iy = static_cast<int>(std::clamp<int64_t>(v >> 16, 0, h - 1));
      }
      std::memcpy(out + i * 4, s.At(ix, iy), 4);
    }
    return;
  }
  for (int i = 0; i < n; ++i, u += du, v += dv) {
    const int64_t uu = u - 32768, vv = v - 32768;  // centres of source pixels
    const int fx = static_cast<int>((uu >> 8) & 255), fy = static_cast<int>((vv >> 8) & 255);
    const int64_t x0 = uu >> 16, y0 = vv >> 16;
    int ax, bx, ay, by;
    if (tex.wrap) {
      ax = Wrap(x0, w);
      bx = ax + 1 == w ? 0 : ax + 1;
      ay = Wrap(y0, h);
      by = ay + 1 == h ? 0 : ay + 1;
    } else {
      // Neighbours are clamped to the view: never read outside a sub-image.
      ax = static_cast<int>(std::clamp<int64_t>(x0, 0, w - 1));
      bx = static_cast<int>(std::clamp<int64_t>(x0 + 1, 0, w - 1));
      ay = static_cast<int>(std::clamp<int64_t>(y0, 0, h - 1));
      by = static_cast<int>(std::clamp<int64_t>(y0 + 1, 0, h - 1));
    }
    Bilerp(s.At(ax, ay), s.At(bx, ay), s.At(ax, by), s.At(bx, by), fx, fy, out + i * 4);
  }
}

void KitDrawTexturedConvex(const KitSurfaceView& target, const KitPoint* corners, int count,
                           const KitTexture& tex, const KitAffine& map, const KitBlendPass& pass) {
  KitRasterConvex(corners, count, target.width, target.height, [&](int y, int x0, int x1) {
    const int n = x1 - x0;
    uint8_t* row = KitScratchRow(n);
    KitSampleRow(tex, map, x0, y, n, row);
    KitBlendOntoTarget(target, x0, y, row, n, pass);
  });
}

KitSurfaceView KitDetachSource(const KitSurfaceView& src, const KitSurfaceView& target,
                               KitPixelStore& scratch) {
  if (src.store != target.store) return src;
  scratch.Resize(src.width, src.height);
  for (int y = 0; y < src.height; ++y) {
    std::memcpy(scratch.Row(y), src.At(0, y), static_cast<size_t>(src.width) * 4);
  }
  KitSurfaceView copy = src;
  copy.base = scratch.pixels.data();
  copy.stride = src.width * 4;
  copy.store = &scratch;
  return copy;
}
