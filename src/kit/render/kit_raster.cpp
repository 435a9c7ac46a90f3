#include "kit/render/kit_raster.h"

#include "kit/render/kit_blend_avx2.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

// The four neighbours of one bilinear sample and its weights.
struct BilinearTaps {
  const uint8_t* p00;
  const uint8_t* p10;
  const uint8_t* p01;
  const uint8_t* p11;
  int fx, fy;
};

// Position u, v (16.16) to taps: the sample point is moved by half a pixel
// so that integer positions are source pixel centres; neighbours wrap when
// tiled and are otherwise clamped to the view, so a sub-image never reads
// its neighbour's pixels.
inline BilinearTaps TapsAt(const KitTexture& tex, int64_t u, int64_t v) {
  const KitSurfaceView& s = tex.view;
  const int w = s.width, h = s.height;
  const int64_t uu = u - 32768, vv = v - 32768;
  const int fx = static_cast<int>((uu >> 8) & 255), fy = static_cast<int>((vv >> 8) & 255);
  const int64_t x0 = uu >> 16, y0 = vv >> 16;
  int ax, bx, ay, by;
  if (tex.wrap) {
    ax = Wrap(x0, w);
    bx = ax + 1 == w ? 0 : ax + 1;
    ay = Wrap(y0, h);
    by = ay + 1 == h ? 0 : ay + 1;
  } else if (x0 >= 0 && x0 < w - 1 && y0 >= 0 && y0 < h - 1) {
    ax = static_cast<int>(x0);
    bx = ax + 1;
    ay = static_cast<int>(y0);
    by = ay + 1;
  } else {
    ax = static_cast<int>(std::clamp<int64_t>(x0, 0, w - 1));
    bx = static_cast<int>(std::clamp<int64_t>(x0 + 1, 0, w - 1));
    ay = static_cast<int>(std::clamp<int64_t>(y0, 0, h - 1));
    by = static_cast<int>(std::clamp<int64_t>(y0 + 1, 0, h - 1));
  }
  return {s.At(ax, ay), s.At(bx, ay), s.At(ax, by), s.At(bx, by), fx, fy};
}

#if defined(__SSE2__)
// Bilerp for two samples whose four neighbours lie inside the view, in
// 16-bit lanes: every intermediate is at most 255 * 256 + 128 < 65536, so
// unsigned 16-bit products and logical shifts give exactly the scalar
// formula's integers. The top pair and the bottom pair of each sample are
// one 8-byte load each. wx and wy hold sample a's weight in lanes 0-3 and
// sample b's in lanes 4-7.
inline __m128i Bilerp2Interior(const uint8_t* a, const uint8_t* b, __m128i wx, __m128i wy, int stride) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i topPairs = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
  const __m128i bottomPairs =
      _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + stride)),
                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + stride)));
  // topPairs bytes: p00(a) p00(b) p10(a) p10(b).
  const __m128i l0 = _mm_unpacklo_epi8(topPairs, zero), r0 = _mm_unpackhi_epi8(topPairs, zero);
  const __m128i l1 = _mm_unpacklo_epi8(bottomPairs, zero), r1 = _mm_unpackhi_epi8(bottomPairs, zero);
  const __m128i full = _mm_set1_epi16(256);
  const __m128i round = _mm_set1_epi16(128);
  const __m128i wx0 = _mm_sub_epi16(full, wx), wy0 = _mm_sub_epi16(full, wy);
  const __m128i top = _mm_srli_epi16(
      _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(l0, wx0), _mm_mullo_epi16(r0, wx)), round), 8);
  const __m128i bottom = _mm_srli_epi16(
      _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(l1, wx0), _mm_mullo_epi16(r1, wx)), round), 8);
  return _mm_srli_epi16(
      _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wy0), _mm_mullo_epi16(bottom, wy)), round), 8);
}

