/*
 * Draws three renderer demonstrations onto the back buffer each frame, using images built in
 * memory as BMP bytes. The picture, swatch and mask images are made on first use and made again
 * whenever the handle table no longer finds them. Each frame saves the draw target, draws the
 * rotating picture, the blend strip and the masked box, then puts back the target and the default
 * blend.
 */
#include "renderer_showcase.h"

#include <vector>

#include "kit/kit_handles.h"
#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"

namespace {

// Images are made once from pixels in memory (a tiny uncompressed BMP) so
// the showcase needs no files.
std::vector<uint8_t> MakeBmp(int w, int h, unsigned (*colour)(int x, int y)) {
  // Writes a 54-byte header (a 14-byte file header plus a 40-byte info header) and then 32-bit
  // pixels; the negative height makes rows run top to bottom, so row 0 is the image's top.
  std::vector<uint8_t> bmp;
  auto u16 = [&](unsigned v) { bmp.push_back(uint8_t(v)); bmp.push_back(uint8_t(v >> 8)); };
  auto u32 = [&](unsigned v) { u16(v & 0xFFFF); u16(v >> 16); };
  const unsigned size = static_cast<unsigned>(w * h * 4);
  bmp.push_back('B');
  bmp.push_back('M');
  u32(54 + size); u32(0); u32(54);
  u32(40); u32(static_cast<unsigned>(w)); u32(static_cast<unsigned>(-h)); u16(1); u16(32);
  u32(0); u32(size); u32(2835); u32(2835); u32(0); u32(0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned c = colour(x, y);  // 0xAARRGGBB
      // BMP stores each pixel as blue, green, red, alpha, so the low byte of 0xAARRGGBB goes
      // first.
      bmp.push_back(uint8_t(c)); bmp.push_back(uint8_t(c >> 8));
      bmp.push_back(uint8_t(c >> 16)); bmp.push_back(uint8_t(c >> 24));
    }
  }
  return bmp;
}

int MakeImage(int w, int h, unsigned (*colour)(int x, int y)) {
  const std::vector<uint8_t> bmp = MakeBmp(w, h, colour);
  return KitCreateImageFromMemory(bmp.data(), bmp.size());
}

unsigned Disc(int x, int y) {
  // Coordinates are doubled to measure from pixel centres: the 100 x 70 mask's centre lies at
  // 50,35 and the radius of 60 half-pixels is 30 pixels; x=50, y=35 gives dx=1, dy=1, inside, so
  // black.
  const int dx = 2 * x + 1 - 100, dy = 2 * y + 1 - 70;
  return dx * dx + dy * dy <= 60 * 60 ? 0xFF000000u : 0xFFFFFFFFu;
}

unsigned Picture(int x, int y) {
  const unsigned r = static_cast<unsigned>(x * 4), g = static_cast<unsigned>(y * 4);
  const bool edge = x < 3 || y < 3 || x > 60 || y > 60;
  return edge ? 0xFFFFFFFFu : 0xFF000000u | (r << 16) | (g << 8) | 0x80u;
}
unsigned Swatch(int x, int y) {
  (void)y;
  return 0xFF000000u | (static_cast<unsigned>(255 - x * 8) << 16) | 0x60A0u;
}

int gPicture = -1;
int gSwatch = -1;
int gMask = -1;

}  // namespace

void DrawRendererShowcase(int frame) {
  if (!KitHandles().Find(KitHandleKind::kImage, gPicture)) gPicture = MakeImage(64, 64, Picture);
  if (!KitHandles().Find(KitHandleKind::kImage, gSwatch)) gSwatch = MakeImage(32, 32, Swatch);
  const KitPixelStore& bb = KitBackBuffer();
  // Images are still made when the buffer is too small; the return comes before the draw target is
  // saved, so nothing needs restoring.
  if (bb.width < 200 || bb.height < 160) return;
  const int previous = KitGetDrawTarget();
  KitSetDrawTarget(kKitBackBufferTarget);
  KitSetDrawTint(255, 255, 255);
  // The rotating picture, bilinear.
  KitSetSamplingMode(1);
  KitSetBlendMode(1, 255);
  KitDrawImageRotatedF(static_cast<float>(bb.width - 60), 60.0f, 1.0, frame * 0.05, gPicture, 1, 0, 0);
  KitSetSamplingMode(0);
  // The blend-mode strip over a gradient band.
  const int modes[] = {0, 1, 2, 3, 4, 10, 11};
  const int top = 8;
  for (int i = 0; i < 7; ++i) {
    const int x = 8 + i * 40;
    KitSetBlendMode(0, 255);
    KitDrawRectangle(x, top, x + 36, top + 36, KitMakeColor(40 + i * 30, 120, 200 - i * 20), 1);
    KitSetBlendMode(modes[i], 160);
    KitDrawImage(x + 2, top + 2, gSwatch, 1);
  }
  // A masked area: a disc (black) in a white mask image lets the yellow
  // box through only inside the disc.
  if (!KitHandles().Find(KitHandleKind::kMask, gMask)) {
    std::vector<uint8_t> bmp = MakeBmp(100, 70, Disc);
    gMask = KitCreateMaskImageFromMemory(bmp.data(), bmp.size());
  }
  const int mx = bb.width - 130, my = 130;
  KitCreateMaskBuffer();
  KitFillMaskBuffer(1);
  KitDrawMaskImage(mx, my, gMask, 0);  // white pixels stay blocked
  KitEnableMaskBuffer(1);
  KitSetBlendMode(1, 200);
  KitDrawRectangle(mx, my, mx + 100, my + 70, KitMakeColor(255, 220, 0), 1);
  KitEnableMaskBuffer(0);
  KitDeleteMaskBuffer();
  KitSetBlendMode(0, 255);
  KitSetDrawTarget(previous);
}
