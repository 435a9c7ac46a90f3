#include "presentation/pictures/picture_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/records/game_info.h"
#include "kit/render/kit_render.h"
#include "presentation/mask_screen.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_conventions.h"
#include "presentation/pictures/picture_draw_calls.h"
#include "presentation/pictures/picture_layout.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_window_shape.h"
#include "presentation/system_state.h"
#include "presentation/text/text_walk_numbers.h"
#include "runtime/game_ini.h"
#include "runtime/start_up_globals.h"

namespace {

constexpr int32_t kBelowMapLast = -100000;
constexpr int32_t kOverWindowsFirst = 100000;

constexpr int kChannels = 3;
constexpr int32_t kFullChannel = 255;
constexpr int32_t kNeutralComponent = 100;
constexpr double kTintPerPercent = 2.55;
constexpr double kFlashFactor = 2.0;
constexpr double kPercent = 100.0;
constexpr double kPerPercent = 0.01;
constexpr int kBitsPerChannel = 8;
constexpr int32_t kChannelMask = 0xFF;

// Pictures of the map layers darken with a darkening screen tone from this
// data version on.
constexpr int32_t kToneDarkensPicturesVersion = 306;
// Turned images are drawn with one zoom per axis from this data version on.
constexpr int32_t kPerAxisZoomVersion = 230;

// The software drawing mode cannot place images this far out.
constexpr double kSoftLimitX = 20000.0;
constexpr double kSoftLimitY = 16000.0;
// An unrotated image is still drawn while its lower edge lies this close
// above the screen.
constexpr double kCullAbove = -10.0;

constexpr int kBlinkFadesInAndOut = 0;
constexpr int kBlinkFlares = 1;

// The kit blend mode of each picture blend setting.
constexpr int kKitBlendOfSetting[] = {kKitBlendAlpha, kKitBlendAdd, kKitBlendSubtract, kKitBlendAlphaMultiply,
                                      kKitBlendInvertedSource};
constexpr int kBlendSettings = static_cast<int>(sizeof kKitBlendOfSetting / sizeof kKitBlendOfSetting[0]);

enum Anchor : int16_t { kTopCentre = 5, kBottomCentre = 6 };

// Settings past the table come from event data: they draw as plain alpha
// blending rather than reading past it.
int KitBlendOf(int32_t setting) {
  return setting >= 0 && setting < kBlendSettings ? kKitBlendOfSetting[setting] : kKitBlendAlpha;
}

// Component (0 red, 1 green, 2 blue) of a packed effect colour, 0..200 with
// 100 neutral.
int32_t Component(int32_t packed, int channel) {
  return (packed >> ((kChannels - 1 - channel) * kBitsPerChannel)) & kChannelMask;
}

// What the running colour effects add to each channel of the tint: flash,
// swell, tone and blink, summed in that order.
struct ColourOffsets {
  int32_t channel[kChannels] = {};
};

ColourOffsets ComputeColourOffsets(const Picture& p) {
  ColourOffsets offsets;
  for (int ch = 0; ch < kChannels; ++ch) {
    int32_t sum = 0;
    if (p.flashLeft >= 1) {
      const double v = Component(p.flashColour, ch) - kNeutralComponent;
      sum = TruncateToInt(kTintPerPercent * v * kFlashFactor * p.flashLeft / std::max(1, p.flashLength));
    }
    if (p.swellLeft >= 1) {
      // Rises to half a flash's amplitude at half time and falls back; a
      // swell shorter than two frames has no middle and adds nothing.
      const int64_t half = p.swellLength / 2;
      if (half >= 1) {
        const double weight = static_cast<double>(half - std::llabs(p.swellLeft - half)) / static_cast<double>(half);
        const double v = Component(p.swellColour, ch) - kNeutralComponent;
        sum = TruncateToInt(sum + weight * kTintPerPercent * v);
      }
    }
    const int32_t toneTarget = Component(p.toneTarget, ch);
    if (p.toneLeft < 1) {
      sum = TruncateToInt(sum + kTintPerPercent * (toneTarget - kNeutralComponent) * kFlashFactor);
    } else {
      const float bracket = static_cast<float>(toneTarget - kNeutralComponent) -
                            static_cast<float>(p.toneLeft) * static_cast<float>(toneTarget - Component(p.toneStart, ch)) /
                                static_cast<float>(std::max(1, p.toneLength));
      sum = TruncateToInt(sum + kTintPerPercent * kFlashFactor * static_cast<double>(bracket));
    }
    if (p.blinkPeriod >= 1) {
      const double period = p.blinkPeriod;
      const double v = Component(p.blinkColour, ch) - kNeutralComponent;
      const double phase = p.blinkPhase;
      if (p.blinkMode == kBlinkFadesInAndOut) {
        sum = TruncateToInt(sum + kTintPerPercent * v * kFlashFactor * std::abs(phase - period) / period);
      } else if (p.blinkMode == kBlinkFlares) {
        sum = TruncateToInt(sum + kTintPerPercent * v * kFlashFactor * (period - phase) / period);
      }
    }
    offsets.channel[ch] = sum;
  }
  return offsets;
}

// The opacity a draw uses: interpolated over the adjusted opacities, or
// fading from the target to nothing over an erase.
int32_t BlendValue(const Picture& p, const PictureLayout& l) {
  if (p.erasing != 0) return TruncateToInt(static_cast<double>(l.opacityTarget) * l.framesLeft / l.duration);
  return TruncateToInt(InterpolatePicture(static_cast<double>(l.opacityTarget), static_cast<double>(l.opacityStart),
                                          l.framesLeft, l.duration));
}

// The tint of the first draw, the colour of the brighten pass and whether
// that pass runs.
struct Tints {
  int32_t draw[kChannels] = {};
  int32_t brighten[kChannels] = {};
  bool brightens = false;
};

Tints ComputeTints(const Picture& p, const PictureLayout& l, const ColourOffsets& offsets) {
  Tints tints;
  const bool darkened = p.number < 0 && gDataVersion >= kToneDarkensPicturesVersion;
  for (int ch = 0; ch < kChannels; ++ch) {
    const int64_t offset = offsets.channel[ch];
    const int64_t base =
        darkened ? kFullChannel + std::min<int64_t>(0, gSystemState.screenTone.toneCurrent[ch]) : kFullChannel;
    const int64_t current = TruncateToInt(InterpolatePicture(static_cast<double>(p.tint[ch]),
                                                             static_cast<double>(p.tintStart[ch]), l.framesLeft,
                                                             l.duration));
    const int64_t colour = std::min<int64_t>(current + kFullChannel + offset, kFullChannel);
    tints.draw[ch] = SaturateToInt(colour * base / kFullChannel);
    if (p.tint[ch] + offset > 0 || p.tintStart[ch] + offset > 0) tints.brightens = true;
    tints.brighten[ch] = SaturateToInt(std::max<int64_t>(0, current + offset));
  }
  return tints;
}

void DrawImage(const Picture& p, const PictureLayout& l, int image) {
  const double scale = gScreenScale;
  switch (l.kind) {
    case PictureLayoutKind::kFourPoint: {
      const auto at = [](int32_t v) { return static_cast<float>(SaturateToInt(static_cast<int64_t>(v) * gScreenScale)); };
      traced::KitDrawImageQuadF(at(l.cornerX[0]), at(l.cornerY[0]), at(l.cornerX[1]), at(l.cornerY[1]),
                                at(l.cornerX[3]), at(l.cornerY[3]), at(l.cornerX[2]), at(l.cornerY[2]), image, 1);
      return;
    }
    case PictureLayoutKind::kUnrotated:
      if (std::abs(l.right - l.left) < 1.0 || std::abs(l.bottom - l.top) < 1.0) return;
      traced::KitDrawImageStretched(PictureOutputPixels(l.left), PictureOutputPixels(l.top), PictureOutputPixels(l.right), PictureOutputPixels(l.bottom), image, 1);
      return;
    case PictureLayoutKind::kRotated:
      break;
    case PictureLayoutKind::kText:
    case PictureLayoutKind::kWindow:
      return;
  }
  const double focus = l.focusPercent;
  const double angle = PictureAngleRadians(l.angle);
  if (gDataVersion < kPerAxisZoomVersion) {
    // One scale for both axes: the zoom x, or the zoom y where the zoom x
    // is exactly 100.
    const double target = (l.zoomXTarget != kNeutralZoom ? l.zoomXTarget : l.zoomYTarget) * focus / kPercent;
    const double start = (l.zoomXStart != kNeutralZoom ? l.zoomXStart : l.zoomYStart) * focus / kPercent;
    const double zoom = InterpolatePicture(target, start, l.framesLeft, l.duration) * kPerPercent * scale;
    traced::KitDrawImageRotatedF(static_cast<float>(scale * l.centreX), static_cast<float>(scale * l.centreY), zoom,
                                 angle, image, 1, 0, 0);
    return;
  }
  const double zx = l.zoomX * kPerPercent * scale * focus / kPercent;
  const double zy = l.zoomY * kPerPercent * scale * focus / kPercent;
  double extraX = 0.0;
  double extraY = 0.0;
  if (p.anchor == kTopCentre || p.anchor == kBottomCentre) {
    // The layout left these anchors half a width right of the centre and at
    // the top edge.
    extraX = std::trunc(-static_cast<double>(p.width) * zx * 0.5);
    extraY = std::trunc(p.height * zy * 0.5);
  }
  traced::KitDrawImageRotatedAtFast(TruncateToInt(scale * l.centreX + extraX), TruncateToInt(scale * l.centreY + extraY),
                                    static_cast<float>(p.width / 2), static_cast<float>(p.height / 2),
                                    static_cast<float>(zx), static_cast<float>(zy), static_cast<float>(angle), image,
                                    1, 0, 0);
}

// Cell `cell` of an image picture, through a cut-out made for this draw
// when the picture has one.
void DrawImagePicture(const Picture& p, const PictureLayout& l, int32_t cell) {
  if (p.cutOut == 0) {
    DrawImage(p, l, cell);
    return;
  }
  const int cut = traced::KitCreateSubImage(p.cutX, p.cutY, p.cutWidth, p.cutHeight, cell);
  DrawImage(p, l, cut);
  traced::KitDeleteHandle(cut);
}

void DrawPass(Picture& p, const PictureLayout& l, int32_t cell) {
  switch (l.kind) {
    case PictureLayoutKind::kText:
      DrawTextPicture(p, l);
      return;
    case PictureLayoutKind::kWindow:
      DrawWindowOrShapePicture(p, l);
      return;
    default:
      DrawImagePicture(p, l, cell);
      return;
  }
}

// The software drawing mode keeps rectangles and centres within the range
// it can place.
void ClampForSoftMode(PictureLayout& l) {
  const auto clampX = [](double& v) { v = std::clamp(v, -kSoftLimitX, kSoftLimitX); };
  const auto clampY = [](double& v) { v = std::clamp(v, -kSoftLimitY, kSoftLimitY); };
  clampX(l.left);
  clampX(l.right);
  clampX(l.centreX);
  clampY(l.top);
  clampY(l.bottom);
  clampY(l.centreY);
}

bool IsOffScreen(const PictureLayout& l) {
  const double scale = std::max(1, static_cast<int>(gScreenScale));
  const double width = gScreenWidth / static_cast<int32_t>(scale);
  const double height = gScreenHeight / static_cast<int32_t>(scale);
  return std::min(l.left, l.right) > width || std::min(l.top, l.bottom) > height || std::max(l.left, l.right) < 0.0 ||
         std::max(l.top, l.bottom) < kCullAbove;
}

void DrawLayerPictures(int layer) {
  // The size is read anew at every step.
  for (size_t i = 0; i < gPictureManager.pictures.size(); ++i) {
    Picture& picture = gPictureManager.pictures[i];
    if (IsInPictureLayer(picture.number, layer)) DrawPicture(picture, true);
  }
}

}  // namespace

