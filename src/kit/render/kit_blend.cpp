#include "kit/render/kit_blend.h"

#include <algorithm>
#include <cstring>

#include "kit/render/kit_blend_avx2.h"
#include "kit/render/kit_blend_avx512.h"
#include "kit/render/kit_render_objects.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

KitBlendPass KitCurrentBlendPass(bool useSourceAlpha, bool targetAlpha) {
  const KitRenderState& st = KitRender();
  KitBlendPass pass;
  switch (st.blendMode) {
    case 0: case 1: case 2: case 3: case 4: case 10: case 11:
      pass.mode = st.blendMode;
      break;
    default:
      pass.mode = 1;  // modes the kit does not know draw as alpha
      break;
  }
  pass.value = st.blendValue;
  for (int i = 0; i < 3; ++i) pass.tint[i] = st.tint[i];
  pass.neutralTint = st.tint[0] == 255 && st.tint[1] == 255 && st.tint[2] == 255;
  pass.useSourceAlpha = useSourceAlpha;
  pass.targetAlpha = targetAlpha;
  return pass;
}

namespace {

// The general per-pixel path; every fast path below gives the same bytes.
//  s  = div255(src * tint)                  (mode 10: s = 255 - s afterwards)
//  sa = source alpha with the transparency flag, else 255
//  a  = div255(sa * value)                  (mode 0: a = sa)
//  a  = div255(a * (255 - b))               while masked, b the mask byte
// Opaque target, per colour channel d (alpha stays 255):
//  0, 1, 10: div255(d*(255-a) + s*a)
//  2:        min(255, d + div255(s*a))
//  3:        max(0, d - div255(s*a))
//  4:        div255(d*(255 - a4 + div255(s*a4))), a4 = sa with the mask only
//  11:       div255(d*(255 - a + div255(s*a)))
// Alpha target:
//  0:     the pixel becomes (s, sa), lerped by the mask weight when masked
//  1, 10: "over": oa = a + div255(da*(255-a)),
//         oc = round((s*a + d*div255(da*(255-a))) / oa), 0 when oa is 0
//  others: the colour formula, alpha unchanged
void BlendPixel(uint8_t* d, const uint8_t* src, int maskByte, const KitBlendPass& p) {
  int s[3];
  for (int c = 0; c < 3; ++c) s[c] = p.neutralTint ? src[c] : KitDiv255(src[c] * p.tint[c]);
  if (p.mode == 10) {
    for (int c = 0; c < 3; ++c) s[c] = 255 - s[c];
  }
  const int sa = p.useSourceAlpha ? src[3] : 255;
  const int pass = 255 - maskByte;
  int a = p.mode == 0 || p.mode == 4 ? sa : KitDiv255(sa * p.value);
  a = KitDiv255(a * pass);
  if (!p.targetAlpha) {
    switch (p.mode) {
      case 2:
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(std::min(255, d[c] + KitDiv255(s[c] * a)));
        break;
      case 3:
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(std::max(0, d[c] - KitDiv255(s[c] * a)));
        break;
      case 4: case 11:
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(KitDiv255(d[c] * (255 - a + KitDiv255(s[c] * a))));
        break;
      default:
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(KitDiv255(d[c] * (255 - a) + s[c] * a));
        break;
    }
    return;
  }
  switch (p.mode) {
    case 0: {
      // Replace: colour and alpha, weighted only by the mask.
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(KitDiv255(d[c] * (255 - pass) + s[c] * pass));
      d[3] = static_cast<uint8_t>(KitDiv255(d[3] * (255 - pass) + sa * pass));
      break;
    }
    case 2: case 3: case 4: case 11: {
      KitBlendPass opaque = p;
      opaque.targetAlpha = false;
      uint8_t keep = d[3];
      BlendPixel(d, src, maskByte, opaque);
      d[3] = keep;
      break;
    }
    default: {
      const int da = KitDiv255(d[3] * (255 - a));
      const int oa = a + da;
      if (oa == 0) {
        d[0] = d[1] = d[2] = d[3] = 0;
        break;
      }
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + d[c] * da + oa / 2) / oa);
      d[3] = static_cast<uint8_t>(oa);
      break;
    }
  }
}

