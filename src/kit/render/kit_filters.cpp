// Image filters, in place on an image (a sub-image: only its rectangle).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "kit/render/kit_blend.h"
#include "kit/render/kit_render.h"
#include "kit/render/kit_render_objects.h"

namespace {

// Invert: c' = 255 - c on colour channels; alpha untouched.
void Invert(const KitSurfaceView& v) {
  for (int y = 0; y < v.height; ++y) {
    uint8_t* p = v.At(0, y);
    for (int x = 0; x < v.width * 4; x += 4) {
      p[x] = static_cast<uint8_t>(255 - p[x]);
      p[x + 1] = static_cast<uint8_t>(255 - p[x + 1]);
      p[x + 2] = static_cast<uint8_t>(255 - p[x + 2]);
    }
  }
}

// Levels through a table: t = clamp((c - lo) / (hi - lo), 0, 1) (a step at
// lo when hi <= lo), c' = round(outLo + (outHi - outLo) * t^(100 / gamma)).
void Levels(const KitSurfaceView& v, int lo, int hi, int gamma, int outLo, int outHi) {
  if (gamma <= 0) gamma = 100;
  uint8_t table[256];
  for (int c = 0; c < 256; ++c) {
    // In doubles: the arguments may be any ints, whose differences overflow.
    double t;
    if (hi <= lo) {
      t = c >= lo ? 1.0 : 0.0;
    } else {
      t = std::clamp((c - static_cast<double>(lo)) / (static_cast<double>(hi) - lo), 0.0, 1.0);
    }
    const double out = outLo + (static_cast<double>(outHi) - outLo) * std::pow(t, 100.0 / gamma);
    table[c] = static_cast<uint8_t>(std::lround(std::clamp(out, 0.0, 255.0)));
  }
  for (int y = 0; y < v.height; ++y) {
    uint8_t* p = v.At(0, y);
    for (int x = 0; x < v.width * 4; x += 4) {
      p[x] = table[p[x]];
      p[x + 1] = table[p[x + 1]];
      p[x + 2] = table[p[x + 2]];
    }
  }
}

int RoundDiv(int a, int b) {  // b > 0, a >= 0
  return (a + b / 2) / b;
}

// Hue, saturation and brightness in HSL, integers only. The hue h is in
// 1/256ths of 60 degrees (0..1535); L is kept doubled (l2 = max + min).
//  S' = clamp(S * (255 + sat) / 255)
//  L' = L + (1 - L) * bright / 255 for bright >= 0, L * (255 + bright) / 255 below.
void HueSaturationBrightness(const KitSurfaceView& v, int hueType, int hue, int sat, int bright) {
  sat = std::clamp(sat, -255, 255);
  bright = std::clamp(bright, -255, 255);
  const int hueUnits = static_cast<int>((static_cast<int64_t>(hue) % 360) * 1536 / 360);
  for (int y = 0; y < v.height; ++y) {
    uint8_t* p = v.At(0, y);
    for (int x = 0; x < v.width * 4; x += 4) {
      const int r = p[x], g = p[x + 1], b = p[x + 2];
      const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
      const int d = mx - mn;
      int l2 = mx + mn;
      int s = 0, h = 0;
      if (d > 0) {
        s = RoundDiv(d * 255, l2 <= 255 ? l2 : 510 - l2);
        if (mx == r) {
          h = (g - b) * 256 / d;
        } else if (mx == g) {
          h = 512 + (b - r) * 256 / d;
        } else {
          h = 1024 + (r - g) * 256 / d;
        }
      }
      h = hueType == 1 ? hueUnits : h + hueUnits;
      h = ((h % 1536) + 1536) % 1536;
      s = std::clamp(s * (255 + sat) / 255, 0, 255);
      l2 = bright >= 0 ? l2 + (510 - l2) * bright / 255 : l2 * (255 + bright) / 255;
      // Back to RGB: chroma c = (1 - |2L - 1|) * S, x = c * (1 - |h mod 2 - 1|).
      const int c = (255 - std::abs(l2 - 255)) * s / 255;
      const int xx = c * (256 - std::abs(h % 512 - 256)) / 256;
      int r1 = 0, g1 = 0, b1 = 0;
      switch (h / 256) {
        case 0: r1 = c, g1 = xx; break;
        case 1: r1 = xx, g1 = c; break;
        case 2: g1 = c, b1 = xx; break;
        case 3: g1 = xx, b1 = c; break;
        case 4: r1 = xx, b1 = c; break;
        default: r1 = c, b1 = xx; break;
      }
      const int m2 = l2 - c;  // twice the lightness offset
      p[x] = static_cast<uint8_t>(std::clamp((2 * r1 + m2 + 1) / 2, 0, 255));
      p[x + 1] = static_cast<uint8_t>(std::clamp((2 * g1 + m2 + 1) / 2, 0, 255));
      p[x + 2] = static_cast<uint8_t>(std::clamp((2 * b1 + m2 + 1) / 2, 0, 255));
    }
  }
}

// One pass of the blur kernel over `count` 16-bit values:
//   out[i] = (sum over k of weights[k] * rows[k][i] + 32768) >> 16.
// Every value is at most 65025 and the weights (each below 65536, at least
// three taps) sum to 65536, so the sum with its rounding stays below 2^32:
// 32-bit lanes hold it exactly, and the result fits 16 bits again.
#if defined(__x86_64__) || defined(__i386__)
// The same sixteen values at a time on machines with AVX2. Unpacking and
// packing work per 128-bit lane and undo each other, so every value is the
// SSE2 path's. Returns how many values it did.
__attribute__((target("avx2"))) size_t ConvolveRowAvx2(const uint16_t* const* rows, const uint32_t* weights,
                                                       int taps, size_t count, uint16_t* out) {
  size_t i = 0;
  const __m256i bias = _mm256_set1_epi32(32768);
  for (; i + 16 <= count; i += 16) {
    __m256i acc0 = bias, acc1 = bias;
    for (int k = 0; k < taps; ++k) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + i));
      const __m256i w = _mm256_set1_epi16(static_cast<short>(weights[k]));
      const __m256i lo = _mm256_mullo_epi16(v, w), hi = _mm256_mulhi_epu16(v, w);
      acc0 = _mm256_add_epi32(acc0, _mm256_unpacklo_epi16(lo, hi));
      acc1 = _mm256_add_epi32(acc1, _mm256_unpackhi_epi16(lo, hi));
    }
    const __m256i packed = _mm256_packus_epi32(_mm256_srli_epi32(acc0, 16), _mm256_srli_epi32(acc1, 16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
  }
  return i;
}
#endif

