#include "kit/text/glyph_blend.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kit/render/kit_raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

constexpr int kModeNone = 0;
constexpr int kModeAlpha = 1;
constexpr int kModeInvertedSource = 10;

// The renderer's formulas for a source pixel (s, coverage) onto an opaque
// target, modes 0, 1 and 10:
//   a = coverage (mode 0) or div255(coverage * value)
//   a = div255(a * (255 - b)) while masked, b the mask byte
//   d = div255(d * (255 - a) + s * a), alpha 255
// This is the plain form; where SSE2 is there the vector forms below do the
// same and this one goes unused.
[[maybe_unused]] inline void BlendOne(uint8_t* d, int coverage, int maskByte, const GlyphBlend& g) {
  int a = g.weighted ? KitDiv255(coverage * g.pass.value) : coverage;
  a = KitDiv255(a * (255 - maskByte));
  for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(KitDiv255(d[c] * (255 - a) + g.s[c] * a));
  d[3] = 255;
}

#if defined(__SSE2__)
inline __m128i Div255x8(__m128i x) {
  const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Four bytes, each repeated over the four 16-bit lanes of its pixel: lanes
// of pixels 0 and 1 in lo, 2 and 3 in hi.
inline void SpreadBytes(int32_t four, __m128i* lo, __m128i* hi) {
  const __m128i zero = _mm_setzero_si128();
  __m128i v = _mm_cvtsi32_si128(four);
  v = _mm_unpacklo_epi8(v, v);
  v = _mm_unpacklo_epi16(v, v);
  *lo = _mm_unpacklo_epi8(v, zero);
  *hi = _mm_unpackhi_epi8(v, zero);
}
#endif

#if defined(__SSE2__)
// The per-draw vectors of the direct loop.
struct DirectVectors {
  __m128i value;
  __m128i source;  // s0 s1 s2 0, twice
  __m128i solid;   // four pixels of the source colour, alpha 255
  bool weighted;
};

DirectVectors MakeDirectVectors(const GlyphBlend& g) {
  DirectVectors v;
  v.value = _mm_set1_epi16(static_cast<short>(g.pass.value));
  v.source = _mm_setr_epi16(static_cast<short>(g.s[0]), static_cast<short>(g.s[1]), static_cast<short>(g.s[2]), 0,
                            static_cast<short>(g.s[0]), static_cast<short>(g.s[1]), static_cast<short>(g.s[2]), 0);
  const uint32_t solid = 0xFF000000u | static_cast<uint32_t>(g.s[0]) | static_cast<uint32_t>(g.s[1]) << 8 |
                         static_cast<uint32_t>(g.s[2]) << 16;
  v.solid = _mm_set1_epi32(static_cast<int>(solid));
  v.weighted = g.weighted;
  return v;
}

// Four target pixels d blended with their coverage and mask bytes (cover
// and blocked, one byte a pixel); the caller loads and stores them.
inline __m128i BlendFour(__m128i d, int32_t cover, int32_t blocked, const DirectVectors& v) {
  if (cover == -1 && !v.weighted && blocked == 0) return v.solid;  // div255(s * 255) = s exactly
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  __m128i aLo, aHi;
  SpreadBytes(cover, &aLo, &aHi);
  if (v.weighted) {
    aLo = Div255x8(_mm_mullo_epi16(aLo, v.value));
    aHi = Div255x8(_mm_mullo_epi16(aHi, v.value));
  }
  if (blocked != 0) {
    __m128i bLo, bHi;
    SpreadBytes(blocked, &bLo, &bHi);
    aLo = Div255x8(_mm_mullo_epi16(aLo, _mm_sub_epi16(full, bLo)));
    aHi = Div255x8(_mm_mullo_epi16(aHi, _mm_sub_epi16(full, bHi)));
  }
  // d*(255-a) + s*a <= 255*255 fits the unsigned 16-bit lanes.
  const __m128i lo = Div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, aLo)),
                                            _mm_mullo_epi16(v.source, aLo)));
  const __m128i hi = Div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, aHi)),
                                            _mm_mullo_epi16(v.source, aHi)));
  return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

