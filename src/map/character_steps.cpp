// The movement primitives of every character: the eight steps with their
// diagonal slides, random, toward and away steps, the backward step, the
// jump, the turns, facing the player or a vector, the pixel slide and the
// player's step record. A step changes the grid position at once; the
// drawn position catches up frame by frame (map/character_update.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/records/game_info.h"
#include "map/character_math.h"
#include "map/character_step_choices.h"
#include "map/event_columns.h"
#include "map/game_character.h"
#include "map/game_player.h"
#include "map/map_state.h"
#include "map/tile_rules.h"
#include "presentation/system_state.h"
#include "runtime/game_random.h"
#include "runtime/start_globals.h"

namespace {

// Values of the movement-mode setting byte. Random and toward steps do nothing in any other mode;
// the away step then falls back to its straight-direction path.
constexpr int kEightWayMode = 8;
constexpr int kFourWayMode = 4;
// From these data versions the away moves and faces take diagonals.
constexpr int kAwayDiagonalVersion = 219;
// MoveAwayFromPlayer tests gDataVersion > 219 and FaceAwayFromPlayer tests >= 220, so both take
// diagonals from version 220 on.
constexpr int kFaceAwayDiagonalVersion = 220;
// The angle of a vector in tenths of a degree, with the constant the
// facing rule has always used in place of pi.
constexpr double kFacingPi = 3.1415926535;
constexpr int kTenthsPerHalfTurn = 1800;
constexpr int kTenthsPerTurn = 3600;
// Each of the eight facings covers 45 degrees, or 450 tenths. FaceVector adds half a sector before
// dividing, so each sector is centred on its facing.
constexpr int kTenthsPerSector = 450;
// Nine entries: index 8 wraps back to up for angles from 337.5 degrees, just short of a full turn.
constexpr int kSectorFacings[] = {kDirectionUp,   kDirectionUpRight, kDirectionRight,  kDirectionDownRight, kDirectionDown,
                                  kDirectionDownLeft, kDirectionLeft, kDirectionUpLeft, kDirectionUp};
// DrawRandomStepDirection indexes this with the low three bits in eight-way mode. In four-way mode
// the low two bits reach only the first four entries, the straight directions.
constexpr int kRandomEightWay[] = {kDirectionDown,     kDirectionLeft,      kDirectionRight,  kDirectionUp,
                                   kDirectionDownLeft, kDirectionDownRight, kDirectionUpLeft, kDirectionUpRight};
// The history a follower replays keeps this form: newest first.
constexpr size_t kNewestStep = 0;

int MovementMode() { return CharacterSettingByte(kSettingByteMovementMode); }

// Numpad layout: 1 and 7 have a left part, 3 and 9 a right part, and a straight direction gives 0.
int Horizontal(int d) { return (d == 1 || d == 7) ? kDirectionLeft : (d == 3 || d == 9) ? kDirectionRight : 0; }
// 1 and 3 have a down part, 7 and 9 an up part, and a straight direction gives 0.
int Vertical(int d) { return (d == 1 || d == 3) ? kDirectionDown : (d == 7 || d == 9) ? kDirectionUp : 0; }

// The diagonal from its horizontal and vertical parts.
int Diagonal(bool right, bool down) {
  if (right) return down ? kDirectionDownRight : kDirectionUpRight;
  return down ? kDirectionDownLeft : kDirectionUpLeft;
}

// Moves the grid position by the offsets StepDx and StepDy give for d and stepSize, saturated to
// the int32 range. It tests nothing itself, so every caller checks CanMove first.
void Shift(Game_Character& c, int d) {
  c.x = SaturateToInt32(c.x + StepDx(d, c.stepSize));
  c.y = SaturateToInt32(c.y + StepDy(d, c.stepSize));
  NoteCharacterMoved(c);
}

// After a step right (down), a pixel offset that a further step would run
// into a wall with is dropped.
void ClearOffsetAgainstWall(Game_Character& c, int d) {
  if (d == kDirectionRight && c.subX >= 1 && !Game_Character::CanMove(c, c.x, c.y, kDirectionRight)) c.subX = 0;
  if (d == kDirectionDown && c.subY >= 1 && !Game_Character::CanMove(c, c.x, c.y, kDirectionDown)) c.subY = 0;
}

// Only the player records; RecordStep also returns early for a character that is not a
// Game_Player.
void RecordPlayerStep(Game_Character& c, int d) {
  if (c.isPlayer != 0) Game_Character::RecordStep(c, d);
}

// With turn set, the character faces d even when the step is blocked. A step that goes through
// faces d anyway, resets the idle frame count and stores d as the last step direction, which
// DiagonalStep's slide order reads.
void StraightStep(Game_Character& c, int d, bool turn) {
  if (turn) Game_Character::Face(c, d);
  if (Game_Character::CanMove(c, c.x, c.y, d)) {
    Game_Character::Face(c, d);
    Shift(c, d);
    c.framesSinceMove = 0;
    RecordPlayerStep(c, d);
    c.lastStepDir = d;
    ClearOffsetAgainstWall(c, d);
    return;
  }
  // A blocked step left or up drops the pixel offset on that axis, since offsets are counted from
  // the cell toward right and down.
  if (d == kDirectionLeft) c.subX = 0;
  if (d == kDirectionUp) c.subY = 0;
}

void DiagonalStep(Game_Character& c, int d, bool turn) {
  const int h = Horizontal(d);
  const int v = Vertical(d);
  if (turn) Game_Character::Face(c, d);
  const int32_t x2 = SaturateToInt32(c.x + StepDx(h, c.stepSize));
  const int32_t y2 = SaturateToInt32(c.y + StepDy(v, c.stepSize));
  // The diagonal needs all four edges free: the vertical step from the start and then the
  // horizontal one from the cell it reaches, and the horizontal step from the start and then the
  // vertical one from its cell. So neither L-shaped path around the corner may be blocked.
  if (Game_Character::CanMove(c, c.x, c.y, v) && Game_Character::CanMove(c, c.x, y2, h) &&
      Game_Character::CanMove(c, c.x, c.y, h) && Game_Character::CanMove(c, x2, c.y, v)) {
    c.lastStepDir = d;
    Game_Character::Face(c, d);
    Shift(c, d);
    c.framesSinceMove = 0;
    RecordPlayerStep(c, d);
    ClearOffsetAgainstWall(c, h);
    ClearOffsetAgainstWall(c, v);
    return;
  }
  // Without slide permission on the character, or slideNow for this step, a blocked diagonal does
  // nothing at all.
  if (c.slideAllowed == 0 && c.slideNow == 0) return;
  // Vertical comes first unless the last step already went vertical; then horizontal, then
  // vertical. Example: after a step down (2), a blocked down-right (3) tries right (6) before
  // down, so repeated slides alternate between the axes.
  const int tries[] = {c.lastStepDir == v ? 0 : v, h, v};
  for (int part : tries) {
    if (part == 0 || !Game_Character::CanMove(c, c.x, c.y, part)) continue;
    c.lastStepDir = part;
    Game_Character::Face(c, d);
    Shift(c, part);
    RecordPlayerStep(c, part);
    // The slide keeps the offset on the axis it moved along and drops the other one.
    if (part == h) {
      c.subY = 0;
    } else {
      c.subX = 0;
    }
    ClearOffsetAgainstWall(c, part);
    return;
  }
}

// The distance from a target in half tiles; on a looping axis the way
// round the map when it is shorter (dx itself wins ties, then dx - 2w).
int64_t LoopDistance(int64_t d, int64_t span, bool loops) {
  if (!loops) return d;
  int64_t best = d;
  // Example: on a looping axis with a span of 40 half tiles, d = 35 gives 35 - 40 = -5, the
  // shorter way round.
  if (std::llabs(d - span) < std::llabs(best)) best = d - span;
  if (std::llabs(d + span) < std::llabs(best)) best = d + span;
  return best;
}

using Distance = CharacterDistance;

// The result is character minus target, so dx <= 0 means the target lies to the right or level.
// Callers read the signs this way.
Distance DistanceTo(const Game_Character& c, int64_t tx, int64_t ty) {
  const MapState& map = gMapState;
  return {LoopDistance(c.x - tx, HalfTileSpan(MapState::Width(map)), map.loopX != 0),
          LoopDistance(c.y - ty, HalfTileSpan(MapState::Height(map)), map.loopY != 0)};
}

// Half a tile further when the target stands a quarter tile or more into
// its cell.
int64_t AdjustedForOffset(int32_t cell, int32_t offset) { return cell + (offset >= gChipSize / 4 ? 1 : 0); }

// Eight-way mode steps diagonally whenever both distances are nonzero, whatever their ratio, and
// sets slideNow so that a blocked diagonal may slide.
void StepToward(Game_Character& c, const Distance& d, StepOperation step) {
  const int mode = MovementMode();
  if (mode == kEightWayMode) {
    c.slideNow = 1;
    if (d.dx != 0 && d.dy != 0) {
      step(c, Diagonal(d.dx <= 0, d.dy <= 0), true);
    } else if (d.dx != 0) {
      step(c, d.dx <= 0 ? kDirectionRight : kDirectionLeft, true);
    } else if (d.dy != 0) {
      step(c, d.dy <= 0 ? kDirectionDown : kDirectionUp, true);
    }
    return;
  }
  if (mode != kFourWayMode) return;
  int64_t a = std::llabs(d.dx);
  int64_t b = std::llabs(d.dy);
  // On a tie, one random draw adds 1 to one side. An odd draw grows b, so the vertical step goes
  // first; an even draw grows a, so the horizontal step goes first.
  if (a == b) {
    const int32_t r = GameRandom(kGameRandomDraw, 0);
    a += 1 - (r & 1);
    b += r & 1;
  }
  const int horizontal = d.dx <= 0 ? kDirectionRight : kDirectionLeft;
  const int vertical = d.dy <= 0 ? kDirectionDown : kDirectionUp;
  // The longer axis goes first. When IsMoving then reports the character still and the other axis
  // has distance, the other axis is tried in the same call.
  if (a < b) {
    step(c, vertical, true);
    if (!Game_Character::IsMoving(c) && d.dx != 0) step(c, horizontal, true);
  } else {
    step(c, horizontal, true);
    if (!Game_Character::IsMoving(c) && d.dy != 0) step(c, vertical, true);
  }
}

// True when neither distance is more than three times the other. For example (3, 1) passes and (4,
// 1) fails. This confines diagonal choices to a cone around the diagonal.
bool WithinThreeToOne(int64_t dx, int64_t dy) {
  const int64_t a = std::llabs(dx);
  const int64_t b = std::llabs(dy);
  return a * 3 >= b && b * 3 >= a;
}

// The character with a given id: the player, a follower or a live map
// event; null for any other id.
const Game_Character* CharacterById(int32_t id) {
  if (id == kPlayerCharacterId) return &gPlayer;
  // Follower ids count down from kFirstFollowerId, so the follower's index is kFirstFollowerId
  // minus the id.
  if (id <= kFirstFollowerId && id >= kLastFollowerId) {
    return &gPlayer.followers[static_cast<size_t>(kFirstFollowerId - id)];
  }
  if (id < 0) return nullptr;
  // Other nonnegative ids are looked up in the map definition. An index outside the live event
  // list returns null as well.
  const int index = FindMapEventIndex(gMapState.mapDef, id);
  if (index < 0 || static_cast<size_t>(index) >= gMapState.events.size()) return nullptr;
  return &gMapState.events[static_cast<size_t>(index)];
}

// One pixel-slide axis: the grid cell, its offset and drawn position along
// the axis, the directions forward and back, and the side test across the
// other axis's offset.
struct PixelAxis {
  // The fields are references into the character, so SlideAxis writes the cell, offset and drawn
  // position straight back.
  int32_t& cell;
  int32_t& offset;
  int32_t& drawn;
  int forward;
  int backward;
  bool horizontal;
};

// A character that sits partly into the next row (subY > 0) overlaps two rows. A horizontal slide
// then also needs the neighbouring cell to be passable downward; the vertical case mirrors this
// with subX.
bool SideAllows(const Game_Character& c, const PixelAxis& axis, int64_t step) {
  if (axis.horizontal) {
    return c.subY <= 0 || Game_Character::CanMove(c, SaturateToInt32(c.x + step), c.y, kDirectionDown);
  }
  return c.subX <= 0 || Game_Character::CanMove(c, c.x, SaturateToInt32(c.y + step), kDirectionRight);
}

// Drawn positions are in quarter pixels, so each pixel adds 4. A whole h-pixel half tile advances
// the cell by one and keeps the offset. Example with h = 8, offset 3 and amount 10: the first pass
// enters the next cell (drawn +32), the second adds 2, ending at offset 5 and drawn +40.
void SlideAxis(Game_Character& c, PixelAxis axis, int64_t amount, int64_t h) {
  if (amount > 0) {
    for (;;) {
      // When blocked forward, the offset is dropped and the drawn position is pulled back to the
      // cell's own start.
      if (!Game_Character::CanMove(c, c.x, c.y, axis.forward) || !SideAllows(c, axis, 1)) {
        axis.drawn = SaturateToInt32(axis.drawn - 4 * static_cast<int64_t>(axis.offset));
        axis.offset = 0;
        return;
      }
      // The move stays inside the current cell, so only the offset and the drawn position change.
      if (amount + axis.offset < h) {
        axis.offset = static_cast<int32_t>(axis.offset + amount);
        axis.drawn = SaturateToInt32(axis.drawn + 4 * amount);
        return;
      }
      axis.cell = SaturateToInt32(static_cast<int64_t>(axis.cell) + 1);
      NoteCharacterMoved(c);
      c.crossedCell = 1;
      axis.drawn = SaturateToInt32(axis.drawn + 4 * h);
      // An amount of exactly one half tile is used up here, leaving the offset as it was.
      if (amount == h) return;
      amount -= h;
    }
  }
  if (amount < 0) {
    for (;;) {
      // When blocked backward, the character can still give back its own offset, down to the cell
      // start but no further. For example, offset 5 with amount -9 moves 5 pixels.
      if (!Game_Character::CanMove(c, c.x, c.y, axis.backward) || !SideAllows(c, axis, -1)) {
        const int64_t moved = std::max<int64_t>(amount, -static_cast<int64_t>(axis.offset));
        axis.offset = static_cast<int32_t>(axis.offset + moved);
        axis.drawn = SaturateToInt32(axis.drawn + 4 * moved);
        return;
      }
      if (amount + axis.offset >= 0) {
        axis.offset = static_cast<int32_t>(axis.offset + amount);
        axis.drawn = SaturateToInt32(axis.drawn + 4 * amount);
        return;
      }
      // Steps back one cell by h pixels with the offset kept, then loops with the rest of the
      // amount.
      axis.cell = SaturateToInt32(static_cast<int64_t>(axis.cell) - 1);
      NoteCharacterMoved(c);
      c.crossedCell = 1;
      axis.drawn = SaturateToInt32(axis.drawn - 4 * h);
      amount += h;
    }
  }
}

// The next facing by a turn table of each direction count (0: none, so a
// diagonal facing of a 4-direction character stays).
void TurnBy(Game_Character& c, const int (&eight)[10], const int (&four)[10]) {
  const int f = c.facing;
  // A facing outside 0..9 would index past the tables, so it is left as it is.
  if (f < 0 || f > 9) return;
  const int next = c.eightDirections != 0 ? eight[f] : four[f];
  if (next == 0 || c.directionFix != 0) return;
  c.facing = static_cast<int16_t>(next);
  c.framesSinceMove = 0;
}

}  // namespace

