#include "presentation/pictures/picture_filter.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "kit/render/kit_render.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_names.h"
#include "presentation/pictures/picture_show_steps.h"
#include "runtime/game_ini.h"

namespace {

constexpr int kFullTint = 255;
constexpr int kOpaqueBlend = 255;
constexpr int32_t kFullCircle = 360;
constexpr int32_t kHalfCircle = 180;
// The blur's pixel width grows with its amount; its strength is the
// amount held to 0..16 times 10 x (amount + 1).
constexpr int32_t kBlurNarrowUpTo = 7;
constexpr int32_t kBlurMediumUpTo = 11;
constexpr int32_t kBlurNarrow = 8;
constexpr int32_t kBlurMedium = 16;
constexpr int32_t kBlurWide = 32;
constexpr int32_t kBlurMaxAmount = 16;
constexpr int64_t kBlurStrengthPerAmount = 10;
// The hue filter's modes: shift the hue by degrees, or set it.
constexpr int kHueShiftMode = 0;
constexpr int kHueSetMode = 1;
constexpr int32_t kLevelsMax = 255;
constexpr int kLevelsNeutralGamma = 100;

int32_t Level(int32_t value) { return std::clamp(value, 0, kLevelsMax); }

// In the software drawing mode a picture shown from a file loads its file
// again into an image of its own; every other picture copies what it shows.
bool ShowsAFile(const Picture& p) {
  return p.sourceKind < 1 && p.shapeKind < 0 && !p.fileName.empty() && p.fileName.front() != kSpecialNameMark;
}

// Draws the picture's image into a new render target with its pixels and
// alpha as they are; -1 when no target can be made.
int CopyImage(const Picture& p, bool alpha) {
  const int copy = KitCreateRenderTarget(p.imageWidth, p.imageHeight, alpha ? 1 : 0);
  if (copy == -1) return -1;
  const int target = KitGetDrawTarget();
  KitSetDrawTarget(copy);
  KitSetBlendMode(kKitBlendNone, kOpaqueBlend);
  KitSetDrawTint(kFullTint, kFullTint, kFullTint);
  KitDrawImage(0, 0, p.image, 1);
  KitSetDrawTarget(target);
  return copy;
}

// The software drawing mode's copy of a file picture: the file loaded
// again with its cells. Only the image and cells change; the sizes, starts
// and division counts (a window's own among them) stay the picture's.
bool LoadFileCopy(Picture& p) {
  const bool window = p.isWindow != 0;
  const int32_t width = p.width, widthStart = p.widthStart, height = p.height, heightStart = p.heightStart;
  const int32_t divisionsX = p.divisionsX, divisionsY = p.divisionsY;
  const int shared = p.image;
  std::vector<int32_t> sharedCells = p.cells;
  std::vector<int32_t> previousCells = p.previousCells;
  if (!LoadPictureImageCopy(p, window ? kWindowPiecesAcross : divisionsX, window ? kWindowPiecesAcross : divisionsY,
                            std::string(p.fileName))) {
    return false;
  }
  p.width = width, p.widthStart = widthStart, p.height = height, p.heightStart = heightStart;
  p.divisionsX = divisionsX, p.divisionsY = divisionsY;
  p.previousCells = std::move(previousCells);
  p.sharedImage = shared;
  p.sharedCells = std::move(sharedCells);
  p.privateImage = p.image;
  return true;
}

}  // namespace

std::vector<int32_t> CutPictureCells(const Picture& p, int image) {
  const bool window = p.isWindow != 0;
  const int32_t countX = std::max(window ? kWindowPiecesAcross : p.divisionsX, 1);
  const int32_t countY = std::max(window ? kWindowPiecesAcross : p.divisionsY, 1);
  return CutCellImages(image, p.imageWidth / countX, p.imageHeight / countY, countX, countY);
}

bool MakePictureImageCopy(Picture& p) {
  if (p.privateImage != -1) return true;
  // A copy is one more image and its cells: like a show, it is not made
  // when the kit's images would pass the sprite limit, so that copies over
  // a range of numbers cannot take memory without end.
  const bool window = p.isWindow != 0;
  const int64_t cells = window ? int64_t{kWindowPiecesAcross} * kWindowPiecesAcross
                               : int64_t{std::max(p.divisionsX, 1)} * std::max(p.divisionsY, 1);
  if (KitGetImageCount() + 1 + cells >= kMaxPictureSprites) return false;
  if (gSoftMode != 0 && ShowsAFile(p)) return LoadFileCopy(p);
  // Without the software drawing mode the copy keeps the image's alpha; in
  // it, a capture's copy is opaque.
  const int copy = CopyImage(p, gSoftMode == 0);
  if (copy == -1) return false;
  // The shared image and its cells stay the cache's; the copy's cells are
  // cut from it as the shared ones were. A cut-out picture too keeps its
  // division grid rather than one cell of the whole copy: its rectangle is
  // taken from the drawn cell at every draw, so a single whole-image cell
  // would move the cut from the pattern's cell to the image's top left (or
  // lose the pattern), and a filter would change what the picture shows
  // besides its colours.
  p.sharedImage = p.image;
  p.sharedCells = p.cells;
  p.image = copy;
  p.privateImage = copy;
  p.cells = CutPictureCells(p, copy);
  return true;
}

BlurArguments BlurFilterArguments(int32_t amount) {
  BlurArguments blur;
  blur.width = amount <= kBlurNarrowUpTo ? kBlurNarrow : amount <= kBlurMediumUpTo ? kBlurMedium : kBlurWide;
  const int64_t strength =
      int64_t{std::clamp(amount, 0, kBlurMaxAmount)} * (kBlurStrengthPerAmount * amount + kBlurStrengthPerAmount);
  blur.strength = static_cast<int32_t>(std::min<int64_t>(strength, std::numeric_limits<int32_t>::max()));
  return blur;
}

int32_t HueShiftDegrees(int32_t amount) { return ((amount % kFullCircle) + kHalfCircle) % kFullCircle - kHalfCircle; }

void ApplyPictureFilter(Picture& p, const std::vector<int32_t>& filter) {
  if (p.shapeKind >= 0 || p.isText != 0) return;
  if (!MakePictureImageCopy(p)) return;
  const auto value = [&](size_t i) { return i < filter.size() ? filter[i] : 0; };
  const int32_t a = value(1);
  const int32_t b = value(2);
  const int32_t c = value(3);
  const int image = p.image;
  switch (value(0)) {
    case kFilterHueShift: KitFilterImage(image, kKitFilterHsb, kHueShiftMode, HueShiftDegrees(a), b, c); break;
    case kFilterHueSet: KitFilterImage(image, kKitFilterHsb, kHueSetMode, a, b, c); break;
    case kFilterBlur: {
      const BlurArguments blur = BlurFilterArguments(a);
      KitFilterImage(image, kKitFilterBlur, blur.width, blur.strength);
      break;
    }
    case kFilterInvert: KitFilterImage(image, kKitFilterInvert); break;
    case kFilterLevels:
      KitFilterImage(image, kKitFilterLevels, Level(a), Level(b), kLevelsNeutralGamma, Level(c), Level(value(4)));
      break;
    default: break;
  }
}

void RenewPictureFilters(Picture& p) {
  p.privateImage = -1;
  p.sharedImage = -1;
  p.sharedCells.clear();
  const std::vector<std::vector<int32_t>> filters = p.filters;
  for (const std::vector<int32_t>& filter : filters) ApplyPictureFilter(p, filter);
}
