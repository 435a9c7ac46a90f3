#include "kit/render/kit_raster.h"

#include "kit/render/kit_blend_avx2.h"
#include "kit/render/kit_blend_avx512.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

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

  // E(p) = dx*(py - y0) - dy*(px - x0) > 0 inside, that is k > dy*px with
  // k = dx*(py - y0) + dy*x0. Left edges (inside to the right: dy < 0) and
  // top edges (horizontal, inside below: dx > 0) include the centres lying
  // on them. A sloped edge bounds px by floor((k - c) / |dy|), c = 0 on an
  // inclusive edge and 1 otherwise: at most that on the right (dy > 0), at
  // least its negation on the left. From one row to the next k grows by
  // dx * kSub, so the quotient and its remainder are stepped exactly rather
  // than divided anew.
  struct Edge {
    int64_t dx, dy;
    int64_t k;       // at the current row
    bool inclusive;
    int64_t q, r;    // floor((k - c) / |dy|) and the remainder, 0 <= r < |dy|
    int64_t dq, dr;  // the same split of dx * kSub
  } edges[4];
  int64_t minY = p[0].y, maxY = p[0].y;
  for (int i = 0; i < count; ++i) {
    minY = std::min(minY, p[i].y);
    maxY = std::max(maxY, p[i].y);
  }
  const int64_t yBegin = std::max<int64_t>(0, CeilDiv(minY - kSub / 2, kSub));
  const int64_t yEnd = std::min<int64_t>(clipH, FloorDiv(maxY - kSub / 2, kSub) + 1);
  if (yBegin >= yEnd) return;
  const int64_t pyBegin = yBegin * kSub + kSub / 2;
  for (int i = 0; i < count; ++i) {
    const FixedPoint& a = p[i];
    const FixedPoint& b = p[(i + 1) % count];
    Edge& e = edges[i];
    e.dx = b.x - a.x;
    e.dy = b.y - a.y;
    e.k = e.dx * (pyBegin - a.y) + e.dy * a.x;
    e.inclusive = e.dy < 0 || (e.dy == 0 && e.dx > 0);
    if (e.dy != 0) {
      const int64_t ady = e.dy < 0 ? -e.dy : e.dy;
      const int64_t n = e.k - (e.inclusive ? 0 : 1);
      e.q = FloorDiv(n, ady);
      e.r = n - e.q * ady;
      e.dq = FloorDiv(e.dx * kSub, ady);
      e.dr = e.dx * kSub - e.dq * ady;
    }
  }
  for (int64_t y = yBegin; y < yEnd; ++y) {
    int64_t lo = 0, hi = clipW;  // [lo, hi)
    for (int i = 0; i < count; ++i) {
      Edge& e = edges[i];
      if (e.dy == 0) {
        if (e.k < 0 || (e.k == 0 && !e.inclusive)) hi = lo;
      } else {
        if (e.dy > 0) {
          hi = std::min(hi, FloorDiv(e.q - kSub / 2, kSub) + 1);  // maxPx = q
        } else {
          lo = std::max(lo, CeilDiv(-e.q - kSub / 2, kSub));  // minPx = -q
        }
        const int64_t ady = e.dy < 0 ? -e.dy : e.dy;
        e.q += e.dq;
        e.r += e.dr;
        if (e.r >= ady) {
          e.r -= ady;
          ++e.q;
        }
      }
      e.k += e.dx * kSub;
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
// steps stays inside 64 bits. Rounds half away from zero as std::llround
// does, without the library call every row would pay: within +-2^46 the
// truncation and the fraction it leaves are exact.
int64_t ToFixed(double v) {
  const double x = std::clamp(v, -1e9, 1e9) * 65536.0;
  if (std::isnan(x)) return std::llround(x);
  int64_t whole = static_cast<int64_t>(x);
  const double fraction = x - static_cast<double>(whole);
  // Without branches: the fraction is as likely above a half as below.
  return whole + (fraction >= 0.5 ? 1 : 0) - (fraction <= -0.5 ? 1 : 0);
}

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

// A row's first source position and its step per target pixel, 16.16.
struct RowPositions {
  int64_t u, v, du, dv;
};

#if defined(__x86_64__) || defined(__i386__)
// The AVX2 bilinear kernels take eight samples per group. Positions are
// 32-bit lanes holding u - 1/2 and v - 1/2 in 16.16; the callers keep them
// inside (-2^30, 2^30), so the wrapping sums of the steps stay exact.
//
// A group's eight samples are interpolated in two registers of 16-bit
// channels, lo with samples 0, 1 | 4, 5 and hi with 2, 3 | 6, 7 (one pair
// per 128-bit lane): the order in which _mm256_packus_epi16(lo, hi) and
// _mm256_unpacklo/hi_epi8 of eight target pixels lay them out.

// What every group of one draw shares.
struct BilinearAvx2 {
  const uint8_t* row0;  // the view's first row
  const uint8_t* row1;  // the row below it
  __m256i indexWeights;  // 16-bit pairs (1, stride in pixels)
  __m256i lastX, lastY;  // width - 2 and height - 2
};

// Views whose stride, in whole pixels, fits the signed 16-bit factor of
// TapIndexAvx2 (every store of the kit: sides are at most kKitMaxImageSide).
bool FitsBilinearAvx2(const KitSurfaceView& view) {
  return view.stride % 4 == 0 && view.stride / 4 <= kKitMaxImageSide;
}

__attribute__((target("avx2"))) inline BilinearAvx2 MakeBilinearAvx2(const KitSurfaceView& view) {
  return {view.base, view.base + view.stride, _mm256_set1_epi32((view.stride / 4) << 16 | 1),
          _mm256_set1_epi32(view.width - 2), _mm256_set1_epi32(view.height - 2)};
}

// Pixel index x0 + y0 * stride of each lane's top-left neighbour, with x0
// in the low 16 bits of its lane and y0 in the high 16 bits of yHigh's:
// one multiply-add of 16-bit pairs. Both lie in [0, 2^14) and the stride is
// at most 2^14 pixels, so the signed products and their sum are exact.
__attribute__((target("avx2"))) inline __m256i TapIndexAvx2(__m256i x0, __m256i yHigh, __m256i indexWeights) {
  return _mm256_madd_epi16(_mm256_blend_epi16(x0, yHigh, 0xAA), indexWeights);
}

// The neighbour pairs of four samples along one texture row: an 8-byte load
// at a sample's index holds its left and right neighbours, and the result
// is [a | b] in lane 0 and [c | d] in lane 1. Broadcast loads need only the
// load ports and the dword blends any vector port, which leaves the shuffle
// port to the unpacking in BilerpPairsAvx2. The broadcast is written out:
// the compiler would otherwise turn broadcasts and blends back into loads
// and shuffles.
// The address sanitizer does not check the memory operands of written-out
// instructions, so a build with it loads through the intrinsic, which it
// checks like any other load.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_KIT_CHECKED_TAP_LOADS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(VESK_KIT_CHECKED_TAP_LOADS)
#define VESK_KIT_CHECKED_TAP_LOADS 1
#endif
__attribute__((target("avx2"))) inline __m256i TapPairAvx2(const uint8_t* row, uint32_t index) {
#if defined(VESK_KIT_CHECKED_TAP_LOADS)
  return _mm256_broadcastq_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + size_t{index} * 4)));