// A 4-direction character given a diagonal takes its horizontal part only when it already faces
// the opposite horizontal; otherwise it takes the vertical part. Facing right and told down-left,
// it faces left; facing up and told down-left, it faces down.
void Game_Character::Face(Game_Character& c, int d) {
  if (c.directionFix != 0) return;
  if (c.eightDirections == 0) {
    if (d == kDirectionDownLeft) d = c.facing == kDirectionRight ? kDirectionLeft : kDirectionDown;
    if (d == kDirectionDownRight) d = c.facing == kDirectionLeft ? kDirectionRight : kDirectionDown;
    if (d == kDirectionUpLeft) d = c.facing == kDirectionRight ? kDirectionLeft : kDirectionUp;
    if (d == kDirectionUpRight) d = c.facing == kDirectionLeft ? kDirectionRight : kDirectionUp;
  }
  c.facing = static_cast<int16_t>(d);
  c.framesSinceMove = 0;
}

void Game_Character::MoveDown(Game_Character& c, bool turn) { StraightStep(c, kDirectionDown, turn); }
void Game_Character::MoveLeft(Game_Character& c, bool turn) { StraightStep(c, kDirectionLeft, turn); }
void Game_Character::MoveRight(Game_Character& c, bool turn) { StraightStep(c, kDirectionRight, turn); }
void Game_Character::MoveUp(Game_Character& c, bool turn) { StraightStep(c, kDirectionUp, turn); }
void Game_Character::MoveDownLeft(Game_Character& c, bool turn) { DiagonalStep(c, kDirectionDownLeft, turn); }
void Game_Character::MoveDownRight(Game_Character& c, bool turn) { DiagonalStep(c, kDirectionDownRight, turn); }
void Game_Character::MoveUpLeft(Game_Character& c, bool turn) { DiagonalStep(c, kDirectionUpLeft, turn); }
void Game_Character::MoveUpRight(Game_Character& c, bool turn) { DiagonalStep(c, kDirectionUpRight, turn); }