inline __m128i LoadPixel(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return _mm_cvtsi32_si128(v);
}
inline void StorePixel(uint8_t* p, __m128i v) {
  const int32_t x = _mm_cvtsi128_si32(v);
  std::memcpy(p, &x, 4);
}
#endif

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) inline __m256i Div255x16(__m256i x) {
  const __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Eight bytes, each repeated over the four 16-bit lanes of its pixel:
// pixels 0-3 in lo, 4-7 in hi.
__attribute__((target("avx2"))) inline void SpreadBytes8(uint64_t eight, __m256i* lo, __m256i* hi) {
  __m128i v = _mm_cvtsi64_si128(static_cast<long long>(eight));
  v = _mm_unpacklo_epi8(v, v);
  *lo = _mm256_cvtepu8_epi16(_mm_unpacklo_epi16(v, v));
  *hi = _mm256_cvtepu8_epi16(_mm_unpackhi_epi16(v, v));
}

// The per-draw vectors of the AVX2 loop.
struct DirectAvx2 {
  __m256i full, value, source, solid, alphaBytes;
  bool weighted;
};

__attribute__((target("avx2"))) inline DirectAvx2 MakeDirectAvx2(const GlyphBlend& g) {
  DirectAvx2 k;
  k.full = _mm256_set1_epi16(255);
  k.value = _mm256_set1_epi16(static_cast<short>(g.pass.value));
  const short s0 = static_cast<short>(g.s[0]), s1 = static_cast<short>(g.s[1]), s2 = static_cast<short>(g.s[2]);
  k.source = _mm256_setr_epi16(s0, s1, s2, 0, s0, s1, s2, 0, s0, s1, s2, 0, s0, s1, s2, 0);
  const uint32_t solidPixel = 0xFF000000u | static_cast<uint32_t>(g.s[0]) | static_cast<uint32_t>(g.s[1]) << 8 |
                              static_cast<uint32_t>(g.s[2]) << 16;
  k.solid = _mm256_set1_epi32(static_cast<int>(solidPixel));
  k.alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  k.weighted = g.weighted;
  return k;
}

// The SSE2 loop's formulas for eight pixels at once, their coverage and
// mask bytes in cover and blocked.
__attribute__((target("avx2"))) inline void BlendEightAvx2(uint8_t* dst, uint64_t cover, uint64_t blocked,
                                                          const DirectAvx2& k) {
  __m256i* at = reinterpret_cast<__m256i*>(dst);
  if (cover == ~uint64_t{0} && !k.weighted && blocked == 0) {
    _mm256_storeu_si256(at, k.solid);
    return;
  }
  __m256i aLo, aHi;
  SpreadBytes8(cover, &aLo, &aHi);
  if (k.weighted) {
    aLo = Div255x16(_mm256_mullo_epi16(aLo, k.value));
    aHi = Div255x16(_mm256_mullo_epi16(aHi, k.value));
  }
  if (blocked != 0) {
    __m256i bLo, bHi;
    SpreadBytes8(blocked, &bLo, &bHi);
    aLo = Div255x16(_mm256_mullo_epi16(aLo, _mm256_sub_epi16(k.full, bLo)));
    aHi = Div255x16(_mm256_mullo_epi16(aHi, _mm256_sub_epi16(k.full, bHi)));
  }
  const __m256i d = _mm256_loadu_si256(at);
  const __m256i dLo = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(d));
  const __m256i dHi = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(d, 1));
  const __m256i lo = Div255x16(
      _mm256_add_epi16(_mm256_mullo_epi16(dLo, _mm256_sub_epi16(k.full, aLo)), _mm256_mullo_epi16(k.source, aLo)));
  const __m256i hi = Div255x16(
      _mm256_add_epi16(_mm256_mullo_epi16(dHi, _mm256_sub_epi16(k.full, aHi)), _mm256_mullo_epi16(k.source, aHi)));
  // The pack works per 128-bit lane (pixels 0 1 4 5 | 2 3 6 7); the
  // permute puts the pixels back in order.
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
  _mm256_storeu_si256(at, _mm256_or_si256(packed, k.alphaBytes));
}