#else
  typedef uint64_t __attribute__((may_alias)) Pair;
  __m256i pair;
  __asm__("vpbroadcastq %1, %0" : "=x"(pair) : "m"(*reinterpret_cast<const Pair*>(row + size_t{index} * 4)));
  return pair;
#endif
}

__attribute__((target("avx2"))) inline __m256i TapPairsAvx2(const uint8_t* row, uint32_t a, uint32_t b, uint32_t c,
                                                            uint32_t d) {
  return _mm256_blend_epi32(_mm256_blend_epi32(TapPairAvx2(row, a), TapPairAvx2(row, b), 0xCC),
                            _mm256_blend_epi32(TapPairAvx2(row, c), TapPairAvx2(row, d), 0xCC), 0xF0);
}

// Bilinear interpolation of four samples from their neighbour pairs along
// the top and bottom rows (as TapPairsAvx2 lays them out), with the
// weights of each sample repeated over its four channels and scaled:
// fx * 128 and fy * 128 (at most 32640), or 32767 for weight 256. Since
// 256 - fx multiplies p00 and fx the difference,
//   top = (p00 * (256 - fx) + p10 * fx + 128) >> 8
//       = p00 + ((p10 - p00) * fx + 128) >> 8       (floor, signed),
// and _mm256_mulhrs_epi16 gives (x * y + 2^14) >> 15, which for
// y = fx * 128 is exactly ((p10 - p00) * fx + 128) >> 8. For y = 32767 it
// is floor(x + (2^14 - x) / 2^15) = x, since |x| <= 255 keeps the fraction
// in (0, 1): p00 + (p10 - p00) = p10, just what weight 256 gives. Every
// value stays within 16 signed bits. The vertical step is the same formula
// on top and bottom with fy.
__attribute__((target("avx2"))) inline __m256i BilerpPairsAvx2(__m256i top, __m256i bottom, __m256i wx, __m256i wy) {
  // Left neighbours are bytes 0-3 and 8-11 of a lane, right ones 4-7 and
  // 12-15; each byte goes to a 16-bit channel.
  const __m256i left = _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1,
                                        0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1);
  const __m256i right = _mm256_setr_epi8(4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1,
                                         4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1);
  const __m256i l0 = _mm256_shuffle_epi8(top, left), r0 = _mm256_shuffle_epi8(top, right);
  const __m256i l1 = _mm256_shuffle_epi8(bottom, left), r1 = _mm256_shuffle_epi8(bottom, right);
  const __m256i t = _mm256_add_epi16(l0, _mm256_mulhrs_epi16(_mm256_sub_epi16(r0, l0), wx));
  const __m256i b = _mm256_add_epi16(l1, _mm256_mulhrs_epi16(_mm256_sub_epi16(r1, l1), wx));
  return _mm256_add_epi16(t, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, t), wy));
}

// A group's weights, each sample's repeated over its four channels, in
// the order of lo and hi.
struct GroupWeightsAvx2 {
  __m256i xLo, yLo, xHi, yHi;
};

// From one 32-bit lane per sample holding its fx in the low 16 bits and
// its fy in the high ones (each at most 2^15 - 1). Each pick repeats two
// samples' weights over their four channels: pickX0 takes fx of samples 0
// and 1 of each 128-bit lane, pickX1 of samples 2 and 3.
__attribute__((target("avx2"))) inline GroupWeightsAvx2 SpreadWeightsAvx2(__m256i weights) {
  const __m256i pickX0 = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,
                                          0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
  const __m256i pickY0 = _mm256_setr_epi8(2, 3, 2, 3, 2, 3, 2, 3, 6, 7, 6, 7, 6, 7, 6, 7,
                                          2, 3, 2, 3, 2, 3, 2, 3, 6, 7, 6, 7, 6, 7, 6, 7);
  const __m256i pickX1 = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,
                                          8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
  const __m256i pickY1 = _mm256_setr_epi8(10, 11, 10, 11, 10, 11, 10, 11, 14, 15, 14, 15, 14, 15, 14, 15,
                                          10, 11, 10, 11, 10, 11, 10, 11, 14, 15, 14, 15, 14, 15, 14, 15);
  return {_mm256_shuffle_epi8(weights, pickX0), _mm256_shuffle_epi8(weights, pickY0),
          _mm256_shuffle_epi8(weights, pickX1), _mm256_shuffle_epi8(weights, pickY1)};
}

