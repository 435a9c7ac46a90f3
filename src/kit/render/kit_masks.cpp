// The mask buffer and mask images. The buffer holds one byte per output
// pixel: 0 lets a draw through, 255 blocks it, values between weigh it.
#include <algorithm>
#include <cstring>
#include <string>

#include "kit/kit_file_source.h"
#include "kit/kit_log.h"
#include "kit/render/kit_image_codec.h"
#include "kit/render/kit_render.h"
#include "kit/render/kit_render_objects.h"

// Sized to the back buffer at the time of the call, with every byte 0, so everything passes.
// Calling it again discards the previous contents.
int KitCreateMaskBuffer() {
  KitRenderState& st = KitRender();
  const KitPixelStore& bb = KitBackBuffer();
  st.maskWidth = bb.width;
  st.maskHeight = bb.height;
  st.mask.assign(static_cast<size_t>(bb.width) * bb.height, 0);
  st.maskExists = true;  // the use flag is left as it is
  return 0;
}

int KitDeleteMaskBuffer() {
  KitRenderState& st = KitRender();
  st.maskExists = false;
  st.mask.clear();
  // Releases the memory as well as the contents.
  st.mask.shrink_to_fit();
  st.maskWidth = st.maskHeight = 0;
  return 0;
}

// Any nonzero `v` blocks everything, not just 1.
int KitFillMaskBuffer(int v) {
  KitRenderState& st = KitRender();
  if (!st.maskExists) return -1;
  // 0 clears (every pixel passes); 1 hides everything.
  std::fill(st.mask.begin(), st.mask.end(), static_cast<uint8_t>(v == 0 ? 0 : 255));
  return 0;
}

int KitEnableMaskBuffer(int on) {
  // Only records the flag; KitMaskRow applies the mask only while both this flag and maskExists
  // are set.
  KitRender().maskOn = on != 0;
  return 0;
}

namespace {

// Keeps, per pixel, a luminance byte and whether alpha is 0; the source is read at 4 bytes per
// pixel.
int AddMaskImage(const KitPixelStore& pixels) {
  auto mask = std::make_unique<KitMaskImage>();
  mask->width = pixels.width;
  mask->height = pixels.height;
  const size_t count = static_cast<size_t>(pixels.width) * pixels.height;
  mask->grey.resize(count);
  mask->transparent.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &pixels.pixels[i * 4];
    // Luminance: black reveals, white hides; alpha 0 is never written.
    mask->grey[i] = static_cast<uint8_t>((77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8);
    mask->transparent[i] = p[3] == 0;
  }
  return KitHandles().Add(KitHandleKind::kMask, std::move(mask));
}

}  // namespace

int KitLoadMaskImage(const char* path) {
  const std::string name = path ? path : "";
  std::vector<uint8_t> bytes;
  KitPixelStore pixels;
  std::string reason;
  // Both the read failure and the decode failure fall through to the single log line below.
  if (!path || !KitGetFileSource().ReadWholeFile(name, bytes)) {
    reason = "cannot read the file";
  } else if (KitDecodeImage(bytes.data(), bytes.size(), pixels, reason)) {
    return AddMaskImage(pixels);
  }
  KitLogLine("mask image \"" + name + "\" not loaded: " + reason);
  return -1;
}

int KitCreateMaskImageFromMemory(const void* bytes, size_t count) {
  KitPixelStore pixels;
  std::string reason;
  // A null pointer is logged as "no bytes"; a zero count is left to the decoder to refuse.
  if (!bytes || !KitDecodeImage(static_cast<const uint8_t*>(bytes), count, pixels, reason)) {
    KitLogLine("mask image (memory) not loaded: " + (bytes ? reason : std::string("no bytes")));
    return -1;
  }
  return AddMaskImage(pixels);
}

int KitGetMaskImageSize(int* w, int* h, int mask) {
  if (w) *w = 0;
  if (h) *h = 0;
  const KitMaskImage* m = KitHandles().FindAs<KitMaskImage>(KitHandleKind::kMask, mask);
  if (!m) return -1;
  if (w) *w = m->width;
  if (h) *h = m->height;
  return 0;
}

// Writes into the mask buffer and returns -1 if there is no buffer. Any mode other than 0 or 1
// gives skip = -1, which no grey value equals, so every non-transparent pixel is written.
int KitDrawMaskImage(int x, int y, int mask, int mode) {
  KitRenderState& st = KitRender();
  const KitMaskImage* m = KitHandles().FindAs<KitMaskImage>(KitHandleKind::kMask, mask);
  if (!m || !st.maskExists) return -1;
  // Mode 0 leaves white pixels unwritten, mode 1 black ones.
  const int skip = mode == 0 ? 255 : mode == 1 ? 0 : -1;
  // Clipped to the buffer. Example: a mask 10 wide at x = -3 on a 100-wide buffer covers columns
  // 0..6 and reads source columns 3..9.
  const int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(int64_t{x} + m->width, st.maskWidth);
  const int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(int64_t{y} + m->height, st.maskHeight);
  for (int64_t ty = y0; ty < y1; ++ty) {
    const size_t srcRow = static_cast<size_t>(ty - y) * m->width;
    uint8_t* dst = st.mask.data() + static_cast<size_t>(ty) * st.maskWidth;
    for (int64_t tx = x0; tx < x1; ++tx) {
      const size_t i = srcRow + static_cast<size_t>(tx - x);
      // Transparent pixels and pixels equal to `skip` keep the buffer's existing value.
      if (m->transparent[i] || m->grey[i] == skip) continue;
      dst[tx] = m->grey[i];
    }
  }
  return 0;
}

int KitDeleteAllMasks() {
  KitHandles().RemoveAll(KitHandleKind::kMask);
  return 0;
}
