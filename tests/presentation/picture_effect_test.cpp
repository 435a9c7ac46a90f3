// The effect command's work on one picture: durations by the frame step,
// packed colours, timed effects that start from where a running one is,
// focus zoom, shake, beat and pattern animation run through the frame
// step, reset and filter removal, the movie kinds, and the kinds that do
// nothing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_effect.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_step.h"
#include "presentation/system_state.h"
#include "runtime/start_globals.h"
#include "support/picture_fixture.h"

namespace {

// Every value of the effect groups and the activity flags, in the record's
// order.
std::vector<int32_t> EffectState(const Picture& p) {
  // Comparing two of these vectors checks every listed group and flag at once, so a field left out
  // of this list goes unchecked by the reset, removal and no-op tests.
  return {p.flashColour,      p.flashLength,      p.flashLeft,         p.swellColour,       p.swellLength,
          p.swellLeft,        p.toneTarget,       p.toneStart,         p.toneLength,        p.toneLeft,
          p.shiftTargetX,     p.shiftStartX,      p.shiftTargetY,      p.shiftStartY,       p.shiftLength,
          p.shiftLeft,        p.shakeX,           p.shakeY,            p.shakeCount,        p.shakeHalf,
          p.shakeLeft,        p.focusTargetX,     p.focusStartX,       p.focusTargetY,      p.focusStartY,
          p.focusTargetZoom,  p.focusStartZoom,   p.focusLength,       p.focusLeft,         p.blinkColour,
          p.blinkPeriod,      p.blinkPhase,       p.blinkMode,         p.beatZoomX,         p.beatZoomY,
          p.beatCounter,      p.beatHalf,         p.beatPause,         p.animFirst,         p.animLast,
          p.animWait,         p.animStep,         p.animMode,          p.animPattern,       p.axisShiftTargetX,
          p.axisShiftStartX,  p.axisShiftTargetY, p.axisShiftStartY,   p.axisShiftLength,   p.axisShiftLeft,
          p.extraZoomTargetX, p.extraZoomStartX,  p.extraZoomTargetY,  p.extraZoomStartY,   p.extraZoomLength,
          p.extraZoomLeft,    p.extraAngleTarget, p.extraAngleStart,   p.extraAngleLength,  p.extraAngleLeft,
          p.extraOpacityTarget, p.extraOpacityStart, p.extraOpacityLength, p.extraOpacityLeft, p.effect11Active,
          p.effect12Active,   p.effect13Active};
}

// Unlike PackEffectColour, this packs raw components with no halving or clamping, one byte each.
// For example, Packed(200, 0, 100) is 200 x 65536 + 100 = 13107300, and Packed(100, 100, 100) is
// the neutral 6579300.
int32_t Packed(int32_t r, int32_t g, int32_t b) { return (r << 16) + (g << 8) + b; }

class presentation_picture_effect : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    picture.number = 3;
  }
  // The duration is passed raw, and ApplyPictureEffect turns it into frames as EffectFrames does.
  void Effect(int32_t kind, int32_t p1, int32_t p2, int32_t p3, int32_t duration) {
    ApplyPictureEffect(picture, kind, p1, p2, p3, duration);
  }
  // Timed effects only advance through StepPicture, so the tests below read their values after a
  // counted number of these steps.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) StepPicture(picture);
  }
  // A picture of a 4 x 4 image with every effect group set.
  void ShowWithEffects() {
    WriteImage("pic/a.png", MakeSolidImage(4, 4, ColourRgba{40, 80, 120, 255}));
    ASSERT_TRUE(LoadPictureImage(picture, 1, 1, "pic/a.png"));
    picture.fileName = "pic/a.png";
    // Applies each kind numbered from kEffectFlash to kEffectSwell with the same arguments, so the
    // state under test starts away from its defaults.
    for (int32_t kind = kEffectFlash; kind <= kEffectSwell; ++kind) Effect(kind, 20, 30, 40, 50);
  }
  Picture picture;
};

TEST_F(presentation_picture_effect, DurationsAreDividedByTheFrameStepFromTwoOn) {
  struct Case {
    int32_t frameStep, duration, frames;
  };
  // Division truncates, but a positive duration never drops below one frame: at step 2, both 1 and
  // 3 give 1. Zero and negatives pass unchanged, step 1 divides nothing, and INT_MAX at step 60
  // gives INT_MAX / 60 without overflow.
  for (const Case c : {Case{2, 1, 1}, Case{2, 3, 1}, Case{2, 2, 1}, Case{2, 0, 0}, Case{2, -7, -7}, Case{3, 100, 33},
                       Case{1, 5, 5}, Case{60, INT_MAX, INT_MAX / 60}}) {
    gFrameStep = c.frameStep;
    EXPECT_EQ(EffectFrames(c.duration), c.frames) << c.frameStep << " " << c.duration;
    // Both the length and the frames left take the converted count, so a new flash starts with its
    // whole length to run.
    Effect(kEffectFlash, 0, 0, 0, c.duration);
    EXPECT_EQ(picture.flashLength, c.frames);
    EXPECT_EQ(picture.flashLeft, c.frames);
  }
}