void BlendGeneral(uint8_t* dst, const uint8_t* src, const uint8_t* mask, int n,
                  const KitBlendPass& p) {
  for (int i = 0; i < n; ++i) BlendPixel(dst + i * 4, src + i * 4, mask ? mask[i] : 0, p);
}

#if defined(__SSE2__)
// KitDiv255 on 8 lanes as one high-half product (see KitDiv255x16).
inline __m128i Div255x8(__m128i x) {
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}
inline __m128i BroadcastAlpha(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// The same loop eight pixels at a time on machines with AVX2, chosen at run
// time. Unpacking and packing work per 128-bit lane and undo each other, so
// every lane computes exactly the SSE2 path's integers.
template <bool plain>
__attribute__((target("avx2"))) int BlendOverOpaqueAvx2(uint8_t* dst, const uint8_t* src, int n,
                                                        const KitBlendPass& p) {
  int i = 0;
  const __m256i zero = _mm256_setzero_si256();
  // A local copy of the pass's quantities: stores to dst (bytes) could
  // alias p, which would make the compiler reload every flag per group.
  const KitOverAvx2 k = KitMakeOverAvx2(p);
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4));
    KitBlendOver8Avx2<plain>(dst + i * 4, s, _mm256_unpacklo_epi8(s, zero), _mm256_unpackhi_epi8(s, zero), k);
  }
  return i;
}

#endif

// Modes 0, 1 and 10 onto an opaque target: div255(d*(255-a) + s*a), the
// mask (when given) weighing a by div255(a * (255 - b)). Four source pixels
// whose alpha is 0 leave the target alone; four opaque ones at full weight
// without tint, inversion or mask replace it (a = 255 gives
// div255(s * 255) = s exactly).
void BlendOverOpaque(uint8_t* dst, const uint8_t* src, const uint8_t* mask, int n, const KitBlendPass& p) {
  int i = 0;
#if defined(__x86_64__) || defined(__i386__)
  if (!mask && n >= 8 && KitUseAvx2()) {
    i = KitIsPlainOver(p) ? BlendOverOpaqueAvx2<true>(dst, src, n, p) : BlendOverOpaqueAvx2<false>(dst, src, n, p);
    if (i == n) return;  // the usual case: rows of whole groups of eight
  }
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i tint = _mm_setr_epi16(static_cast<short>(p.tint[0]), static_cast<short>(p.tint[1]),
                                      static_cast<short>(p.tint[2]), 255, static_cast<short>(p.tint[0]),
                                      static_cast<short>(p.tint[1]), static_cast<short>(p.tint[2]), 255);
  const __m128i value = _mm_set1_epi16(static_cast<short>(p.value));
  const __m128i full = _mm_set1_epi16(255);
  const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i invertMask = _mm_setr_epi16(255, 255, 255, 0, 255, 255, 255, 0);
  // Locals, not reads through p: stores to dst (bytes) could alias p, which
  // would make the compiler reload every flag per pixel group.
  const auto [tinted, sourceAlpha, inverted, weighted, opaqueCopies] = KitOverFlagsOf(p);
  const int vectorEnd = KitUseSse2() ? n : 0;
  for (; i + 4 <= vectorEnd; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
    if (sourceAlpha) {
      const __m128i alpha = _mm_and_si128(s, alphaBytes);
      if ((_mm_movemask_epi8(_mm_cmpeq_epi8(alpha, zero)) & 0x8888) == 0x8888) continue;  // all clear
      if (opaqueCopies && !mask && (_mm_movemask_epi8(_mm_cmpeq_epi8(alpha, alphaBytes)) & 0x8888) == 0x8888) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), s);
        continue;
      }
    }
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
    // The mask's pass weights 255 - b, each repeated over its pixel's lanes.
    __m128i passLanes[2] = {full, full};
    if (mask) {
      int32_t bytes;
      std::memcpy(&bytes, mask + i, 4);
      const __m128i pass = _mm_sub_epi16(full, _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero));
      const __m128i pairs = _mm_unpacklo_epi16(pass, pass);
      passLanes[0] = _mm_unpacklo_epi32(pairs, pairs);
      passLanes[1] = _mm_unpackhi_epi32(pairs, pairs);
    }
    __m128i out[2];
    for (int half = 0; half < 2; ++half) {
      __m128i sv = half == 0 ? _mm_unpacklo_epi8(s, zero) : _mm_unpackhi_epi8(s, zero);
      __m128i dv = half == 0 ? _mm_unpacklo_epi8(d, zero) : _mm_unpackhi_epi8(d, zero);
      if (tinted) sv = Div255x8(_mm_mullo_epi16(sv, tint));
      __m128i a = sourceAlpha ? BroadcastAlpha(sv) : full;
      if (inverted) sv = _mm_xor_si128(sv, invertMask);  // 255 - s on colour lanes
      if (weighted) a = Div255x8(_mm_mullo_epi16(a, value));
      if (mask) a = Div255x8(_mm_mullo_epi16(a, passLanes[half]));
      __m128i sum = _mm_add_epi16(_mm_mullo_epi16(dv, _mm_sub_epi16(full, a)), _mm_mullo_epi16(sv, a));
      out[half] = Div255x8(sum);
    }
    __m128i r = _mm_or_si128(_mm_packus_epi16(out[0], out[1]), alphaBytes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), r);
  }
