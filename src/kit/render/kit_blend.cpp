#include "kit/render/kit_blend.h"

#include <algorithm>
#include <cstring>

#include "kit/render/kit_render_objects.h"

#if defined(__SSE2__)
#include <emmintrin.h>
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
inline __m128i Div255x8(__m128i x) {
  __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
inline __m128i BroadcastAlpha(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
#endif

// Modes 0, 1 and 10 onto an opaque target without mask: div255(d*(255-a) + s*a).
void BlendOverOpaque(uint8_t* dst, const uint8_t* src, int n, const KitBlendPass& p) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i tint = _mm_setr_epi16(static_cast<short>(p.tint[0]), static_cast<short>(p.tint[1]),
                                      static_cast<short>(p.tint[2]), 255, static_cast<short>(p.tint[0]),
                                      static_cast<short>(p.tint[1]), static_cast<short>(p.tint[2]), 255);
  const __m128i value = _mm_set1_epi16(static_cast<short>(p.value));
  const __m128i full = _mm_set1_epi16(255);
  const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i invertMask = _mm_setr_epi16(255, 255, 255, 0, 255, 255, 255, 0);
  const bool weighted = p.mode != 0 && p.value != 255;
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
    if (p.useSourceAlpha) {
      const int alphaBits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(s, alphaBytes), zero));
      if ((alphaBits & 0x8888) == 0x8888) continue;  // four transparent pixels
    }
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
    __m128i out[2];
    for (int half = 0; half < 2; ++half) {
      __m128i sv = half == 0 ? _mm_unpacklo_epi8(s, zero) : _mm_unpackhi_epi8(s, zero);
      __m128i dv = half == 0 ? _mm_unpacklo_epi8(d, zero) : _mm_unpackhi_epi8(d, zero);
      if (!p.neutralTint) sv = Div255x8(_mm_mullo_epi16(sv, tint));
      __m128i a = p.useSourceAlpha ? BroadcastAlpha(sv) : full;
      if (p.mode == 10) sv = _mm_xor_si128(sv, invertMask);  // 255 - s on colour lanes
      if (weighted) a = Div255x8(_mm_mullo_epi16(a, value));
      __m128i sum = _mm_add_epi16(_mm_mullo_epi16(dv, _mm_sub_epi16(full, a)), _mm_mullo_epi16(sv, a));
      out[half] = Div255x8(sum);
    }
    __m128i r = _mm_or_si128(_mm_packus_epi16(out[0], out[1]), alphaBytes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), r);
  }
#endif
  if (i < n) BlendGeneral(dst + i * 4, src + i * 4, nullptr, n - i, p);
}

// Mode 2 onto an opaque target without mask: min(255, d + div255(s*a)).
void BlendAddOpaque(uint8_t* dst, const uint8_t* src, int n, const KitBlendPass& p) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i tint = _mm_setr_epi16(static_cast<short>(p.tint[0]), static_cast<short>(p.tint[1]),
                                      static_cast<short>(p.tint[2]), 0, static_cast<short>(p.tint[0]),
                                      static_cast<short>(p.tint[1]), static_cast<short>(p.tint[2]), 0);
  const __m128i value = _mm_set1_epi16(static_cast<short>(p.value));
  const __m128i full = _mm_set1_epi16(255);
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
    __m128i out[2];
    for (int half = 0; half < 2; ++half) {
      __m128i sv = half == 0 ? _mm_unpacklo_epi8(s, zero) : _mm_unpackhi_epi8(s, zero);
      __m128i a = p.useSourceAlpha ? BroadcastAlpha(sv) : full;
      // The tint's alpha lane is 0, so the added alpha is 0 and the target's stays.
      sv = Div255x8(_mm_mullo_epi16(sv, tint));
      a = Div255x8(_mm_mullo_epi16(a, value));
      out[half] = Div255x8(_mm_mullo_epi16(sv, a));
    }
    __m128i r = _mm_adds_epu8(d, _mm_packus_epi16(out[0], out[1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), r);
  }
#endif
  if (i < n) BlendGeneral(dst + i * 4, src + i * 4, nullptr, n - i, p);
}

}  // namespace

void KitBlendRow(uint8_t* dst, const uint8_t* src, const uint8_t* mask, int n,
                 const KitBlendPass& p) {
  if (n <= 0) return;
  if (mask || p.targetAlpha) {
    BlendGeneral(dst, src, mask, n, p);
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
      BlendOverOpaque(dst, src, n, p);
      return;
    case 1: case 10:
      if (p.value == 0) return;
      BlendOverOpaque(dst, src, n, p);
      return;
    case 2:
      BlendAddOpaque(dst, src, n, p);
      return;
    default:
      BlendGeneral(dst, src, nullptr, n, p);
      return;
  }
}
