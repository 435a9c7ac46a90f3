// The AVX2 form of the blend of modes 0, 1 and 10 onto an opaque target,
// shared by the row blend and the fused bilinear sample-and-blend: both
// give, pixel for pixel, the integers of the general path in kit_blend.cpp.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cstdint>

#include "kit/render/kit_blend.h"

// The pass's per-draw quantities in vector form.
struct KitOverAvx2 : KitOverFlags {
  __m256i tint;        // per colour channel, 255 on alpha lanes
  __m256i value;       // the blend value on every lane
  __m256i invertMask;  // 255 on colour lanes, 0 on alpha lanes
};

__attribute__((target("avx2"))) inline KitOverAvx2 KitMakeOverAvx2(const KitBlendPass& p) {
  KitOverAvx2 k;
  static_cast<KitOverFlags&>(k) = KitOverFlagsOf(p);
  const short t0 = static_cast<short>(p.tint[0]), t1 = static_cast<short>(p.tint[1]),
              t2 = static_cast<short>(p.tint[2]);
  k.tint = _mm256_setr_epi16(t0, t1, t2, 255, t0, t1, t2, 255, t0, t1, t2, 255, t0, t1, t2, 255);
  k.value = _mm256_set1_epi16(static_cast<short>(p.value));
  k.invertMask = _mm256_setr_epi16(255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0);
  return k;
}

// Whether KitBlendOver4Avx2<true> and its callers apply to a pass.
inline bool KitIsPlainOver(const KitBlendPass& p) { return p.neutralTint && p.mode != 10 && p.useSourceAlpha; }

// Rounded division by 255 on 16 lanes, x at most 65025: with t = x + 128,
// (t + (t >> 8)) >> 8 equals (t * 257) >> 16 = floor((t + t / 256) / 256)
// for every t below 2^16, since t + t / 256 exceeds the integer
// t + (t >> 8) by less than one and so floors to the same multiple of 256.
// One high-half product replaces two shifts and an add.
__attribute__((target("avx2"))) inline __m256i KitDiv255x16(__m256i x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Four pixels, source sv and target dv in 16-bit lanes (RGBA each):
//   s = div255(s * tint), a = sa (255 without source alpha),
//   s = 255 - s on colour lanes in mode 10, a = div255(a * value) when
//   weighted, out = div255(d * (255 - a) + s * a) (at most 255 * 255, so the
//   unsigned 16-bit lanes hold it). The alpha lanes are overwritten by the
//   caller.
// plain promises a pass without tint and inversion that uses the source
// alpha (KitIsPlainOver), so the per-group tests of those drop out.
template <bool plain = false>
__attribute__((target("avx2"))) inline __m256i KitBlendOver4Avx2(__m256i sv, __m256i dv, const KitOverAvx2& k) {
  const __m256i full = _mm256_set1_epi16(255);
  if (!plain && k.tinted) sv = KitDiv255x16(_mm256_mullo_epi16(sv, k.tint));
  __m256i a = full;
  if (plain || k.sourceAlpha) {
    // Each pixel's alpha word (bytes 6, 7 of its eight) over its four lanes.
    const __m256i alphaWords = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,
                                                6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    a = _mm256_shuffle_epi8(sv, alphaWords);
  }
  if (!plain && k.inverted) sv = _mm256_xor_si256(sv, k.invertMask);
  if (k.weighted) a = KitDiv255x16(_mm256_mullo_epi16(a, k.value));
  return KitDiv255x16(_mm256_add_epi16(_mm256_mullo_epi16(dv, _mm256_sub_epi16(full, a)), _mm256_mullo_epi16(sv, a)));
}

// Eight pixels: s holds the source bytes, and sLo, sHi the same pixels in
// 16-bit lanes as _mm256_unpacklo/hi_epi8(s, 0) lay them out (pixels 0, 1,
// 4, 5 and 2, 3, 6, 7). Eight clear source pixels leave the target alone;
// eight opaque ones replace it when opaqueCopies holds (a = 255 gives
// div255(s * 255) = s exactly).
template <bool plain = false>
__attribute__((target("avx2"))) inline void KitBlendOver8Avx2(uint8_t* dst, __m256i s, __m256i sLo, __m256i sHi,
                                                             const KitOverAvx2& k) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  if (plain || k.sourceAlpha) {
    const __m256i alpha = _mm256_and_si256(s, alphaBytes);
    const unsigned clear = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(alpha, zero)));
    if ((clear & 0x88888888u) == 0x88888888u) return;
    if (k.opaqueCopies) {
      const unsigned solid = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(alpha, alphaBytes)));
      if ((solid & 0x88888888u) == 0x88888888u) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), s);
        return;
      }
    }
  }
  const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
  const __m256i lo = KitBlendOver4Avx2<plain>(sLo, _mm256_unpacklo_epi8(d, zero), k);
  const __m256i hi = KitBlendOver4Avx2<plain>(sHi, _mm256_unpackhi_epi8(d, zero), k);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_or_si256(_mm256_packus_epi16(lo, hi), alphaBytes));
}