TEST_F(presentation_picture_effect, ColoursArePackedFromHalvedClampedValues) {
  // Each argument is halved with truncation toward zero, has 100 added, and is held to 0..200. For
  // example, -3 gives 100 - 1 = 99, and 401 gives 300, held to 200. Zero arguments give the
  // neutral 6579300.
  EXPECT_EQ(PackEffectColour(0, 0, 0), 6579300);
  EXPECT_EQ(PackEffectColour(200, -200, 1), Packed(200, 0, 100));
  EXPECT_EQ(PackEffectColour(-1, 3, -3), Packed(100, 101, 99));
  EXPECT_EQ(PackEffectColour(INT_MAX, INT_MIN, 401), Packed(200, 0, 200));
  Effect(kEffectSwell, 200, -200, 1, 8);
  EXPECT_EQ(picture.swellColour, Packed(200, 0, 100));
  // A cut blink packs (100, 0, -100) as (150, 100, 50), takes the duration 6 as its period, and
  // sets mode 1.
  Effect(kEffectCutBlink, 100, 0, -100, 6);
  EXPECT_EQ(picture.blinkColour, Packed(150, 100, 50));
  EXPECT_EQ(picture.blinkPeriod, 6);
  EXPECT_EQ(picture.blinkMode, 1);
}

TEST_F(presentation_picture_effect, ANewToneHalfWayThroughAnotherStartsFromTheHalfWayColour) {
  // A tone started from rest begins at the neutral colour.
  Effect(kEffectTone, 200, -200, 0, 10);
  EXPECT_EQ(picture.toneStart, 6579300);
  EXPECT_EQ(picture.toneTarget, Packed(200, 0, 100));
  Steps(5);
  Effect(kEffectTone, 0, 0, 0, 4);
  // After 5 of 10 frames each component is half way from 100: red reaches 150 on its way to 200,
  // green 50 on its way to 0, and blue stays 100. The new tone starts there but keeps its own
  // length of 4.
  EXPECT_EQ(picture.toneStart, Packed(150, 50, 100));
  EXPECT_EQ(picture.toneTarget, 6579300);
  EXPECT_EQ(picture.toneLength, 4);
  EXPECT_EQ(picture.toneLeft, 4);
  // The shift, the extra angle and the other timed kinds start from where
  // they are, too.
  Effect(kEffectShift, 100, -40, 0, 10);
  Steps(5);
  Effect(kEffectShift, 0, 0, 0, 10);
  // The first shift ran from 0 toward (100, -40); after half its frames it stood at (50, -20).
  EXPECT_EQ(picture.shiftStartX, 50);
  EXPECT_EQ(picture.shiftStartY, -20);
  Effect(kEffectExtraAngle, 900, 0, 0, 3);
  Steps(1);
  Effect(kEffectExtraAngle, 0, 0, 0, 3);
  // One of 3 frames toward 900 gives 300.
  EXPECT_EQ(picture.extraAngleStart, 300);
}

TEST_F(presentation_picture_effect, AFocusZoomJumpsAtOneHundredAndSlidesDuringAZoom) {
  Effect(kEffectFocusZoom, 10, 20, 200, 10);
  EXPECT_EQ(picture.focusStartX, 10);
  EXPECT_EQ(picture.focusStartY, 20);
  // At zoom 100 the point jumps straight to the target (10, 20) rather than sliding from anywhere.
  EXPECT_EQ(picture.focusStartZoom, 100);
  Steps(5);
  Effect(kEffectFocusZoom, 30, 40, 300, 10);
  // Half way from 100 to 200 gives zoom 150. The start point stays 10, because the first focus had
  // no distance to travel.
  EXPECT_EQ(picture.focusStartZoom, 150);
  EXPECT_EQ(picture.focusStartX, 10);
  Steps(5);
  Effect(kEffectFocusZoom, 0, 0, 100, 2);
  // Half way from 150 to 300 gives 225, and the point slides half way from (10, 20) to (30, 40),
  // giving (20, 30).
  EXPECT_EQ(picture.focusStartZoom, 225);
  EXPECT_EQ(picture.focusStartX, 20);
  EXPECT_EQ(picture.focusStartY, 30);
  EXPECT_EQ(picture.focusTargetZoom, 100);
  EXPECT_EQ(picture.focusLeft, 2);
}

