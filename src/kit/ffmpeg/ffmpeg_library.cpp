#include "kit/ffmpeg/ffmpeg_library.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace {

#define VESK_STRINGIFY_(x) #x
#define VESK_STRINGIFY(x) VESK_STRINGIFY_(x)

// The sonames of the major versions whose headers this program is built
// with: the structures the code reads (frames, streams, codec parameters)
// have the layout of these versions only.
constexpr const char* kLibraryNames[] = {
    "libavutil.so." VESK_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libavcodec.so." VESK_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." VESK_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    "libswresample.so." VESK_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." VESK_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
};
constexpr int kParts = sizeof kLibraryNames / sizeof kLibraryNames[0];

FfmpegLibrary gLibrary;
std::atomic<bool> gLoaded{false};
std::string gFailure;

template <class F>
bool Take(void* module, const char* name, F* out) {
  *out = reinterpret_cast<F>(dlsym(module, name));
  return *out != nullptr;
}

void Load() {
  void* modules[kParts] = {};
  for (int i = 0; i < kParts; ++i) {
    // Every symbol resolves now: a library whose own dependencies are
    // incomplete fails here, not at the first call that needs them.
    modules[i] = dlopen(kLibraryNames[i], RTLD_NOW | RTLD_LOCAL);
    if (!modules[i]) {
      const char* why = dlerror();
      gFailure = std::string(kLibraryNames[i]) + " cannot be loaded" + (why ? std::string(" (") + why + ")" : "");
      return;
    }
  }
  FfmpegLibrary table;
#define VESK_FFMPEG_TAKE(part, name)                                                       \
  if (!Take(modules[static_cast<int>(KitFfmpegPart::part)], #name, &table.name)) {          \
    gFailure = std::string(kLibraryNames[static_cast<int>(KitFfmpegPart::part)]) + " lacks " #name; \
    return;                                                                                \
  }
  VESK_FFMPEG_FUNCTIONS(VESK_FFMPEG_TAKE)
#undef VESK_FFMPEG_TAKE
  gLibrary = table;
  gLoaded.store(true, std::memory_order_release);
}

}  // namespace

const FfmpegLibrary* KitLoadFfmpeg(std::string* reason) {
  static std::once_flag once;
  std::call_once(once, Load);
  if (gLoaded.load(std::memory_order_acquire)) return &gLibrary;
  if (reason) *reason = gFailure;
  return nullptr;
}

const FfmpegLibrary& KitFfmpeg() { return gLibrary; }

bool KitFfmpegLoaded() { return gLoaded.load(std::memory_order_acquire); }
