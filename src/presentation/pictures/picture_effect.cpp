/*
 * Applies one picture effect command to a Picture by writing state the frame step and drawing read
 * later. The duration is first turned from ticks into frames, and colour values are packed into
 * one 0..200 per-channel value. A timed effect restarts from the value it shows now, through
 * CurrentEffectValue. The movie kinds call the movie kit at once, and the filter kinds append an
 * entry to Picture::filters before applying it to the private image copy. Reset copies each effect
 * field from a default-constructed Picture, and remove-filters drops the private copy.
 */
#include "presentation/pictures/picture_effect.h"

#include <algorithm>
#include <vector>

#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_conventions.h"
#include "presentation/pictures/picture_filter.h"
#include "presentation/pictures/picture_movie_calls.h"
#include "presentation/pictures/picture_release.h"
#include "presentation/system_state.h"
#include "runtime/start_globals.h"

namespace {

// Centre of the 0..200 channel range: an effect value of 0 packs to 100 in each channel.
constexpr int32_t kColourNeutral = 100;
constexpr int32_t kColourMax = 200;
constexpr int kRedShift = 16;
constexpr int kGreenShift = 8;
constexpr int32_t kChannelMask = 0xFF;
// Equals 1 << kRedShift, so CurrentTone can read the red channel by division instead of a shift
// and mask.
constexpr int32_t kRedUnit = 65536;
constexpr int kMoviePlayOnce = 1;
constexpr double kSpeedPerPercent = 0.01;
constexpr int64_t kPercent = 100;
// The value kinds 21..26 subtract to give the filter kind they store.
constexpr int32_t kFirstFilterEffect = kEffectHueShift;

enum AnimationMode : int32_t { kAnimOnce = 0, kAnimLoop = 1, kAnimToAndFro = 2 };
enum BlinkMode : int32_t { kBlinkPulse = 0, kBlinkCut = 1 };

// Effect values come from event lines: products and doublings wrap as the
// 32-bit arithmetic of the counters does, never overflowing.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// Halves toward zero, then centres and clamps: 200 gives 200, -200 gives 0, -1 gives 0 / 2 + 100 =
// 100, and 300 gives 250, held to 200.
int32_t EffectChannel(int32_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} / 2 + kColourNeutral, 0, kColourMax));
}

// A timed pair (target, start) with its length and left: the start becomes
// the value shown now, then the new target and d frames.
void RestartTimed(int32_t& target, int32_t& start, int32_t newTarget, int32_t length, int32_t left) {
  // The old length and left must still be in place here. With target 100, start 0, length 10 and
  // left 4, the new start is 100 - 100 x 4 / 10 = 60.
  start = CurrentEffectValue(target, start, length, left);
  target = newTarget;
}

void StartTimedPair(int32_t& targetX, int32_t& startX, int32_t& targetY, int32_t& startY, int32_t& length,
                    int32_t& left, int32_t x, int32_t y, int32_t frames) {
  RestartTimed(targetX, startX, x, length, left);
  RestartTimed(targetY, startY, y, length, left);
  length = left = frames;
}

// The tone shown now, channel by channel held to 0..200, packed again.
int32_t CurrentTone(const Picture& p) {
  // Unpacks channel 0 (red), 1 (green) or 2 (blue) of a packed tone.
  const auto channel = [&](int32_t packed, int which) {
    if (which == 0) return packed / kRedUnit;
    return (packed >> (which == 1 ? kGreenShift : 0)) & kChannelMask;
  };
  int32_t packed = 0;
  for (int which = 0; which < 3; ++which) {
    // Each channel is interpolated on its own between the running tone's start and target, using
    // the shared tone length and left.
    const int32_t now = CurrentEffectValue(channel(p.toneTarget, which), channel(p.toneStart, which), p.toneLength,
                                           p.toneLeft);
    const int shift = which == 0 ? kRedShift : which == 1 ? kGreenShift : 0;
    // The clamp keeps each channel within 8 bits, so the OR cannot spill into the neighbouring
    // channel.
    packed |= std::clamp(now, 0, kColourMax) << shift;
  }
  return packed;
}

