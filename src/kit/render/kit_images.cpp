// Image handles: loading through the kit's file hook, creation, sub-images,
// sizes, counting and deletion.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "kit/kit_file_source.h"
#include "kit/kit_log.h"
#include "kit/render/kit_image_codec.h"
#include "kit/render/kit_render.h"
#include "kit/render/kit_render_objects.h"

namespace {

// Case-insensitive match on the text from the last dot. "clip.MP4" is a movie; a name without a
// dot never is.
bool IsMovieName(std::string_view path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string ext(path.substr(dot));
  // ASCII-only lowercasing.
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".mp4" || ext == ".ogv" || ext == ".mpg" || ext == ".avi";
}

// Set by KitSetMovieLoader; while it is null, every movie name fails to load.
KitMovieLoader gMovieLoader = nullptr;

void LogFailure(std::string_view name, std::string_view reason) {
  std::string line = "image \"";
  line += name;
  line += "\" not loaded: ";
  line += reason;
  KitLogLine(line);
}

// Reads and decodes a file through the hook; logs and returns false on failure.
bool DecodeFile(const char* path, KitPixelStore& out) {
  // A null path is logged under an empty name.
  const std::string_view name = path ? path : "";
  std::vector<uint8_t> bytes;
  if (!path || !KitGetFileSource().ReadWholeFile(name, bytes)) {
    LogFailure(name, "cannot read the file");
    return false;
  }
  std::string reason;
  if (!KitDecodeImage(bytes.data(), bytes.size(), out, reason)) {
    LogFailure(name, reason);
    return false;
  }
  return true;
}

bool DecodeMemory(const void* bytes, size_t count, KitPixelStore& out) {
  std::string reason;
  if (!bytes || count == 0) {
    LogFailure("(memory)", "no bytes");
    return false;
  }
  if (!KitDecodeImage(static_cast<const uint8_t*>(bytes), count, out, reason)) {
    LogFailure("(memory)", reason);
    return false;
  }
  return true;
}

// The shared store lets sub-images made by KitCreateSubImage point at the same pixels.
int AddDecoded(KitPixelStore&& pixels) {
  pixels.hasAlpha = true;  // loaded images keep their alpha
  return KitAddImage(std::make_shared<KitPixelStore>(std::move(pixels)));
}

// Replaces the store's contents in place, so every view of it follows.
int ReplaceStore(int h, KitPixelStore&& pixels) {
  // Returns -1 if the handle no longer names an image or that image has no store.
  KitImage* image = KitHandles().FindAs<KitImage>(KitHandleKind::kImage, h);
  if (!image || !image->store) return -1;
  pixels.hasAlpha = true;
  *image->store = std::move(pixels);
  return 0;
}

}  // namespace

void KitSetMovieLoader(KitMovieLoader loader) { gMovieLoader = loader; }

int KitLoadImage(const char* path, int /*flags*/) {
  // Movie names never reach the image decoder; the loader fills the empty store, and the handle
  // keeps the movie alive.
  if (path && IsMovieName(path)) {
    if (!gMovieLoader) {
      LogFailure(path, "movies are not played by this program");
      return -1;
    }
    auto store = std::make_shared<KitPixelStore>();
    std::string reason;
    std::unique_ptr<KitImageMovie> movie = gMovieLoader(path, store, &reason);
    if (!movie) {
      LogFailure(path, reason);
      return -1;
    }
    const int h = KitAddImage(std::move(store));
    if (KitImage* image = KitHandles().FindAs<KitImage>(KitHandleKind::kImage, h)) image->movie = std::move(movie);
    return h;
  }
  KitPixelStore pixels;
  if (!DecodeFile(path, pixels)) return -1;
  return AddDecoded(std::move(pixels));
}

int KitCreateImageFromMemory(const void* bytes, size_t count, int, int, int, int) {
  KitPixelStore pixels;
  if (!DecodeMemory(bytes, count, pixels)) return -1;
  return AddDecoded(std::move(pixels));
}

int KitReloadImage(const char* path, int h, int /*flags*/) {
  KitImage* image = KitHandles().FindAs<KitImage>(KitHandleKind::kImage, h);
  if (!image) return -1;
  // A movie image reopens its movie and ignores `path`.
  if (image->movie) return image->movie->Reopen() ? 0 : -1;
  KitPixelStore pixels;
  if (!DecodeFile(path, pixels)) return -1;  // the old pixels stay
  return ReplaceStore(h, std::move(pixels));
}