// Values other than the eight listed directions do nothing.
void Game_Character::MoveInDirection(Game_Character& c, int d, bool turn) {
  switch (d) {
    case kDirectionDown:
    case kDirectionLeft:
    case kDirectionRight:
    case kDirectionUp:
      StraightStep(c, d, turn);
      return;
    case kDirectionDownLeft:
    case kDirectionDownRight:
    case kDirectionUpLeft:
    case kDirectionUpRight:
      DiagonalStep(c, d, turn);
      return;
    default:
      return;
  }
}

// Exactly one game random draw in eight-way or four-way mode. Any other mode draws nothing and
// returns kDirectionNone.
int DrawRandomStepDirection() {
  const int mode = MovementMode();
  if (mode == kEightWayMode) return kRandomEightWay[GameRandom(kGameRandomDraw, 0) & 7];
  if (mode == kFourWayMode) return kRandomEightWay[GameRandom(kGameRandomDraw, 0) & 3];
  return kDirectionNone;
}

CharacterDistance DistanceToPlayer(const Game_Character& c) { return DistanceTo(c, gPlayer.x, gPlayer.y); }

// When the character stands on the player's cell, no random number is drawn and no step is taken.
void StepTowardPlayerBy(Game_Character& c, StepOperation step) {
  const Distance d = DistanceToPlayer(c);
  if (d.dx == 0 && d.dy == 0) return;
  StepToward(c, d, step);
}

