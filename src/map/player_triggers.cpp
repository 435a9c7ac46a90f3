// The starts the player makes: events overlapping it, events in front of
// it (across a counter too) and touch events at the point a step reaches.
// An event qualifies when its page trigger is enabled and it is not in the
// air; it then asks to be started when it has lines and may start.
#include <cstdint>

#include "map/character_math.h"
#include "map/game_event.h"
#include "map/game_player.h"
#include "map/map_state.h"
#include "map/tile_rules.h"

namespace {

// The confirm key reaches this many half tiles further across a counter.
constexpr int64_t kAcrossCounter = 2;
// A tall player looks this many half tiles up, whatever its step size.
constexpr int64_t kTallLookUp = 2;

bool TriggerEnabled(const Game_Event& e, const TriggerTable& enabled) {
  return e.trigger >= 0 && e.trigger < kTriggerCount && enabled[static_cast<size_t>(e.trigger)] != 0;
}

// The event qualifies; its start request goes up when it can start.
bool Start(Game_Event& e) {
  if (!e.lines.empty() && Game_Event::MayStart(e)) e.startRequest = 1;
  return true;
}

int64_t TallRow(const Game_Event& e) { return e.tall != 0 ? 1 : 0; }

bool FacesRight(int f) { return f == kDirectionDownRight || f == kDirectionRight || f == kDirectionUpRight; }
bool FacesLeft(int f) { return f == kDirectionDownLeft || f == kDirectionLeft || f == kDirectionUpLeft; }
bool FacesDown(int f) { return f >= kDirectionDownLeft && f <= kDirectionDownRight; }
bool FacesUp(int f) { return f >= kDirectionUpLeft && f <= kDirectionUpRight; }
bool FacesSideways(int f) { return f >= kDirectionLeft && f <= kDirectionRight; }

}  // namespace

bool Game_Player::TriggerEventsHere(Game_Player& player, const TriggerTable& enabled) {
  if (!MainInterpreterIdle()) return false;
  const int64_t tP = player.tall != 0 ? 1 : 0;
  bool any = false;
  for (Game_Event& e : gMapState.events) {
    if (!TriggerEnabled(e, enabled) || e.jumpFrames > 0) continue;
    const int64_t rx = Game_Event::TouchRangeX(e);
    const int64_t ry = Game_Event::TouchRangeY(e);
    const bool rows = e.y >= player.y - ry - tP && e.y <= player.y + ry + TallRow(e);
    const int64_t reach = e.trigger == kTriggerEventTouch ? rx + 1 : rx;
    const bool columns = player.x - reach <= e.x && e.x <= player.x + reach;
    if (rows && columns) any = Start(e) || any;
  }
  return any;
}

bool Game_Player::TouchEventsAt(Game_Player& player, int32_t a, int32_t b, int d) {
  if (!MainInterpreterIdle()) return false;
  const int64_t tP = player.tall != 0 ? 1 : 0;
  const int64_t ey = (d == kDirectionLeft || d == kDirectionRight) && player.subY > 0 ? 1 : 0;
  const int64_t ex = (d == kDirectionDown || d == kDirectionUp) && player.subX > 0 ? 1 : 0;
  bool any = false;
  for (Game_Event& e : gMapState.events) {
    if (e.trigger != kTriggerPlayerTouch && e.trigger != kTriggerEventTouch) continue;
    if (e.jumpFrames > 0 || IsPassableByOthers(e)) continue;
    const int64_t rx = Game_Event::TouchRangeX(e);
    const int64_t ry = Game_Event::TouchRangeY(e);
    const bool rows = e.y >= b - ry - tP && e.y <= b + ry + ey + TallRow(e);
    const bool columns = a - rx - 1 <= e.x && e.x <= a + rx + 1 + ex;
    if (rows && columns) any = Start(e) || any;
  }
  return any;
}

bool Game_Player::TriggerEventsAhead(Game_Player& player, const TriggerTable& enabled) {
  if (!MainInterpreterIdle()) return false;
  const MapState& map = gMapState;
  const int f = player.facing;
  const int64_t s = player.stepSize;
  const int64_t tP = player.tall != 0 ? 1 : 0;
  int64_t c = player.x + (FacesRight(f) ? s : FacesLeft(f) ? -s : 0);
  int64_t d = player.y + (FacesDown(f) ? s : FacesUp(f) ? -(tP != 0 ? kTallLookUp : s) : 0);
  if (FacesLeft(f) && player.subX > 0) ++c;
  if (FacesUp(f) && player.subY > 0) ++d;
  if (map.loopX != 0) c = WrapInto(c, HalfTileSpan(MapState::Width(map)));
  if (map.loopY != 0) d = WrapInto(d, HalfTileSpan(MapState::Height(map)));

  const int64_t u = FacesSideways(f) ? tP : 0;
  const int64_t below = (f == kDirectionLeft || f == kDirectionRight) && player.subY > 0 ? 1 : 0;
  const int64_t beside = (f == kDirectionDown || f == kDirectionUp) && player.subX > 0 ? 1 : 0;
  for (Game_Event& e : gMapState.events) {
    if (!TriggerEnabled(e, enabled) || e.jumpFrames > 0 || IsPassableByOthers(e)) continue;
    const int64_t rx = Game_Event::TouchRangeX(e);
    const int64_t ry = Game_Event::TouchRangeY(e);
    const bool rows = e.y >= d - ry - u && e.y <= d + ry + below + TallRow(e);
    const bool columns = c - rx - 1 <= e.x && e.x <= c + rx + 1 + beside;
    if (rows && columns) return Start(e);
  }

  if (!MapState::IsCounterAt(map, SaturateToInt32(c), SaturateToInt32(d))) return false;
  c += FacesRight(f) ? kAcrossCounter : FacesLeft(f) ? -kAcrossCounter : 0;
  d += FacesDown(f) ? kAcrossCounter : FacesUp(f) ? -kAcrossCounter : 0;
  for (Game_Event& e : gMapState.events) {
    if (!TriggerEnabled(e, enabled) || e.jumpFrames > 0 || IsPassableByOthers(e)) continue;
    const int64_t rx = Game_Event::TouchRangeX(e);
    const int64_t ry = Game_Event::TouchRangeY(e);
    const bool rows = d - ry <= e.y && e.y <= d + ry + TallRow(e);
    const bool columns = c - rx - 1 <= e.x && e.x <= c + rx + 1;
    if (rows && columns) return Start(e);
  }
  return false;
}
