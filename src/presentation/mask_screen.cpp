#include "presentation/mask_screen.h"

#include <algorithm>
#include <limits>

#include "catalogue/message_catalogue.h"
#include "data/files/game_paths.h"
#include "data/files/start_paths.h"
#include "data/runtime_services.h"
#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "runtime/start_globals.h"

MaskScreen gMaskScreen;

namespace {

constexpr int kMaskModeSkipWhite = 0;
constexpr int kMaskModeSkipBlack = 1;

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The kit mask of a name, loaded on first use. A failed load is reported
// once and kept as -1.
int32_t MaskImageOf(std::string_view name) {
  MaskScreen& screen = gMaskScreen;
  if (const auto it = screen.images.find(name); it != screen.images.end()) return it->second;
  // Names that would leave the game folder load nothing.
  const int32_t mask = IsPathInsideGameFolder(name) ? KitLoadMaskImage((gPathPrefix + std::string(name)).c_str()) : -1;
  screen.images.emplace(std::string(name), mask);
  if (mask == -1) {
    ReportRuntimeError(true, LocalizeMessage("■LoadGraphic error:以下のファイルが見つかりません"), name,
                       LocalizeMessage("ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐れがあります"));
  }
  return mask;
}

void StartMaskScreen() {
  KitCreateMaskBuffer();
  gMaskScreen.on = 1;
}

}  // namespace

void MaskScreen::LogOperation(int kind, int32_t x, int32_t y, int32_t value, std::string_view name) {
  if (logging <= 0) return;
  if (kind == kMaskLogClear) {
    log.clear();
    logNames.clear();
    log.push_back({kMaskClearRecordX, -1, value});
    logNames.emplace_back();
  } else if (kind == kMaskLogDrawing) {
    log.push_back({x, y, value});
    logNames.emplace_back(name);
  }
}

void ApplyMaskCommand(int32_t x, int32_t y, int32_t drawMode, int32_t centred, std::string_view name) {
  MaskScreen& screen = gMaskScreen;
  if (screen.on == 0) {
    StartMaskScreen();
    screen.LogOperation(kMaskLogClear, 0, 0, 0, "");
  }
  const int32_t mask = MaskImageOf(name);
  // Game pixels to buffer pixels; centred, the point is the image's centre.
  int64_t left = int64_t{x} * gScreenScale;
  int64_t top = int64_t{y} * gScreenScale;
  if (centred == 1) {
    int width = 0;
    int height = 0;
    KitGetMaskImageSize(&width, &height, mask);
    left -= width / 2;
    top -= height / 2;
  }
  const int32_t finalX = std::max(ClampToInt32(left), kMaskLowestDrawingX);
  const int32_t finalY = ClampToInt32(top);
  if (drawMode != kMaskModeSkipWhite && drawMode != kMaskModeSkipBlack) return;
  KitDrawMaskImage(finalX, finalY, mask, drawMode);
  screen.LogOperation(kMaskLogDrawing, finalX, finalY, drawMode, name);
}

void ClearMasks() {
  MaskScreen& screen = gMaskScreen;
  for (const auto& [name, mask] : screen.images) KitDeleteHandle(mask);
  screen.images.clear();
  if (screen.on != 0) {
    KitFillMaskBuffer(0);
    screen.LogOperation(kMaskLogClear, 0, 0, 0, "");
  }
}

void RebuildMaskScreen() {
  MaskScreen& screen = gMaskScreen;
  screen.logging = 0;
  // The handles went with the device; whatever is left is freed.
  screen.images.clear();
  KitDeleteMaskBuffer();
  KitDeleteAllMasks();
  const bool wasOn = screen.on != 0;
  screen.on = 0;
  // A mask screen never used stays off, so later draws do not pass through
  // an empty buffer.
  if (wasOn || !screen.log.empty()) {
    StartMaskScreen();
    if (screen.log.empty()) KitFillMaskBuffer(0);
  }
  for (size_t i = 0; i < screen.log.size(); ++i) {
    const MaskLogRecord& record = screen.log[i];
    if (record.x == kMaskClearRecordX) {
      if (screen.on == 0) StartMaskScreen();
      KitFillMaskBuffer(record.value);
    } else {
      // The logged position is final: it is not scaled or centred again.
      KitDrawMaskImage(record.x, record.y, MaskImageOf(screen.logNames[i]), record.value);
    }
  }
  screen.logging = 1;
}
