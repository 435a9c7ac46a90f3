// The AVX-512 form of the blend of modes 0, 1 and 10 onto an opaque target,
// sixteen pixels at a time: the same integers as the AVX2 form in
// kit_blend_avx2.h, in registers twice as wide, with the partial groups
// written through lane masks.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cstdint>

#include "kit/render/kit_blend.h"

// The instruction sets every AVX-512 path of the kit is built for; the
// paths run only where KitUseAvx512() holds.
#define VESK_TARGET_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))

// The pass's per-draw quantities in vector form (see KitOverAvx2).
struct KitOverAvx512 : KitOverFlags {
  __m512i tint;        // per colour channel, 255 on alpha lanes
  __m512i value;       // the blend value on every lane
  __m512i invertMask;  // 255 on colour lanes, 0 on alpha lanes
};

VESK_TARGET_AVX512 inline KitOverAvx512 KitMakeOverAvx512(const KitBlendPass& p) {
  KitOverAvx512 k;
  static_cast<KitOverFlags&>(k) = KitOverFlagsOf(p);
  // One pixel's four 16-bit lanes as one 64-bit pattern, repeated.
  const auto pixel = [](int r, int g, int b, int a) {
    return static_cast<long long>(static_cast<uint64_t>(r) | static_cast<uint64_t>(g) << 16 |
                                  static_cast<uint64_t>(b) << 32 | static_cast<uint64_t>(a) << 48);
  };
  k.tint = _mm512_set1_epi64(pixel(p.tint[0], p.tint[1], p.tint[2], 255));
  k.value = _mm512_set1_epi16(static_cast<short>(p.value));
  k.invertMask = _mm512_set1_epi64(pixel(255, 255, 255, 0));
  return k;
}

// KitDiv255x16 on 32 lanes.
VESK_TARGET_AVX512 inline __m512i KitDiv255x32(__m512i x) {
  return _mm512_mulhi_epu16(_mm512_add_epi16(x, _mm512_set1_epi16(128)), _mm512_set1_epi16(257));
}

