/*
 * Keeps the panorama and fog layers in step with their settings and draws them. Each public entry
 * builds a LayerKind that names the layer's settings array, link divisor, text, request flag and
 * report texts, and hands it to the shared routines. ApplyNumber resets a layer and loads the
 * image a setting number names. ApplyText reads a layer's text into a file name and settings
 * lines. Advance moves the wrap offsets once a frame. Draw first applies a changed number or a
 * pending text request, then blends and draws the image in wrapped pieces; imageEntry -1 means no
 * image is loaded.
 */
#include "map/scroll_layer.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/runtime_services.h"
#include "data/windows_atoi.h"
#include "kit/render/kit_render.h"
#include "map/character_math.h"
#include "map/map_draw_kit.h"
#include "map/map_reports.h"
#include "map/map_state.h"
#include "map/map_system_db.h"
#include "presentation/graphic_cache.h"
#include "presentation/system_state.h"
#include "presentation/text/text_code_conversions.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

// The settings arrays: [0] the number, [1] and [2] the speeds in eighths
// of a pixel per tick; the fog's [3] blend and [4] opacity.
constexpr int kSettingNumber = 0;
constexpr int kSettingSpeedX = 1;
constexpr int kSettingSpeedY = 2;
constexpr int kFogBlend = 3;
constexpr int kFogOpacity = 4;
// The layer values that hold the scroll-link divisors, and the texts.
constexpr int kPanoramaLinkValue = 1;
constexpr int kFogLinkValue = 2;
constexpr int kPanoramaText = 0;
constexpr int kFogText = 1;
// The lines of a layer's text after the file name.
constexpr int kTextLineSpeedX = 1;
constexpr int kTextLineSpeedY = 2;
constexpr int kTextLineLink = 3;
constexpr int kEighths = 8;
// A view zoom of 100 at screen scale 1 draws the layer unscaled.
constexpr int32_t kNeutralZoom = 100;
constexpr int32_t kOpaque = 255;
// Fog blend settings.
constexpr int32_t kFogAdditive = 1;
constexpr int32_t kFogSubtractive = 2;
// Offsets of 4 to 7 eighths are drawn one pixel on when stretched.
constexpr int32_t kSnapFrom = 4;
constexpr int32_t kSnapTo = 8;

// Binds the shared routines to one layer. settings points into the system state's array. linkValue
// and text index layerValues and codeTexts. request is the flag that makes Draw run ApplyText. fog
// selects the fog's drift rule, blend and transparent drawing. The three strings are the report
// texts.
struct LayerKind {
  int32_t* settings;
  int linkValue;
  int text;
  uint8_t* request;
  bool fog;
  const char* missingByNumber;
  const char* missingByText;
  const char* tooSmall;
};

LayerKind Panorama() {
  return {gSystemState.panoramaSettings,
          kPanoramaLinkValue,
          kPanoramaText,
          &gRuntimeState.panoramaFlag,
          false,
          "遠景画像%d番に変更されましたが、画像がありません！",
          "遠景画像が変更されましたが、以下の画像はありません！",
          "変更された遠景画像が、１画面以上のサイズになっていません！ > 横%d 縦%d (必須 %dx%d以上)"};
}

LayerKind Fog() {
  return {gSystemState.fogSettings,
          kFogLinkValue,
          kFogText,
          &gRuntimeState.fogFlag,
          true,
          "フォグ画像%d番に変更されましたが、画像がありません！",
          "フォグ画像が変更されましたが、以下の画像はありません！",
          "変更されたフォグ画像が、１画面以上のサイズになっていません！ > 横%d 縦%d (必須 %dx%d以上)"};
}

// Null for an index outside the cache or for an entry with no handles, so callers may read element
// 0 without a size check.
const std::vector<int>* EntryOf(int32_t entry) {
  if (entry < 0 || static_cast<size_t>(entry) >= gGraphicCache.entries.size()) return nullptr;
  const std::vector<int>& handles = gGraphicCache.entries[static_cast<size_t>(entry)];
  return handles.empty() ? nullptr : &handles;
}

// Loads the layer's image; false when it is not in the cache afterwards.
bool LoadLayerImage(ScrollLayer& layer, const std::string& name) {
  if (!gMapDrawKit.loadImageFile(1, 1, kImageGridByCount, name)) return false;
  // The entry is looked up by name after the load, and it is kept only when it holds at least one
  // handle.
  layer.imageEntry = gGraphicCache.Find(name);
  const std::vector<int>* handles = EntryOf(layer.imageEntry);
  if (handles == nullptr) {
    layer.imageEntry = -1;
    return false;
  }
  // The size comes from the first handle of the entry.
  gMapDrawKit.getImageSize((*handles)[0], &layer.width, &layer.height);
  return true;
}

