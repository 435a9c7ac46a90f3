// The frame step: delayed commands run when their delay has run out, in
// queue order, with their watch lines in the debug text; a text picture
// types on; the effect timers count one per step; movies are restored and
// looped; the transition counts down and an erase releases the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_command_queue.h"
#include "presentation/pictures/picture_four_point.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_motion.h"
#include "presentation/pictures/picture_movie_calls.h"
#include "presentation/pictures/picture_show.h"
#include "presentation/pictures/picture_show_range.h"
#include "presentation/pictures/picture_step.h"
#include "presentation/pictures/picture_text.h"
#include "presentation/pictures/picture_update.h"
#include "presentation/system_state.h"
#include "runtime/debug_text_state.h"
#include "runtime/input_state.h"
#include "runtime/start_globals.h"
#include "support/picture_fixture.h"

namespace {

// Fixture for stepping one picture directly: it writes a 16 by 8 solid image at pic/a.png and
// gives the picture number 4, the number the erase test later expects as the file's release owner.
class presentation_picture_step : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    WriteImage("pic/a.png", MakeSolidImage(16, 8, ColourRgba{1, 2, 3, 255}));
    picture.number = 4;
  }
  // Calls StepPicture on the fixture's picture n times, outside the manager's list, so these tests
  // see one picture's step with no removal or purge afterwards.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) StepPicture(picture);
  }
  Picture picture;
};

// With a frame step of 2 the delay drops by 2 each step, 3 to 1 to -1. The command is still queued
// after step 2 and runs only in step 3.
TEST_F(presentation_picture_step, WithFrameStep2ADelayOf3RunsInTheThirdStep) {
  gFrameStep = 2;
  CreatePicture(picture, {.x = 9, .delay = 3}, PictureCommand::kShow, "pic/a.png");
  Steps(2);
  EXPECT_EQ(picture.image, 0);
  ASSERT_EQ(picture.commandValues.size(), 1u);
  // The delay sits at kPictureCommandDelay in the queued row. It can go below zero while the
  // command still waits.
  EXPECT_EQ(picture.commandValues[0][kPictureCommandDelay], -1);
  Steps(1);
  EXPECT_NE(picture.image, 0);
  EXPECT_EQ(picture.xTarget, 9.0);
  // Running a command removes its row from both the value queue and the text queue.
  EXPECT_TRUE(picture.commandValues.empty());
  EXPECT_TRUE(picture.commandTexts.empty());
}

TEST_F(presentation_picture_step, CommandsDueTogetherRunInQueueOrderInOneStep) {
  // With frame step 1 a delay d runs in step d + 1; a move queued behind a
  // show moves the fresh picture.
  CreatePicture(picture, {.x = 1, .delay = 5}, PictureCommand::kShow, "pic/a.png");
  // This runs after the show in the same step, so it moves the fresh picture from 1 to 10.
  MovePicture(picture, {.x = 10, .delay = 5});
  // Relative to the 10 just set, so xTarget comes out as 15.
  MovePicture(picture, {.x = 5, .delay = 5, .relative = true});
  // With a delay one higher it stays queued after step 6 and runs alone in step 7.
  MovePicture(picture, {.x = 99, .delay = 6});
  Steps(5);
  EXPECT_EQ(picture.image, 0);
  Steps(1);
  EXPECT_NE(picture.image, 0);
  EXPECT_EQ(picture.xTarget, 15.0);
  ASSERT_EQ(picture.commandValues.size(), 1u);
  Steps(1);
  EXPECT_EQ(picture.xTarget, 99.0);
  EXPECT_TRUE(picture.commandValues.empty());
}

TEST_F(presentation_picture_step, EveryKindRunsWhenDue) {
  PictureArgs corners;
  // The corners are 0, 10, 20 and 30 on both axes, so the last corner is 30 and a relative move by
  // the same values doubles it to 60.
  for (int c = 0; c < 4; ++c) corners.cornerX[c] = corners.cornerY[c] = 10 * c;
  corners.delay = 1;
  // Each command in this test has a delay of 1, so two steps are enough to run it.
  CreatePicture(picture, {.divisionsX = 30, .divisionsY = 20, .delay = 1}, PictureCommand::kShowWindow,
                "<SQUARE>");
  Steps(2);
  EXPECT_EQ(picture.isWindow, 1);
  EXPECT_EQ(picture.shapeKind, 0);
  CreateTextPicture(picture, {.delay = 1}, "words");
  Steps(2);
  EXPECT_EQ(picture.isText, 1);
  EXPECT_EQ(picture.layout.sourceText, "words");
  CreatePicture4Point(picture, corners, PictureCommand::kShow4Point, "pic/a.png");
  Steps(2);
  EXPECT_EQ(picture.fourPoint, 1);
  EXPECT_EQ(picture.cornerX[3], 30.0);
  corners.relative = true;
  MovePicture4Point(picture, corners);
  Steps(2);
  EXPECT_EQ(picture.cornerX[3], 60.0);
  // This erase has a duration of 0 and a delay of 1. After it runs, the picture is marked erasing
  // and loadFailed at once.
  ErasePicture(picture, 0, 1, 0x1000000);
  Steps(2);
  EXPECT_EQ(picture.erasing, 1);
  EXPECT_EQ(picture.loadFailed, 1);
  EXPECT_TRUE(picture.commandValues.empty());
}