// Interior samples (all four neighbours inside the view) at shifted
// positions uu, vv (u - 1/2, v - 1/2), which then lie in [0, 2^30): x0 =
// uu >> 16 and y0 = vv >> 16, the latter already in vv's high 16 bits.
__attribute__((target("avx2"))) inline __m256i InteriorIndexAvx2(const BilinearAvx2& s, __m256i uu, __m256i vv) {
  return TapIndexAvx2(_mm256_srli_epi32(uu, 16), vv, s.indexWeights);
}

// A position's weight scaled by 128: fx * 128 = (uu >> 1) & 0x7F80, fx
// being (uu >> 8) & 255.
__attribute__((target("avx2"))) inline __m256i ScaledWeightAvx2(__m256i shifted) {
  return _mm256_and_si256(_mm256_srli_epi32(shifted, 1), _mm256_set1_epi32(0x7F80));
}

// The same for both axes at once: bits 1-16 of uu in the low half of each
// lane and of vv in the high half, masked to fx * 128 and fy * 128.
__attribute__((target("avx2"))) inline GroupWeightsAvx2 InteriorWeightsAvx2(__m256i uu, __m256i vv) {
  const __m256i halves = _mm256_blend_epi16(_mm256_srli_epi32(uu, 1), _mm256_slli_epi32(vv, 15), 0xAA);
  return SpreadWeightsAvx2(_mm256_and_si256(halves, _mm256_set1_epi32(0x7F807F80)));
}

// Stores a group's eight tap indices. The taps are then loaded by index
// from memory: eight scalar loads cost less than eight extractions, which
// would compete with the byte shuffles for the same port.
__attribute__((target("avx2"))) inline void StoreIndexAvx2(uint32_t (&at)[8], __m256i index) {
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
  __asm__("" : "+m"(at));
}

__attribute__((target("avx2"))) inline void ExtractIndexAvx2(__m256i index, uint32_t (&at)[8]) {
  const __m128i low = _mm256_castsi256_si128(index), high = _mm256_extracti128_si256(index, 1);
  at[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(low));
  at[1] = static_cast<uint32_t>(_mm_extract_epi32(low, 1));
  at[2] = static_cast<uint32_t>(_mm_extract_epi32(low, 2));
  at[3] = static_cast<uint32_t>(_mm_extract_epi32(low, 3));
  at[4] = static_cast<uint32_t>(_mm_cvtsi128_si32(high));
  at[5] = static_cast<uint32_t>(_mm_extract_epi32(high, 1));
  at[6] = static_cast<uint32_t>(_mm_extract_epi32(high, 2));
  at[7] = static_cast<uint32_t>(_mm_extract_epi32(high, 3));
}

// lo and hi (see above) of the group whose tap indices are at[0 .. 8).
// Always inlined: the interior loop's speed depends on it.
__attribute__((target("avx2"), always_inline)) inline void InterpolateGroupAvx2(const BilinearAvx2& s,
                                                                                const uint32_t (&at)[8],
                                                                                const GroupWeightsAvx2& w,
                                                                                __m256i& lo, __m256i& hi) {
  lo = BilerpPairsAvx2(TapPairsAvx2(s.row0, at[0], at[1], at[4], at[5]),
                       TapPairsAvx2(s.row1, at[0], at[1], at[4], at[5]), w.xLo, w.yLo);
  hi = BilerpPairsAvx2(TapPairsAvx2(s.row0, at[2], at[3], at[6], at[7]),
                       TapPairsAvx2(s.row1, at[2], at[3], at[6], at[7]), w.xHi, w.yHi);
}

// Any eight samples at shifted positions uu, vv, their neighbours clamped
// to the view as TapsAt does: x0 = uu >> 16 (floor), fx = (uu >> 8) & 255,
// y0 and fy likewise. A sample left of the view has both horizontal
// neighbours in column 0, which is column 0 with weight fx = 0 on its right
// neighbour, and one right of it has both in column w - 1, which is column
// w - 2 with weight fx = 256 (top = (p10 * 256 + 128) >> 8 = p10); rows
// likewise.
__attribute__((target("avx2"))) inline void SampleClampedGroupAvx2(const BilinearAvx2& s, __m256i uu, __m256i vv,
                                                                   __m256i& lo, __m256i& hi) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i fullWeight = _mm256_set1_epi32(32767);  // 256, scaled (see BilerpPairsAvx2)
  __m256i x0 = _mm256_srai_epi32(uu, 16), y0 = _mm256_srai_epi32(vv, 16);
  __m256i fx = ScaledWeightAvx2(uu), fy = ScaledWeightAvx2(vv);
  const __m256i leftX = _mm256_cmpgt_epi32(zero, x0), rightX = _mm256_cmpgt_epi32(x0, s.lastX);
  const __m256i aboveY = _mm256_cmpgt_epi32(zero, y0), belowY = _mm256_cmpgt_epi32(y0, s.lastY);
  fx = _mm256_blendv_epi8(_mm256_andnot_si256(leftX, fx), fullWeight, rightX);
  fy = _mm256_blendv_epi8(_mm256_andnot_si256(aboveY, fy), fullWeight, belowY);
  x0 = _mm256_min_epi32(_mm256_max_epi32(x0, zero), s.lastX);
  y0 = _mm256_min_epi32(_mm256_max_epi32(y0, zero), s.lastY);
  // Taken out of the register: a group alone waits for its loads, and
  // reading the indices back from memory right after storing them would
  // add the store's round trip to that wait.
  const __m256i index = TapIndexAvx2(x0, _mm256_slli_epi32(y0, 16), s.indexWeights);
  uint32_t at[8];
  ExtractIndexAvx2(index, at);
  InterpolateGroupAvx2(s, at, SpreadWeightsAvx2(_mm256_blend_epi16(fx, _mm256_slli_epi32(fy, 16), 0xAA)), lo, hi);
}