// Four interior samples starting at (u, v) with steps (du, dv), all 16.16.
// Inside the view every shifted position u - 1/2 lies in [0, 2^30), and so
// do the differences between the four, so 32-bit lanes (wrapping sums of
// exact values that fit) give the same integers as the 64-bit scalar path:
//   x0 = (u - 1/2) >> 16, fx = ((u - 1/2) >> 8) & 255, likewise y0 and fy.
inline __m128i Bilerp4Interior(const uint8_t* base, int stride, int64_t u, int64_t v, int64_t du,
                               int64_t dv) {
  const int32_t du32 = static_cast<int32_t>(du), dv32 = static_cast<int32_t>(dv);
  const __m128i uu = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(u - 32768)),
                                   _mm_setr_epi32(0, du32, static_cast<int32_t>(2 * du), static_cast<int32_t>(3 * du)));
  const __m128i vv = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(v - 32768)),
                                   _mm_setr_epi32(0, dv32, static_cast<int32_t>(2 * dv), static_cast<int32_t>(3 * dv)));
  const __m128i byte = _mm_set1_epi32(255);
  const __m128i fx = _mm_and_si128(_mm_srli_epi32(uu, 8), byte);
  const __m128i fy = _mm_and_si128(_mm_srli_epi32(vv, 8), byte);
  const __m128i x0 = _mm_srli_epi32(uu, 16), y0 = _mm_srli_epi32(vv, 16);
  // offset = y0 * stride + x0 * 4; y0 * stride < 2^30, multiplied in two
  // halves because SSE2 has only the even-lane 32 x 32 -> 64 product.
  const __m128i strideV = _mm_set1_epi32(stride);
  const __m128i even = _mm_mul_epu32(y0, strideV);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(y0, 32), strideV);
  const __m128i rowOffset = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                               _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
  alignas(16) int32_t offset[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(offset), _mm_add_epi32(rowOffset, _mm_slli_epi32(x0, 2)));
  // Weights to 16-bit lanes, each repeated over a pixel's four channels.
  const __m128i weights = _mm_packs_epi32(fx, fy);               // fx0..3 fy0..3
  const __m128i wxPairs = _mm_unpacklo_epi16(weights, weights);  // fx0 fx0 fx1 fx1 ...
  const __m128i wyPairs = _mm_unpackhi_epi16(weights, weights);
  const __m128i lo = Bilerp2Interior(base + offset[0], base + offset[1], _mm_unpacklo_epi32(wxPairs, wxPairs),
                                     _mm_unpacklo_epi32(wyPairs, wyPairs), stride);
  const __m128i hi = Bilerp2Interior(base + offset[2], base + offset[3], _mm_unpackhi_epi32(wxPairs, wxPairs),
                                     _mm_unpackhi_epi32(wyPairs, wyPairs), stride);
  return _mm_packus_epi16(lo, hi);
}

#endif

// Narrows [lo, hi) to the steps i with 0 <= p + i * dp < limit (the sample
// at step i has both neighbours inside along this axis). Exact integer
// bounds: for dp > 0, i >= ceil(-p / dp) and i <= floor((limit - 1 - p) / dp).
void InteriorRun(int64_t p, int64_t dp, int64_t limit, int64_t& lo, int64_t& hi) {
  auto floorDiv = [](int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
  };
  if (dp == 0) {
    if (p < 0 || p >= limit) hi = lo;
    return;
  }
  int64_t first, last;
  if (dp > 0) {
    first = -floorDiv(p, dp);  // ceil(-p / dp)
    last = floorDiv(limit - 1 - p, dp);
  } else {
    first = -floorDiv(limit - 1 - p, -dp);  // ceil((p - limit + 1) / -dp)
    last = floorDiv(p, -dp);
  }
  lo = std::max(lo, first);
  hi = std::min(hi, last + 1);
  if (hi < lo) hi = lo;
}

