// The player's frame step: the direction keys, the character step, the
// followers replaying the player's steps, the camera, the loop wrap, the
// routes, the touch starts and the Confirm key.
#include "map/game_player.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/records/game_info.h"
#include "map/character_math.h"
#include "map/event_columns.h"
#include "map/game_event.h"
#include "map/loop_wrap.h"
#include "map/map_state.h"
#include "map/tile_rules.h"
#include "presentation/system_state.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

// The before-main tag also builds each follower with the tag.
Game_Player gPlayer{Game_Character::BuiltBeforeMain{}};

namespace {

// The step history a gathering leaves: every follower stands on the player.
constexpr size_t kGatheredHistoryLength = 100;
// The character setting byte chooses the input: 8 takes eightWay, 4 takes fourWay, and any other
// value gives no direction.
constexpr int kEightWayMode = 8;
constexpr int kFourWayMode = 4;
// From this data version a free step does not touch the events at its
// target.
constexpr int kFreeStepsTouchNothingVersion = 326;
// The player's own route runs after more than frequency^2 x 20 ticks.
constexpr int64_t kTicksPerFrequencySquared = 20;
// Follower shadows: -1 takes the player's, below -1 none.
constexpr int32_t kShadowOfPlayer = -1;
// Written into a follower's shadow byte when its party value is below -1.
constexpr uint8_t kNoShadow = 255;
// A follower k replays pixel history entry k x spacing x 3; the history
// keeps 18 x spacing entries.
constexpr int64_t kPixelEntriesPerSpacing = 3;
// With spacing 2, follower 3 reads entry 3 x 2 x 3 = 18, and the history is trimmed once it holds
// more than 36 entries.
constexpr int64_t kPixelHistoryPerSpacing = 18;
constexpr size_t kShadowOption = 0;

// Indexed by the trigger constants 0 to 4: arrival fires player touch and event touch, standing
// still fires only event touch, and Confirm fires only the Confirm trigger.
constexpr TriggerTable kTouchTriggers = {0, 0, 0, 1, 1};
constexpr TriggerTable kEventTouchTrigger = {0, 0, 0, 0, 1};
constexpr TriggerTable kConfirmTrigger = {1, 0, 0, 0, 0};

// The player takes input only when standing still, with no event, forced route, open message
// window or started transition.
bool ControlAllowed(Game_Player& player) {
  return !Game_Character::IsMoving(player) && MainInterpreterIdle() && player.routeForced == 0 &&
         gRuntimeState.messageRequest.windowOpen == 0 && gRuntimeState.transitionStarted == 0;
}

int HorizontalPart(int d) {
  if (d == kDirectionLeft || d == kDirectionDownLeft || d == kDirectionUpLeft) return kDirectionLeft;
  if (d == kDirectionRight || d == kDirectionDownRight || d == kDirectionUpRight) return kDirectionRight;
  // Straight vertical directions and kDirectionNone have no horizontal part.
  return kDirectionNone;
}

int VerticalPart(int d) {
  if (d == kDirectionDown || d == kDirectionDownLeft || d == kDirectionDownRight) return kDirectionDown;
  if (d == kDirectionUp || d == kDirectionUpLeft || d == kDirectionUpRight) return kDirectionUp;
  return kDirectionNone;
}

// The input direction with the parts whose key group the player may not
// use dropped: a diagonal with one part forbidden becomes the other part.
int PermittedDirection(int d) {
  int h = HorizontalPart(d);
  int v = VerticalPart(d);
  const uint8_t* allowed = gInput.groupPlayerEnabled;
  if (h != kDirectionNone && allowed[h == kDirectionLeft ? kGroupLeft : kGroupRight] == 0) h = kDirectionNone;
  if (v != kDirectionNone && allowed[v == kDirectionDown ? kGroupDown : kGroupUp] == 0) v = kDirectionNone;
  if (h == kDirectionNone) return v;
  if (v == kDirectionNone) return h;
  // Numpad arithmetic: down-left 1 = down 2 - 1, up-right 9 = up 8 + 1.
  return v + (h == kDirectionLeft ? -1 : 1);
}

void DirectionPhase(Game_Player& player) {
  const int mode = CharacterSettingByte(kSettingByteMovementMode);
  const int input = mode == kEightWayMode ? gInput.eightWay : mode == kFourWayMode ? gInput.fourWay : kDirectionNone;
  const int d = PermittedDirection(input);
  if (d == kDirectionNone) return;
  const int32_t x = player.x;
  const int32_t y = player.y;
  // Older data always touches the target cell; newer data touches it only when the step is
  // blocked.
  if (gDataVersion < kFreeStepsTouchNothingVersion || !Game_Player::CanStep(player, x, y, d)) {
    Game_Player::TouchEventsAt(player, SaturateToInt32(x + StepDx(d, player.stepSize)),
                               SaturateToInt32(y + StepDy(d, player.stepSize)), kDirectionNone);
  }
  // The player turns toward the step unless its direction is fixed.
  Game_Character::MoveInDirection(player, d, player.directionFix == 0);
  // Records a real position change for the touch triggers in UpdatePhase.
  if (player.x != x || player.y != y) player.movedThisFrame = 1;
}

// The pixel slide of this frame touches the events at the point it heads
// for, and turns the player along it.
void TouchAlongPixelMove(Game_Player& player) {
  const int32_t mx = player.pixelMoveX;
  const int32_t my = player.pixelMoveY;
  if (mx == 0 && my == 0) return;
  const int64_t x = player.x;
  const int64_t y = player.y;
  // A sub-position below 1 makes the point behind one unit further back.
  const int64_t xs = player.subX < 1 ? x - 1 : x;
  const int64_t ys = player.subY < 1 ? y - 1 : y;
  int64_t a = x;
  int64_t b = y;
  int d;
  if (mx > 0) {
    a = x + 1;
    // Sliding right and up with subY 0 targets (x + 1, y - 1), facing up-right.
    b = my > 0 ? y + 1 : my < 0 ? ys : y;
    d = my > 0 ? kDirectionDownRight : my < 0 ? kDirectionUpRight : kDirectionRight;
  } else if (mx < 0) {
    a = xs;
    b = my > 0 ? y + 1 : my < 0 ? ys : y;
    d = my > 0 ? kDirectionDownLeft : my < 0 ? kDirectionUpLeft : kDirectionLeft;
  } else {
    b = my > 0 ? y + 1 : ys;
    d = my > 0 ? kDirectionDown : kDirectionUp;
  }
  Game_Player::TouchEventsAt(player, SaturateToInt32(a), SaturateToInt32(b), d);
  Game_Character::FaceVector(player, mx, my);
}

// On a looping map the player comes back on the far side; the camera
// moves with it unless it stays where the events put it.
void WrapPlayer(Game_Player& player) {
  const LoopShift shift = WrapOnLoopingMap(player, LoopWrapWhen::kArrived);
  if (gSystemState.scrollFlag != 0) return;
  MapState& map = gMapState;
  // The shift is in coordinate units; x chip size x 2 turns it into scroll units.
  map.scrollX = SaturateToInt32(map.scrollX + shift.x * gChipSize * 2);
  map.scrollY = SaturateToInt32(map.scrollY + shift.y * gChipSize * 2);
}

void RunPlayerRoutes(Game_Player& player) {
  const int64_t frequency = player.moveFrequency;
  // The player's own custom route waits for the frequency interval and for the main interpreter to
  // be idle, unless eventByteFlag is set.
  if ((gSystemState.eventByteFlag != 0 || MainInterpreterIdle()) && player.movementType == kMovementCustomRoute &&
      player.framesSinceMove > frequency * frequency * kTicksPerFrequencySquared) {
    Game_Character::StepMoveRoute(player);
  }
  // A forced route steps every frame with no interval.
  if (player.routeForced != 0) Game_Character::StepMoveRoute(player);
}

void UpdatePhase(Game_Player& player) {
  // The draw position before the step tells the camera how far the player moved.
  const int32_t oldDrawX = player.drawX;
  const int32_t oldDrawY = player.drawY;
  const bool wasMoving = Game_Character::IsMoving(player);
  // -1 leaves the player's shadow byte unchanged; any other value replaces it.
  if (gSystemState.systemValue36 != kShadowOfPlayer) player.options[kShadowOption] = static_cast<uint8_t>(gSystemState.systemValue36);

  Game_Character::Update(player);
  if (player.pixelMovedX != 0 || player.pixelMovedY != 0) {
    // The newest slide goes in at the front, so entry n is the slide from n records back.
    player.pixelHistoryX.insert(player.pixelHistoryX.begin(), player.pixelMovedX);
    player.pixelHistoryY.insert(player.pixelHistoryY.begin(), player.pixelMovedY);
    player.pixelHistoryPushed = 1;
  }
  Game_Player::UpdateFollowers(player);
  if (gSystemState.scrollFlag == 0) Game_Player::FollowCamera(player, oldDrawX, oldDrawY);
  WrapPlayer(player);
  RunPlayerRoutes(player);
  TouchAlongPixelMove(player);

  // The touch triggers fire once a step has arrived (or a slide crossed a
  // cell); standing still, only the event-touch trigger.
  if (!Game_Character::IsMoving(player) || player.crossedCell != 0) {
    // A step that ended this frame, a direction step recorded in DirectionPhase, or a crossed cell
    // counts as arrival.
    if (wasMoving || player.movedThisFrame != 0 || player.crossedCell != 0) {
      player.movedThisFrame = 0;
      Game_Player::TriggerEventsHere(player, kTouchTriggers);
    } else {
      Game_Player::TriggerEventsHere(player, kEventTouchTrigger);
    }
  }
  // The per-frame slide state is cleared after every reader of this frame has used it.
  player.pixelMoving = player.crossedCell = 0;
  player.pixelMoveX = player.pixelMoveY = 0;
  player.pixelMovedX = player.pixelMovedY = 0;
}

// One camera axis: the centre threshold, the map's extent and the loop.
void FollowAxis(int32_t& scroll, int64_t moved, int64_t drawn, int64_t threshold, int64_t span, int64_t far,
                bool loops) {
  if (moved == 0) return;
  int64_t onScreen = drawn - scroll;
  // On a looping axis, a position left of or above the camera is brought back into the span before
  // the threshold test.
  if (loops && onScreen < 0) onScreen = WrapInto(onScreen, span);
  if (moved > 0 && onScreen > threshold) {
    int64_t value = static_cast<int64_t>(scroll) + moved;
    // Scrolling forward stops at 0 and at far on a map that does not loop.
    if (!loops) value = std::max<int64_t>(std::min(value, far), 0);
    scroll = SaturateToInt32(value);
  } else if (moved < 0 && onScreen < threshold) {
    int64_t value = static_cast<int64_t>(scroll) + moved;
    // Scrolling back wraps on a looping map and otherwise stops at 0.
    value = loops ? WrapInto(value, span) : std::max<int64_t>(value, 0);
    scroll = SaturateToInt32(value);
  }
}

}  // namespace