int KitReloadImageFromMemory(const void* bytes, size_t count, int h, int, int, int, int) {
  // The handle is checked before decoding, so a stale handle costs no decode.
  if (!KitHandles().FindAs<KitImage>(KitHandleKind::kImage, h)) return -1;
  KitPixelStore pixels;
  if (!DecodeMemory(bytes, count, pixels)) return -1;
  return ReplaceStore(h, std::move(pixels));
}

int KitLoadBlendImage(const char* path) {
  KitPixelStore pixels;
  if (!DecodeFile(path, pixels)) return -1;
  // A rule image is its luminance: grey = (77 R + 150 G + 29 B + 128) >> 8.
  for (size_t i = 0; i < pixels.pixels.size(); i += 4) {
    uint8_t* p = &pixels.pixels[i];
    // The weights sum to 256. White gives (256*255+128)>>8 = 255, and pure red gives
    // (77*255+128)>>8 = 77.
    const uint8_t grey = static_cast<uint8_t>((77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8);
    p[0] = p[1] = p[2] = grey;
    p[3] = 255;
  }
  pixels.hasAlpha = false;
  return KitAddImage(std::make_shared<KitPixelStore>(std::move(pixels)));
}

// x and y are relative to the parent's rectangle. The result is that rectangle intersected with
// the request, or -1 if the intersection is empty.
int KitCreateSubImage(int x, int y, int w, int h, int src) {
  KitImage* parent = KitHandles().FindAs<KitImage>(KitHandleKind::kImage, src);
  if (!parent || !parent->store || w <= 0 || h <= 0) return -1;
  // The parent's rectangle in store pixels (clipped to the store as it is now).
  int64_t px0 = 0, py0 = 0, px1 = parent->store->width, py1 = parent->store->height;
  if (!parent->whole) {
    px0 = std::max(parent->x, 0);
    py0 = std::max(parent->y, 0);
    px1 = std::min<int64_t>(int64_t{parent->x} + parent->w, px1);
    py1 = std::min<int64_t>(int64_t{parent->y} + parent->h, py1);
  }
  // 64-bit sums avoid int overflow. Example: parent at (10,10) 20x20, request (-5,0) 10x50 gives x
  // 10..15 and y 10..30, a 5x20 view at (10,10).
  const int64_t x0 = std::max<int64_t>(px0 + x, px0), y0 = std::max<int64_t>(py0 + y, py0);
  const int64_t x1 = std::min<int64_t>(px0 + x + w, px1), y1 = std::min<int64_t>(py0 + y + h, py1);
  if (x0 >= x1 || y0 >= y1) return -1;
  KitEnsureImageHooks();
  auto view = std::make_unique<KitImage>();
  view->store = parent->store;
  view->whole = false;
  view->x = static_cast<int>(x0);
  view->y = static_cast<int>(y0);
  view->w = static_cast<int>(x1 - x0);
  view->h = static_cast<int>(y1 - y0);
  return KitHandles().Add(KitHandleKind::kImage, std::move(view));
}

int KitCreateRenderTarget(int w, int h, int alpha) {
  if (!KitImageSizeAllowed(w, h)) return -1;
  auto store = std::make_shared<KitPixelStore>();
  // The pixels are made at the image's first use (KitResolveImage), so an
  // image made ahead of need (a screen-sized buffer for transitions, say)
  // costs nothing until it is drawn into or drawn.
  store->ResizeLater(w, h, 0, 0, 0, alpha ? 0 : 255);
  store->hasAlpha = alpha != 0;
  return KitAddImage(std::move(store));
}

int KitCreateBlankImage(int w, int h, int /*flags*/) { return KitCreateRenderTarget(w, h, 0); }

// Both outputs are zeroed first. A valid handle returns 0 even if KitResolveImage fails, in which
// case the size is reported as 0x0.
int KitGetImageSize(int h, int* w, int* ht) {
  if (w) *w = 0;
  if (ht) *ht = 0;
  if (!KitHandles().FindAs<KitImage>(KitHandleKind::kImage, h)) return -1;
  KitSurfaceView view;
  if (KitResolveImage(h, view)) {
    if (w) *w = view.width;
    if (ht) *ht = view.height;
  }
  return 0;
}

int KitGetImageCount() { return KitHandles().Count(KitHandleKind::kImage); }

int KitDeleteAllImages() {
  KitEnsureImageHooks();
  KitHandles().RemoveAll(KitHandleKind::kImage);
  // Resets the target so drawing does not stay aimed at a handle that was just removed.
  KitRender().target = kKitBackBufferTarget;
  return 0;
}
