// Draw targets and the draw state: blend mode, tint, sampling.
#include <algorithm>
#include <cstring>

#include "kit/kit_core.h"
#include "kit/render/kit_render.h"
#include "kit/render/kit_render_objects.h"

// A function-local static, so every caller shares one render state, built on the first call.
KitRenderState& KitRender() {
  static KitRenderState state;
  return state;
}

namespace {

int Clamp255(int v) { return std::clamp(v, 0, 255); }

void OnImageRemoved(int h) {
  // Drawing must never reach a freed image: the target returns to the back buffer.
  if (KitRender().target == h) KitRender().target = kKitBackBufferTarget;
}

}  // namespace

// The static flag makes this run once, so calling it before each image add registers the removal
// hook a single time.
void KitEnsureImageHooks() {
  static bool installed = false;
  if (installed) return;
  KitHandles().SetRemoveHook(KitHandleKind::kImage, &OnImageRemoved);
  installed = true;
}

namespace {
// Starts at the kit's maximum pixel count; only the test setter below changes it, and that setter
// can only lower it.
int64_t gImagePixelLimit = kKitMaxImagePixels;
}  // namespace

bool KitImageSizeAllowed(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= kKitMaxImageSide && h <= kKitMaxImageSide && w * h <= gImagePixelLimit;
}

// std::min keeps a test from raising the limit above kKitMaxImagePixels.
void KitSetImagePixelLimitForTest(int64_t pixels) { gImagePixelLimit = std::min(pixels, kKitMaxImagePixels); }

// The new handle is a whole-image view sharing ownership of the store, so the view spans the
// store's full current size.
int KitAddImage(std::shared_ptr<KitPixelStore> store) {
  KitEnsureImageHooks();
  auto image = std::make_unique<KitImage>();
  image->store = std::move(store);
  image->whole = true;
  return KitHandles().Add(KitHandleKind::kImage, std::move(image));
}

// EnsurePixels runs first, so the width and height used below describe the pixels actually
// present.
bool KitResolveImage(int h, KitSurfaceView& out) {
  KitImage* image = KitHandles().FindAs<KitImage>(KitHandleKind::kImage, h);
  if (!image || !image->store) return false;
  KitPixelStore& store = *image->store;
  store.EnsurePixels();
  int x0 = 0, y0 = 0, x1 = store.width, y1 = store.height;
  if (!image->whole) {
    // A view is clipped to its store's present size (a reload may shrink it).
    x0 = std::max(image->x, 0);
    y0 = std::max(image->y, 0);
    x1 = std::min(image->x + image->w, store.width);
    y1 = std::min(image->y + image->h, store.height);
  }
  // An empty clip fails: a view at x 50 with w 20 on a store 40 wide gives x0 = 50 and x1 =
  // min(70, 40) = 40.
  if (x1 <= x0 || y1 <= y0) return false;
  // The stride is the whole store's row, so each row of a view steps over the full store width,
  // not just the view's.
  out.stride = store.width * 4;
  out.base = store.pixels.data() + static_cast<ptrdiff_t>(y0) * out.stride + static_cast<ptrdiff_t>(x0) * 4;
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.hasAlpha = store.hasAlpha;
  out.store = &store;
  return true;
}

// Precedence is tool window, then image target, then back buffer; a failure at one level never
// falls through to the next, except for a vanished image.
bool KitResolveDrawTarget(KitSurfaceView& out) {
  KitRenderState& st = KitRender();
  if (st.toolTarget != 0) {
    // A destroyed tool window takes every draw nowhere until the pair ends.
    KitToolWindow* tool = KitFindToolWindow(st.toolTarget);
    if (!tool || tool->surface.width <= 0 || tool->surface.height <= 0) return false;
    out.base = tool->surface.pixels.data();
    out.stride = tool->surface.width * 4;
    out.width = tool->surface.width;
    out.height = tool->surface.height;
    out.hasAlpha = false;
    out.store = &tool->surface;
    return true;
  }
  // A handle that no longer exists resets the target and falls through to the back buffer; an
  // image that exists but resolves empty fails instead.
  if (st.target != kKitBackBufferTarget) {
    if (KitResolveImage(st.target, out)) return true;
    if (!KitHandles().FindAs<KitImage>(KitHandleKind::kImage, st.target)) {
      st.target = kKitBackBufferTarget;
    } else {
      return false;  // an image whose view is empty after a reload
    }
  }
  KitPixelStore& bb = KitBackBuffer();
  if (bb.width <= 0 || bb.height <= 0) return false;
  out.base = bb.pixels.data();
  out.stride = bb.width * 4;
  out.width = bb.width;
  out.height = bb.height;
  out.hasAlpha = false;
  out.store = &bb;
  return true;
}

// An unknown handle returns -1 and leaves the current target unchanged.
int KitSetDrawTarget(int h) {
  if (h == kKitBackBufferTarget) {
    KitRender().target = h;
    return 0;
  }
  if (!KitHandles().FindAs<KitImage>(KitHandleKind::kImage, h)) return -1;
  KitRender().target = h;
  return 0;
}

// Resets a target whose image handle has gone, so the value returned always names a live image or
// the back buffer.
int KitGetDrawTarget() {
  KitRenderState& st = KitRender();
  if (st.target != kKitBackBufferTarget && !KitHandles().FindAs<KitImage>(KitHandleKind::kImage, st.target)) {
    st.target = kKitBackBufferTarget;
  }
  return st.target;
}

// Returns -1 when no target resolves; otherwise it fills only the view's rectangle, so a sub-image
// clears just its region.
int KitClearDrawTarget() {
  KitSurfaceView t;
  if (!KitResolveDrawTarget(t)) return -1;
  // One row of whole pixels (R, G, B = 0, A), then copied to every row:
  // a block copy fills far faster than pixel-sized stores.
  const uint8_t black[4] = {0, 0, 0, static_cast<uint8_t>(t.hasAlpha ? 0 : 255)};
  const size_t rowBytes = static_cast<size_t>(t.width) * 4;
  uint8_t* first = t.At(0, 0);
  for (size_t x = 0; x < rowBytes; x += 4) std::memcpy(first + x, black, 4);
  for (int y = 1; y < t.height; ++y) std::memcpy(t.At(0, y), first, rowBytes);
  return 0;
}

// The mode is stored as given; only the value is clamped to 0..255.
int KitSetBlendMode(int mode, int value) {
  KitRender().blendMode = mode;
  KitRender().blendValue = Clamp255(value);
  return 0;
}

void KitGetBlendMode(int* mode, int* value) {
  if (mode) *mode = KitRender().blendMode;
  if (value) *value = KitRender().blendValue;
}

int KitSetDrawTint(int r, int g, int b) {
  KitRender().tint[0] = Clamp255(r);
  KitRender().tint[1] = Clamp255(g);
  KitRender().tint[2] = Clamp255(b);
  return 0;
}

int KitSetSamplingMode(int mode) {
  KitRender().sampling = mode;
  return 0;
}

int KitGetSamplingMode() { return KitRender().sampling; }

// Packs the colour as 0xRRGGBB after clamping each channel: (300, 128, -5) becomes 255 << 16 | 128
// << 8 | 0 = 0xFF8000.
unsigned int KitMakeColor(int r, int g, int b) {
  return (static_cast<unsigned>(Clamp255(r)) << 16) | (static_cast<unsigned>(Clamp255(g)) << 8) |
         static_cast<unsigned>(Clamp255(b));
}