// A show of 10 frames counts its frames down and then rests at -1. Twelve steps leave -1, not -2.
TEST_F(presentation_picture_step, AnEraseReleasesThePictureWhenItsFramesRunOutAndOtherTransitionsStopAtMinusOne) {
  CreatePicture(picture, {.duration = 10}, PictureCommand::kShow, "pic/a.png");
  Steps(12);
  EXPECT_EQ(picture.framesLeft, -1);
  // A 10-frame erase reaches 1 after 9 steps. In the 10th step it reaches 0, and only then is the
  // picture released.
  ErasePicture(picture, 10, 0, 0x1000000);
  Steps(9);
  EXPECT_EQ(picture.framesLeft, 1);
  EXPECT_EQ(picture.loadFailed, 0);
  Steps(1);
  EXPECT_EQ(picture.framesLeft, 0);
  EXPECT_EQ(picture.loadFailed, 1);
  EXPECT_EQ(picture.graphicsReleased, 1);
  EXPECT_EQ(picture.image, 0);
  // The release is recorded under the file name with the picture's number, 4, as its owner.
  EXPECT_EQ(gPictureReleaseOwners.at("pic/a.png"), 4);
}

// Typing advances by speed times frame step over 30. At speed 240 that is 8 per step at frame step
// 1, and 16 at frame step 2, giving 8 then 24.
TEST_F(presentation_picture_step, ATextPictureTypesOnBySpeedAndFrameStep) {
  CreateTextPicture(picture, {}, "some text");
  picture.layout.speed = 240.0;
  picture.layout.progress = 0.0;
  Steps(1);
  EXPECT_EQ(picture.layout.progress, 8.0);
  gFrameStep = 2;
  Steps(1);
  EXPECT_EQ(picture.layout.progress, 24.0);
  // savedProgress keeps the value from before the step, 8 here.
  EXPECT_EQ(picture.layout.savedProgress, 8.0);
  // Adding 16 to 49999995 would pass 50000000, so progress is capped there.
  picture.layout.progress = 49999995.0;
  Steps(1);
  EXPECT_EQ(picture.layout.progress, 50000000.0);
  // A short wait holds it and counts down by the frame step; a key stop
  // holds it until the confirm key goes down, when the owner allows that.
  picture.layout.progress = 0.0;
  // The wait counts down by the frame step, still 2, going 3 to 1 to -1. Progress stays at 0
  // meanwhile.
  picture.layout.waitFrames = 3;
  Steps(1);
  EXPECT_EQ(picture.layout.progress, 0.0);
  EXPECT_EQ(picture.layout.waitFrames, 1);
  Steps(1);
  EXPECT_EQ(picture.layout.waitFrames, -1);
  // With the confirm key down but keyReleasesStop still 0, the stop holds.
  picture.layout.keyStop = 1;
  gInput.confirmPressed = 1;
  Steps(1);
  EXPECT_EQ(picture.layout.keyStop, 1);
  // Once keyReleasesStop is set, the same key clears the stop. Progress still does not move in
  // that step.
  picture.layout.keyReleasesStop = 1;
  Steps(1);
  EXPECT_EQ(picture.layout.keyStop, 0);
  EXPECT_EQ(picture.layout.progress, 0.0);
}