#if defined(__x86_64__) || defined(__i386__)
// Two 128-bit lanes of Bilerp2Interior at once: samples a, b in the low
// lane and c, d in the high one, each given by its byte offset from the
// top-left neighbour's row (row0) and the row below it (row1).
__attribute__((target("avx2"))) inline __m256i Bilerp4Avx2(const uint8_t* row0, const uint8_t* row1, uint32_t a,
                                                          uint32_t b, uint32_t c, uint32_t d, __m256i wx,
                                                          __m256i wy) {
  auto pairs = [](const uint8_t* row, uint32_t p, uint32_t q) {
    return _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + p)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + q)));
  };
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(256);
  const __m256i round = _mm256_set1_epi16(128);
  const __m256i top = _mm256_inserti128_si256(_mm256_castsi128_si256(pairs(row0, a, b)), pairs(row0, c, d), 1);
  const __m256i bottom = _mm256_inserti128_si256(_mm256_castsi128_si256(pairs(row1, a, b)), pairs(row1, c, d), 1);
  const __m256i wx0 = _mm256_sub_epi16(full, wx), wy0 = _mm256_sub_epi16(full, wy);
  const __m256i l0 = _mm256_unpacklo_epi8(top, zero), r0 = _mm256_unpackhi_epi8(top, zero);
  const __m256i l1 = _mm256_unpacklo_epi8(bottom, zero), r1 = _mm256_unpackhi_epi8(bottom, zero);
  const __m256i t = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(l0, wx0), _mm256_mullo_epi16(r0, wx)), round), 8);
  const __m256i bt = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(l1, wx0), _mm256_mullo_epi16(r1, wx)), round), 8);
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(t, wy0), _mm256_mullo_epi16(bt, wy)), round), 8);
}

// Bilerp4Avx2 with weights given as fx * 128 and fy * 128 (at most 32640).
// Since 256 - fx multiplies p00 and fx the difference,
//   top = (p00 * (256 - fx) + p10 * fx + 128) >> 8
//       = p00 + ((p10 - p00) * fx + 128) >> 8       (floor, signed),
// and _mm256_mulhrs_epi16 gives (x * y + 2^14) >> 15, which for
// y = fx * 128 is exactly ((p10 - p00) * fx + 128) >> 8; every value stays
// within 16 signed bits. The vertical step is the same formula on top and
// bottom with fy.
__attribute__((target("avx2"))) inline __m256i Bilerp4RoundedAvx2(const uint8_t* row0, const uint8_t* row1,
                                                                 uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                                                 __m256i wx128, __m256i wy128) {
  auto pairs = [](const uint8_t* row, uint32_t p, uint32_t q) {
    return _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + p)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + q)));
  };
  const __m256i zero = _mm256_setzero_si256();
  const __m256i top = _mm256_inserti128_si256(_mm256_castsi128_si256(pairs(row0, a, b)), pairs(row0, c, d), 1);
  const __m256i bottom = _mm256_inserti128_si256(_mm256_castsi128_si256(pairs(row1, a, b)), pairs(row1, c, d), 1);
  const __m256i l0 = _mm256_unpacklo_epi8(top, zero), r0 = _mm256_unpackhi_epi8(top, zero);
  const __m256i l1 = _mm256_unpacklo_epi8(bottom, zero), r1 = _mm256_unpackhi_epi8(bottom, zero);
  const __m256i t = _mm256_add_epi16(l0, _mm256_mulhrs_epi16(_mm256_sub_epi16(r0, l0), wx128));
  const __m256i bt = _mm256_add_epi16(l1, _mm256_mulhrs_epi16(_mm256_sub_epi16(r1, l1), wx128));
  return _mm256_add_epi16(t, _mm256_mulhrs_epi16(_mm256_sub_epi16(bt, t), wy128));
}