TEST_F(presentation_picture_effect, ShakesSwingByTheirCountAndAnEndlessOneNeverEnds) {
  Effect(kEffectShake, 6, 0, 3, 2);
  // A duration of 2 gives a half swing of 2 frames, and a full swing of 2 x 2 = 4 frames left.
  EXPECT_EQ(picture.shakeHalf, 2);
  EXPECT_EQ(picture.shakeLeft, 4);
  // Each swing takes 4 frames; odd counts swing one way, even the other.
  std::vector<int32_t> counts;
  for (int frame = 0; frame < 16; ++frame) {
    counts.push_back(picture.shakeCount);
    Steps(1);
  }
  EXPECT_EQ(counts, (std::vector<int32_t>{3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0}));
  Effect(kEffectShake, 6, 6, 100000, 0);
  // With duration 0 the half swing is still 1 frame. After 1000 steps the count of 100000 has not
  // run down, unlike the finite count above.
  EXPECT_EQ(picture.shakeHalf, 1);
  EXPECT_EQ(picture.shakeLeft, 2);
  Steps(1000);
  EXPECT_GE(picture.shakeCount, 100000);
}

TEST_F(presentation_picture_effect, ABeatOfNoDurationStaysInactive) {
  // A duration of 0 leaves the beat counter at 0, and stepping does not start it.
  Effect(kEffectBeat, 20, 20, 5, 0);
  EXPECT_EQ(picture.beatHalf, 0);
  EXPECT_EQ(picture.beatCounter, 0);
  Steps(10);
  EXPECT_EQ(picture.beatCounter, 0);
  Effect(kEffectBeat, 20, 20, 5, 4);
  // A duration of 4 sets the counter to twice that, 8, while the pause takes the third argument,
  // 5.
  EXPECT_EQ(picture.beatCounter, 8);
  EXPECT_EQ(picture.beatPause, 5);
}

TEST_F(presentation_picture_effect, APatternAnimationOnceShowsEachCellTenFramesAndStopsOnTheLast) {
  picture.pattern = 1;
  // The animation runs through cells 2 to 5, showing each for 10 frames. animStep counts down
  // toward the next cell, and the tests treat 0 as stopped.
  Effect(kEffectAnimateOnce, 2, 5, 0, 10);
  EXPECT_EQ(picture.animPattern, 2);
  EXPECT_EQ(picture.animStep, 10);
  std::vector<int32_t> shown;
  for (int frame = 1; frame <= 40; ++frame) {
    Steps(1);
    if (frame == 9) {
      EXPECT_EQ(picture.animPattern, 2);
    }
    if (frame % 10 == 0) shown.push_back(picture.animStep > 0 ? picture.animPattern : -1);
  }
  // After frames 10, 20, 30: cells 3, 4, 5; after frame 40 it has stopped.
  EXPECT_EQ(shown, (std::vector<int32_t>{3, 4, 5, -1}));
  EXPECT_EQ(picture.animStep, 0);
  // Once stopped, the last cell becomes the picture's own pattern.
  EXPECT_EQ(picture.pattern, 5);
  // A loop and a to-and-fro keep running.
  Effect(kEffectAnimateLoop, 1, 2, 0, 1);
  Steps(2);
  EXPECT_EQ(picture.animPattern, 1);
  Effect(kEffectAnimateToAndFro, 1, 3, 0, 1);
  Steps(3);
  EXPECT_EQ(picture.animPattern, 2);
  // Cells 1, 2, 3 take one frame each, then the direction turns back to 2, and animMode reads -2.
  EXPECT_EQ(picture.animMode, -2);
}