// Mode 2 runs from animFirst to animLast and back. With a wait of 2 the cell changes every second
// step. Sampled every two steps, it reads 1, 2, 3, 2, 1, 2, and pattern keeps its own value 9.
TEST_F(presentation_picture_step, APatternAnimationToAndFroChangesItsCellEverySecondStep) {
  picture.pattern = 9;
  picture.animFirst = 1;
  picture.animLast = 3;
  picture.animWait = picture.animStep = 2;
  picture.animMode = 2;
  picture.animPattern = 1;
  std::vector<int32_t> cells;
  for (int i = 0; i < 6; ++i) {
    cells.push_back(picture.animPattern);
    Steps(2);
  }
  EXPECT_EQ(cells, (std::vector<int32_t>{1, 2, 3, 2, 1, 2}));
  EXPECT_EQ(picture.pattern, 9);

  // Once: the pattern follows, and the animation ends one interval after
  // the last cell.
  picture.animFirst = 5;
  // animFirst above animLast makes the once mode count down. With a wait of 1 it goes 5 to 4 to 3
  // in two steps, and pattern follows it.
  picture.animLast = 3;
  picture.animWait = picture.animStep = 1;
  picture.animMode = 0;
  picture.animPattern = 5;
  Steps(2);
  EXPECT_EQ(picture.pattern, 3);
  // The animation is still live on the last cell. The next step takes animStep to 0 and leaves
  // pattern at 3.
  EXPECT_EQ(picture.animStep, 1);
  Steps(1);
  EXPECT_EQ(picture.animStep, 0);
  EXPECT_EQ(picture.pattern, 3);
}

// The frame step is 3, yet each timer below moves by one per step.
TEST_F(presentation_picture_step, EffectTimersCountOnePerStepWhateverTheFrameStep) {
  gFrameStep = 3;
  Picture& p = picture;
  p.flashLeft = 3;
  p.swellLeft = 1;
  // Zero and negative timers, such as toneLeft 0 and shiftLeft -4, are left unchanged.
  p.toneLeft = 0;
  p.shiftLeft = -4;
  p.shakeCount = 3;
  p.shakeHalf = 2;
  // When shakeLeft runs out, shakeCount drops from 3 to 2 and shakeLeft reloads to twice
  // shakeHalf, 4.
  p.shakeLeft = 1;
  // A focus that ends copies its target zoom, 150, into the start zoom. The axis shift and the
  // extra angle copy their targets into their starts the same way.
  p.focusLeft = 1;
  p.focusTargetZoom = 150;
  p.blinkPeriod = 2;
  // A phase of 3 at a period of 2 comes out as 0 after one step.
  p.blinkPhase = 3;
  p.beatHalf = 2;
  // With beatHalf 2 and beatPause 1, a counter of -1 comes out as 4.
  p.beatCounter = -1;
  p.beatPause = 1;
  p.axisShiftLeft = 1;
  p.axisShiftTargetX = 4;
  p.extraAngleLeft = 1;
  p.extraAngleTarget = 0;
  p.extraAngleStart = 30;
  Steps(1);
  EXPECT_EQ(p.flashLeft, 2);
  EXPECT_EQ(p.swellLeft, 0);
  EXPECT_EQ(p.toneLeft, 0);
  EXPECT_EQ(p.shiftLeft, -4);
  EXPECT_EQ(p.shakeCount, 2);
  EXPECT_EQ(p.shakeLeft, 4);
  EXPECT_EQ(p.focusLeft, 0);
  EXPECT_EQ(p.focusStartZoom, 150);
  EXPECT_EQ(p.blinkPhase, 0);
  EXPECT_EQ(p.beatCounter, 4);
  EXPECT_EQ(p.axisShiftLeft, 0);
  EXPECT_EQ(p.axisShiftStartX, 4);
  EXPECT_EQ(p.effect11Active, 1);
  EXPECT_EQ(p.effect12Active, 0);
  EXPECT_EQ(p.extraAngleStart, 0);
  EXPECT_EQ(p.effect13Active, 0);
  // Idle away from neutral, an axis shift stays active.
  Steps(1);
  EXPECT_EQ(p.effect11Active, 1);
  p.axisShiftTargetX = 0;
  Steps(1);
  EXPECT_EQ(p.effect11Active, 0);
  // A shake of 100,000 swings or more never runs out.
  p.shakeCount = 100000;
  // At 100000 swings a finished swing takes the count to 100001, and the next swing brings it back
  // to 100000. The count never reaches zero.
  p.shakeLeft = 1;
  Steps(1);
  EXPECT_EQ(p.shakeCount, 100001);
  p.shakeLeft = 1;
  Steps(1);
  EXPECT_EQ(p.shakeCount, 100000);
  // Counters at the int32 limits wrap instead of overflowing.
  p.blinkPeriod = INT32_MAX;
  p.blinkPhase = INT32_MAX;
  p.beatHalf = INT32_MAX;
  p.beatPause = INT32_MIN;
  p.beatCounter = INT32_MIN;
  p.animStep = 1;
  p.animWait = 1;
  p.animFirst = 0;
  p.animLast = -5;
  // Stepping once mode 1 from INT32_MIN gives INT32_MAX. In the same step a beat counter at
  // INT32_MIN gives -2.
  p.animPattern = INT32_MIN;
  p.animMode = 1;
  Steps(1);
  EXPECT_EQ(p.animPattern, INT32_MAX);
  EXPECT_EQ(p.beatCounter, -2);
}