// Bilinear samples for count (a multiple of 8) interior positions, eight at
// a time with AVX2: the same integers as Bilerp4Interior. 128-bit lanes
// hold samples (0, 1 | 4, 5) and (2, 3 | 6, 7), so the final per-lane pack
// puts the eight pixels back in order.
__attribute__((target("avx2"))) void SampleInteriorAvx2(const uint8_t* base, int stride, int64_t u, int64_t v,
                                                        int64_t du, int64_t dv, int count, uint8_t* out) {
  const __m256i strideV = _mm256_set1_epi32(stride);
  const uint8_t* row1 = base + stride;
  // Within the run every u - 1/2 and every difference of two of the eight
  // lies in [0, 2^30): wrapping 32-bit sums are exact. The steps k * du are
  // the same for every group of eight.
  const __m256i stepU = _mm256_setr_epi32(0, static_cast<int32_t>(du), static_cast<int32_t>(2 * du),
                                          static_cast<int32_t>(3 * du), static_cast<int32_t>(4 * du),
                                          static_cast<int32_t>(5 * du), static_cast<int32_t>(6 * du),
                                          static_cast<int32_t>(7 * du));
  const __m256i stepV = _mm256_setr_epi32(0, static_cast<int32_t>(dv), static_cast<int32_t>(2 * dv),
                                          static_cast<int32_t>(3 * dv), static_cast<int32_t>(4 * dv),
                                          static_cast<int32_t>(5 * dv), static_cast<int32_t>(6 * dv),
                                          static_cast<int32_t>(7 * dv));
  // fx = ((u - 1/2) >> 8) & 255 is byte 1 of each 32-bit position. One
  // byte shuffle per lane picks it, zero-extended to 16 bits and repeated
  // over the pixel's four channels: sample j of the lane sits in dword j,
  // pickFirst takes samples 0 and 1, pickSecond samples 2 and 3.
  const __m256i pickFirst = _mm256_setr_epi8(1, -1, 1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1,
                                             1, -1, 1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1);
  const __m256i pickSecond = _mm256_setr_epi8(9, -1, 9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1,
                                              9, -1, 9, -1, 9, -1, 9, -1, 13, -1, 13, -1, 13, -1, 13, -1);
  for (int i = 0; i < count; i += 8, u += 8 * du, v += 8 * dv) {
    const __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(u - 32768)), stepU);
    const __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(v - 32768)), stepV);
    // offset = y0 * stride + x0 * 4 (below 2^31: y0 * stride < 2^30), with
    // x0 = (u - 1/2) >> 16 and y0 likewise.
    const __m256i offsets = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(vv, 16), strideV),
                                             _mm256_slli_epi32(_mm256_srli_epi32(uu, 16), 2));
    alignas(32) uint32_t offset[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offset), offsets);
    const __m256i wxLo = _mm256_shuffle_epi8(uu, pickFirst), wxHi = _mm256_shuffle_epi8(uu, pickSecond);
    const __m256i wyLo = _mm256_shuffle_epi8(vv, pickFirst), wyHi = _mm256_shuffle_epi8(vv, pickSecond);
    const __m256i lo = Bilerp4Avx2(base, row1, offset[0], offset[1], offset[4], offset[5], wxLo, wyLo);
    const __m256i hi = Bilerp4Avx2(base, row1, offset[2], offset[3], offset[6], offset[7], wxHi, wyHi);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 4), _mm256_packus_epi16(lo, hi));
  }
}

