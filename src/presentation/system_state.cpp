#include "presentation/system_state.h"

#include <algorithm>

SystemState gSystemState;

namespace {

constexpr int32_t kMaxFrameSkipMode = 2;
constexpr float kDrawFactors[kMaxFrameSkipMode + 1] = {1.0f, 0.5f, 0.25f};
constexpr int kNarrowScreenWidth = 640;
constexpr int kWideScreenWidth = 1280;
constexpr int kSmallFontSize = 12;
constexpr int kNormalFontSize = 22;
constexpr int kLargeFontSize = 28;

}  // namespace

int SystemFontSizeForWidth(int screenWidth) {
  if (screenWidth < kNarrowScreenWidth) return kSmallFontSize;
  if (screenWidth >= kWideScreenWidth) return kLargeFontSize;
  return kNormalFontSize;
}

void ApplyFrameSkipLevel(SystemState& state, int32_t mode) {
  mode = std::clamp(mode, 0, kMaxFrameSkipMode);
  state.frameSkipLevel = mode;
  state.drawFactor = kDrawFactors[mode];
}

void SystemState::Reset(int32_t& frameSkipMode) {
  *this = SystemState{};
  frameSkipLevel = frameSkipMode;
  frameSkipMode = std::clamp(frameSkipMode, 0, kMaxFrameSkipMode);
  ApplyFrameSkipLevel(*this, frameSkipMode);
}