void ConvolveRow(const uint16_t* const* rows, const uint32_t* weights, int taps, size_t count, uint16_t* out) {
  size_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
  if (KitUseAvx2()) i = ConvolveRowAvx2(rows, weights, taps, count, out);
#endif
#if defined(__SSE2__)
  const __m128i bias = _mm_set1_epi32(32768);
  const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
  for (; i + 8 <= count; i += 8) {
    __m128i acc0 = bias, acc1 = bias;
    for (int k = 0; k < taps; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
      const __m128i w = _mm_set1_epi16(static_cast<short>(weights[k]));
      // 16 x 16 -> 32-bit products from their low and high halves.
      const __m128i lo = _mm_mullo_epi16(v, w), hi = _mm_mulhi_epu16(v, w);
      acc0 = _mm_add_epi32(acc0, _mm_unpacklo_epi16(lo, hi));
      acc1 = _mm_add_epi32(acc1, _mm_unpackhi_epi16(lo, hi));
    }
    // Unsigned 32 -> 16-bit pack through the signed one: shift the range
    // down by 32768 and flip the top bit back.
    const __m128i r0 = _mm_sub_epi32(_mm_srli_epi32(acc0, 16), bias);
    const __m128i r1 = _mm_sub_epi32(_mm_srli_epi32(acc1, 16), bias);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(_mm_packs_epi32(r0, r1), flip));
  }
#endif
  for (; i < count; ++i) {
    uint32_t acc = 32768;
    for (int k = 0; k < taps; ++k) acc += weights[k] * rows[k][i];
    out[i] = static_cast<uint16_t>(acc >> 16);
  }
}