#endif
  if (i < n) BlendGeneral(dst + i * 4, src + i * 4, mask ? mask + i : nullptr, n - i, p);
}

#if defined(__x86_64__) || defined(__i386__)
// Whether KitBlendRow blends through BlendOverOpaque without mask (rather
// than a copy, nothing or another formula).
bool TakesOverOpaque(const KitBlendPass& p) {
  if (p.targetAlpha) return false;
  const bool copy = !p.useSourceAlpha && p.neutralTint && (p.mode == 0 || (p.mode == 1 && p.value == 255));
  if (copy) return false;
  return p.mode == 0 || ((p.mode == 1 || p.mode == 10) && p.value != 0);
}

// BlendOverOpaque over a rectangle, its AVX2 constants made once; the last
// few pixels of each row (fewer than eight) go through BlendOverOpaque.
template <bool plain>
__attribute__((target("avx2"))) void BlendOverOpaqueRectAvx2(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src,
                                                             ptrdiff_t srcStride, int n, int rows,
                                                             const KitBlendPass& p) {
  const __m256i zero = _mm256_setzero_si256();
  const KitOverAvx2 k = KitMakeOverAvx2(p);
  const int whole = n & ~7;
  for (int y = 0; y < rows; ++y) {
    uint8_t* to = dst + y * dstStride;
    const uint8_t* from = src + y * srcStride;
    for (int i = 0; i < whole; i += 8) {
      const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i * 4));
      KitBlendOver8Avx2<plain>(to + i * 4, s, _mm256_unpacklo_epi8(s, zero), _mm256_unpackhi_epi8(s, zero), k);
    }
    if (whole < n) BlendOverOpaque(to + whole * 4, from + whole * 4, nullptr, n - whole, p);
  }
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// The same sixteen pixels at a time with AVX-512; the last pixels of each
// row (fewer than sixteen) go through lane masks, so no row needs another
// path.
template <bool plain>
VESK_TARGET_AVX512 void BlendOverOpaqueRectAvx512(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src,
                                                  ptrdiff_t srcStride, int n, int rows, const KitBlendPass& p) {
  const __m512i zero = _mm512_setzero_si512();
  const KitOverAvx512 k = KitMakeOverAvx512(p);
  const int whole = n & ~15;
  const __mmask16 rest = static_cast<__mmask16>((1u << (n - whole)) - 1);
  for (int y = 0; y < rows; ++y) {
    uint8_t* to = dst + y * dstStride;
    const uint8_t* from = src + y * srcStride;
    for (int i = 0; i < whole; i += 16) {
      KitBlendOver16Avx512<plain>(to + i * 4, _mm512_loadu_si512(from + i * 4), k);
    }
    if (rest != 0) {
      const __m512i s = _mm512_maskz_loadu_epi32(rest, from + whole * 4);
      KitBlendOverSplitAvx512<plain>(to + whole * 4, rest, to + whole * 4, 0, _mm512_unpacklo_epi8(s, zero),
                                     _mm512_unpackhi_epi8(s, zero), k);
    }
  }
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// Saturating byte adds (or subtractions) of a fixed pixel to the first
// whole groups of eight of n pixels; returns how many it did.
__attribute__((target("avx2"))) int AddConstantAvx2(uint8_t* dst, int n, int32_t pattern, bool add) {
  const __m256i kv = _mm256_set1_epi32(pattern);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i* at = reinterpret_cast<__m256i*>(dst + i * 4);
    const __m256i d = _mm256_loadu_si256(at);
    _mm256_storeu_si256(at, add ? _mm256_adds_epu8(d, kv) : _mm256_subs_epu8(d, kv));
  }
  return i;
}
#endif