// Eight pixels in 16-bit lanes, as KitBlendOver4Avx2 blends four.
template <bool plain = false>
VESK_TARGET_AVX512 inline __m512i KitBlendOver8Avx512(__m512i sv, __m512i dv, const KitOverAvx512& k) {
  const __m512i full = _mm512_set1_epi16(255);
  if (!plain && k.tinted) sv = KitDiv255x32(_mm512_mullo_epi16(sv, k.tint));
  __m512i a = full;
  if (plain || k.sourceAlpha) {
    // Each pixel's alpha word (bytes 6, 7 of its eight) over its four lanes.
    // One byte shuffle; hiding the pattern keeps the compiler from
    // splitting it into two word shuffles.
    __m512i alphaWords = _mm512_broadcast_i32x4(
        _mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    __asm__("" : "+v"(alphaWords));
    a = _mm512_shuffle_epi8(sv, alphaWords);
  }
  if (!plain && k.inverted) sv = _mm512_xor_si512(sv, k.invertMask);
  if (k.weighted) a = KitDiv255x32(_mm512_mullo_epi16(a, k.value));
  return KitDiv255x32(
      _mm512_add_epi16(_mm512_mullo_epi16(dv, _mm512_sub_epi16(full, a)), _mm512_mullo_epi16(sv, a)));
}

// Sixteen pixels given in 16-bit lanes as _mm512_unpacklo/hi_epi8 of the
// target lay them out (lo: pixels 4j, 4j + 1 of each 128-bit lane j; hi:
// 4j + 2, 4j + 3) onto dst. In that layout each pixel is one 64-bit lane
// with its alpha in the top word, so sixteen clear source pixels (leaving
// the target alone) and sixteen opaque ones (replacing it when opaqueCopies
// holds) are one test each.
template <bool plain = false>
VESK_TARGET_AVX512 inline void KitBlendOverHalvesAvx512(uint8_t* dst, __m512i sLo, __m512i sHi,
                                                        const KitOverAvx512& k) {
  const __m512i zero = _mm512_setzero_si512();
  if (plain || k.sourceAlpha) {
    const __m512i alphaWord = _mm512_set1_epi64(static_cast<long long>(0xFFFF000000000000ull));
    if (_mm512_test_epi64_mask(_mm512_or_si512(sLo, sHi), alphaWord) == 0) return;
    if (k.opaqueCopies) {
      const __m512i both = _mm512_and_si512(_mm512_and_si512(sLo, sHi), alphaWord);
      if (_mm512_cmpeq_epi64_mask(both, _mm512_set1_epi64(static_cast<long long>(0x00FF000000000000ull))) ==
          0xFF) {
        _mm512_storeu_si512(dst, _mm512_packus_epi16(sLo, sHi));
        return;
      }
    }
  }
  const __m512i alphaBytes = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
  const __m512i d = _mm512_loadu_si512(dst);
  const __m512i lo = KitBlendOver8Avx512<plain>(sLo, _mm512_unpacklo_epi8(d, zero), k);
  const __m512i hi = KitBlendOver8Avx512<plain>(sHi, _mm512_unpackhi_epi8(d, zero), k);
  _mm512_storeu_si512(dst, _mm512_or_si512(_mm512_packus_epi16(lo, hi), alphaBytes));
}

// Sixteen source pixels s (bytes) onto dst, as KitBlendOverHalvesAvx512
// blends them: clear and opaque groups are told from the bytes, before any
// unpacking.
template <bool plain = false>
VESK_TARGET_AVX512 inline void KitBlendOver16Avx512(uint8_t* dst, __m512i s, const KitOverAvx512& k) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i alphaBytes = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
  if (plain || k.sourceAlpha) {
    if (_mm512_test_epi32_mask(s, alphaBytes) == 0) return;
    if (k.opaqueCopies && _mm512_cmpeq_epi32_mask(_mm512_and_si512(s, alphaBytes), alphaBytes) == 0xFFFF) {
      _mm512_storeu_si512(dst, s);
      return;
    }
  }
  const __m512i d = _mm512_loadu_si512(dst);
  const __m512i lo = KitBlendOver8Avx512<plain>(_mm512_unpacklo_epi8(s, zero), _mm512_unpacklo_epi8(d, zero), k);
  const __m512i hi = KitBlendOver8Avx512<plain>(_mm512_unpackhi_epi8(s, zero), _mm512_unpackhi_epi8(d, zero), k);
  _mm512_storeu_si512(dst, _mm512_or_si512(_mm512_packus_epi16(lo, hi), alphaBytes));
}

// The same for the pixels in two places: pixel j goes to first + 4 * j
// where bit j of firstLanes is set and to second + 4 * j where bit j of
// secondLanes is (never both); no other target pixel is read or written.
template <bool plain = false>
VESK_TARGET_AVX512 inline void KitBlendOverSplitAvx512(uint8_t* first, __mmask16 firstLanes, uint8_t* second,
                                                       __mmask16 secondLanes, __m512i sLo, __m512i sHi,
                                                       const KitOverAvx512& k) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i alphaBytes = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
  const __m512i d = _mm512_mask_loadu_epi32(_mm512_maskz_loadu_epi32(firstLanes, first), secondLanes, second);
  const __m512i lo = KitBlendOver8Avx512<plain>(sLo, _mm512_unpacklo_epi8(d, zero), k);
  const __m512i hi = KitBlendOver8Avx512<plain>(sHi, _mm512_unpackhi_epi8(d, zero), k);
  const __m512i out = _mm512_or_si512(_mm512_packus_epi16(lo, hi), alphaBytes);
  _mm512_mask_storeu_epi32(first, firstLanes, out);
  _mm512_mask_storeu_epi32(second, secondLanes, out);
}

#endif
