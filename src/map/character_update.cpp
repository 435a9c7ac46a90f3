// The character frame step: the drawn position glides toward the grid
// position (or follows a jump), the walking pattern advances, the effect
// timers run and a forced route gets its turn; and where on the screen the
// character's chip stands.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "data/records/game_info.h"
#include "map/character_math.h"
#include "map/game_character.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr int kThreePatterns = 3;
constexpr int kFivePatterns = 5;
// The idle animation runs at three quarters of the walking pace.
constexpr double kIdleAnimationRate = 0.75;
// Shakes of this many counts and more alternate for ever.
constexpr int32_t kEndlessShakeCount = 100'000;
constexpr int64_t kPercent = 100;
// The jump arc: (a^2 - peak^2) x 3 / (160 / chip) pixels.
constexpr int64_t kArcScale = 3;
constexpr int64_t kArcChipDivisor = 160;
// The row of gMapDrawRange where the tile drawing started.
constexpr int kDrawRangeStartRow = 1;
// The speed tables of the party (the player and its followers) and of the
// map events.
constexpr int kPartySpeedTable = 0;
constexpr int kEventSpeedTable = 1;

// A 5-pattern game walks through more columns: the first character frame
// step of the run shortens its animation thresholds, once.
void ShortenThresholdsForFivePatterns() {
  if (gBasicSettingsShortened || CharacterSettingByte(kSettingBytePatternCount) != kFivePatterns) return;
  gBasicSettingsShortened = true;
  for (int i = 1; i <= 4; ++i) gBasicSettings[i] /= 2;
  gBasicSettings[5] = gBasicSettings[5] * 2 / 3;
  gBasicSettings[6] = gBasicSettings[6] * 3 / 4;
}

// Speeds and animation speeds index seven-entry tables; routes and saves
// may store any value.
int SpeedIndex(int value) { return std::clamp(value, 0, kSpeedTableLength - 1); }

int64_t GlidePerTick(const Game_Character& c) {
  const int table = (c.isPlayer != 0 || c.isFollower != 0) ? kPartySpeedTable : kEventSpeedTable;
  const auto& values = gGameInfo.settingValues;
  const size_t index = static_cast<size_t>(kSettingValueSpeedTables + 2 * SpeedIndex(c.moveSpeed) + table);
  return index < values.size() ? values[index] : 1;
}

// The ceiling of v / 4.
int64_t CeilQuarter(int64_t v) { return v >= 0 ? (v + 3) / 4 : v / 4; }

// Adds span until v is at least low (span >= 1).
template <typename T>
T RaiseTo(T v, T low, T span) {
  if (v >= low) return v;
  return v + ((low - v + span - 1) / span) * span;
}

void StepPattern(Game_Character& c, int f) {
  const int threshold = gBasicSettings[SpeedIndex(c.animSpeed)];
  if (!(c.animAccumulator > threshold)) return;
  if (c.idleAnimation == 0 && c.framesSinceMove > f && c.animateAlways == 0) {
    c.pattern = c.stopPattern;
    c.animStep = 0;
  } else {
    const int p = CharacterSettingByte(kSettingBytePatternCount);
    const int base = c.patternBase;
    if (CharacterSettingByte(kSettingByteSimpleCycle) != 0) {
      // A sheet without columns has nothing to cycle through.
      if (p > 0) {
        c.animStep = static_cast<int16_t>((c.animStep + 1) % p);
        c.pattern = static_cast<int16_t>((base + c.animStep) % p);
      }
    } else if (p == kThreePatterns) {
      c.animStep = static_cast<int16_t>((c.animStep + 1) % 4);
      c.pattern = static_cast<int16_t>(c.animStep < 2 ? base + c.animStep : base - c.animStep + 2);
    } else if (p == kFivePatterns) {
      c.animStep = static_cast<int16_t>((c.animStep + 1) % 8);
      c.pattern = static_cast<int16_t>(c.animStep < 5 ? base + 2 - std::abs(2 - c.animStep)
                                                      : base + std::abs(6 - c.animStep) - 2);
    }
  }
  c.animAccumulator = 0.0;
}