void StartFocusZoom(Picture& p, int32_t x, int32_t y, int32_t zoom, int32_t frames) {
  // Every current value is taken with the old length and left.
  p.focusStartZoom = CurrentEffectValue(p.focusTargetZoom, p.focusStartZoom, p.focusLength, p.focusLeft);
  // The zoom shown now is computed first, because it decides whether the focus point eases from
  // its current spot or jumps.
  if (p.focusStartZoom == kNeutralPercent) {
    // No zoom shows: the point moves at once.
    p.focusStartX = x;
    p.focusStartY = y;
  } else {
    p.focusStartX = CurrentEffectValue(p.focusTargetX, p.focusStartX, p.focusLength, p.focusLeft);
    p.focusStartY = CurrentEffectValue(p.focusTargetY, p.focusStartY, p.focusLength, p.focusLeft);
  }
  p.focusTargetX = x;
  p.focusTargetY = y;
  p.focusTargetZoom = zoom;
  p.focusLength = p.focusLeft = frames;
}

void StartAnimation(Picture& p, int32_t first, int32_t last, int32_t frames, int32_t mode) {
  p.animFirst = first;
  p.animLast = last;
  // animWait and animStep both begin at the given frames, and the pattern starts on the first
  // cell.
  p.animWait = p.animStep = frames;
  p.animPattern = first;
  p.animMode = mode;
}

void StartBlink(Picture& p, int32_t colour, int32_t frames, int32_t mode) {
  p.blinkColour = colour;
  p.blinkPeriod = frames;
  // A new blink always starts from phase 0, whatever phase the previous blink had reached.
  p.blinkPhase = 0;
  p.blinkMode = mode;
}

// Every effect group back to its defaults, the activity flags off; the
// filters, the private copy and the movie settings stay.
void ResetEffects(Picture& p) {
  // Built once on first call, from Picture's member defaults; the fields copied below take their
  // reset values from it.
  static const Picture kDefaults;
  const Picture& d = kDefaults;
  p.flashColour = d.flashColour, p.flashLength = d.flashLength, p.flashLeft = d.flashLeft;
  p.swellColour = d.swellColour, p.swellLength = d.swellLength, p.swellLeft = d.swellLeft;
  p.toneTarget = d.toneTarget, p.toneStart = d.toneStart, p.toneLength = d.toneLength, p.toneLeft = d.toneLeft;
  p.shiftTargetX = d.shiftTargetX, p.shiftStartX = d.shiftStartX, p.shiftTargetY = d.shiftTargetY;
  p.shiftStartY = d.shiftStartY, p.shiftLength = d.shiftLength, p.shiftLeft = d.shiftLeft;
  p.shakeX = d.shakeX, p.shakeY = d.shakeY, p.shakeCount = d.shakeCount, p.shakeHalf = d.shakeHalf;
  p.shakeLeft = d.shakeLeft;
  p.focusTargetX = d.focusTargetX, p.focusStartX = d.focusStartX, p.focusTargetY = d.focusTargetY;
  p.focusStartY = d.focusStartY, p.focusTargetZoom = d.focusTargetZoom, p.focusStartZoom = d.focusStartZoom;
  p.focusLength = d.focusLength, p.focusLeft = d.focusLeft;
  p.blinkColour = d.blinkColour, p.blinkPeriod = d.blinkPeriod, p.blinkPhase = d.blinkPhase;
  p.blinkMode = d.blinkMode;
  p.beatZoomX = d.beatZoomX, p.beatZoomY = d.beatZoomY, p.beatCounter = d.beatCounter, p.beatHalf = d.beatHalf;
  p.beatPause = d.beatPause;
  p.animFirst = d.animFirst, p.animLast = d.animLast, p.animWait = d.animWait, p.animStep = d.animStep;
  p.animMode = d.animMode, p.animPattern = d.animPattern;
  p.axisShiftTargetX = d.axisShiftTargetX, p.axisShiftStartX = d.axisShiftStartX;
  p.axisShiftTargetY = d.axisShiftTargetY, p.axisShiftStartY = d.axisShiftStartY;
  p.axisShiftLength = d.axisShiftLength, p.axisShiftLeft = d.axisShiftLeft;
  p.extraZoomTargetX = d.extraZoomTargetX, p.extraZoomStartX = d.extraZoomStartX;
  p.extraZoomTargetY = d.extraZoomTargetY, p.extraZoomStartY = d.extraZoomStartY;
  p.extraZoomLength = d.extraZoomLength, p.extraZoomLeft = d.extraZoomLeft;
  p.extraAngleTarget = d.extraAngleTarget, p.extraAngleStart = d.extraAngleStart;
  p.extraAngleLength = d.extraAngleLength, p.extraAngleLeft = d.extraAngleLeft;
  p.extraOpacityTarget = d.extraOpacityTarget, p.extraOpacityStart = d.extraOpacityStart;
  p.extraOpacityLength = d.extraOpacityLength, p.extraOpacityLeft = d.extraOpacityLeft;
  // The three activity flags are cleared directly rather than copied from the defaults.
  p.effect11Active = p.effect12Active = p.effect13Active = 0;
}

