// Screen copies, soft images and PNG / JPEG saves.
#include <algorithm>
#include <cstring>
#include <string>

#include "kit/file/kit_file_path.h"
#include "kit/render/kit_image_codec.h"
#include "kit/render/kit_render.h"
#include "kit/render/kit_render_objects.h"
#include "platform/fs/path_resolver.h"
#include "platform/fs/plain_file.h"

namespace {

struct Rect {
  int x0, y0, x1, y1;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// [x1, x2) x [y1, y2) clipped to a w x h surface, in 64 bits.
Rect ClipRect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int w, int h) {
  Rect r;
  r.x0 = static_cast<int>(std::clamp<int64_t>(x1, 0, w));
  r.y0 = static_cast<int>(std::clamp<int64_t>(y1, 0, h));
  r.x1 = static_cast<int>(std::clamp<int64_t>(x2, 0, w));
  r.y1 = static_cast<int>(std::clamp<int64_t>(y2, 0, h));
  return r;
}

// Copies target pixels (x1 + i, y1 + j) to destination pixels (dx + i, dy + j)
// wherever both exist. An opaque destination stays opaque.
void CopyPixels(const KitSurfaceView& from, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                const KitSurfaceView& to, int64_t dx, int64_t dy) {
  Rect r = ClipRect(x1, y1, x2, y2, from.width, from.height);
  // Clip to the destination too, in 64 bits: the offsets can lie far
  // outside either surface, and only the clipped edges, which lie inside
  // the source, fit an int.
  const int64_t left = std::max<int64_t>(r.x0, x1 - dx);
  const int64_t top = std::max<int64_t>(r.y0, y1 - dy);
  const int64_t right = std::min<int64_t>(r.x1, x1 - dx + to.width);
  const int64_t bottom = std::min<int64_t>(r.y1, y1 - dy + to.height);
  if (left >= right || top >= bottom) return;
  r.x0 = static_cast<int>(left);
  r.y0 = static_cast<int>(top);
  r.x1 = static_cast<int>(right);
  r.y1 = static_cast<int>(bottom);
  const size_t n = static_cast<size_t>(r.x1 - r.x0) * 4;
  const int rows = r.y1 - r.y0;
  // When the destination is a view of the source's store the rows may
  // overlap: the source rows are taken first, so none is read after it was
  // written.
  std::vector<uint8_t> copy;
  if (from.store == to.store) {
    copy.resize(n * static_cast<size_t>(rows));
    for (int j = 0; j < rows; ++j) std::memcpy(copy.data() + n * static_cast<size_t>(j), from.At(r.x0, r.y0 + j), n);
  }
  for (int j = 0; j < rows; ++j) {
    uint8_t* dst = to.At(static_cast<int>(r.x0 - x1 + dx), static_cast<int>(r.y0 + j - y1 + dy));
    const uint8_t* src = copy.empty() ? from.At(r.x0, r.y0 + j) : copy.data() + n * static_cast<size_t>(j);
    std::memcpy(dst, src, n);
    if (!to.hasAlpha) {
      for (size_t i = 3; i < n; i += 4) dst[i] = 255;
    }
  }
}

KitSurfaceView ViewOf(KitPixelStore& store) {
  KitSurfaceView v;
  v.base = store.pixels.data();
  v.stride = store.width * 4;
  v.width = store.width;
  v.height = store.height;
  v.hasAlpha = store.hasAlpha;
  v.store = &store;
  return v;
}

bool WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
  if (!name || !*name) return false;
  // A relative name is relative to the kit's current folder (the game
  // folder), as every path the kit reads; folders are found in any letter
  // case, as games made on Windows spell them. The file is replaced whole
  // through a temporary file: a failed write keeps the old one.
  std::string absolute;
  if (KitMakeAbsolutePath(name, absolute) != 0) return false;
  const std::string path = PlatformResolvePath(absolute);
  const bool ok = PlatformReplaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  PlatformForgetParentFolder(path);  // the new name is found at once
  return ok;
}

}  // namespace

int KitCopyScreenToImage(int x1, int y1, int x2, int y2, int img) {
  KitSurfaceView target, image;
  if (!KitResolveDrawTarget(target) || !KitResolveImage(img, image)) return -1;
  CopyPixels(target, x1, y1, x2, y2, image, 0, 0);
  return 0;
}

int KitCreateSoftImage(int w, int h) {
  if (!KitImageSizeAllowed(w, h)) return -1;
  auto soft = std::make_unique<KitSoftImage>();
  soft->pixels.Resize(w, h);
  return KitHandles().Add(KitHandleKind::kSoftImage, std::move(soft));
}

int KitCopyScreenToSoftImage(int x1, int y1, int x2, int y2, int soft, int dx, int dy) {
  KitSoftImage* s = KitHandles().FindAs<KitSoftImage>(KitHandleKind::kSoftImage, soft);
  KitSurfaceView target;
  if (!s || !KitResolveDrawTarget(target)) return -1;
  CopyPixels(target, x1, y1, x2, y2, ViewOf(s->pixels), dx, dy);
  return 0;
}

int KitCreateImageFromSoftImage(int soft) {
  const KitSoftImage* s = KitHandles().FindAs<KitSoftImage>(KitHandleKind::kSoftImage, soft);
  if (!s || s->pixels.width <= 0 || s->pixels.height <= 0) return -1;
  auto store = std::make_shared<KitPixelStore>();
  store->width = s->pixels.width;
  store->height = s->pixels.height;
  KitReservePixels(store->pixels, s->pixels.pixels.size());
  store->pixels.assign(s->pixels.pixels.begin(), s->pixels.pixels.end());
  store->hasAlpha = false;
  return KitAddImage(std::move(store));
}

int KitDeleteAllSoftImages() {
  KitHandles().RemoveAll(KitHandleKind::kSoftImage);
  return 0;
}

int KitSaveImagePng(int img, int x1, int y1, int x2, int y2, const char* name, int level) {
  KitSurfaceView image;
  if (!KitResolveImage(img, image)) return -1;
  const Rect r = ClipRect(x1, y1, x2, y2, image.width, image.height);
  if (r.Empty()) return -1;
  std::vector<uint8_t> bytes;
  if (!KitEncodePng(image.At(r.x0, r.y0), r.x1 - r.x0, r.y1 - r.y0, image.stride, image.hasAlpha,
                    level, bytes)) {
    return -1;
  }
  return WriteFile(name, bytes) ? 0 : -1;
}

int KitSaveScreenJpeg(int x1, int y1, int x2, int y2, const char* path, int quality, int flag) {
  KitSurfaceView target;
  if (!KitResolveDrawTarget(target)) return -1;
  const Rect r = ClipRect(x1, y1, x2, y2, target.width, target.height);
  if (r.Empty()) return -1;
  std::vector<uint8_t> bytes;
  if (!KitEncodeJpeg(target.At(r.x0, r.y0), r.x1 - r.x0, r.y1 - r.y0, target.stride, quality,
                     flag == 1, bytes)) {
    return -1;
  }
  return WriteFile(path, bytes) ? 0 : -1;
}