void StepShake(Game_Character& c) {
  const int32_t count = c.shakeCount;
  if (count <= 0) {
    c.shakeOffsetX = c.shakeOffsetY = 0;
    return;
  }
  // A period of 0 would divide by zero: it shakes as a period of 1.
  const int64_t m = std::max(1, c.shakePeriod);
  const int64_t o = c.shakePhase;
  const int64_t sign = (count % 2 == 1) ? 1 : -1;
  const auto offset = [&](int64_t amp) { return o < m ? o * amp / m : amp - (o - m) * amp / m; };
  c.shakeOffsetX = SaturateToInt32(sign * offset(c.shakeAmpX));
  c.shakeOffsetY = SaturateToInt32(sign * offset(c.shakeAmpY));
  c.shakePhase = SaturateToInt32(o - 1);
  if (c.shakePhase <= 0) {
    if (count < kEndlessShakeCount) {
      c.shakeCount = count - 1;
    } else {
      c.shakeCount = count % 2 == 0 ? count + 1 : count - 1;
    }
    c.shakePhase = SaturateToInt32(2 * m);
  }
}

// One axis of the diagonal glide: at least 1 a frame, at most to the goal.
int64_t DiagonalGlide(int64_t e, int32_t percent) { return std::max<int64_t>(1, e * percent / kPercent); }

}  // namespace

void Game_Character::Update(Game_Character& c) {
  ShortenThresholdsForFivePatterns();
  const int f = gFrameStep;
  if (c.jumpFrames > 0) {
    const int64_t n = std::max<int64_t>(0, static_cast<int64_t>(c.jumpFrames) - f);
    c.jumpFrames = static_cast<int32_t>(n);
    c.drawX = SaturateToInt32((c.drawX * n + DrawnPositionOf(c.x, c.subX)) / (n + 1));
    c.drawY = SaturateToInt32((c.drawY * n + DrawnPositionOf(c.y, c.subY)) / (n + 1));
  } else if (IsMoving(c) || c.pixelMoving != 0) {
    UpdateMovement(c);
  } else {
    if (c.animateAlways == 1 && c.walkAnimation != 0) {
      c.animAccumulator += f;
    } else if (c.idleAnimation != 0) {
      c.animAccumulator += kIdleAnimationRate * f;
    } else if (c.pattern != c.stopPattern) {
      c.animAccumulator += f;
    }
    c.framesSinceMove = SaturateToInt32(static_cast<int64_t>(c.framesSinceMove) + f);
  }
  if (c.flashFramesLeft > 0) --c.flashFramesLeft;
  if (c.colorCyclePeriod > 0) {
    const int64_t p = c.colorCyclePeriod;
    if (c.colorCycleMode == 0) c.colorCyclePhase = static_cast<int32_t>((c.colorCyclePhase + int64_t{1}) % (2 * p));
    if (c.colorCycleMode == 1) c.colorCyclePhase = static_cast<int32_t>((c.colorCyclePhase + int64_t{1}) % p);
  }
  StepShake(c);
  if (c.opacityFramesLeft > 0) --c.opacityFramesLeft;
  StepPattern(c, f);
  if (c.routeWait > 0) {
    c.routeWait -= f;
  } else if (c.isPlayer == 0 && c.routeForced != 0) {
    StepMoveRoute(c);
  }
  c.wasMoving2 = c.wasMoving;
  c.wasMoving = c.moving;
  c.prevPixelMovedX2 = c.prevPixelMovedX;
  c.prevPixelMovedY2 = c.prevPixelMovedY;
  c.prevPixelMovedX = c.pixelMovedX;
  c.prevPixelMovedY = c.pixelMovedY;
}