Game_Player::Game_Player() {
  MakeFollowers();
  options[kShadowOption] = static_cast<uint8_t>(gSystemState.systemValue36);
}

// The static_assert requires five followers, matching the five tagged followers built in the
// initializer.
static_assert(kFollowerCount == 5, "one follower built before main per entry");
Game_Player::Game_Player(BuiltBeforeMain tag)
    : Game_Character(tag),
      followers{{Game_Character(tag), Game_Character(tag), Game_Character(tag), Game_Character(tag),
                 Game_Character(tag)}} {
  MakeFollowers();
}

void Game_Player::MakeFollowers() {
  isPlayer = 1;
  slideAllowed = 1;
  for (size_t k = 0; k < followers.size(); ++k) {
    Game_Character& follower = followers[k];
    // Each follower copies the player's whole character state, then gets its own flags; ids count
    // down from kFirstFollowerId, so the fifth follower is kFirstFollowerId - 4.
    follower = *static_cast<Game_Character*>(this);
    follower.isPlayer = 0;
    follower.slideAllowed = 0;
    follower.id = kFirstFollowerId - static_cast<int32_t>(k);
    follower.passThrough = 1;
    follower.isFollower = 1;
  }
}

void Game_Player::Update(Game_Player& player, int inputStep, int movementStep) {
  // The scope object lives for the whole update, through the Confirm triggers.
  const EventColumnScope eventColumns;
  // UpdatePhase writes the shadow byte without a size check, so it must exist first.
  if (player.options.empty()) player.options.push_back(0);
  if (inputStep != 0 && ControlAllowed(player)) DirectionPhase(player);
  if (movementStep != 0) UpdatePhase(player);
  // ControlAllowed is checked again after the step, so Confirm is ignored once a step or an event
  // has started this frame.
  if (inputStep != 0 && ControlAllowed(player) && gInput.groupPlayerEnabled[kGroupConfirm] != 0 &&
      gInput.confirmPressed != 0) {
    TriggerEventsHere(player, kConfirmTrigger);
    // Events on the player's cell are tried before those ahead of it.
    TriggerEventsAhead(player, kConfirmTrigger);
  }
}