// count bilinear samples from position (u, v) on, step (du, dv), blended
// straight from registers onto target pixels dst[0 .. count) (opaque,
// unmasked, modes 0, 1 and 10), eight at a time; a last group of fewer
// reads and writes only its own target pixels (its unused lanes still load
// taps, which clamping keeps inside the view). The caller guarantees that
// every shifted position u - 1/2, v - 1/2 of the run lies in (-2^30, 2^30)
// so the wrapping 32-bit lanes hold them exactly.
//
// With clamp set the taps are clamped to the view as TapsAt does: a sample
// left of the view has both horizontal neighbours in column 0, which is
// column 0 with weight fx = 0 on its right neighbour, and one right of it
// has both in column w - 1, which is column w - 2 with weight fx = 256
// (top = (p10 * 256 + 128) >> 8 = p10, still below 2^16); rows likewise.
// Without clamp every sample must be interior and count a multiple of 8;
// that pass interpolates with Bilerp4RoundedAvx2, the clamped one (whose
// weight 256 does not fit its scaled form) with Bilerp4Avx2.
template <bool clamp>
__attribute__((target("avx2"))) void SampleBlendAvx2(const KitSurfaceView& view, int64_t u, int64_t v, int64_t du,
                                                     int64_t dv, int count, uint8_t* dst, const KitBlendPass& pass) {
  const uint8_t* base = view.base;
  const int stride = view.stride;
  const __m256i strideV = _mm256_set1_epi32(stride);
  const uint8_t* row1 = base + stride;
  const KitOverAvx2 k = KitMakeOverAvx2(pass);
  const __m256i stepU = _mm256_setr_epi32(0, static_cast<int32_t>(du), static_cast<int32_t>(2 * du),
                                          static_cast<int32_t>(3 * du), static_cast<int32_t>(4 * du),
                                          static_cast<int32_t>(5 * du), static_cast<int32_t>(6 * du),
                                          static_cast<int32_t>(7 * du));
  const __m256i stepV = _mm256_setr_epi32(0, static_cast<int32_t>(dv), static_cast<int32_t>(2 * dv),
                                          static_cast<int32_t>(3 * dv), static_cast<int32_t>(4 * dv),
                                          static_cast<int32_t>(5 * dv), static_cast<int32_t>(6 * dv),
                                          static_cast<int32_t>(7 * dv));
  const __m256i byte = _mm256_set1_epi32(255);
  const __m256i weight128 = _mm256_set1_epi32(0x7F80);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i fullWeight = _mm256_set1_epi32(256);
  const __m256i lastX = _mm256_set1_epi32(view.width - 2), lastY = _mm256_set1_epi32(view.height - 2);
  const __m256i laneIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // After packing, 16-bit word j of a lane is fx of the lane's sample j
  // (j < 4) or fy of sample j - 4; each pick repeats two samples' weights
  // over their four channels: pickX0 samples 0, 1, pickX1 samples 2, 3.
  const __m256i pickX0 = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3,
                                          0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3);
  const __m256i pickX1 = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7,
                                          4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7);
  const __m256i pickY0 = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11,
                                          8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11);
  const __m256i pickY1 = _mm256_setr_epi8(12, 13, 12, 13, 12, 13, 12, 13, 14, 15, 14, 15, 14, 15, 14, 15,
                                          12, 13, 12, 13, 12, 13, 12, 13, 14, 15, 14, 15, 14, 15, 14, 15);
  // The eight positions advance by 8 * du per group; wrapping 32-bit sums
  // stay congruent to the exact ones, which fit.
  __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(u - 32768)), stepU);
  __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(v - 32768)), stepV);
  const __m256i groupU = _mm256_set1_epi32(static_cast<int32_t>(8 * du));
  const __m256i groupV = _mm256_set1_epi32(static_cast<int32_t>(8 * dv));
  for (int i = 0; i < count; i += 8, uu = _mm256_add_epi32(uu, groupU), vv = _mm256_add_epi32(vv, groupV)) {
    // x0 = (u - 1/2) >> 16 (floor), fx = ((u - 1/2) >> 8) & 255; y0, fy
    // likewise. The interior pass takes fx * 128 = ((u - 1/2) >> 1) & 0x7F80.
    __m256i x0 = _mm256_srai_epi32(uu, 16), y0 = _mm256_srai_epi32(vv, 16);
    __m256i fx, fy;
    if constexpr (!clamp) {
      fx = _mm256_and_si256(_mm256_srli_epi32(uu, 1), weight128);
      fy = _mm256_and_si256(_mm256_srli_epi32(vv, 1), weight128);
    } else {
      fx = _mm256_and_si256(_mm256_srli_epi32(uu, 8), byte);
      fy = _mm256_and_si256(_mm256_srli_epi32(vv, 8), byte);
      const __m256i leftX = _mm256_cmpgt_epi32(zero, x0), rightX = _mm256_cmpgt_epi32(x0, lastX);
      const __m256i aboveY = _mm256_cmpgt_epi32(zero, y0), belowY = _mm256_cmpgt_epi32(y0, lastY);
      fx = _mm256_blendv_epi8(_mm256_andnot_si256(leftX, fx), fullWeight, rightX);
      fy = _mm256_blendv_epi8(_mm256_andnot_si256(aboveY, fy), fullWeight, belowY);
      x0 = _mm256_min_epi32(_mm256_max_epi32(x0, zero), lastX);
      y0 = _mm256_min_epi32(_mm256_max_epi32(y0, zero), lastY);
    }
    // offset = y0 * stride + x0 * 4 (below 2^31: y0 * stride < 2^30).
    const __m256i offsets = _mm256_add_epi32(_mm256_mullo_epi32(y0, strideV), _mm256_slli_epi32(x0, 2));
    // Through memory: eight scalar loads cost less than eight extractions,
    // which compete with the byte shuffles below for the same unit.
    alignas(32) uint32_t offset[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offset), offsets);
    __asm__("" : "+m"(offset));
    // Per lane: fx0..3 fy0..3, each at most 256 (or 32640 scaled by 128).
    const __m256i weights = _mm256_packs_epi32(fx, fy);
    const __m256i wxLo = _mm256_shuffle_epi8(weights, pickX0), wyLo = _mm256_shuffle_epi8(weights, pickY0);
    const __m256i wxHi = _mm256_shuffle_epi8(weights, pickX1), wyHi = _mm256_shuffle_epi8(weights, pickY1);
    __m256i lo, hi;
    if constexpr (clamp) {
      lo = Bilerp4Avx2(base, row1, offset[0], offset[1], offset[4], offset[5], wxLo, wyLo);
      hi = Bilerp4Avx2(base, row1, offset[2], offset[3], offset[6], offset[7], wxHi, wyHi);
    } else {
      lo = Bilerp4RoundedAvx2(base, row1, offset[0], offset[1], offset[4], offset[5], wxLo, wyLo);
      hi = Bilerp4RoundedAvx2(base, row1, offset[2], offset[3], offset[6], offset[7], wxHi, wyHi);
    }
    if (count - i >= 8) {
      KitBlendOverHalvesAvx2(dst + i * 4, lo, hi, k);
    } else {
      const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), laneIndex);
      KitBlendOverPartialAvx2(dst + i * 4, lanes, lo, hi, k);
    }
  }
}
#endif

}  // namespace