// Gaussian blur: sigma = strength / 100 pixels over at most `width` pixels
// (radius width / 2), weights in 16-bit fixed point summing to 65536,
// separable, colour weighted by alpha (premultiplied on the way: P = c * a,
// A = a * 255, both at most 65025 and kept in 16 bits between the passes),
// edges clamped. The cost depends on the width only; the memory is 8 bytes
// a pixel.
void Blur(const KitSurfaceView& v, int width, int strength) {
  if (strength <= 0) return;
  const int radius = std::clamp(width, 2, 64) / 2;
  const double sigma = strength / 100.0;
  std::vector<double> g(static_cast<size_t>(2 * radius + 1));
  double sum = 0;
  for (int i = -radius; i <= radius; ++i) {
    g[static_cast<size_t>(i + radius)] = std::exp(-(i * i) / (2 * sigma * sigma));
    sum += g[static_cast<size_t>(i + radius)];
  }
  std::vector<uint32_t> weights(g.size());
  int64_t total = 0;
  for (size_t i = 0; i < g.size(); ++i) {
    weights[i] = static_cast<uint32_t>(std::llround(g[i] / sum * 65536));
    total += weights[i];
  }
  weights[static_cast<size_t>(radius)] = static_cast<uint32_t>(weights[static_cast<size_t>(radius)] + (65536 - total));
  // Taps whose weight is 0 are dropped.
  int reach = radius;
  while (reach > 0 && weights[static_cast<size_t>(radius - reach)] == 0 && weights[static_cast<size_t>(radius + reach)] == 0) --reach;

  const int w = v.width, h = v.height;
  if (reach == 0) {
    // The whole weight on the pixel itself: colours come back as they were,
    // except that a pixel without alpha has no colour to weigh.
    for (int y = 0; y < h; ++y) {
      uint8_t* p = v.At(0, y);
      for (int x = 0; x < w; ++x) {
        if (p[x * 4 + 3] == 0) p[x * 4] = p[x * 4 + 1] = p[x * 4 + 2] = 0;
      }
    }
    return;
  }
  const int taps = 2 * reach + 1;
  const uint32_t* tapWeights = weights.data() + (radius - reach);
  const size_t rowValues = static_cast<size_t>(w) * 4;
  std::vector<uint16_t> padded((static_cast<size_t>(w) + 2 * static_cast<size_t>(reach)) * 4);
  std::vector<uint16_t> mid(rowValues * static_cast<size_t>(h));
  std::vector<uint16_t> out(rowValues);
  std::vector<const uint16_t*> rows(static_cast<size_t>(taps));
  // Across: each row premultiplied into a buffer that repeats its end
  // pixels `reach` times on either side.
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = v.At(0, y);
    for (int x = -reach; x < w + reach; ++x) {
      const uint8_t* q = p + static_cast<ptrdiff_t>(std::clamp(x, 0, w - 1)) * 4;
      uint16_t* o = &padded[static_cast<size_t>(x + reach) * 4];
      const unsigned a = q[3];
      o[0] = static_cast<uint16_t>(q[0] * a);
      o[1] = static_cast<uint16_t>(q[1] * a);
      o[2] = static_cast<uint16_t>(q[2] * a);
      o[3] = static_cast<uint16_t>(a * 255);
    }
    for (int k = 0; k < taps; ++k) rows[static_cast<size_t>(k)] = padded.data() + static_cast<size_t>(k) * 4;
    ConvolveRow(rows.data(), tapWeights, taps, rowValues, mid.data() + rowValues * static_cast<size_t>(y));
  }
  // Down: rows clamped at the edges, then back to straight colour.
  for (int y = 0; y < h; ++y) {
    for (int k = 0; k < taps; ++k) {
      rows[static_cast<size_t>(k)] = mid.data() + rowValues * static_cast<size_t>(std::clamp(y + k - reach, 0, h - 1));
    }
    ConvolveRow(rows.data(), tapWeights, taps, rowValues, out.data());
    uint8_t* p = v.At(0, y);
    for (int x = 0; x < w; ++x) {
      const uint16_t* q = &out[static_cast<size_t>(x) * 4];
      const uint32_t A = q[3];
      for (int c = 0; c < 3; ++c) {
        uint32_t colour = 0;
        if (A == 65025) {
          colour = (q[c] * 255u + 32512) / 65025;  // opaque: a constant divisor
        } else if (A != 0) {
          colour = std::min<uint32_t>((q[c] * 255u + A / 2) / A, 255);
        }
        p[x * 4 + c] = static_cast<uint8_t>(colour);
      }
      p[x * 4 + 3] = static_cast<uint8_t>(std::min<uint32_t>((A + 127) / 255, 255));
    }
  }
}

}  // namespace

int KitFilterImage(int img, int kind, int p1, int p2, int p3, int p4, int p5) {
  KitSurfaceView v;
  if (!KitResolveImage(img, v)) return -1;
  switch (kind) {
    case kKitFilterBlur: Blur(v, p1, p2); break;
    case kKitFilterHsb: HueSaturationBrightness(v, p1, p2, p3, p4); break;
    case kKitFilterInvert: Invert(v); break;
    case kKitFilterLevels: Levels(v, p1, p2, p3, p4, p5); break;
    default: break;
  }
  return 0;
}