void Game_Player::FollowCamera(Game_Player& player, int32_t oldDrawX, int32_t oldDrawY) {
  MapState& map = gMapState;
  const int64_t chip = gChipSize;
  const int scale = std::max(1, gScreenScale);
  const int64_t view = gScreenWidth / scale;
  const int64_t viewHeight = gScreenHeight / scale;
  // With a 320-wide screen, scale 1, chip size 16 and systemValue131 0, the threshold is (320 -
  // 16) x 2 = 608.
  const int64_t thresholdX = (view + 2 * static_cast<int64_t>(gSystemState.systemValue131) - chip) * 2;
  const int64_t thresholdY = (viewHeight + 2 * static_cast<int64_t>(gSystemState.systemValue132) - chip) * 2;
  const int64_t spanX = HalfTileSpan(MapState::Width(map)) * chip * 2;
  const int64_t spanY = HalfTileSpan(MapState::Height(map)) * chip * 2;
  // A 20-tile map 16 pixels wide per tile on a 320-wide view gives far 0, so it never scrolls
  // sideways.
  const int64_t farX = (MapState::Width(map) * chip - view) * 4;
  const int64_t farY = (MapState::Height(map) * chip - viewHeight) * 4;
  FollowAxis(map.scrollY, static_cast<int64_t>(player.drawY) - oldDrawY, player.drawY, thresholdY, spanY, farY,
             map.loopY != 0);
  FollowAxis(map.scrollX, static_cast<int64_t>(player.drawX) - oldDrawX, player.drawX, thresholdX, spanX, farX,
             map.loopX != 0);
}