// Lane k's step k * du and the advance of a group, 8 * du: the low 32 bits
// of the exact products, as the wrapping lanes want them.
__attribute__((target("avx2"))) inline void MakeStepsAvx2(int64_t d, __m256i& step, __m256i& group) {
  step = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(static_cast<int32_t>(d)));
  group = _mm256_set1_epi32(static_cast<int32_t>(8 * d));
}

// Bilinear samples for count (a multiple of 8) interior positions from
// (u, v) on, step (du, dv), into out: the same integers as
// Bilerp4Interior.
__attribute__((target("avx2"))) void SampleInteriorAvx2(const KitSurfaceView& view, int64_t u, int64_t v,
                                                        int64_t du, int64_t dv, int count, uint8_t* out) {
  const BilinearAvx2 s = MakeBilinearAvx2(view);
  __m256i stepU, stepV, groupU, groupV;
  MakeStepsAvx2(du, stepU, groupU);
  MakeStepsAvx2(dv, stepV, groupV);
  __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(u - 32768)), stepU);
  __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(v - 32768)), stepV);
  alignas(32) uint32_t at[8];
  for (int i = 0; i < count; i += 8) {
    __m256i lo, hi;
    StoreIndexAvx2(at, InteriorIndexAvx2(s, uu, vv));
    InterpolateGroupAvx2(s, at, InteriorWeightsAvx2(uu, vv), lo, hi);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 4), _mm256_packus_epi16(lo, hi));
    uu = _mm256_add_epi32(uu, groupU);
    vv = _mm256_add_epi32(vv, groupV);
  }
}

// What every row of a draw that samples and blends in one pass shares.
struct FusedDrawAvx2 {
  BilinearAvx2 sampler;
  KitOverAvx2 blend;
  __m256i stepU, stepV, groupU, groupV;
};

__attribute__((target("avx2"))) void InitFusedDrawAvx2(FusedDrawAvx2& f, const KitSurfaceView& view,
                                                       const KitBlendPass& pass, int64_t du, int64_t dv) {
  f.sampler = MakeBilinearAvx2(view);
  f.blend = KitMakeOverAvx2(pass);
  MakeStepsAvx2(du, f.stepU, f.groupU);
  MakeStepsAvx2(dv, f.stepV, f.groupV);
}

// The shifted positions u - 1/2, v - 1/2 of the eight samples from step i
// of row r on.
__attribute__((target("avx2"))) inline void GroupStartAvx2(const FusedDrawAvx2& f, const RowPositions& r, int i,
                                                           __m256i& uu, __m256i& vv) {
  uu = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(r.u - 32768 + i * r.du)), f.stepU);
  vv = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(r.v - 32768 + i * r.dv)), f.stepV);
}

// Samples [from, to) of row r, all interior, to - from a multiple of 8,
// blended onto dst[from ..] straight from registers. Each group's tap
// indices are worked out and stored one group ahead: the loads of a
// group's taps then wait on no multiply or store of its own, which shortens
// the chain from position to blended pixel and lets the core overlap more
// groups.
template <bool plain>
__attribute__((target("avx2"))) inline void BlendInteriorAvx2(const FusedDrawAvx2& f, const RowPositions& r,
                                                              int from, int to, uint8_t* dst) {
  if (from >= to) return;
  __m256i uu, vv;
  GroupStartAvx2(f, r, from, uu, vv);
  alignas(32) uint32_t at[8];
  StoreIndexAvx2(at, InteriorIndexAvx2(f.sampler, uu, vv));
  for (int i = from; i < to; i += 8) {
    __m256i lo, hi;
    InterpolateGroupAvx2(f.sampler, at, InteriorWeightsAvx2(uu, vv), lo, hi);
    // The next group's indices; after the last group they are never used.
    uu = _mm256_add_epi32(uu, f.groupU);
    vv = _mm256_add_epi32(vv, f.groupV);
    StoreIndexAvx2(at, InteriorIndexAvx2(f.sampler, uu, vv));
    KitBlendOverHalvesAvx2<plain>(dst + i * 4, lo, hi, f.blend);
  }
}