TEST_F(presentation_picture_step, ALoopingMovieThatRanOutStartsAgainInTheSameStep) {
  std::vector<std::string> calls;
  // The kit's position and state hooks are replaced below. Position always reports 1234, and state
  // reports the local variable, so the test can switch the movie between playing and stopped.
  RecordMovieCalls(calls);
  int state = 1;
  PictureMovieCalls& kit = PictureMovieKit();
  kit.position = [](int) { return 1234; };
  kit.state = [&](int) { return state; };
  picture.isMovie = 1;
  picture.movieLoop = 1;
  picture.movieState = 1;
  // While the kit reports state 1 the step only copies the kit's position and makes no seek or
  // start call.
  Steps(1);
  EXPECT_EQ(picture.moviePosition, 1234);
  EXPECT_TRUE(calls.empty());
  state = 0;
  // State 0 with looping on makes one step seek to 0 and start again. Position becomes 0 and
  // movieState becomes 1.
  Steps(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"seek 0", "start"}));
  EXPECT_EQ(picture.moviePosition, 0);
  EXPECT_EQ(picture.movieState, 1);
  // A movie that does not loop stays stopped.
  calls.clear();
  picture.movieLoop = 0;
  Steps(1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(picture.movieState, 0);
}

TEST_F(presentation_picture_step, AMovieIsRestoredAfterALoadWithItsVolumeInTheKitsRange) {
  std::vector<std::string> calls;
  RecordMovieCalls(calls);
  // With soundVolumes[0] at 100, a movie volume of 50 reaches the kit as 8750.
  gSystemState.soundVolumes[0] = 100;
  picture.movieRestorePending = 1;
  picture.moviePosition = 500;
  picture.movieSpeed = 150;
  picture.movieVolume = 50;
  picture.movieState = 0;
  Steps(1);
  // The restore sends seek, speed, volume, then pause or start in that order, and clears the
  // pending flag. A speed of 150 is sent as 1.5. A stored state of 0 ends with pause.
  EXPECT_EQ(calls, (std::vector<std::string>{"seek 500", "speed 1.500000", "volume 8750", "pause"}));
  EXPECT_EQ(picture.movieRestorePending, 0);
  calls.clear();
  picture.movieRestorePending = 1;
  // An INT32_MAX volume is sent as 10000, the top of the kit's range. A stored state of 1 ends
  // with start.
  picture.movieVolume = INT32_MAX;
  picture.movieState = 1;
  Steps(1);
  EXPECT_EQ(calls.at(2), "volume 10000");
  EXPECT_EQ(calls.at(3), "start");
}

TEST_F(presentation_picture_step, AWatchLineIsWrittenOnlyInTestPlayWithTheDebugWindowOpen) {
  const std::string watch = "# PictureWatch=> 4";
  const std::vector<int32_t> erase = {10, 0x1000000};
  // Each case queues two due erases, only the first carrying a watch line. The line is written,
  // followed by "\r\n", only when gTestPlay and gDebugWindowOpen are both 1. The changed flag
  // follows the same rule.
  for (const auto& [testPlay, window] : {std::pair(0, 1), std::pair(1, 0), std::pair(1, 1)}) {
    gTestPlay = testPlay;
    gDebugWindowOpen = window;
    gDebugText.clear();
    gDebugTextChanged = false;
    ASSERT_TRUE(AppendPictureCommand(picture, 0, PictureCommand::kErase, erase, "", &watch));
    ASSERT_TRUE(AppendPictureCommand(picture, 0, PictureCommand::kErase, erase, ""));
    Steps(1);
    EXPECT_TRUE(picture.commandValues.empty());
    const bool written = testPlay == 1 && window == 1;
    EXPECT_EQ(gDebugText, written ? watch + "\r\n" : "");
    EXPECT_EQ(gDebugTextChanged, written);
  }
}

// ShowPictures queues a delayed show in pictures 1 to 3. Two UpdatePictures calls step each listed
// picture far enough to run it.
TEST_F(presentation_picture_step, TheUpdateStepsEveryPictureOfTheList) {
  ShowPictures(1, 3, "pic/a.png", {.x = 7, .delay = 1}, false);
  UpdatePictures();
  UpdatePictures();
  for (const Picture& p : gPictureManager.pictures) {
    EXPECT_NE(p.image, 0);
    EXPECT_EQ(p.xTarget, 7.0);
  }
}

}  // namespace