// One frame of the offsets. The accumulators stay small: only their value
// modulo the image size shows.
void Advance(ScrollLayer& layer, const LayerKind& kind) {
  if (kind.settings[kSettingNumber] == kScrollLayerNone || layer.imageEntry == -1) return;
  const int64_t w8 = int64_t{kEighths} * layer.width;
  const int64_t h8 = int64_t{kEighths} * layer.height;
  // Both sizes serve as moduli below, so a layer without a positive size keeps its offsets.
  if (w8 <= 0 || h8 <= 0) return;
  // The frame step is at least 1, because the fog divides by it.
  const int64_t step = std::max<int32_t>(1, gFrameStep);
  const int64_t speedX = kind.settings[kSettingSpeedX];
  const int64_t speedY = kind.settings[kSettingSpeedY];
  // The fog drifts by its speed divided by the frame step, the panorama by
  // its speed times it.
  int64_t ax = layer.accumX + (kind.fog ? speedX / step : speedX * step) + w8;
  int64_t ay = layer.accumY + (kind.fog ? speedY / step : speedY * step) + h8;
  const int64_t divisor = gSystemState.layerValues[kind.linkValue];
  // A divisor of 0 unlinks the layer from the map scroll. Otherwise the layer moves by minus twice
  // the scroll over the divisor: scrollX 40 with divisor 4 gives -20.
  const int64_t lx = divisor != 0 ? -2 * int64_t{gMapState.scrollX} / divisor : 0;
  const int64_t ly = divisor != 0 ? -2 * int64_t{gMapState.scrollY} / divisor : 0;
  const int64_t px = ax + lx + gMapState.shakeOffsetX + w8;
  const int64_t py = ay + ly + gMapState.shakeOffsetY + h8;
  // This pulls ax back by whole image widths until px lies in [0, w8]. Example: width 320 gives w8
  // 2560; panorama speed 3, step 1, no scroll or shake, accumX 0. Then ax is 2563 and px 5123, so
  // ax becomes -2557 and offsetX 3. The next frame gives ax 6 and px 2566, so accumX becomes -2554
  // and offsetX 6.
  if (px > w8 || px < 0) ax += PosMod(px, w8) - px;
  if (py > h8 || py < 0) ay += PosMod(py, h8) - py;
  // A value outside the int32 range is reduced modulo the size before it is stored.
  const auto store = [](int64_t value, int64_t size) {
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      value = PosMod(value, size);
    }
    return static_cast<int32_t>(value);
  };
  layer.accumX = store(ax, w8);
  layer.accumY = store(ay, h8);
  layer.offsetX = static_cast<int32_t>(PosMod(px, w8));
  layer.offsetY = static_cast<int32_t>(PosMod(py, h8));
}

// Resets the layer, then resolves the setting number. None clears the text. By-text strips the
// codes from the layer's text to get the file name. A number of 0 or more reads the file name, the
// speeds and, when the type has that field, the link divisor from that System DB row.
void ApplyNumber(ScrollLayer& layer, const LayerKind& kind) {
  layer.offsetX = layer.offsetY = layer.accumX = layer.accumY = 0;
  layer.imageEntry = -1;
  layer.width = layer.height = 2;
  const int32_t n = kind.settings[kSettingNumber];
  std::string& text = gSystemState.codeTexts[kind.text];
  if (n == kScrollLayerNone) {
    text.clear();
    layer.number = kScrollLayerNone;
    return;
  }
  std::string name;
  if (n == kScrollLayerByText) {
    name = StripTextCodes(text);
  } else if (n >= 0) {
    name = gSystemDb.ReadString(kScrollImageType, n, kScrollImageFileField);
    kind.settings[kSettingSpeedX] = gSystemDb.ReadInt(kScrollImageType, n, kScrollImageSpeedXField);
    kind.settings[kSettingSpeedY] = gSystemDb.ReadInt(kScrollImageType, n, kScrollImageSpeedYField);
    if (gSystemDb.CountFields(kScrollImageType) > kScrollImageLinkField) {
      gSystemState.layerValues[kind.linkValue] = gSystemDb.ReadInt(kScrollImageType, n, kScrollImageLinkField);
    }
  }
  // number is stored before the load, so Draw does not reapply the same number every frame after a
  // failed load.
  layer.number = n;
  if (name.empty()) return;
  if (!LoadLayerImage(layer, name)) {
    // The failed name is reported and the text is cleared.
    ReportRuntimeError(true, FormatMapMessage(LocalizeMessage(kind.missingByNumber), {n}), name, "");
    text.clear();
    return;
  }
  text = name;
  // Offsets are computed at once, so the first draw already has them.
  Advance(layer, kind);
}