namespace {

// A row's first source position and its step per target pixel, 16.16.
struct RowPositions {
  int64_t u, v, du, dv;
};

RowPositions PositionsAt(const KitAffine& map, int x, int y) {
  const double cx = x + 0.5, cy = y + 0.5;
  return {ToFixed(map.u0 + map.ux * cx + map.uy * cy), ToFixed(map.v0 + map.vx * cx + map.vy * cy),
          ToFixed(map.ux), ToFixed(map.vx)};
}

// Samples [inBegin, inEnd) of a row of n whose four bilinear neighbours lie
// inside the view (no clamping): one run, since positions move linearly.
// Empty (n, n) when the vector paths do not apply: tiled draws wrap, and
// the vector paths keep positions in 32 bits, which holds for views up to
// the largest image side.
void InteriorSpan(const KitTexture& tex, const RowPositions& r, int n, int& inBegin, int& inEnd) {
  const int w = tex.view.width, h = tex.view.height;
  inBegin = n;
  inEnd = n;
  if (!tex.bilinear || tex.wrap || w < 2 || h < 2 || w > kKitMaxImageSide || h > kKitMaxImageSide) return;
  int64_t lo = 0, hi = n;
  InteriorRun(r.u - 32768, r.du, int64_t{w - 1} * 65536, lo, hi);
  InteriorRun(r.v - 32768, r.dv, int64_t{h - 1} * 65536, lo, hi);
  if (lo < hi) {
    inBegin = static_cast<int>(lo);
    inEnd = static_cast<int>(hi);
  }
}

// n samples from position (u, v) on, step (du, dv). Every sample is a
// function of its own position only, so a row may be split anywhere.
void SampleFrom(const KitTexture& tex, int64_t u, int64_t v, int64_t du, int64_t dv, int n, uint8_t* out) {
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
  // The interior run takes the vector paths, the ends the general one.
  int inBegin, inEnd;
  InteriorSpan(tex, {u, v, du, dv}, n, inBegin, inEnd);
  int i = 0;
  for (; i < inBegin; ++i, u += du, v += dv) {
    const BilinearTaps t = TapsAt(tex, u, v);
    Bilerp(t.p00, t.p10, t.p01, t.p11, t.fx, t.fy, out + i * 4);
  }
#if defined(__x86_64__) || defined(__i386__)
  if (inEnd - i >= 8 && KitUseAvx2()) {
    const int count = (inEnd - i) & ~7;
    SampleInteriorAvx2(s.base, s.stride, u, v, du, dv, count, out + i * 4);
    i += count;
    u += count * du;
    v += count * dv;
  }
#endif
#if defined(__SSE2__)
  for (; i + 4 <= inEnd; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), Bilerp4Interior(s.base, s.stride, u, v, du, dv));
    u += 4 * du;
    v += 4 * dv;
  }