// Modes 2 (add), 3 (subtract) and 11 (alpha-weighted multiply) onto an
// opaque target without a mask, four pixels at a time, with the general
// formula's bytes: w = div255(s*a) is added (saturating at 255), taken off
// (at 0), or weighs the multiply div255(d*(255 - a + w)). The target's alpha
// stays as it is.
void BlendWeightedOpaque(uint8_t* dst, const uint8_t* src, int n, const KitBlendPass& p) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i tint = _mm_setr_epi16(static_cast<short>(p.tint[0]), static_cast<short>(p.tint[1]),
                                      static_cast<short>(p.tint[2]), 0, static_cast<short>(p.tint[0]),
                                      static_cast<short>(p.tint[1]), static_cast<short>(p.tint[2]), 0);
  const __m128i value = _mm_set1_epi16(static_cast<short>(p.value));
  const __m128i full = _mm_set1_epi16(255);
  const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  const int vectorEnd = KitUseSse2() ? n : 0;
  for (; i + 4 <= vectorEnd; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
    __m128i out[2];
    for (int half = 0; half < 2; ++half) {
      __m128i sv = half == 0 ? _mm_unpacklo_epi8(s, zero) : _mm_unpackhi_epi8(s, zero);
      const __m128i dv = half == 0 ? _mm_unpacklo_epi8(d, zero) : _mm_unpackhi_epi8(d, zero);
      __m128i a = p.useSourceAlpha ? BroadcastAlpha(sv) : full;
      sv = Div255x8(_mm_mullo_epi16(sv, tint));
      a = Div255x8(_mm_mullo_epi16(a, value));
      const __m128i weighted = Div255x8(_mm_mullo_epi16(sv, a));
      __m128i blended;
      if (p.mode == 2) {
        blended = _mm_add_epi16(dv, weighted);  // the pack below saturates at 255
      } else if (p.mode == 3) {
        blended = _mm_subs_epu16(dv, weighted);
      } else {
        const __m128i factor = _mm_add_epi16(_mm_sub_epi16(full, a), weighted);
        blended = Div255x8(_mm_mullo_epi16(dv, factor));
      }
      out[half] = _mm_or_si128(_mm_andnot_si128(alphaLanes, blended), _mm_and_si128(alphaLanes, dv));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), _mm_packus_epi16(out[0], out[1]));
  }
#endif
  if (i < n) BlendGeneral(dst + i * 4, src + i * 4, nullptr, n - i, p);
}

}  // namespace