// The settings lines of a layer's text: each present line sets its value.
void ApplyTextSettings(std::string_view text, const LayerKind& kind, std::string& name) {
  int line = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    // Takes the line up to the next newline, or the rest of the text. For "sky\n5\n-3", the name
    // is sky, speed X 5 and speed Y -3, and the link is left as it is.
    const std::string_view part = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    if (line == 0) {
      name = StripTextCodes(part);
    } else if (line == kTextLineSpeedX) {
      kind.settings[kSettingSpeedX] = WindowsAtoi(part);
    } else if (line == kTextLineSpeedY) {
      kind.settings[kSettingSpeedY] = WindowsAtoi(part);
    } else if (line == kTextLineLink) {
      gSystemState.layerValues[kind.linkValue] = std::clamp(WindowsAtoi(part), -kScrollLinkLimit, kScrollLinkLimit);
    }
    if (end == std::string_view::npos || line == kTextLineLink) return;
    start = end + 1;
    ++line;
  }
}

void ApplyText(ScrollLayer& layer, const LayerKind& kind) {
  *kind.request = 0;
  std::string text = gSystemState.codeTexts[kind.text];
  // Only the panorama's text loses its carriage returns.
  if (!kind.fog) text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  std::string name;
  ApplyTextSettings(text, kind, name);
  if (name.empty()) {
    kind.settings[kSettingNumber] = kScrollLayerNone;
    return;
  }
  if (!LoadLayerImage(layer, name)) {
    ReportRuntimeError(true, LocalizeMessage(kind.missingByText), name, "");
    layer.imageEntry = -1;
    return;
  }
  // The text keeps only the file name; the settings lines are consumed.
  gSystemState.codeTexts[kind.text] = name;
  const int32_t scale = std::max<int32_t>(1, gScreenScale);
  const int32_t screenWidth = gScreenWidth / scale;
  const int32_t screenHeight = gScreenHeight / scale;
  // The size is compared with the screen in game pixels. A smaller image is reported but still
  // used.
  if (layer.width < screenWidth || layer.height < screenHeight) {
    ReportRuntimeError(
        true,
        FormatMapMessage(LocalizeMessage(kind.tooSmall), {layer.width, layer.height, screenWidth, screenHeight}),
        name, LocalizeMessage("このままでは正常に表示されません、画像のサイズを１画面分に増やしてください"));
  }
  layer.offsetX = layer.offsetY = layer.accumX = layer.accumY = 0;
  kind.settings[kSettingNumber] = kScrollLayerByText;
  // Setting both to by-text keeps Draw from calling ApplyNumber, which would reset the layer just
  // loaded.
  layer.number = kScrollLayerByText;
}

// The panorama draws opaque, or at alpha 254 when gSoftMode is 1. The fog's opacity is clamped to
// 0 through 255 minus gSoftMode. Its blend setting 0 or less gives alpha, 1 additive, 2
// subtractive and any other value multiply.
void SetBlend(const LayerKind& kind) {
  if (!kind.fog) {
    if (gSoftMode == 1) {
      gMapDrawKit.setBlendMode(kKitBlendAlpha, kOpaque - 1);
    } else {
      gMapDrawKit.setBlendMode(kKitBlendNone, kOpaque);
    }
    return;
  }
  const int32_t alpha = std::clamp(kind.settings[kFogOpacity], 0, kOpaque - gSoftMode);
  const int32_t blend = kind.settings[kFogBlend];
  const int mode = blend <= 0                 ? kKitBlendAlpha
                   : blend == kFogAdditive    ? kKitBlendAdd
                   : blend == kFogSubtractive ? kKitBlendSubtract
                                              : kKitBlendMultiply;
  gMapDrawKit.setBlendMode(mode, alpha);
}