void Game_Player::UpdateFollowers(Game_Player& player) {
  const SystemState& state = gSystemState;
  const int64_t spacing = state.systemValue37;
  const bool following = state.followerFlag != 0;
  const bool single = player.singleStepMode != 0;
  const std::vector<int32_t>& steps = player.stepHistory;
  const std::vector<int32_t>& pixelsX = player.pixelHistoryX;
  const std::vector<int32_t>& pixelsY = player.pixelHistoryY;
  for (size_t k = 1; k <= player.followers.size(); ++k) {
    Game_Character& follower = player.followers[k - 1];
    if (following) follower.moveSpeed = player.moveSpeed;

    // A follower without a party value takes the player's shadow.
    const int32_t shadow = k - 1 < state.partyValues.size() ? state.partyValues[k - 1] : kShadowOfPlayer;
    if (follower.options.empty()) follower.options.push_back(0);
    follower.options[kShadowOption] = shadow == kShadowOfPlayer ? static_cast<uint8_t>(state.systemValue36)
                                      : shadow < kShadowOfPlayer ? kNoShadow
                                                                 : static_cast<uint8_t>(shadow);

    if (following && player.historyRecorded != 0) {
      int d = player.lastSingleStep;
      if (!single) {
        // With spacing 2, follower 1 replays step entry 2 and follower 5 replays entry 10; missing
        // entries give no step.
        const uint64_t entry = static_cast<uint64_t>(k) * static_cast<uint64_t>(std::max<int64_t>(1, spacing));
        d = entry < steps.size() ? steps[entry] : kDirectionNone;
      }
      Game_Character::MoveInDirection(follower, d, true);
    }
    if (following && player.pixelHistoryPushed != 0) {
      int32_t px = 0;
      int32_t py = 0;
      const size_t pairs = std::min(pixelsX.size(), pixelsY.size());
      if (single) {
        // In single-step mode, every follower copies the newest slide, but only once the history
        // holds two pairs.
        if (pairs >= 2) {
          px = pixelsX.front();
          py = pixelsY.front();
        }
      } else {
        // A spacing below 1 uses a stride of 1 instead of 0, so the followers do not all replay
        // the newest slide.
        const int64_t stride = spacing < 1 ? 1 : spacing * kPixelEntriesPerSpacing;
        const uint64_t entry = static_cast<uint64_t>(k) * static_cast<uint64_t>(stride);
        if (entry < pairs) {
          px = pixelsX[entry];
          py = pixelsY[entry];
        }
      }
      Game_Character::MoveByPixels(follower, px, py);
      Game_Character::FaceVector(follower, px, py);
    }
    Game_Character::Update(follower);
    WrapOnLoopingMap(follower, LoopWrapWhen::kArrived);
  }
  // The history keeps its length: the step recorded this frame went in at
  // the front.
  if (player.historyRecorded != 0 && !single && !player.stepHistory.empty()) player.stepHistory.pop_back();
  // The pixel history grows until it holds more than 18 x spacing entries; after that, each new
  // entry drops one old one.
  if (player.pixelHistoryPushed != 0 && !single &&
      static_cast<int64_t>(player.pixelHistoryX.size()) > kPixelHistoryPerSpacing * spacing) {
    if (!player.pixelHistoryX.empty()) player.pixelHistoryX.pop_back();
    if (!player.pixelHistoryY.empty()) player.pixelHistoryY.pop_back();
  }
  // Cleared so the next frame replays only what that frame records.
  player.historyRecorded = 0;
  player.pixelHistoryPushed = 0;
}

void Game_Player::GatherFollowers(Game_Player& player) {
  for (Game_Character& follower : player.followers) {
    follower.x = player.x;
    follower.y = player.y;
    follower.drawX = player.drawX;
    follower.drawY = player.drawY;
    follower.subX = player.subX;
    follower.subY = player.subY;
  }
  // The history is refilled with 100 zero entries, so a follower reading one of them stays on the
  // player.
  player.stepHistory.assign(kGatheredHistoryLength, 0);
  player.pixelHistoryX.clear();
  player.pixelHistoryY.clear();
}