// The filters go with the private copy; a picture left without cells (a
// capture copied in the software drawing mode) has them cut again from its
// image.
void RemoveFilters(Picture& p) {
  // -1 means the picture has no private copy, so it has no applied filters to remove.
  if (p.privateImage == -1) return;
  DropPictureImageCopy(p);
  if (p.cells.empty()) p.cells = CutPictureCells(p, p.image);
}

void SetMovieRate(Picture& p, int32_t percent) {
  PictureMovieCalls& movie = PictureMovieKit();
  if (percent <= 0) {
    movie.pause(p.image);
    p.movieSpeed = 0;
    p.movieState = 0;
    return;
  }
  // Percent becomes a speed factor, so 150 gives 1.5 and the movie starts playing once. Zero or a
  // negative percent takes the pause branch instead and stores speed and state 0.
  movie.setSpeed(p.image, percent * kSpeedPerPercent);
  movie.start(p.image, kMoviePlayOnce, 0);
  p.movieSpeed = percent;
  p.movieState = 1;
}

void SetMovieVolume(Picture& p, int32_t percent) {
  // The 64-bit product cannot overflow before the division. A volume of 80 with soundVolumes[0] at
  // 50 gives 80 x 50 / 100 = 40.
  const int64_t scaled = int64_t{percent} * gSystemState.soundVolumes[0] / kPercent;
  PictureMovieKit().setVolume(MovieVolumeForPercent(static_cast<double>(scaled)), p.image);
  p.movieVolume = percent;
}

void AddFilter(Picture& p, int32_t kind, int32_t p1, int32_t p2, int32_t p3, int32_t frames) {
  // Movie pictures are refused only here; ApplyPictureFilter itself also refuses text and shapes.
  if (p.isText != 0 || p.shapeKind >= 0 || p.isMovie == 1) return;
  // Subtracting 21 maps hue shift to 0, hue set to 1, blur to 2, invert to 3 and levels (26) to 5,
  // matching PictureFilterKind. The entry is stored before it is applied, so it stays in the list
  // even when no copy can be made now.
  const std::vector<int32_t> entry = {kind - kFirstFilterEffect, p1, p2, p3, frames};
  p.filters.push_back(entry);
  ApplyPictureFilter(p, entry);
}

}  // namespace

// With gFrameStep 2, a duration of 60 gives 30 frames and 3 gives 1. A frame step of 0 or less
// counts as 1, and durations of 1 or below pass through unchanged.
int32_t EffectFrames(int32_t duration) { return duration >= 2 ? duration / std::max(gFrameStep, 1) : duration; }

int32_t PackEffectColour(int32_t p1, int32_t p2, int32_t p3) {
  // Plain addition packs the channels correctly because EffectChannel keeps each one within
  // 0..200.
  return (EffectChannel(p1) << kRedShift) + (EffectChannel(p2) << kGreenShift) + EffectChannel(p3);
}

int32_t CurrentEffectValue(int32_t target, int32_t start, int32_t length, int32_t left) {
  // Every step wraps to 32 bits. Target 50, start 0, length 20, left 5: the product is 250, 250 /
  // 20 = 12, and the result is 50 - 12 = 38. Left equal to length gives start, left 0 gives
  // target, and a length of 0 divides by 1.
  const int32_t product = Wrap(int64_t{Wrap(int64_t{target} - start)} * left);
  return Wrap(int64_t{target} - product / std::max(length, 1));
}