#endif
  for (; i < n; ++i, u += du, v += dv) {
    const BilinearTaps t = TapsAt(tex, u, v);
    Bilerp(t.p00, t.p10, t.p01, t.p11, t.fx, t.fy, out + i * 4);
  }
}

// Samples n pixels from position (u, v) into a scratch row and blends them
// onto target pixels (x .. x + n - 1, y).
void SampleAndBlend(const KitSurfaceView& target, const KitTexture& tex, int64_t u, int64_t v, int64_t du,
                    int64_t dv, int x, int y, int n, const KitBlendPass& pass) {
  if (n <= 0) return;
  uint8_t* row = KitScratchRow(n);
  SampleFrom(tex, u, v, du, dv, n, row);
  KitBlendOntoTarget(target, x, y, row, n, pass);
}

}  // namespace

void KitSampleRow(const KitTexture& tex, const KitAffine& map, int x, int y, int n, uint8_t* out) {
  const RowPositions r = PositionsAt(map, x, y);
  SampleFrom(tex, r.u, r.v, r.du, r.dv, n, out);
}

bool KitMaskActive() {
  const KitRenderState& st = KitRender();
  return st.maskOn && st.maskExists;
}

void KitDrawTexturedConvex(const KitSurfaceView& target, const KitPoint* corners, int count,
                           const KitTexture& tex, const KitAffine& map, const KitBlendPass& pass) {
  // Bilinear draws of modes 0, 1 and 10 onto an opaque target without mask
  // blend rows straight from the sampler's registers with AVX2: the ends of
  // a row, where taps are clamped to the view, and its interior run, where
  // they need no clamping, each in one pass. Rows whose positions leave the
  // 32-bit range go through a scratch row. Both give the same bytes, pixel
  // by pixel.
  bool fused = false;
#if defined(__x86_64__) || defined(__i386__)
  fused = tex.bilinear && !tex.wrap && !pass.targetAlpha && tex.view.width >= 2 && tex.view.height >= 2 &&
          tex.view.width <= kKitMaxImageSide && tex.view.height <= kKitMaxImageSide &&
          (pass.mode == 0 || pass.mode == 1 || pass.mode == 10) && !KitMaskActive() && KitUseAvx2();
#endif
  KitRasterConvex(corners, count, target.width, target.height, [&](int y, int x0, int x1) {
    const int n = x1 - x0;
    const RowPositions r = PositionsAt(map, x0, y);
    // Shifted positions at both ends of the row inside (-2^30, 2^30) put
    // every position between inside too.
    constexpr int64_t kLimit = int64_t{1} << 30;
    auto fits = [&](int64_t p) { return p > -kLimit && p < kLimit; };
    if (!fused || !fits(r.u - 32768) || !fits(r.v - 32768) || !fits(r.u - 32768 + (n - 1) * r.du) ||
        !fits(r.v - 32768 + (n - 1) * r.dv)) {
      SampleAndBlend(target, tex, r.u, r.v, r.du, r.dv, x0, y, n, pass);
      return;
    }
#if defined(__x86_64__) || defined(__i386__)
    int begin, end;
    // The interior run in whole groups of eight: a last, partial group
    // would load the taps of its unused lanes, which may lie outside the
    // view, so the clamped pass takes the remainder.
    InteriorSpan(tex, r, n, begin, end);
    end = begin + ((end - begin) & ~7);
    if (begin == end) begin = end = 0;
    uint8_t* dst = target.At(x0, y);
    SampleBlendAvx2<true>(tex.view, r.u, r.v, r.du, r.dv, begin, dst, pass);
    SampleBlendAvx2<false>(tex.view, r.u + begin * r.du, r.v + begin * r.dv, r.du, r.dv, end - begin,
                           dst + begin * 4, pass);
    SampleBlendAvx2<true>(tex.view, r.u + end * r.du, r.v + end * r.dv, r.du, r.dv, n - end, dst + end * 4, pass);
#endif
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