// The whole groups of eight of a row with AVX2; returns the number of
// pixels done (a multiple of eight).
__attribute__((target("avx2"))) inline int BlendEightsAvx2(uint8_t* dst, const uint8_t* coverage,
                                                           const uint8_t* mask, int n, const DirectAvx2& k) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t cover;
    std::memcpy(&cover, coverage + i, 8);
    if (cover == 0) continue;
    uint64_t blocked = 0;
    if (mask) std::memcpy(&blocked, mask + i, 8);
    BlendEightAvx2(dst + i * 4, cover, blocked, k);
  }
  return i;
}

__attribute__((target("avx2"))) int BlendDirectAvx2(uint8_t* dst, const uint8_t* coverage, const uint8_t* mask,
                                                    int n, const GlyphBlend& g) {
  return BlendEightsAvx2(dst, coverage, mask, n, MakeDirectAvx2(g));
}
#endif

#if defined(__SSE2__)
// Pixels [i, n) of a row four at a time, then the last one to three.
inline void BlendDirectFrom(uint8_t* dst, const uint8_t* coverage, const uint8_t* mask, int i, int n,
                            const DirectVectors& v) {
  for (; i + 4 <= n; i += 4) {
    int32_t cover;
    std::memcpy(&cover, coverage + i, 4);
    if (cover == 0) continue;
    int32_t blocked = 0;
    if (mask) std::memcpy(&blocked, mask + i, 4);
    __m128i* at = reinterpret_cast<__m128i*>(dst + i * 4);
    _mm_storeu_si128(at, BlendFour(_mm_loadu_si128(at), cover, blocked, v));
  }
  if (i < n) {
    // The last one to three pixels, loaded and stored in pieces so that
    // nothing past the row is touched.
    const int rest = n - i;
    uint32_t cover = 0;
    uint32_t blocked = 0;
    for (int k = 0; k < rest; ++k) {
      cover |= uint32_t{coverage[i + k]} << (8 * k);
      if (mask) blocked |= uint32_t{mask[i + k]} << (8 * k);
    }
    if (cover == 0) return;
    uint8_t* at = dst + i * 4;
    __m128i d = LoadPixel(at);
    if (rest >= 2) d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
    if (rest == 3) d = _mm_unpacklo_epi64(d, LoadPixel(at + 8));
    const __m128i r = BlendFour(d, static_cast<int32_t>(cover), static_cast<int32_t>(blocked), v);
    if (rest == 1) {
      StorePixel(at, r);
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(at), r);
      if (rest == 3) StorePixel(at + 8, _mm_srli_si128(r, 8));
    }
  }
}
#endif

void BlendDirect(uint8_t* dst, const uint8_t* coverage, const uint8_t* mask, int n, const GlyphBlend& g) {
#if defined(__SSE2__)
  const DirectVectors v = MakeDirectVectors(g);
  int i = 0;
#if defined(__x86_64__) || defined(__i386__)
  if (n >= 8 && KitUseAvx2()) i = BlendDirectAvx2(dst, coverage, mask, n, g);
#endif
  BlendDirectFrom(dst, coverage, mask, i, n, v);
#else
  for (int i = 0; i < n; ++i) {
    if (coverage[i] != 0) BlendOne(dst + i * 4, coverage[i], mask ? mask[i] : 0, g);
  }
#endif
}

// The covered run of a row of the bitmap inside the target: its first
// column in *first and its length (at most 0 when nothing is drawn).
inline int RowRun(const GlyphBitmapDraw& b, int row, int* first) {
  const size_t at = static_cast<size_t>(row) * 2;
  *first = std::max<int>(b.spans[at], -b.x);
  return std::min<int>(b.spans[at + 1], b.target.width - b.x) - *first;
}