namespace {

// Asked once at start-up rather than behind a guard on every row blend.
const KitSimd kSimdAvailable = [] {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();  // static initialisers may run before the library's own
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl")) {
    return KitSimd::kAvx512;
  }
  if (__builtin_cpu_supports("avx2")) return KitSimd::kAvx2;
#endif
#if defined(__SSE2__)
  return KitSimd::kSse2;
#else
  return KitSimd::kScalar;
#endif
}();

// The widest paths in use: the machine's, or less while a test limits them.
KitSimd gSimd = kSimdAvailable;

}  // namespace

KitSimd KitSimdAvailable() { return kSimdAvailable; }

void KitLimitSimd(KitSimd widest) { gSimd = std::min(widest, kSimdAvailable); }

bool KitUseSse2() { return gSimd >= KitSimd::kSse2; }
bool KitUseAvx2() { return gSimd >= KitSimd::kAvx2; }
bool KitUseAvx512() { return gSimd >= KitSimd::kAvx512; }

void KitAllowAvx2(bool allow) { KitLimitSimd(allow ? kSimdAvailable : KitSimd::kSse2); }

void KitBlendRow(uint8_t* dst, const uint8_t* src, const uint8_t* mask, int n,
                 const KitBlendPass& p) {
  if (n <= 0) return;
  if (p.targetAlpha) {
    BlendGeneral(dst, src, mask, n, p);
    return;
  }
  if (mask) {
    if (p.mode == 0 || p.mode == 1 || p.mode == 10) {
      BlendOverOpaque(dst, src, mask, n, p);
    } else {
      BlendGeneral(dst, src, mask, n, p);
    }
    return;
  }
  switch (p.mode) {
    case 0:
      if (!p.useSourceAlpha && p.neutralTint) {
        // A plain copy; the target stays opaque.
        std::memcpy(dst, src, static_cast<size_t>(n) * 4);
        for (int i = 0; i < n; ++i) dst[i * 4 + 3] = 255;
        return;
      }
      BlendOverOpaque(dst, src, nullptr, n, p);
      return;
    case 1: case 10:
      if (p.value == 0) return;
      if (p.mode == 1 && p.value == 255 && !p.useSourceAlpha && p.neutralTint) {
        // a = 255 everywhere: the same plain copy as mode 0.
        std::memcpy(dst, src, static_cast<size_t>(n) * 4);
        for (int i = 0; i < n; ++i) dst[i * 4 + 3] = 255;
        return;
      }
      BlendOverOpaque(dst, src, nullptr, n, p);
      return;
    case 2: case 3: case 11:
      BlendWeightedOpaque(dst, src, n, p);
      return;
    default:
      BlendGeneral(dst, src, nullptr, n, p);
      return;
  }
}

void KitBlendRect(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int n, int rows,
                  const KitBlendPass& pass) {
  if (n <= 0) return;
#if defined(__x86_64__) || defined(__i386__)
  if (n >= 8 && TakesOverOpaque(pass) && KitUseAvx512()) {
    if (KitIsPlainOver(pass)) {
      BlendOverOpaqueRectAvx512<true>(dst, dstStride, src, srcStride, n, rows, pass);
    } else {
      BlendOverOpaqueRectAvx512<false>(dst, dstStride, src, srcStride, n, rows, pass);
    }
    return;
  }
  if (n >= 8 && TakesOverOpaque(pass) && KitUseAvx2()) {
    if (KitIsPlainOver(pass)) {
      BlendOverOpaqueRectAvx2<true>(dst, dstStride, src, srcStride, n, rows, pass);
    } else {
      BlendOverOpaqueRectAvx2<false>(dst, dstStride, src, srcStride, n, rows, pass);
    }
    return;
  }
#endif
  for (int y = 0; y < rows; ++y) KitBlendRow(dst + y * dstStride, src + y * srcStride, nullptr, n, pass);
}

