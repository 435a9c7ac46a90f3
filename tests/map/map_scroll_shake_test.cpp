// The screen scroll (speeds, the whole distance at once, the edges of
// looping and flat maps) and the screen shake (endless shakes, the
// overshoot before a turn, the return to the centre, products that pass
// 32 bits).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "map_fixture.h"

namespace {

class map_scroll_shake : public MapFixture {
 protected:
  void SetUp() override {
    MapFixture::SetUp();
    // 40 x 30 tiles of 32 pixels: 5120 quarter pixels across.
    UseGrid(std::vector<std::string>(30, std::string(40, '.')));
  }

  static std::vector<int32_t> ScrollFrames(int frames) {
    std::vector<int32_t> xs;
    for (int i = 0; i < frames; ++i) {
      MapState::UpdateScroll(gMapState);
      xs.push_back(gMapState.scrollX);
    }
    return xs;
  }
};

TEST_F(map_scroll_shake, Speeds) {
  struct Case {
    int32_t dx;
    int32_t dy;
    int32_t speed;
    int32_t speedX;
    int32_t speedY;
  };
  const int32_t most = std::numeric_limits<int32_t>::max();
  const Case cases[] = {
      {300, 400, 3, 9, 12},         // B = 2^4 shared by the distance's direction
      {300, -400, 7, 153, 204},     // B = 2^8
      {1000, 0, 9, 512, 1},         // above 8: B = 2^9; no distance on y: 1
      {0, 0, 4, 1, 1},              // nothing to move
      {100, 0, 31, most, 1},        // 2^31 saturates
      {100, 0, -5, 1, 1},           // 2^-4 truncates to 0: at least 1
      {1000, 0, 8, 64000, 1},       // at once: the whole distance x 64
  };
  for (const Case& c : cases) {
    MapState::StartScroll(gMapState, c.dx, c.dy, c.speed);
    EXPECT_EQ(gMapState.scrollSpeedX, c.speedX) << c.dx << " " << c.dy << " " << c.speed;
    EXPECT_EQ(gMapState.scrollSpeedY, c.speedY) << c.dx << " " << c.dy << " " << c.speed;
    EXPECT_EQ(gMapState.scrollDirX, c.dx > 0 ? 6 : 4);
    EXPECT_EQ(gMapState.scrollDirY, c.dy > 0 ? 2 : 8);
  }
  // The largest distance saturates the remaining count.
  MapState::StartScroll(gMapState, std::numeric_limits<int32_t>::min(), 0, 2);
  EXPECT_EQ(gMapState.scrollRemainX, most);
}

TEST_F(map_scroll_shake, SpeedEightScrollsTheWholeWayInOneFrame) {
  MapState::StartScroll(gMapState, 1000, 700, 8);
  MapState::UpdateScroll(gMapState);
  EXPECT_EQ(gMapState.scrollX, 1000);
  EXPECT_EQ(gMapState.scrollY, 700);
  EXPECT_EQ(gMapState.scrollRemainX, 0);
  EXPECT_EQ(gMapState.scrollRemainY, 0);
  // Down stops at the map's bottom: (960 - 480) x 4.
  MapState::StartScroll(gMapState, 0, 5000, 8);
  MapState::UpdateScroll(gMapState);
  EXPECT_EQ(gMapState.scrollY, 1920);
}

TEST_F(map_scroll_shake, LeftPastZeroWrapsOnALoopingMapAndStopsOnAFlatOne) {
  for (bool loops : {true, false}) {
    gMapState.loopX = loops ? 1 : 0;
    gMapState.scrollX = 64;
    MapState::StartScroll(gMapState, -256, 0, 4);  // 32 a frame
    const std::vector<int32_t> xs = ScrollFrames(4);
    if (loops) {
      EXPECT_EQ(xs, (std::vector<int32_t>{32, 0, 5088, 5056}));
    } else {
      EXPECT_EQ(xs, (std::vector<int32_t>{32, 0, 0, 0}));
    }
    EXPECT_EQ(gMapState.scrollRemainX, 128);
    ScrollFrames(4);
    EXPECT_EQ(gMapState.scrollRemainX, 0) << loops;
  }
  // Right on a looping map stays unwrapped.
  gMapState.loopX = 1;
  gMapState.scrollX = 5100;
  MapState::StartScroll(gMapState, 64, 0, 5);
  MapState::UpdateScroll(gMapState);
  EXPECT_EQ(gMapState.scrollX, 5164);
}

TEST_F(map_scroll_shake, Shake) {
  // Speed 10, amplitude 1: 64 a frame, turning beyond 128 (one step over).
  gMapState.shakeSpeedX = 10;
  gMapState.shakeAmplitudeX = 1;
  gMapState.shakeDirX = 1;
  gMapState.shakeFramesX = 100'000;
  std::vector<int32_t> values;
  for (int i = 0; i < 9; ++i) {
    MapState::UpdateShake(gMapState);
    values.push_back(gMapState.shakeValueX);
  }
  EXPECT_EQ(values, (std::vector<int32_t>{64, 128, 192, 128, 64, 0, -64, -128, -192}));
  // An endless shake never counts down.
  for (int i = 0; i < 1000; ++i) MapState::UpdateShake(gMapState);
  EXPECT_EQ(gMapState.shakeFramesX, 100'000);

  // Out of frames, the value moves on until a step would reach or cross the
  // centre; that step ends the shake there.
  gMapState.shakeFramesX = 0;
  gMapState.shakeValueX = 100;
  gMapState.shakeDirX = -1;
  MapState::UpdateShake(gMapState);
  EXPECT_EQ(gMapState.shakeValueX, 36);
  MapState::UpdateShake(gMapState);
  EXPECT_EQ(gMapState.shakeValueX, 0);
  MapState::UpdateShake(gMapState);
  EXPECT_EQ(gMapState.shakeValueX, 0);

  // A counted shake: frames fall by one a frame.
  gMapState.shakeFramesY = 3;
  gMapState.shakeSpeedY = 5;
  gMapState.shakeAmplitudeY = 2;
  gMapState.shakeDirY = 1;
  MapState::UpdateShake(gMapState);
  EXPECT_EQ(gMapState.shakeFramesY, 2);
  EXPECT_EQ(gMapState.shakeValueY, 64);
  // The frame step divides the step.
  gFrameStep = 2;
  MapState::UpdateShake(gMapState);
  EXPECT_EQ(gMapState.shakeValueY, 96);

  // Products beyond 64 bits neither trap nor stop the game.
  gMapState.shakeSpeedX = std::numeric_limits<int32_t>::max();
  gMapState.shakeAmplitudeX = std::numeric_limits<int32_t>::max();
  gMapState.shakeDirX = std::numeric_limits<int32_t>::min();
  gMapState.shakeFramesX = 5;
  for (int i = 0; i < 10; ++i) MapState::Update(gMapState);
  EXPECT_EQ(gMapState.shakeFramesX, 0);
}

}  // namespace