bool IsInPictureLayer(int32_t number, int layer) {
  switch (layer) {
    case kPictureLayerBelowMap:
      return number <= kBelowMapLast;
    case kPictureLayerBetweenTiles:
      return number > kBelowMapLast && number < 0;
    case kPictureLayerOverMap:
      return number >= 0 && number < kOverWindowsFirst;
    case kPictureLayerOverWindows:
      return number >= kOverWindowsFirst;
    default:
      return false;
  }
}

void DrawPicture(Picture& p, bool draw) {
  if (p.loadFailed != 0 || p.graphicsReleased != 0) return;
  PictureLayout l = LayOutPicture(p);
  const ColourOffsets offsets = ComputeColourOffsets(p);
  int32_t cell = 0;
  if (l.kind != PictureLayoutKind::kText && l.kind != PictureLayoutKind::kWindow) {
    // A pattern past the last cell, or a negative one, shows the last cell.
    const uint32_t cells = static_cast<uint32_t>(std::min<size_t>(p.cells.size(), UINT32_MAX >> 1));
    int32_t pattern = p.animStep > 0 ? p.animPattern : p.pattern;
    if (static_cast<uint32_t>(pattern) >= cells) pattern = static_cast<int32_t>(cells);
    if (pattern <= 0) return;
    cell = p.cells[static_cast<size_t>(pattern) - 1];
  }
  if (InterpolatePicture(l.opacityTarget, l.opacityStart, l.framesLeft, l.duration) <= 0) return;
  if (gSoftMode == 1) ClampForSoftMode(l);
  if (l.kind == PictureLayoutKind::kUnrotated && IsOffScreen(l)) return;
  if (!draw) return;

  if (gMaskScreen.on == 1) {
    if (p.rangeFlag == 1) {
      traced::KitEnableMaskBuffer(1);
    } else if (p.rangeFlag == 0 || p.rangeFlag == -1) {
      traced::KitEnableMaskBuffer(0);
    }
  }
  if (p.nearestSampling == 1) traced::KitSetSamplingMode(0);
  const int32_t opacity = BlendValue(p, l);
  traced::KitSetBlendMode(KitBlendOf(p.blendMode), opacity);
  p.drawState = opacity;
  const Tints tints = ComputeTints(p, l, offsets);
  traced::KitSetDrawTint(tints.draw[0], tints.draw[1], tints.draw[2]);
  DrawPass(p, l, cell);
  if (tints.brightens) {
    traced::KitSetDrawTint(tints.brighten[0], tints.brighten[1], tints.brighten[2]);
    traced::KitSetBlendMode(kKitBlendAdd, opacity);
    DrawPass(p, l, cell);
  }
  traced::KitSetBlendMode(kKitBlendNone, kFullChannel);
  traced::KitSetDrawTint(kFullChannel, kFullChannel, kFullChannel);
  if (p.nearestSampling == 1) traced::KitSetSamplingMode(gSmoothingMode);
}

void DrawPictureLayer(int layer) {
  DrawLayerPictures(layer);
  if (gMaskScreen.on == 1) traced::KitEnableMaskBuffer(0);
}

void DrawPicturesBelowMap() { DrawLayerPictures(kPictureLayerBelowMap); }