void Game_Character::MoveRandom(Game_Character& c) { MoveInDirection(c, DrawRandomStepDirection(), false); }

void Game_Character::MoveTowardPlayer(Game_Character& c) { StepTowardPlayerBy(c, &MoveInDirection); }

// Coordinates are doubled into half tiles. By id, the target's half-tile cell is used, half a tile
// further when the target stands a quarter tile into it. Returns false, with no step, for an
// unknown id or zero distance. True only means a step was attempted.
bool Game_Character::MoveTowardTarget(Game_Character& c, bool byId, int32_t idOrTileX, int32_t tileY) {
  int64_t tx = 2 * static_cast<int64_t>(idOrTileX);
  int64_t ty = 2 * static_cast<int64_t>(tileY);
  if (byId) {
    const Game_Character* target = CharacterById(idOrTileX);
    if (target == nullptr) return false;
    tx = AdjustedForOffset(target->x, target->subX);
    ty = AdjustedForOffset(target->y, target->subY);
  }
  const Distance d = DistanceTo(c, tx, ty);
  if (d.dx == 0 && d.dy == 0) return false;
  StepToward(c, d, &MoveInDirection);
  return true;
}

// Unlike the facing functions, distances here use the player's cell without its pixel offset.
void Game_Character::MoveAwayFromPlayer(Game_Character& c) {
  const Distance d = DistanceToPlayer(c);
  if (d.dx == 0 && d.dy == 0) return;
  const int horizontal = d.dx <= 0 ? kDirectionLeft : kDirectionRight;
  const int vertical = d.dy <= 0 ? kDirectionUp : kDirectionDown;
  if (MovementMode() == kEightWayMode && gDataVersion > kAwayDiagonalVersion) {
    c.slideNow = 1;
    // Takes a diagonal only inside the 3:1 cone. Otherwise it moves along the longer axis,
    // vertical on ties or when dx is zero.
    if (d.dx != 0 && d.dy != 0 && WithinThreeToOne(d.dx, d.dy)) {
      MoveInDirection(c, Diagonal(d.dx > 0, d.dy > 0), true);
    } else if (d.dx != 0) {
      const bool vertically = std::llabs(d.dy) >= std::llabs(d.dx) && d.dy != 0;
      MoveInDirection(c, vertically ? vertical : horizontal, true);
    } else {
      MoveInDirection(c, vertical, true);
    }
    return;
  }
  int64_t a = std::llabs(d.dx);
  int64_t b = std::llabs(d.dy);
  // On a tie, an odd draw favours vertical and an even draw horizontal. The test below then sends
  // the favoured axis first.
  if (a == b) {
    if ((GameRandom(kGameRandomDraw, 0) & 1) != 0) {
      ++b;
    } else {
      ++a;
    }
  }
  if (b >= a) {
    MoveInDirection(c, vertical, true);
    if (!IsMoving(c) && d.dx != 0) MoveInDirection(c, horizontal, true);
  } else {
    MoveInDirection(c, horizontal, true);
    if (!IsMoving(c) && d.dy != 0) MoveInDirection(c, vertical, true);
  }
}