// The same for any samples [from, to) of row r, their neighbours clamped to
// the view; a last group of fewer than eight reads and writes only its own
// target pixels (its unused lanes still load taps, which clamping keeps
// inside the view).
template <bool plain>
__attribute__((target("avx2"))) inline void BlendClampedAvx2(const FusedDrawAvx2& f, const RowPositions& r,
                                                             int from, int to, uint8_t* dst) {
  for (int i = from; i < to; i += 8) {
    __m256i uu, vv, lo, hi;
    GroupStartAvx2(f, r, i, uu, vv);
    SampleClampedGroupAvx2(f.sampler, uu, vv, lo, hi);
    if (to - i >= 8) {
      KitBlendOverHalvesAvx2<plain>(dst + i * 4, lo, hi, f.blend);
    } else {
      const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(to - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
      KitBlendOverPartialAvx2<plain>(dst + i * 4, lanes, lo, hi, f.blend);
    }
  }
}

// Row r's n pixels onto dst (opaque, unmasked, modes 0, 1 and 10), its
// interior run [begin, end) (a multiple of 8 long) without clamping and
// the ends with it. plain passes (no tint, no inversion, source alpha)
// skip those steps' tests. The caller keeps every shifted position of the
// row inside (-2^30, 2^30).
template <bool plain>
__attribute__((target("avx2"))) void BlendRowFusedAvx2(const FusedDrawAvx2& f, const RowPositions& r, int n,
                                                       int begin, int end, uint8_t* dst) {
  const int tail = n - end;
  if (begin + tail == 0) {
    // The interior run covers the row.
  } else if (begin + tail <= 8) {
    // Both ends in one group, as a turned picture's rows mostly have them:
    // lanes [0, begin) take pixels [0, begin) and the next tail lanes
    // pixels [end, n), their positions moved on by end - begin steps.
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i second = _mm256_cmpgt_epi32(lane, _mm256_set1_epi32(begin - 1));
    const __m256i used = _mm256_cmpgt_epi32(_mm256_set1_epi32(begin + tail), lane);
    __m256i uu, vv, lo, hi;
    GroupStartAvx2(f, r, 0, uu, vv);
    const int64_t skip = end - begin;
    uu = _mm256_add_epi32(uu, _mm256_and_si256(second, _mm256_set1_epi32(static_cast<int32_t>(skip * r.du))));
    vv = _mm256_add_epi32(vv, _mm256_and_si256(second, _mm256_set1_epi32(static_cast<int32_t>(skip * r.dv))));
    SampleClampedGroupAvx2(f.sampler, uu, vv, lo, hi);
    KitBlendOverSplitAvx2<plain>(dst, _mm256_andnot_si256(second, used), dst + skip * 4, _mm256_and_si256(second, used),
                                 lo, hi, f.blend);
  } else {
    BlendClampedAvx2<plain>(f, r, 0, begin, dst);
    BlendClampedAvx2<plain>(f, r, end, n, dst);
  }
  BlendInteriorAvx2<plain>(f, r, begin, end, dst);
}

// The AVX-512 bilinear kernels: sixteen samples per group, positions in
// 32-bit lanes as in the AVX2 kernels (the same bounds, the same integers).
// Lane k of a group holds sample kGroupOrder512[k]: its first eight lanes
// are the samples that lo interpolates and its last eight those of hi, so
// the halves come out in the order in which _mm512_unpacklo/hi_epi8 lay out
// sixteen target pixels (pixels 4j, 4j + 1 and 4j + 2, 4j + 3 of each
// 128-bit lane j). Each sample's left and right neighbours along its two
// source rows are loaded as one 64-bit element per row.
alignas(64) constexpr int32_t kGroupOrder512[16] = {0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15};

// Word picks that repeat a group's weights over their samples' four
// channels: from one 32-bit lane per sample with fx in its low word and fy
// in its high one, word 4j + c of xLo takes lane j's fx, of yLo its fy, and
// xHi, yHi the same of lane 8 + j.
struct WeightPicks512 {
  alignas(64) uint16_t xLo[32];
  alignas(64) uint16_t yLo[32];
  alignas(64) uint16_t xHi[32];
  alignas(64) uint16_t yHi[32];
};
constexpr WeightPicks512 MakeWeightPicks512() {
  WeightPicks512 p{};
  for (int w = 0; w < 32; ++w) {
    const int lane = w / 4;
    p.xLo[w] = static_cast<uint16_t>(2 * lane);
    p.yLo[w] = static_cast<uint16_t>(2 * lane + 1);
    p.xHi[w] = static_cast<uint16_t>(16 + 2 * lane);
    p.yHi[w] = static_cast<uint16_t>(17 + 2 * lane);
  }
  return p;
}
constexpr WeightPicks512 kWeightPicks512 = MakeWeightPicks512();

// What every group of one draw shares.
struct BilinearAvx512 {
  const uint8_t* row0;   // the view's first row
  const uint8_t* row1;   // the row below it
  __m512i indexWeights;  // 16-bit pairs (1, stride in pixels)
  __m512i lastX, lastY;  // width - 2 and height - 2
};

VESK_TARGET_AVX512 inline BilinearAvx512 MakeBilinearAvx512(const KitSurfaceView& view) {
  return {view.base, view.base + view.stride, _mm512_set1_epi32((view.stride / 4) << 16 | 1),
          _mm512_set1_epi32(view.width - 2), _mm512_set1_epi32(view.height - 2)};
}

// As TapIndexAvx2: x0 in the low word of each lane, y0 in the high word of
// yHigh's, one multiply-add of 16-bit pairs.
VESK_TARGET_AVX512 inline __m512i TapIndexAvx512(__m512i x0, __m512i yHigh, __m512i indexWeights) {
  return _mm512_madd_epi16(_mm512_mask_blend_epi16(0xAAAAAAAAu, x0, yHigh), indexWeights);
}

// As BilerpPairsAvx2, for eight samples whose neighbour pairs along the top
// and bottom rows are the 64-bit lanes of top and bottom.
VESK_TARGET_AVX512 inline __m512i BilerpPairsAvx512(__m512i top, __m512i bottom, __m512i wx, __m512i wy) {
  const __m512i left =
      _mm512_broadcast_i32x4(_mm_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1));
  const __m512i right =
      _mm512_broadcast_i32x4(_mm_setr_epi8(4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1));
  const __m512i l0 = _mm512_shuffle_epi8(top, left), r0 = _mm512_shuffle_epi8(top, right);
  const __m512i l1 = _mm512_shuffle_epi8(bottom, left), r1 = _mm512_shuffle_epi8(bottom, right);
  const __m512i t = _mm512_add_epi16(l0, _mm512_mulhrs_epi16(_mm512_sub_epi16(r0, l0), wx));
  const __m512i b = _mm512_add_epi16(l1, _mm512_mulhrs_epi16(_mm512_sub_epi16(r1, l1), wx));
  return _mm512_add_epi16(t, _mm512_mulhrs_epi16(_mm512_sub_epi16(b, t), wy));
}