#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
// Every row of an unmasked glyph through the direct loop, the vectors made
// once per glyph rather than once per row: glyph rows are short, and
// setting up a row cost as much as blending it.
__attribute__((target("avx2"))) void BlendRowsDirectAvx2(const GlyphBitmapDraw& b, int y0, int y1,
                                                         const GlyphBlend& g) {
  const DirectAvx2 k = MakeDirectAvx2(g);
  const DirectVectors v = MakeDirectVectors(g);
  for (int ty = y0; ty < y1; ++ty) {
    const int row = ty - b.y;
    int first = 0;
    const int n = RowRun(b, row, &first);
    if (n <= 0) continue;
    uint8_t* dst = b.target.At(b.x + first, ty);
    const uint8_t* cover = b.coverage + static_cast<size_t>(row) * static_cast<size_t>(b.width) + first;
    const int i = BlendEightsAvx2(dst, cover, nullptr, n, k);
    BlendDirectFrom(dst, cover, nullptr, i, n, v);
  }
}
#endif

// Any other pass: an RGBA source row of the colour with the coverage as
// alpha, through the renderer's row blend.
void BlendThroughRow(uint8_t* dst, const uint8_t* coverage, const uint8_t* mask, int n, const GlyphBlend& g) {
  uint8_t* row = KitScratchRow(n, 1);
  for (int i = 0; i < n; ++i) {
    row[i * 4] = g.colour.r;
    row[i * 4 + 1] = g.colour.g;
    row[i * 4 + 2] = g.colour.b;
    row[i * 4 + 3] = coverage[i];
  }
  KitBlendRow(dst, row, mask, n, g.pass);
}

}  // namespace

GlyphBlend MakeGlyphBlend(const KitBlendPass& pass, GlyphColour colour) {
  GlyphBlend g;
  g.pass = pass;
  g.colour = colour;
  const int mode = pass.mode;
  g.direct = !pass.targetAlpha && pass.useSourceAlpha &&
             (mode == kModeNone || mode == kModeAlpha || mode == kModeInvertedSource);
  g.weighted = mode != kModeNone && pass.value != 255;
  // Alpha and inverted source weigh the source by the value: 0 leaves the
  // target as it is.
  g.none = g.direct && mode != kModeNone && pass.value == 0;
  const uint8_t rgb[3] = {colour.r, colour.g, colour.b};
  for (int c = 0; c < 3; ++c) {
    g.s[c] = pass.neutralTint ? rgb[c] : KitDiv255(rgb[c] * pass.tint[c]);
    if (mode == kModeInvertedSource) g.s[c] = 255 - g.s[c];
  }
  return g;
}

void BlendGlyphRow(uint8_t* dst, const uint8_t* coverage, const uint8_t* mask, int n, const GlyphBlend& blend) {
  if (n <= 0 || blend.none) return;
  if (blend.direct) {
    BlendDirect(dst, coverage, mask, n, blend);
  } else {
    BlendThroughRow(dst, coverage, mask, n, blend);
  }
}

void BlendGlyphBitmap(const GlyphBitmapDraw& b, const GlyphBlend& blend) {
  if (blend.none) return;
  const int y0 = std::max(0, b.y);
  const int y1 = std::min(b.target.height, b.y + b.height);
#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
  if (blend.direct && !b.masked && KitUseAvx2()) {
    BlendRowsDirectAvx2(b, y0, y1, blend);
    return;
  }
#endif
  thread_local std::vector<uint8_t> maskScratch;
  for (int ty = y0; ty < y1; ++ty) {
    const int row = ty - b.y;
    int first = 0;
    const int n = RowRun(b, row, &first);
    if (n <= 0) continue;
    const uint8_t* mask = b.masked ? KitMaskRow(b.x + first, ty, n, maskScratch) : nullptr;
    BlendGlyphRow(b.target.At(b.x + first, ty),
                  b.coverage + static_cast<size_t>(row) * static_cast<size_t>(b.width) + first, mask, n, blend);
  }
}