// Steps opposite the facing with direction fix forced on, so Face leaves the character facing
// forward. The earlier fix value is put back afterwards. A facing outside the eight directions
// takes no step.
void Game_Character::MoveBackward(Game_Character& c) {
  int d = 0;
  switch (c.facing) {
    case kDirectionDown:
      d = kDirectionUp;
      break;
    case kDirectionUp:
      d = kDirectionDown;
      break;
    case kDirectionLeft:
      d = kDirectionRight;
      break;
    case kDirectionRight:
      d = kDirectionLeft;
      break;
    case kDirectionDownLeft:
      d = kDirectionUpRight;
      break;
    case kDirectionDownRight:
      d = kDirectionUpLeft;
      break;
    case kDirectionUpLeft:
      d = kDirectionDownRight;
      break;
    case kDirectionUpRight:
      d = kDirectionDownLeft;
      break;
    default:
      return;
  }
  const uint8_t fixed = c.directionFix;
  c.directionFix = 1;
  MoveInDirection(c, d, false);
  c.directionFix = fixed;
}

// jx and jy count steps of stepSize. The facing follows the longer axis, vertical on ties, and is
// set before the landing tests, so a refused jump still turns the character. A zero jump skips the
// tests and jumps in place.
void Game_Character::Jump(Game_Character& c, int32_t jx, int32_t jy) {
  const int64_t dx = static_cast<int64_t>(jx) * c.stepSize;
  const int64_t dy = static_cast<int64_t>(jy) * c.stepSize;
  const int64_t landX = c.x + dx;
  const int64_t landY = c.y + dy;
  if (dx != 0 || dy != 0) {
    if (std::llabs(dy) >= std::llabs(dx)) {
      Face(c, dy < 0 ? kDirectionUp : kDirectionDown);
    } else {
      Face(c, dx < 0 ? kDirectionLeft : kDirectionRight);
    }
    // A landing point outside the int32 range is off every map.
    if (landX != SaturateToInt32(landX) || landY != SaturateToInt32(landY)) return;
    if (!CanMove(c, static_cast<int32_t>(landX), static_cast<int32_t>(landY), kDirectionNone)) return;
  }
  if (c.walkAnimation != 0 || c.idleAnimation != 0) c.pattern = c.stopPattern;
  c.animAccumulator = 0.0;
  c.savedFacing = 0;
  c.x = static_cast<int32_t>(landX);
  c.y = static_cast<int32_t>(landY);
  NoteCharacterMoved(c);
  c.framesSinceMove = 0;
  // The jump length sets its height and duration. For example, dx 3, dy 4 and moveSpeed 5 give
  // length 5, peak (5 - 5 + 15) / 2 = 7 and 14 frames.
  const double lengthSquared = static_cast<double>(dx) * static_cast<double>(dx) +
                               static_cast<double>(dy) * static_cast<double>(dy);
  const int64_t length = static_cast<int64_t>(std::sqrt(lengthSquared));
  const int64_t peak = (length - c.moveSpeed + 15) / 2;
  c.jumpPeak = SaturateToInt32(peak);
  c.jumpFrames = SaturateToInt32(2 * peak);
}

