// The renderer's objects behind handles and its drawing state. Private to
// src/kit/render.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/kit_handles.h"
#include "kit/kit_surface.h"

// A movie playing into an image's store (the movie library's player).
struct KitImageMovie {
  virtual ~KitImageMovie() = default;
  // Opens the file again, stopped at 0 (KitReloadImage of a movie).
  virtual bool Reopen() = 0;
};

// KitLoadImage hands movie names to this loader, which the movie library
// installs, so the renderer stays free of the movie decoders. It shows the
// first frame in the store; null with the reason on failure.
using KitMovieLoader = std::unique_ptr<KitImageMovie> (*)(const char* path, std::shared_ptr<KitPixelStore> store,
                                                          std::string* reason);
void KitSetMovieLoader(KitMovieLoader loader);

// An image handle: a view (store, rectangle). Sub-images share their
// parent's store, so deleting the parent leaves them drawing and a reload of
// the store shows through every view. `whole` views follow the store's size
// after a reload; fixed rectangles are clipped to it when used.
struct KitImage : KitObject {
  std::shared_ptr<KitPixelStore> store;
  // The movie of a whole image loaded from a movie file; deleting the
  // image stops it and its sound.
  std::unique_ptr<KitImageMovie> movie;
  bool whole = true;
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// A CPU pixel buffer (opaque) in the handle space.
struct KitSoftImage : KitObject {
  KitPixelStore pixels;
};

// A decoded mask picture: one grey byte per pixel and a flag for pixels that
// were fully transparent in the file (never written into the mask buffer).
struct KitMaskImage : KitObject {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> grey;
  std::vector<uint8_t> transparent;
};

struct KitRenderState {
  int target = -2;
  int blendMode = 0;
  int blendValue = 255;
  int tint[3] = {255, 255, 255};
  int sampling = 0;
  // A tool window whose own surface is the draw target while it is not 0
  // (KitBeginToolWindowDrawing); it takes precedence over `target`.
  int toolTarget = 0;
  // The mask buffer: back-buffer sized, 0 passes, 255 blocks.
  bool maskExists = false;
  bool maskOn = false;
  int maskWidth = 0;
  int maskHeight = 0;
  std::vector<uint8_t> mask;
};
KitRenderState& KitRender();

// A rectangle of pixels to read or write, resolved for one operation.
struct KitSurfaceView {
  uint8_t* base = nullptr;  // top-left pixel of the view
  int stride = 0;           // bytes per row of the store
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  const KitPixelStore* store = nullptr;
  uint8_t* At(int px, int py) const {
    return base + static_cast<ptrdiff_t>(py) * stride + static_cast<ptrdiff_t>(px) * 4;
  }
};

// The image of handle h as a view clipped to its store; false when h is no
// image or the view is empty.
bool KitResolveImage(int h, KitSurfaceView& out);
// The current draw target (falls back to the back buffer when the target
// handle is gone). False when the target is empty.
bool KitResolveDrawTarget(KitSurfaceView& out);
// Registers the remove hook that returns the draw target to the back buffer
// when its image is freed. Called by every image creator.
void KitEnsureImageHooks();
// Adds a new whole-store image handle.
int KitAddImage(std::shared_ptr<KitPixelStore> store);

// Images above these sizes are refused before any allocation.
constexpr int kKitMaxImageSide = 16384;
constexpr int64_t kKitMaxImagePixels = int64_t{256} * 1024 * 1024 / 4;
bool KitImageSizeAllowed(int64_t w, int64_t h);