// As KitBlendOver8Avx2, for eight pixels given only in 16-bit lanes: the
// tests for clear and opaque groups read the alpha words (lanes 3 of each
// four) of sLo | sHi and sLo & sHi, which are 0 (255) exactly when both
// pixels' alphas are.
template <bool plain = false>
__attribute__((target("avx2"))) inline void KitBlendOverHalvesAvx2(uint8_t* dst, __m256i sLo, __m256i sHi,
                                                                  const KitOverAvx2& k) {
  const __m256i zero = _mm256_setzero_si256();
  if (plain || k.sourceAlpha) {
    constexpr unsigned kAlphaWordBits = 0xC0C0C0C0u;  // movemask bits of the bytes of lanes 3, 7, 11, 15
    const unsigned clear =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_or_si256(sLo, sHi), zero)));
    if ((clear & kAlphaWordBits) == kAlphaWordBits) return;
    if (k.opaqueCopies) {
      const unsigned solid = static_cast<unsigned>(_mm256_movemask_epi8(
          _mm256_cmpeq_epi16(_mm256_and_si256(sLo, sHi), _mm256_set1_epi16(255))));
      if ((solid & kAlphaWordBits) == kAlphaWordBits) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_packus_epi16(sLo, sHi));
        return;
      }
    }
  }
  const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
  const __m256i lo = KitBlendOver4Avx2<plain>(sLo, _mm256_unpacklo_epi8(d, zero), k);
  const __m256i hi = KitBlendOver4Avx2<plain>(sHi, _mm256_unpackhi_epi8(d, zero), k);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_or_si256(_mm256_packus_epi16(lo, hi), alphaBytes));
}

// The first n (1 to 7) of eight pixels as KitBlendOver8Avx2 would blend
// them; lanes is -1 on the 32-bit lanes of those pixels and 0 elsewhere.
// The other target pixels are neither read nor written.
template <bool plain = false>
__attribute__((target("avx2"))) inline void KitBlendOverPartialAvx2(uint8_t* dst, __m256i lanes, __m256i sLo,
                                                                   __m256i sHi, const KitOverAvx2& k) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), lanes);
  const __m256i lo = KitBlendOver4Avx2<plain>(sLo, _mm256_unpacklo_epi8(d, zero), k);
  const __m256i hi = KitBlendOver4Avx2<plain>(sHi, _mm256_unpackhi_epi8(d, zero), k);
  _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), lanes, _mm256_or_si256(_mm256_packus_epi16(lo, hi), alphaBytes));
}

// As KitBlendOverPartialAvx2 for pixels in two places: lane k goes to
// first + 4 * k where firstLanes is -1 and to second + 4 * k where
// secondLanes is -1 (the two masks never both), nowhere else.
template <bool plain = false>
__attribute__((target("avx2"))) inline void KitBlendOverSplitAvx2(uint8_t* first, __m256i firstLanes, uint8_t* second,
                                                                 __m256i secondLanes, __m256i sLo, __m256i sHi,
                                                                 const KitOverAvx2& k) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i d = _mm256_or_si256(_mm256_maskload_epi32(reinterpret_cast<const int*>(first), firstLanes),
                                    _mm256_maskload_epi32(reinterpret_cast<const int*>(second), secondLanes));
  const __m256i lo = KitBlendOver4Avx2<plain>(sLo, _mm256_unpacklo_epi8(d, zero), k);
  const __m256i hi = KitBlendOver4Avx2<plain>(sHi, _mm256_unpackhi_epi8(d, zero), k);
  const __m256i out = _mm256_or_si256(_mm256_packus_epi16(lo, hi), alphaBytes);
  _mm256_maskstore_epi32(reinterpret_cast<int*>(first), firstLanes, out);
  _mm256_maskstore_epi32(reinterpret_cast<int*>(second), secondLanes, out);
}

#endif