void Game_Character::TurnClockwise(Game_Character& c) {
  // Indexed by the current facing. Eight-way goes 8 to 9, 9 to 6, 6 to 3, 3 to 2, 2 to 1, 1 to 4,
  // 4 to 7 and 7 to 8. Four-way goes 2 to 4, 4 to 8, 8 to 6 and 6 to 2, with zeros at the
  // diagonals.
  static constexpr int kEight[10] = {0, 4, 1, 2, 7, 0, 3, 8, 9, 6};
  static constexpr int kFour[10] = {0, 0, 4, 0, 8, 0, 2, 0, 6, 0};
  TurnBy(c, kEight, kFour);
}

void Game_Character::TurnCounterclockwise(Game_Character& c) {
  // The reverse cycles: 8 to 7, 7 to 4 and so on, and in four-way 2 to 6, 6 to 8, 8 to 4 and 4 to
  // 2.
  static constexpr int kEight[10] = {0, 2, 3, 6, 1, 0, 9, 4, 7, 8};
  static constexpr int kFour[10] = {0, 0, 6, 0, 2, 0, 8, 0, 4, 0};
  TurnBy(c, kEight, kFour);
}

// Uses the player's cell adjusted for its pixel offset. Diagonals are chosen inside the 3:1 cone
// in every movement mode; Face then straightens them for a 4-direction character. A positive dy
// means the character is below the player, so it faces up.
void Game_Character::FaceTowardPlayer(Game_Character& c) {
  const Game_Player& p = gPlayer;
  const Distance d = DistanceTo(c, AdjustedForOffset(p.x, p.subX), AdjustedForOffset(p.y, p.subY));
  if ((d.dx == 0 && d.dy == 0) || c.directionFix != 0) return;
  if (d.dx != 0 && d.dy != 0 && WithinThreeToOne(d.dx, d.dy)) {
    Face(c, Diagonal(d.dx <= 0, d.dy <= 0));
  } else if (std::llabs(d.dy) < std::llabs(d.dx)) {
    Face(c, d.dx <= 0 ? kDirectionRight : kDirectionLeft);
  } else {
    Face(c, d.dy > 0 ? kDirectionUp : kDirectionDown);
  }
}

