// Image filters, in place on an image (a sub-image: only its rectangle).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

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

// Gaussian blur: sigma = strength / 100 pixels over at most `width` pixels
// (radius width / 2), weights in 16-bit fixed point summing to 65536,
// separable, colour weighted by alpha (premultiplied on the way: P = c * a,
// A = a * 255), edges clamped. The cost depends on the width only.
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
  const size_t count = static_cast<size_t>(w) * h;
  std::vector<uint32_t> pre(count * 4), mid(count * 4);
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = v.At(0, y);
    for (int x = 0; x < w; ++x) {
      const uint32_t a = p[x * 4 + 3];
      uint32_t* q = &pre[(static_cast<size_t>(y) * w + x) * 4];
      q[0] = p[x * 4] * a;
      q[1] = p[x * 4 + 1] * a;
      q[2] = p[x * 4 + 2] * a;
      q[3] = a * 255;
    }
  }
  auto pass = [&](const std::vector<uint32_t>& in, std::vector<uint32_t>& out, bool horizontal) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint64_t acc[4] = {0, 0, 0, 0};
        for (int k = -reach; k <= reach; ++k) {
          const uint32_t wk = weights[static_cast<size_t>(k + radius)];
          const int sx = horizontal ? std::clamp(x + k, 0, w - 1) : x;
          const int sy = horizontal ? y : std::clamp(y + k, 0, h - 1);
          const uint32_t* q = &in[(static_cast<size_t>(sy) * w + sx) * 4];
          for (int c = 0; c < 4; ++c) acc[c] += static_cast<uint64_t>(wk) * q[c];
        }
        uint32_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
        for (int c = 0; c < 4; ++c) o[c] = static_cast<uint32_t>((acc[c] + 32768) >> 16);
      }
    }
  };
  pass(pre, mid, true);
  pass(mid, pre, false);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = v.At(0, y);
    for (int x = 0; x < w; ++x) {
      const uint32_t* q = &pre[(static_cast<size_t>(y) * w + x) * 4];
      const uint32_t A = q[3];
      const uint32_t a = std::min<uint32_t>((A + 127) / 255, 255);
      for (int c = 0; c < 3; ++c) {
        p[x * 4 + c] = A == 0 ? 0 : static_cast<uint8_t>(std::min<uint64_t>((uint64_t{q[c]} * 255 + A / 2) / A, 255));
      }
      p[x * 4 + 3] = static_cast<uint8_t>(a);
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
