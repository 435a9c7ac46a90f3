// The picture effect command's work on one picture: it writes an effect's
// state into the picture (flash, tone, shift, shake, focus zoom, blink,
// beat, pattern animation, axis shift, extra zoom, angle and opacity,
// swell), acts on a movie at once (speed, position, volume), adds a graph
// filter to the picture's private image copy, resets the effects or removes
// the filters. Nothing is drawn here: the frame step (picture_step.h) runs
// the effects' counters and the drawing turns their state into colour,
// position, zoom, angle, opacity and cell.
#pragma once

#include <cstdint>

struct Picture;

// The effect kinds.
enum PictureEffect : int32_t {
  kEffectFlash = 0,
  kEffectTone = 1,
  kEffectShift = 2,
  kEffectShake = 3,
  kEffectFocusZoom = 4,
  kEffectPulseBlink = 5,
  kEffectCutBlink = 6,
  kEffectBeat = 7,
  kEffectAnimateOnce = 8,
  kEffectAnimateLoop = 9,
  kEffectAnimateToAndFro = 10,
  kEffectAxisShift = 11,
  kEffectExtraZoom = 12,
  kEffectExtraAngle = 13,
  kEffectExtraOpacity = 14,
  // 15 and 16 are the range copy and move of the range operation.
  kEffectSwell = 17,
  kEffectMovieRate = 18,
  kEffectMoviePosition = 19,
  kEffectMovieVolume = 20,
  kEffectHueShift = 21,
  kEffectHueSet = 22,
  kEffectBlur = 23,
  kEffectInvert = 24,
  kEffectReset = 25,
  kEffectLevels = 26,
  kEffectRemoveFilters = 27,
};

// A duration of 2 or more is divided by the frame step (the fraction
// dropped); 1 or less is used as it is. Effects count frames, not ticks.
int32_t EffectFrames(int32_t duration);

// Three effect values -200..200 as one packed colour: each halved toward
// zero, 100 added, held to 0..200, packed as c1 << 16 | c2 << 8 | c3.
int32_t PackEffectColour(int32_t p1, int32_t p2, int32_t p3);

// The value a timed effect shows now: target - (target - start) x left /
// max(1, length), in 32-bit integers truncating toward zero.
int32_t CurrentEffectValue(int32_t target, int32_t start, int32_t length, int32_t left);

// Applies effect kind with its three values and its duration (in ticks) to
// the picture. A timed effect given while another of its kind runs starts
// from where that one is now. Kinds outside 0..27, 15 and 16 do nothing;
// filters do nothing on text, shape and movie pictures.
void ApplyPictureEffect(Picture& picture, int32_t kind, int32_t p1, int32_t p2, int32_t p3, int32_t duration);
