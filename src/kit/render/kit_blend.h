// The blend path every draw goes through: tint, source alpha, blend value,
// mask weight and the seven blend modes, written once as integer formulas.
#pragma once

#include <cstddef>
#include <cstdint>

// Rounded division by 255 (round half up), exact for 0 <= x <= 65025.
inline int KitDiv255(int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

struct KitBlendPass {
  int mode = 1;        // normalised: 0, 1, 2, 3, 4, 10 or 11
  int value = 255;     // 0..255
  int tint[3] = {255, 255, 255};
  bool neutralTint = true;
  bool useSourceAlpha = true;  // the transparency flag (shapes: true, alpha 255)
  bool targetAlpha = false;    // the target keeps alpha
};

// Builds the pass from the kit's current state.
KitBlendPass KitCurrentBlendPass(bool useSourceAlpha, bool targetAlpha);

// What a pass asks of each pixel, as the vector blends branch on it.
struct KitOverFlags {
  bool tinted = false;
  bool sourceAlpha = false;
  bool inverted = false;      // mode 10
  bool weighted = false;      // a = div255(sa * value) is needed
  bool opaqueCopies = false;  // opaque source pixels at full weight replace the target
};

inline KitOverFlags KitOverFlagsOf(const KitBlendPass& p) {
  KitOverFlags f;
  f.tinted = !p.neutralTint;
  f.sourceAlpha = p.useSourceAlpha;
  f.inverted = p.mode == 10;
  f.weighted = p.mode != 0 && p.value != 255;
  f.opaqueCopies = !f.weighted && p.neutralTint && p.mode != 10;
  return f;
}

// Blends n source pixels (RGBA) onto n target pixels. mask is null or n
// bytes of the mask buffer (0 passes, 255 blocks).
void KitBlendRow(uint8_t* dst, const uint8_t* src, const uint8_t* mask, int n,
                 const KitBlendPass& pass);

// Blends rows rows of n source pixels, srcStride bytes apart (negative to
// go upwards), onto as many target rows dstStride bytes apart, without
// mask: the same bytes as KitBlendRow row by row, with the per-row set-up
// of the vector paths done once.
void KitBlendRect(uint8_t* dst, ptrdiff_t dstStride, const uint8_t* src, ptrdiff_t srcStride, int n, int rows,
                  const KitBlendPass& pass);

// Blends one colour (RGBA, the same for every pixel) onto n target pixels
// without mask, as KitBlendRow would with a row of that colour. Returns
// false, touching nothing, when no constant path applies (alpha targets,
// modes 4 and 11); the caller then blends a filled row.
bool KitBlendConstantRow(uint8_t* dst, const uint8_t colour[4], int n, const KitBlendPass& pass);

// The vector paths of the pixel loops, narrowest first. Every path gives
// the same bytes as the scalar one; tests limit the paths to compare them.
enum class KitSimd { kScalar, kSse2, kAvx2, kAvx512 };

// The widest paths this machine has (AVX-512 needs its foundation and
// byte/word instructions).
KitSimd KitSimdAvailable();

// Limits the row blends, the bilinear sampler and every AVX2 and AVX-512
// loop to paths no wider than widest; the machine's own limit still
// applies. KitSimdAvailable() lifts the limit again.
void KitLimitSimd(KitSimd widest);

// Whether the paths of each width run: the machine has them and they are
// allowed.
bool KitUseSse2();
bool KitUseAvx2();
bool KitUseAvx512();

// Turns the AVX2 paths (and every wider one) off or back on: the same as
// limiting the paths to SSE2, or lifting the limit.
void KitAllowAvx2(bool allow);