bool KitBlendConstantRow(uint8_t* dst, const uint8_t colour[4], int n, const KitBlendPass& p) {
  if (p.targetAlpha || (p.mode != 0 && p.mode != 1 && p.mode != 2 && p.mode != 3 && p.mode != 10)) return false;
  if (n <= 0) return true;
  // The per-pixel quantities of the general path, once for the whole run.
  int s[3];
  for (int c = 0; c < 3; ++c) s[c] = p.neutralTint ? colour[c] : KitDiv255(colour[c] * p.tint[c]);
  if (p.mode == 10) {
    for (int c = 0; c < 3; ++c) s[c] = 255 - s[c];
  }
  const int sa = p.useSourceAlpha ? colour[3] : 255;
  const int a = p.mode == 0 ? sa : KitDiv255(sa * p.value);
  if (a == 0) return true;  // every formula leaves the target as it is
  int i = 0;
  if (p.mode == 2 || p.mode == 3) {
    // min(255, d + div255(s*a)) and max(0, d - div255(s*a)): saturating
    // byte adds of a fixed amount; the alpha byte gets 0.
    uint8_t k[4] = {static_cast<uint8_t>(KitDiv255(s[0] * a)), static_cast<uint8_t>(KitDiv255(s[1] * a)),
                    static_cast<uint8_t>(KitDiv255(s[2] * a)), 0};
#if defined(__SSE2__)
    int32_t pattern;
    std::memcpy(&pattern, k, 4);
    const __m128i kv = _mm_set1_epi32(pattern);
    // A local, not p.mode: stores to dst (bytes) could alias p, which would
    // make the compiler reload it for every group.
    const bool add = p.mode == 2;
#if defined(__x86_64__) || defined(__i386__)
    if (KitUseAvx2()) i = AddConstantAvx2(dst, n, pattern, add);
#endif
    const int vectorEnd = KitUseSse2() ? n : 0;
    for (; i + 4 <= vectorEnd; i += 4) {
      __m128i* at = reinterpret_cast<__m128i*>(dst + i * 4);
      const __m128i d = _mm_loadu_si128(at);
      _mm_storeu_si128(at, add ? _mm_adds_epu8(d, kv) : _mm_subs_epu8(d, kv));
    }
#endif
    for (; i < n; ++i) {
      for (int c = 0; c < 3; ++c) {
        const int d = dst[i * 4 + c];
        dst[i * 4 + c] = static_cast<uint8_t>(p.mode == 2 ? std::min(255, d + k[c]) : std::max(0, d - k[c]));
      }
    }
    return true;
  }
  // Modes 0, 1, 10: div255(d*(255-a) + s*a) with s*a fixed; alpha stays 255.
  if (a == 255) {
    const uint8_t px[4] = {static_cast<uint8_t>(s[0]), static_cast<uint8_t>(s[1]), static_cast<uint8_t>(s[2]), 255};
    for (; i < n; ++i) std::memcpy(dst + i * 4, px, 4);
    return true;
  }
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i weighted = _mm_setr_epi16(static_cast<short>(s[0] * a), static_cast<short>(s[1] * a),
                                          static_cast<short>(s[2] * a), 0, static_cast<short>(s[0] * a),
                                          static_cast<short>(s[1] * a), static_cast<short>(s[2] * a), 0);
  const __m128i keep = _mm_set1_epi16(static_cast<short>(255 - a));
  const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const int vectorEnd = KitUseSse2() ? n : 0;
  for (; i + 4 <= vectorEnd; i += 4) {
    __m128i* at = reinterpret_cast<__m128i*>(dst + i * 4);
    const __m128i d = _mm_loadu_si128(at);
    // d*(255-a) + s*a <= 255*255 fits the unsigned 16-bit lanes.
    const __m128i lo = Div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep), weighted));
    const __m128i hi = Div255x8(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep), weighted));
    _mm_storeu_si128(at, _mm_or_si128(_mm_packus_epi16(lo, hi), alphaBytes));
  }
#endif
  for (; i < n; ++i) {
    uint8_t* d = dst + i * 4;
    for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(KitDiv255(d[c] * (255 - a) + s[c] * a));
    d[3] = 255;
  }
  return true;
}