// Takes diagonals only in eight-way mode from version 220; otherwise it faces along the longer
// axis, vertical on ties. Direction fix is left to Face here.
void Game_Character::FaceAwayFromPlayer(Game_Character& c) {
  const Game_Player& p = gPlayer;
  const Distance d = DistanceTo(c, AdjustedForOffset(p.x, p.subX), AdjustedForOffset(p.y, p.subY));
  if (d.dx == 0 && d.dy == 0) return;
  if (MovementMode() == kEightWayMode && gDataVersion >= kFaceAwayDiagonalVersion && d.dx != 0 && d.dy != 0 &&
      WithinThreeToOne(d.dx, d.dy)) {
    Face(c, Diagonal(d.dx > 0, d.dy > 0));
  } else if (std::llabs(d.dy) >= std::llabs(d.dx)) {
    Face(c, d.dy <= 0 ? kDirectionUp : kDirectionDown);
  } else {
    Face(c, d.dx <= 0 ? kDirectionLeft : kDirectionRight);
  }
}

// atan2(dx, -dy) measures clockwise from up, with y growing downward. For dx = 1 and dy = 0: 90
// degrees, t = 900, sector (900 + 225) / 450 = 2, which is right. Adding 3600 before the modulo
// keeps negative angles positive.
void Game_Character::FaceVector(Game_Character& c, int32_t dx, int32_t dy) {
  // No vector, no facing (the followers hand over still frames too).
  if (c.directionFix != 0 || c.eightDirections == 0 || (dx == 0 && dy == 0)) return;
  const double angle = std::atan2(static_cast<double>(dx), -static_cast<double>(dy));
  const int t = static_cast<int>(angle / kFacingPi * kTenthsPerHalfTurn + kTenthsPerTurn) % kTenthsPerTurn;
  c.facing = static_cast<int16_t>(kSectorFacings[(t + kTenthsPerSector / 2) / kTenthsPerSector]);
  c.framesSinceMove = 0;
}