void Game_Character::UpdateMovement(Game_Character& c) {
  const int f = gFrameStep;
  const int64_t e = f * GlidePerTick(c);
  const int64_t gx = DrawnPositionOf(c.x, c.subX);
  const int64_t gy = DrawnPositionOf(c.y, c.subY);
  const int32_t percentX = gSystemState.systemValue129;
  const int32_t percentY = gSystemState.systemValue130;
  int64_t drawX = c.drawX;
  int64_t drawY = c.drawY;
  if (drawY < gy) drawY = drawX == gx ? std::min(gy, drawY + e) : std::min(gy, drawY + DiagonalGlide(e, percentY));
  if (drawX > gx) drawX = drawY == gy ? std::max(gx, drawX - e) : std::max(gx, drawX - DiagonalGlide(e, percentX));
  // A straight glide right ends the frame's glide (its row is reached, so
  // the upward step below has nothing to do either).
  if (drawX < gx) drawX = drawY == gy ? std::min(gx, drawX + e) : std::min(gx, drawX + DiagonalGlide(e, percentX));
  if (drawY > gy) drawY = drawX == gx ? std::max(gy, drawY - e) : std::max(gy, drawY - DiagonalGlide(e, percentY));
  c.drawX = SaturateToInt32(drawX);
  c.drawY = SaturateToInt32(drawY);
  const int64_t cellX = static_cast<int64_t>(c.x) * gChipSize * 2;
  const int64_t cellY = static_cast<int64_t>(c.y) * gChipSize * 2;
  if (cellX < c.drawX - 4 * static_cast<int64_t>(c.subX) && cellY == c.drawY - 4 * static_cast<int64_t>(c.subY)) {
    c.slideNow = 0;
  }
  if (c.drawX == gx && c.drawY == gy) c.framesSinceMove = SaturateToInt32(static_cast<int64_t>(c.framesSinceMove) + f);
  if (c.walkAnimation != 0) {
    c.animAccumulator += f;
  } else if (c.idleAnimation != 0) {
    c.animAccumulator += kIdleAnimationRate * f;
  }
}

int32_t Game_Character::ScreenX(const Game_Character& c, bool wrap) {
  const MapState& map = gMapState;
  const int64_t chip = gChipSize;
  const int64_t w = std::max<int64_t>(1, MapState::Width(map) * chip);
  const int64_t v = gScreenWidth / std::max(1, gScreenScale);
  int64_t sx = CeilQuarter(static_cast<int64_t>(c.drawX) - map.scrollX) + chip / 2;
  if (map.loopX != 0) {
    if (wrap) sx = RaiseTo<int64_t>(sx, 0, w);
    if (sx > std::max<int64_t>(0, (w - v) / 2) + v) sx -= w;
  }
  return SaturateToInt32(sx + c.shakeOffsetX);
}

namespace {

// The lowest screen row a wrapped character may stand on: 0, or the rows
// the tile drawing began above the screen.
int64_t LowestRow() {
  if (gSystemState.tileDrawValue < 1) return 0;
  const int64_t startRow = gRuntimeState.gMapDrawRange[kDrawRangeStartRow];
  return std::min<int64_t>(0, (startRow + 1) * gChipSize * 4);
}

int64_t MapPixelHeight() { return std::max<int64_t>(1, static_cast<int64_t>(MapState::Height(gMapState)) * gChipSize); }

}  // namespace

int32_t Game_Character::ScreenY(const Game_Character& c, bool wrap) {
  const MapState& map = gMapState;
  const int64_t chip = gChipSize;
  const Int128 a = std::llabs(static_cast<int64_t>(c.jumpFrames) - c.jumpPeak);
  const Int128 peak = c.jumpPeak;
  const Int128 arc = (a * a - peak * peak) * kArcScale / std::max<int64_t>(1, kArcChipDivisor / chip);
  // Exact up to the end: a looping map wraps a large arc as it wraps a
  // small one, and only the final row is saturated.
  Int128 sy = arc + CeilQuarter(static_cast<int64_t>(c.drawY) - map.scrollY) - c.heightOffset + chip;
  const Int128 low = LowestRow();
  const Int128 h = MapPixelHeight();
  if (map.loopY != 0) {
    if (wrap) sy = RaiseTo(sy, low, h);
    if (sy > h) sy -= h;
    if (sy <= low) sy += h;
  }
  sy += c.shakeOffsetY;
  return static_cast<int32_t>(std::clamp<Int128>(sy, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

int32_t Game_Character::ScreenBaseY(const Game_Character& c) {
  const MapState& map = gMapState;
  int64_t sy = CeilQuarter(static_cast<int64_t>(c.drawY) - map.scrollY) + gChipSize;
  const int64_t low = LowestRow();
  const int64_t h = MapPixelHeight();
  if (map.loopY != 0) {
    sy = RaiseTo(sy, low, h);
    if (sy > h - map.scrollY / 4) sy -= h;
    if (sy <= low) sy += h;
    if (sy > h) sy -= h;
  }
  return SaturateToInt32(sy + c.shakeOffsetY);
}