// The neighbour pairs of eight samples along the two texture rows, one
// 64-bit load each at the samples' indices at[0 .. 8), two to a 128-bit
// lane, built as TapPairsAvx2 builds four: broadcast loads and dword
// blends need only the load ports and any vector port, which leaves the
// shuffle ports (fewer than the others) to the unpacking; loads and
// inserts, or a gather, would take them. Each index is read once, as a scalar (volatile keeps the
// compiler from loading them as a vector and extracting each lane, again
// on the shuffle ports).
VESK_TARGET_AVX512 inline void TapPairsAvx512(const uint8_t* row0, const uint8_t* row1, const uint32_t* at,
                                              __m512i& top, __m512i& bottom) {
  const volatile uint32_t* indices = at;
  uint32_t k[8];
  for (int i = 0; i < 8; ++i) k[i] = indices[i];
  top = _mm512_inserti64x4(_mm512_castsi256_si512(TapPairsAvx2(row0, k[0], k[1], k[2], k[3])),
                           TapPairsAvx2(row0, k[4], k[5], k[6], k[7]), 1);
  bottom = _mm512_inserti64x4(_mm512_castsi256_si512(TapPairsAvx2(row1, k[0], k[1], k[2], k[3])),
                              TapPairsAvx2(row1, k[4], k[5], k[6], k[7]), 1);
}

VESK_TARGET_AVX512 inline __m512i PickWeightsAvx512(const uint16_t (&words)[32], __m512i weights) {
  return _mm512_permutexvar_epi16(_mm512_load_si512(words), weights);
}

// lo and hi of the group whose tap indices (lane order as above) are
// at[0 .. 16) and whose scaled weights (fx * 128 in the low word of each
// lane, fy * 128 in the high word; 32767 for 256) are weights.
VESK_TARGET_AVX512 __attribute__((always_inline)) inline void InterpolateGroupAvx512(
    const BilinearAvx512& s, const uint32_t (&at)[16], __m512i weights, __m512i& lo, __m512i& hi) {
  __m512i top, bottom;
  TapPairsAvx512(s.row0, s.row1, at, top, bottom);
  lo = BilerpPairsAvx512(top, bottom, PickWeightsAvx512(kWeightPicks512.xLo, weights),
                         PickWeightsAvx512(kWeightPicks512.yLo, weights));
  TapPairsAvx512(s.row0, s.row1, at + 8, top, bottom);
  hi = BilerpPairsAvx512(top, bottom, PickWeightsAvx512(kWeightPicks512.xHi, weights),
                         PickWeightsAvx512(kWeightPicks512.yHi, weights));
}

// Stores a group's tap indices for InterpolateGroupAvx512 (see
// StoreIndexAvx2).
VESK_TARGET_AVX512 inline void StoreIndexAvx512(uint32_t (&at)[16], __m512i index) {
  _mm512_store_si512(at, index);
  __asm__("" : "+m"(at));
}

// Interior samples at shifted positions uu, vv: their tap indices and
// weights, as InteriorIndexAvx2 and InteriorWeightsAvx2 take them.
VESK_TARGET_AVX512 inline __m512i InteriorIndexAvx512(const BilinearAvx512& s, __m512i uu, __m512i vv) {
  return TapIndexAvx512(_mm512_srli_epi32(uu, 16), vv, s.indexWeights);
}

VESK_TARGET_AVX512 inline __m512i InteriorWeightsAvx512(__m512i uu, __m512i vv) {
  return _mm512_and_si512(
      _mm512_mask_blend_epi16(0xAAAAAAAAu, _mm512_srli_epi32(uu, 1), _mm512_slli_epi32(vv, 15)),
      _mm512_set1_epi32(0x7F807F80));
}

// Any sixteen samples, their neighbours clamped to the view as
// SampleClampedGroupAvx2 clamps them.
VESK_TARGET_AVX512 inline void SampleClampedGroupAvx512(const BilinearAvx512& s, __m512i uu, __m512i vv,
                                                        __m512i& lo, __m512i& hi) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i fullWeight = _mm512_set1_epi32(32767);  // 256, scaled (see BilerpPairsAvx2)
  const __m512i weightBits = _mm512_set1_epi32(0x7F80);
  __m512i x0 = _mm512_srai_epi32(uu, 16), y0 = _mm512_srai_epi32(vv, 16);
  __m512i fx = _mm512_and_si512(_mm512_srli_epi32(uu, 1), weightBits);
  __m512i fy = _mm512_and_si512(_mm512_srli_epi32(vv, 1), weightBits);
  const __mmask16 leftX = _mm512_cmplt_epi32_mask(x0, zero), rightX = _mm512_cmpgt_epi32_mask(x0, s.lastX);
  const __mmask16 aboveY = _mm512_cmplt_epi32_mask(y0, zero), belowY = _mm512_cmpgt_epi32_mask(y0, s.lastY);
  fx = _mm512_mask_mov_epi32(_mm512_maskz_mov_epi32(static_cast<__mmask16>(~leftX), fx), rightX, fullWeight);
  fy = _mm512_mask_mov_epi32(_mm512_maskz_mov_epi32(static_cast<__mmask16>(~aboveY), fy), belowY, fullWeight);
  x0 = _mm512_min_epi32(_mm512_max_epi32(x0, zero), s.lastX);
  y0 = _mm512_min_epi32(_mm512_max_epi32(y0, zero), s.lastY);
  alignas(64) uint32_t at[16];
  StoreIndexAvx512(at, TapIndexAvx512(x0, _mm512_slli_epi32(y0, 16), s.indexWeights));
  InterpolateGroupAvx512(s, at, _mm512_or_si512(fx, _mm512_slli_epi32(fy, 16)), lo, hi);
}

// Lane k's step kGroupOrder512[k] * du and a group's advance, 16 * du:
// the low 32 bits of the exact products, as the wrapping lanes want them.
VESK_TARGET_AVX512 inline void MakeStepsAvx512(int64_t d, __m512i& step, __m512i& group) {
  step = _mm512_mullo_epi32(_mm512_load_si512(kGroupOrder512), _mm512_set1_epi32(static_cast<int32_t>(d)));
  group = _mm512_set1_epi32(static_cast<int32_t>(16 * d));
}