TEST_F(presentation_picture_effect, ResetKeepsFiltersAndMovieSettingsAndRemovalKeepsTheOtherEffects) {
  ShowWithEffects();
  Effect(kEffectInvert, 0, 0, 0, 0);
  picture.moviePosition = 700;
  picture.movieVolume = 30;
  picture.movieSpeed = 250;
  const int32_t copy = picture.privateImage;
  ASSERT_NE(copy, -1);
  Effect(kEffectReset, 0, 0, 0, 0);
  // Reset returns every effect value to a default Picture's, yet the filter list, the private copy
  // and the movie settings survive it.
  EXPECT_EQ(EffectState(picture), EffectState(Picture()));
  EXPECT_EQ(picture.filters.size(), 1u);
  EXPECT_EQ(picture.privateImage, copy);
  EXPECT_EQ(picture.moviePosition, 700);
  EXPECT_EQ(picture.movieVolume, 30);
  EXPECT_EQ(picture.movieSpeed, 250);

  for (int32_t kind = kEffectFlash; kind <= kEffectSwell; ++kind) Effect(kind, 20, 30, 40, 50);
  const std::vector<int32_t> effects = EffectState(picture);
  Effect(kEffectRemoveFilters, 0, 0, 0, 0);
  EXPECT_EQ(EffectState(picture), effects);
  EXPECT_TRUE(picture.filters.empty());
  // Removing filters deletes the copy and puts back the shared image and cells held in the cache's
  // first entry.
  EXPECT_EQ(picture.privateImage, -1);
  EXPECT_FALSE(IsImage(copy));
  EXPECT_EQ(picture.image, gPictureImageCache.handles.at(0));
  EXPECT_EQ(picture.cells, gPictureImageCache.cells.at(0));
}

TEST_F(presentation_picture_effect, KindsOfTheRangeOperationAndOutsideTheTableDoNothing) {
  ShowWithEffects();
  std::vector<std::string> calls;
  RecordMovieCalls(calls);
  const std::vector<int32_t> before = EffectState(picture);
  const int32_t image = picture.image;
  // Kinds 15 and 16, along with numbers outside the table, change no effect value, image or
  // filter, and make no movie call.
  for (const int32_t kind : {15, 16, -1, 28, 255, INT_MIN}) Effect(kind, 200, 200, 200, 20);
  EXPECT_EQ(EffectState(picture), before);
  EXPECT_EQ(picture.image, image);
  EXPECT_TRUE(picture.filters.empty());
  EXPECT_TRUE(calls.empty());
}

TEST_F(presentation_picture_effect, FiltersOnTextShapeAndMoviePicturesAddNoEntry) {
  Picture text;
  text.isText = 1;
  Picture shape;
  shape.shapeKind = 0;
  Picture movie;
  movie.isMovie = 1;
  for (Picture* p : {&text, &shape, &movie}) {
    for (const int32_t kind : {kEffectHueShift, kEffectHueSet, kEffectBlur, kEffectInvert, kEffectLevels}) {
      // None of these three kinds of picture gets a filter entry or a private copy.
      ApplyPictureEffect(*p, kind, 10, 10, 10, 10);
    }
    EXPECT_TRUE(p->filters.empty());
    EXPECT_EQ(p->privateImage, -1);
  }
}

TEST_F(presentation_picture_effect, MovieKindsCallTheKitAtOnce) {
  std::vector<std::string> calls;
  RecordMovieCalls(calls);
  gSystemState.soundVolumes[0] = 50;
  Effect(kEffectMovieVolume, 100, 0, 0, 0);
  EXPECT_EQ(picture.movieVolume, 100);
  Effect(kEffectMovieVolume, 0, 0, 0, 0);
  gSystemState.soundVolumes[0] = 100;
  Effect(kEffectMovieVolume, 50, 0, 0, 0);
  // Far outside 0..100 the cube is taken in doubles and the kit volume
  // held to its range.
  Effect(kEffectMovieVolume, 5000, 0, 0, 0);
  Effect(kEffectMovieVolume, INT_MIN, 0, 0, 0);
  Effect(kEffectMovieRate, 0, 0, 0, 0);
  EXPECT_EQ(picture.movieSpeed, 0);
  EXPECT_EQ(picture.movieState, 0);
  Effect(kEffectMovieRate, 150, 0, 0, 0);
  EXPECT_EQ(picture.movieSpeed, 150);
  EXPECT_EQ(picture.movieState, 1);
  Effect(kEffectMoviePosition, 1234, 0, 0, 0);
  EXPECT_EQ(picture.moviePosition, 1234);
  // Volume 100 at system volume 50 and volume 50 at system volume 100 both give 8750. The value
  // 5000 is held to 10000 and INT_MIN to 0. Rate 0 pauses, rate 150 sets speed 1.5 and then
  // starts, and a position seeks at once.
  EXPECT_EQ(calls, (std::vector<std::string>{"volume 8750", "volume 0", "volume 8750", "volume 10000", "volume 0",
                                             "pause", "speed 1.500000", "start", "seek 1234"}));
  // The picture keeps the raw argument even where the kit volume was held to its range.
  EXPECT_EQ(picture.movieVolume, INT_MIN);
}

}  // namespace
