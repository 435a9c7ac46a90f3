#include "builder/opening_pictures.h"

#include <algorithm>
#include <cstdlib>

#include "builder/event_script.h"

namespace {

constexpr int kTitleBorder = 4;
constexpr ColourRgba kTitleTop{40, 70, 160, 255};
constexpr ColourRgba kTitleBottom{12, 24, 72, 255};
constexpr ColourRgba kTitleFrame{224, 232, 255, 255};
constexpr ColourRgba kStarRays{255, 240, 160, 255};
// The rays fade from opaque at the core to nothing: a point's distance
// counts its short axis four times, so the rays are thin.
constexpr int kRayFade = 88;
constexpr int kRayFadeSpan = 64;
constexpr int kRayThinning = 4;

constexpr int32_t kAnchorCentre = 1;
constexpr int32_t kAnchorTopCentre = 5;
constexpr int32_t kAnchorBottomCentre = 6;
constexpr int32_t kTextSource = 2;
constexpr int32_t kMoveOperation = 1;
constexpr int32_t kFullTurn = 3600;

// The effect command on pictures first..last: the duration, the range and
// the three values.
enum : int32_t { kPulseBlink = 5, kBeat = 7, kCopy = 15, kInvert = 24 };
constexpr int32_t kPictureFamily = 0;
void PictureEffect(EventScript& script, int32_t kind, int32_t first, int32_t last, int32_t a = 0, int32_t b = 0,
                   int32_t c = 0, int32_t duration = 0) {
  script.Effect(kPictureFamily, kind, {duration, first, last, a, b, c});
}
// The red blink's period and the beat: +30 % over 15 frames up and 15
// down, then a rest of 20.
constexpr int32_t kBlinkFrames = 40;
constexpr int32_t kBeatZoom = 30;
constexpr int32_t kBeatHalfFrames = 15;
constexpr int32_t kBeatRestFrames = 20;

}  // namespace

ImageRgba MakeOpeningTitleImage() {
  ImageRgba image = MakeVerticalGradient(kOpeningTitleWidth, kOpeningTitleHeight, kTitleTop, kTitleBottom);
  for (int y = 0; y < kOpeningTitleHeight; ++y) {
    for (int x = 0; x < kOpeningTitleWidth; ++x) {
      const bool frame = x < kTitleBorder || y < kTitleBorder || x >= kOpeningTitleWidth - kTitleBorder ||
                         y >= kOpeningTitleHeight - kTitleBorder;
      if (frame) SetPixel(image, x, y, kTitleFrame);
    }
  }
  return image;
}

ImageRgba MakeOpeningStarImage() {
  ImageRgba image = MakeSolidImage(kOpeningStarSize, kOpeningStarSize, ColourRgba{0, 0, 0, 0});
  for (int y = 0; y < kOpeningStarSize; ++y) {
    for (int x = 0; x < kOpeningStarSize; ++x) {
      // Distances from the centre in half pixels.
      const int dx = std::abs(2 * x - (kOpeningStarSize - 1));
      const int dy = std::abs(2 * y - (kOpeningStarSize - 1));
      if (dx < kOpeningStarCore && dy < kOpeningStarCore) {
        SetPixel(image, x, y, kOpeningStarColour);
        continue;
      }
      const int distance = std::max(dx, dy) + kRayThinning * std::min(dx, dy);
      const int alpha = std::clamp(255 * (kRayFade - distance) / kRayFadeSpan, 0, 255);
      ColourRgba ray = kStarRays;
      ray.a = static_cast<uint8_t>(alpha);
      SetPixel(image, x, y, ray);
    }
  }
  return image;
}

std::vector<EventLine> OpeningPictureLines() {
  EventScript script;
  PictureLine title;
  title.number = kOpeningTitleNumber;
  title.text = kOpeningTitlePath;
  title.anchor = kAnchorTopCentre;
  title.x = kOpeningTitleX;
  title.y = kOpeningTitleY;
  title.duration = kOpeningTitleFadeFrames;
  script.Picture(title);

  PictureLine star;
  star.number = kOpeningStarNumber;
  star.text = kOpeningStarPath;
  star.anchor = kAnchorCentre;
  star.x = kOpeningStarStartX;
  star.y = kOpeningStarY;
  star.zoom = kOpeningStarZoom;
  script.Picture(star);

  // The copies, set below the star's path before its legs are queued.
  const int32_t firstCopy = kOpeningCopyNumbers[0];
  const int32_t lastCopy = kOpeningCopyNumbers[1];
  PictureEffect(script, kCopy, firstCopy, lastCopy, kOpeningStarNumber);
  for (int i = 0; i < 2; ++i) {
    PictureLine place = star;
    place.operation = kMoveOperation;
    place.text.clear();
    place.number = kOpeningCopyNumbers[i];
    place.x = kOpeningCopyX[i];
    place.y = kOpeningCopyY;
    script.Picture(place);
  }
  PictureEffect(script, kInvert, firstCopy, firstCopy);
  PictureEffect(script, kPulseBlink, lastCopy, lastCopy, 200, -200, -200, kBlinkFrames);
  PictureEffect(script, kBeat, lastCopy, lastCopy, kBeatZoom, kBeatZoom, kBeatRestFrames, kBeatHalfFrames);

  PictureLine text;
  text.number = kOpeningTextNumber;
  text.source = kTextSource;
  text.text = kOpeningText;
  text.anchor = kAnchorBottomCentre;
  text.x = kOpeningTextX;
  text.y = kOpeningTextY;
  script.Picture(text);

  // The legs alternate: out to the right with a clockwise turn, back with
  // the turn undone.
  PictureLine leg = star;
  leg.operation = kMoveOperation;
  leg.text.clear();
  leg.duration = kOpeningStarLegFrames;
  for (int32_t k = 0; k < kOpeningStarLegs; ++k) {
    const bool out = k % 2 == 0;
    leg.x = out ? kOpeningStarEndX : kOpeningStarStartX;
    leg.angle = out ? kFullTurn : 0;
    leg.delay = kOpeningStarRestFrames + k * kOpeningStarLegFrames;
    script.Picture(leg);
  }
  return script.Body();
}