// Bilinear samples for count (a multiple of 16) interior positions from
// (u, v) on, step (du, dv), into out.
VESK_TARGET_AVX512 void SampleInteriorAvx512(const KitSurfaceView& view, int64_t u, int64_t v, int64_t du,
                                             int64_t dv, int count, uint8_t* out) {
  const BilinearAvx512 s = MakeBilinearAvx512(view);
  __m512i stepU, stepV, groupU, groupV;
  MakeStepsAvx512(du, stepU, groupU);
  MakeStepsAvx512(dv, stepV, groupV);
  __m512i uu = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(u - 32768)), stepU);
  __m512i vv = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(v - 32768)), stepV);
  alignas(64) uint32_t at[16];
  for (int i = 0; i < count; i += 16) {
    __m512i lo, hi;
    StoreIndexAvx512(at, InteriorIndexAvx512(s, uu, vv));
    InterpolateGroupAvx512(s, at, InteriorWeightsAvx512(uu, vv), lo, hi);
    _mm512_storeu_si512(out + i * 4, _mm512_packus_epi16(lo, hi));
    uu = _mm512_add_epi32(uu, groupU);
    vv = _mm512_add_epi32(vv, groupV);
  }
}

// What every row of a draw that samples and blends in one pass shares.
struct FusedDrawAvx512 {
  BilinearAvx512 sampler;
  KitOverAvx512 blend;
  __m512i stepU, stepV, groupU, groupV;
};

VESK_TARGET_AVX512 void InitFusedDrawAvx512(FusedDrawAvx512& f, const KitSurfaceView& view,
                                            const KitBlendPass& pass, int64_t du, int64_t dv) {
  f.sampler = MakeBilinearAvx512(view);
  f.blend = KitMakeOverAvx512(pass);
  MakeStepsAvx512(du, f.stepU, f.groupU);
  MakeStepsAvx512(dv, f.stepV, f.groupV);
}

// The shifted positions of the sixteen samples from step i of row r on.
VESK_TARGET_AVX512 inline void GroupStartAvx512(const FusedDrawAvx512& f, const RowPositions& r, int i,
                                                __m512i& uu, __m512i& vv) {
  uu = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(r.u - 32768 + i * r.du)), f.stepU);
  vv = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(r.v - 32768 + i * r.dv)), f.stepV);
}

// The target pixels [0, n) of a group as lane mask bits, n in [0, 16].
inline __mmask16 FirstLanes512(int n) { return static_cast<__mmask16>((1u << n) - 1); }

// Row r's n pixels onto dst as BlendRowFusedAvx2 blends them, its interior
// run [begin, end) of any length: the ends of the row with clamping (in one
// group when both fit), the interior without, its last, partial group
// through lane masks with the taps of its unused lanes moved to the view's
// first pixels.
template <bool plain>
VESK_TARGET_AVX512 void BlendRowFusedAvx512(const FusedDrawAvx512& f, const RowPositions& r, int n, int begin,
                                            int end, uint8_t* dst) {
  const int tail = n - end;
  __m512i uu, vv, lo, hi;
  if (begin + tail == 0) {
    // The interior run covers the row.
  } else if (begin + tail <= 16) {
    // Both ends in one group: samples [0, begin) are pixels [0, begin) and
    // the next tail ones pixels [end, n), their positions moved on by
    // end - begin steps.
    GroupStartAvx512(f, r, 0, uu, vv);
    const int64_t skip = end - begin;
    const __mmask16 second = _mm512_cmpge_epi32_mask(_mm512_load_si512(kGroupOrder512), _mm512_set1_epi32(begin));
    uu = _mm512_mask_add_epi32(uu, second, uu, _mm512_set1_epi32(static_cast<int32_t>(skip * r.du)));
    vv = _mm512_mask_add_epi32(vv, second, vv, _mm512_set1_epi32(static_cast<int32_t>(skip * r.dv)));
    SampleClampedGroupAvx512(f.sampler, uu, vv, lo, hi);
    const __mmask16 first = FirstLanes512(begin);
    KitBlendOverSplitAvx512<plain>(dst, first, dst + skip * 4,
                                   static_cast<__mmask16>(FirstLanes512(begin + tail) & ~first), lo, hi, f.blend);
  } else {
    for (const auto& [from, to] : {std::pair{0, begin}, std::pair{end, n}}) {
      for (int i = from; i < to; i += 16) {
        GroupStartAvx512(f, r, i, uu, vv);
        SampleClampedGroupAvx512(f.sampler, uu, vv, lo, hi);
        if (to - i >= 16) {
          KitBlendOverHalvesAvx512<plain>(dst + i * 4, lo, hi, f.blend);
        } else {
          KitBlendOverSplitAvx512<plain>(dst + i * 4, FirstLanes512(to - i), dst + i * 4, 0, lo, hi, f.blend);
        }
      }
    }
  }
  if (begin >= end) return;
  // Each group's tap indices are stored one group ahead, as in
  // BlendInteriorAvx2.
  // Local copies of what the groups share: the stores to dst (bytes)
  // could alias f, which would make the compiler reload it every group.
  const int whole = begin + ((end - begin) & ~15);
  const BilinearAvx512 sampler = f.sampler;
  const KitOverAvx512 blend = f.blend;
  const __m512i groupU = f.groupU, groupV = f.groupV;
  GroupStartAvx512(f, r, begin, uu, vv);
  alignas(64) uint32_t at[16];
  StoreIndexAvx512(at, InteriorIndexAvx512(sampler, uu, vv));
  for (int i = begin; i < whole; i += 16) {
    InterpolateGroupAvx512(sampler, at, InteriorWeightsAvx512(uu, vv), lo, hi);
    uu = _mm512_add_epi32(uu, groupU);
    vv = _mm512_add_epi32(vv, groupV);
    StoreIndexAvx512(at, InteriorIndexAvx512(sampler, uu, vv));
    KitBlendOverHalvesAvx512<plain>(dst + i * 4, lo, hi, blend);
  }
  if (whole == end) return;
  const int rest = end - whole;
  const __mmask16 used = _mm512_cmplt_epi32_mask(_mm512_load_si512(kGroupOrder512), _mm512_set1_epi32(rest));
  StoreIndexAvx512(at, _mm512_maskz_mov_epi32(used, InteriorIndexAvx512(f.sampler, uu, vv)));
  InterpolateGroupAvx512(f.sampler, at, InteriorWeightsAvx512(uu, vv), lo, hi);
  KitBlendOverSplitAvx512<plain>(dst + whole * 4, FirstLanes512(rest), dst + whole * 4, 0, lo, hi, f.blend);
}
#endif

}  // namespace

