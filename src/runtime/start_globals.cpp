#include "runtime/start_globals.h"

namespace {

constexpr int32_t kDefaultScreenWidth = 640;
constexpr int32_t kDefaultScreenHeight = 480;
constexpr int32_t kDefaultChipSize = 32;

}  // namespace

// Constant-initialised, so other globals may read them while they are built.
constinit int32_t gTestPlay = 0;
constinit int32_t gFrameStep = 1;
constinit int32_t gScreenScale = 1;
constinit int32_t gScreenWidth = kDefaultScreenWidth;
constinit int32_t gScreenHeight = kDefaultScreenHeight;
constinit int32_t gChipSize = kDefaultChipSize;
constinit int32_t gBasicSettings[kBasicSettingCount] = {0, 6, 10, 16, 24, 60, 84};
constinit bool gBasicSettingsShortened = false;