// (a x z x scale) / kNeutralZoom + b. A zoom centre far off the map can
// take the product past 64 bits; that edge then lies at the far end of the
// product's side, off the screen, where the drawing saturates it anyway.
int64_t ZoomedEdge(int64_t a, int64_t z, int64_t scale, int64_t b) {
  int64_t product = 0;
  if (__builtin_mul_overflow(a, z, &product) || __builtin_mul_overflow(product, scale, &product)) {
    // The saturated edge takes the product's sign.
    return (a < 0) != (z < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  int64_t sum = 0;
  // The sum saturates toward the sign of b.
  if (__builtin_add_overflow(product / kNeutralZoom, b, &sum)) {
    return b < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  return sum;
}

// The four pieces that repeat the image from its offsets, in source pixels.
struct Piece {
  int sx, sy, w, h;
};

void DrawLayerImage(ScrollLayer& layer, const LayerKind& kind, int image) {
  // Only the fog is drawn with transparency.
  const int transparent = kind.fog ? 1 : 0;
  const int64_t scale = std::max<int32_t>(1, gScreenScale);
  const MapState& map = gMapState;
  const int w = layer.width;
  const int h = layer.height;
  // Here the image is drawn as four regions split at the whole-pixel offsets, with no stretching.
  if (int64_t{map.viewZoom} * scale == kNeutralZoom) {
    const int ox = layer.offsetX / kEighths;
    const int oy = layer.offsetY / kEighths;
    gMapDrawKit.drawImageRegion(ox, oy, 0, 0, w - ox, h - oy, image, transparent, 0, 0);
    gMapDrawKit.drawImageRegion(0, 0, w - ox, h - oy, ox, oy, image, transparent, 0, 0);
    gMapDrawKit.drawImageRegion(0, oy, w - ox, 0, ox, h - oy, image, transparent, 0, 0);
    gMapDrawKit.drawImageRegion(ox, 0, 0, h - oy, w - ox, oy, image, transparent, 0, 0);
    return;
  }
  if (layer.offsetX >= kSnapFrom && layer.offsetX < kSnapTo) layer.offsetX = kSnapTo;
  if (layer.offsetY >= kSnapFrom && layer.offsetY < kSnapTo) layer.offsetY = kSnapTo;
  // Clamped to the image size, so no piece has a negative width or height.
  const int ox = std::min(layer.offsetX / kEighths, w);
  const int oy = std::min(layer.offsetY / kEighths, h);
  const int64_t z = int64_t{map.viewZoom} - kNeutralZoom;
  // e0 is the image's near edge, em the seam at the offset (with the offset's eighths in the
  // screen scale), and ee the far edge, each moved by the zoom about its centre.
  const auto edges = [&](int64_t centre, int64_t offset, int64_t eighths, int64_t size, int64_t& e0, int64_t& em,
                         int64_t& ee) {
    e0 = ZoomedEdge(-centre, z, scale, 0);
    em = ZoomedEdge(offset - centre, z, scale, (eighths * scale) / kEighths);
    ee = ZoomedEdge(size - centre, z, scale, size * scale);
  };
  int64_t x0, xm, xe, y0, ym, ye;
  edges(map.viewZoomX, ox, layer.offsetX, w, x0, xm, xe);
  edges(map.viewZoomY, oy, layer.offsetY, h, y0, ym, ye);
  // Source pieces and target rectangles pair by index. With w 320 and ox 100, source columns 0 to
  // 219 go from xm to xe, and columns 220 to 319 go from x0 to xm.
  const Piece pieces[4] = {{0, 0, w - ox, h - oy}, {w - ox, h - oy, ox, oy}, {w - ox, 0, ox, h - oy}, {0, h - oy, w - ox, oy}};
  const int64_t rects[4][4] = {{xm, ym, xe, ye}, {x0, y0, xm, ym}, {x0, ym, xm, ye}, {xm, y0, xe, ym}};
  int subImages[4];
  for (int i = 0; i < 4; ++i) {
    subImages[i] = gMapDrawKit.createSubImage(pieces[i].sx, pieces[i].sy, pieces[i].w, pieces[i].h, image);
  }
  for (int i = 0; i < 4; ++i) {
    gMapDrawKit.drawImageStretched(SaturateToInt32(rects[i][0]), SaturateToInt32(rects[i][1]),
                                   SaturateToInt32(rects[i][2]), SaturateToInt32(rects[i][3]), subImages[i],
                                   transparent);
  }
  // The four sub-images are made anew on each draw and deleted here after use.
  for (int sub : subImages) gMapDrawKit.deleteHandle(sub);
}

// A changed number is applied before a pending text request, so the text's by-text setting
// overrides the number in the same frame.
void Draw(ScrollLayer& layer, const LayerKind& kind) {
  if (layer.number != kind.settings[kSettingNumber]) ApplyNumber(layer, kind);
  if (*kind.request != 0) ApplyText(layer, kind);
  if (kind.settings[kSettingNumber] == kScrollLayerNone || layer.imageEntry == -1) return;
  const std::vector<int>* handles = EntryOf(layer.imageEntry);
  if (handles == nullptr) return;
  SetBlend(kind);
  DrawLayerImage(layer, kind, (*handles)[0]);
}

}  // namespace

// Each entry below runs one shared routine with the panorama's or the fog's kind.
void ScrollLayer::UpdatePanorama(ScrollLayer& layer) { Advance(layer, Panorama()); }
void ScrollLayer::UpdateFog(ScrollLayer& layer) { Advance(layer, Fog()); }
void ChangePanorama(ScrollLayer& layer) { ApplyNumber(layer, Panorama()); }
void ChangeFog(ScrollLayer& layer) { ApplyNumber(layer, Fog()); }
void CheckPanoramaImage(ScrollLayer& layer) { ApplyText(layer, Panorama()); }
void CheckFogImage(ScrollLayer& layer) { ApplyText(layer, Fog()); }
void DrawPanorama(ScrollLayer& layer) { Draw(layer, Panorama()); }
void DrawFog(ScrollLayer& layer) { Draw(layer, Fog()); }