// pixelMove accumulates the requested pixels, and pixelMoved further down accumulates the pixels
// actually drawn, so a blocked slide leaves the two apart. stepSize is held at 1 during the slide
// and restored afterwards.
void Game_Character::MoveByPixels(Game_Character& c, int32_t dx, int32_t dy) {
  const int32_t oldDrawX = c.drawX;
  const int32_t oldDrawY = c.drawY;
  c.pixelMoveX = SaturateToInt32(static_cast<int64_t>(c.pixelMoveX) + dx);
  c.pixelMoveY = SaturateToInt32(static_cast<int64_t>(c.pixelMoveY) + dy);
  const int32_t stepSize = c.stepSize;
  c.stepSize = 1;
  const int64_t h = std::max(1, gChipSize / 2);
  // An offset is a pixel count inside one half tile; a slide crosses at
  // most the whole map in one call.
  c.subX = static_cast<int32_t>(std::clamp<int64_t>(c.subX, 0, h - 1));
  c.subY = static_cast<int32_t>(std::clamp<int64_t>(c.subY, 0, h - 1));
  const int64_t limitX = HalfTileSpan(MapState::Width(gMapState)) * h;
  const int64_t limitY = HalfTileSpan(MapState::Height(gMapState)) * h;
  // Slides horizontally first, then vertically, so the vertical side test sees the offset the
  // horizontal slide left behind.
  SlideAxis(c, {c.x, c.subX, c.drawX, kDirectionRight, kDirectionLeft, true}, std::clamp<int64_t>(dx, -limitX, limitX),
            h);
  SlideAxis(c, {c.y, c.subY, c.drawY, kDirectionDown, kDirectionUp, false}, std::clamp<int64_t>(dy, -limitY, limitY),
            h);
  if (dx != 0 || dy != 0) c.pixelMoving = 1;
  c.stepSize = stepSize;
  c.pixelMovedX = SaturateToInt32(c.pixelMovedX + (static_cast<int64_t>(c.drawX) - oldDrawX) / 4);
  c.pixelMovedY = SaturateToInt32(c.pixelMovedY + (static_cast<int64_t>(c.drawY) - oldDrawY) / 4);
  // The camera follows only the player and only while scrollFlag is zero. It receives the drawn
  // position from before the slide.
  if (c.isPlayer != 0 && gSystemState.scrollFlag == 0) {
    if (auto* player = dynamic_cast<Game_Player*>(&c)) Game_Player::FollowCamera(*player, oldDrawX, oldDrawY);
  }
}

// In single-step mode only the last step is kept and the history is untouched. historyRecorded is
// set in both modes.
void Game_Character::RecordStep(Game_Character& c, int d) {
  auto* player = dynamic_cast<Game_Player*>(&c);
  if (player == nullptr) return;
  if (player->singleStepMode != 0) {
    player->lastSingleStep = d;
  } else {
    // The newest step goes first: the history grows by one at its end and
    // every older step moves one place back.
    std::vector<int32_t>& history = player->stepHistory;
    history.push_back(d);
    // Example: history {6, 2} with step 8 becomes {6, 2, 8} after the push, then {8, 6, 2} after
    // the rotate.
    std::rotate(history.begin() + kNewestStep, history.end() - 1, history.end());
  }
  c.historyRecorded = 1;
}