namespace {

// The steps are the same on every row of a map; a draw works them out once.
RowPositions PositionsAt(const KitAffine& map, int x, int y, int64_t du, int64_t dv) {
  const double cx = x + 0.5, cy = y + 0.5;
  return {ToFixed(map.u0 + map.ux * cx + map.uy * cy), ToFixed(map.v0 + map.vx * cx + map.vy * cy), du, dv};
}

RowPositions PositionsAt(const KitAffine& map, int x, int y) {
  return PositionsAt(map, x, y, ToFixed(map.ux), ToFixed(map.vx));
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
    const auto sampleAnywhere = [&](int i, int64_t pu, int64_t pv) {
      int ix, iy;
      if (tex.wrap) {
        ix = Wrap(pu >> 16, w);
        iy = Wrap(pv >> 16, h);
      } else {
        ix = static_cast<int>(std::clamp<int64_t>(pu >> 16, 0, w - 1));
        iy = static_cast<int>(std::clamp<int64_t>(pv >> 16, 0, h - 1));
      }
      std::memcpy(out + i * 4, s.At(ix, iy), 4);
    };
    // The run whose positions all lie inside the view needs no clamping.
    int64_t lo = 0, hi = n;
    if (tex.wrap) {
      hi = lo;
    } else {
      InteriorRun(u, du, int64_t{w} * 65536, lo, hi);
      InteriorRun(v, dv, int64_t{h} * 65536, lo, hi);
    }
    if (lo >= hi) lo = hi = n;
    int i = 0;
    for (; i < lo; ++i, u += du, v += dv) sampleAnywhere(i, u, v);
    for (; i < hi; ++i, u += du, v += dv) {
      std::memcpy(out + i * 4, s.At(static_cast<int>(u >> 16), static_cast<int>(v >> 16)), 4);
    }
    for (; i < n; ++i, u += du, v += dv) sampleAnywhere(i, u, v);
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
  if (inEnd - i >= 16 && KitUseAvx512() && FitsBilinearAvx2(s)) {
    const int count = (inEnd - i) & ~15;
    SampleInteriorAvx512(s, u, v, du, dv, count, out + i * 4);
    i += count;
    u += count * du;
    v += count * dv;
  }
  if (inEnd - i >= 8 && KitUseAvx2() && FitsBilinearAvx2(s)) {
    const int count = (inEnd - i) & ~7;
    SampleInteriorAvx2(s, u, v, du, dv, count, out + i * 4);
    i += count;
    u += count * du;
    v += count * dv;
  }
#endif
#if defined(__SSE2__)
  const int vectorEnd = KitUseSse2() ? inEnd : 0;
  for (; i + 4 <= vectorEnd; i += 4) {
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
  // a row, where taps are clamped to the view (in one group when both fit),
  // and its interior run, where they need no clamping. Rows whose positions
  // leave the 32-bit range go through a scratch row. Both give the same
  // bytes, pixel by pixel.
  // Every row steps by the same (du, dv).
  const int64_t du = ToFixed(map.ux), dv = ToFixed(map.vx);
  bool fused = false;
#if defined(__x86_64__) || defined(__i386__)
  fused = tex.bilinear && !tex.wrap && !pass.targetAlpha && tex.view.width >= 2 && tex.view.height >= 2 &&
          tex.view.width <= kKitMaxImageSide && tex.view.height <= kKitMaxImageSide &&
          FitsBilinearAvx2(tex.view) && (pass.mode == 0 || pass.mode == 1 || pass.mode == 10) &&
          !KitMaskActive() && KitUseAvx2();
  const bool plain = KitIsPlainOver(pass);
  // Sixteen samples a group where the machine has AVX-512, eight otherwise.
  const bool wide = fused && KitUseAvx512();
  FusedDrawAvx2 draw;
  FusedDrawAvx512 wideDraw;
  if (wide) {
    InitFusedDrawAvx512(wideDraw, tex.view, pass, du, dv);
  } else if (fused) {
    InitFusedDrawAvx2(draw, tex.view, pass, du, dv);
  }
#endif
  KitRasterConvex(corners, count, target.width, target.height, [&](int y, int x0, int x1) {
    const int n = x1 - x0;
    const RowPositions r = PositionsAt(map, x0, y, du, dv);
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
    // The interior run, for AVX2 in whole groups of eight: a last, partial
    // group would load the taps of its unused lanes, which may lie outside
    // the view, so the clamped pass takes the remainder. The AVX-512 path
    // masks them instead.
    InteriorSpan(tex, r, n, begin, end);
    if (!wide) end = begin + ((end - begin) & ~7);
    if (begin == end) begin = end = 0;
    uint8_t* dst = target.At(x0, y);
    if (wide) {
      if (plain) {
        BlendRowFusedAvx512<true>(wideDraw, r, n, begin, end, dst);
      } else {
        BlendRowFusedAvx512<false>(wideDraw, r, n, begin, end, dst);
      }
    } else if (plain) {
      BlendRowFusedAvx2<true>(draw, r, n, begin, end, dst);
    } else {
      BlendRowFusedAvx2<false>(draw, r, n, begin, end, dst);
    }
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