void ApplyPictureEffect(Picture& p, int32_t kind, int32_t p1, int32_t p2, int32_t p3, int32_t duration) {
  const int32_t d = EffectFrames(duration);
  switch (kind) {
    case kEffectFlash:
      p.flashColour = PackEffectColour(p1, p2, p3);
      p.flashLength = p.flashLeft = d;
      break;
    case kEffectTone:
      p.toneStart = CurrentTone(p);
      p.toneTarget = PackEffectColour(p1, p2, p3);
      p.toneLength = p.toneLeft = d;
      break;
    case kEffectShift:
      StartTimedPair(p.shiftTargetX, p.shiftStartX, p.shiftTargetY, p.shiftStartY, p.shiftLength, p.shiftLeft, p1,
                     p2, d);
      break;
    case kEffectShake:
      p.shakeX = p1;
      p.shakeY = p2;
      p.shakeCount = p3;
      // The half period is at least 1 frame, and the counter starts at two halves, wrapped.
      p.shakeHalf = std::max(1, d);
      p.shakeLeft = Wrap(2 * int64_t{p.shakeHalf});
      break;
    case kEffectFocusZoom: StartFocusZoom(p, p1, p2, p3, d); break;
    case kEffectPulseBlink: StartBlink(p, PackEffectColour(p1, p2, p3), d, kBlinkPulse); break;
    case kEffectCutBlink: StartBlink(p, PackEffectColour(p1, p2, p3), d, kBlinkCut); break;
    case kEffectBeat:
      p.beatZoomX = p1;
      p.beatZoomY = p2;
      p.beatPause = p3;
      p.beatHalf = d;
      // The beat counter starts at two half periods of d frames each.
      p.beatCounter = Wrap(2 * int64_t{d});
      break;
    case kEffectAnimateOnce: StartAnimation(p, p1, p2, d, kAnimOnce); break;
    case kEffectAnimateLoop: StartAnimation(p, p1, p2, d, kAnimLoop); break;
    case kEffectAnimateToAndFro: StartAnimation(p, p1, p2, d, kAnimToAndFro); break;
    case kEffectAxisShift:
      StartTimedPair(p.axisShiftTargetX, p.axisShiftStartX, p.axisShiftTargetY, p.axisShiftStartY,
                     p.axisShiftLength, p.axisShiftLeft, p1, p2, d);
      break;
    case kEffectExtraZoom:
      StartTimedPair(p.extraZoomTargetX, p.extraZoomStartX, p.extraZoomTargetY, p.extraZoomStartY,
                     p.extraZoomLength, p.extraZoomLeft, p1, p2, d);
      break;
    case kEffectExtraAngle:
      // The single-value form of StartTimedPair: restart first, then the new length and left.
      RestartTimed(p.extraAngleTarget, p.extraAngleStart, p1, p.extraAngleLength, p.extraAngleLeft);
      p.extraAngleLength = p.extraAngleLeft = d;
      break;
    case kEffectExtraOpacity:
      RestartTimed(p.extraOpacityTarget, p.extraOpacityStart, p1, p.extraOpacityLength, p.extraOpacityLeft);
      p.extraOpacityLength = p.extraOpacityLeft = d;
      break;
    case kEffectSwell:
      p.swellColour = PackEffectColour(p1, p2, p3);
      p.swellLength = p.swellLeft = d;
      break;
    // The movie kinds call the kit whatever the picture shows; the kit
    // answers a still image with -1, which is ignored.
    case kEffectMovieRate: SetMovieRate(p, p1); break;
    case kEffectMoviePosition:
      // p1 is passed straight to the kit as the seek position and also kept in moviePosition.
      PictureMovieKit().seek(p.image, p1);
      p.moviePosition = p1;
      break;
    case kEffectMovieVolume: SetMovieVolume(p, p1); break;
    case kEffectHueShift:
    case kEffectHueSet:
    case kEffectBlur:
    case kEffectInvert:
    case kEffectLevels: AddFilter(p, kind, p1, p2, p3, d); break;
    case kEffectReset: ResetEffects(p); break;
    case kEffectRemoveFilters: RemoveFilters(p); break;
    // Kinds 15, 16 and any unknown kind leave the picture unchanged.
    default: break;
  }
}
