// A live map event: construction, the page refresh with its appearance and
// trigger, the start checks, its own steps and the frame step.
#include "map/game_event.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "data/records/game_info.h"
#include "data/records/page_conditions.h"
#include "interpreter/retired_state.h"
#include "map/character_math.h"
#include "map/character_step_choices.h"
#include "map/loop_wrap.h"
#include "map/map_state.h"
#include "map/tile_rules.h"
#include "presentation/system_state.h"
#include "runtime/game_random.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

// From these data versions a page applies its facing to the current facing
// (not to the page facing), and a running erase fade keeps the page.
constexpr int kCurrentFacingVersion = 317;
// Both versions are compared with >= against gDataVersion, so at data version 317 the facing
// already follows the current facing, while an erase fade still lets the page change.
constexpr int kEraseKeepsPageVersion = 323;
// Page option bytes: [0] shadow, [1] and [2] the touch ranges.
constexpr size_t kTouchRangeXOption = 1;
constexpr size_t kTouchRangeYOption = 2;
// TouchRangeX and TouchRangeY return 0 unless the page has all three option bytes, so a page with
// only its shadow byte has no touch ranges.
constexpr size_t kTouchRangeOptionCount = 3;
// An autonomous move is due after more than frequency^2 x 20 ticks.
constexpr int64_t kTicksPerFrequencySquared = 20;
// The draws of random and toward-the-player movement pick among six.
constexpr int32_t kMovementChoices = 6;
// A draw of up to 3 takes the main move, exactly 4 takes the second choice, and any other value
// takes the third.
constexpr int32_t kLastStepChoice = 3;
constexpr int32_t kSecondChoice = 4;
// Beyond this many half tiles (|dx| + |dy|) an event that walks toward the
// player walks at random.
constexpr int64_t kTowardPlayerReach = 20;

// The page lists of the live events, by index in the live list, for their
// parallel interpreters.
std::vector<EventLine>* LiveEventLines(int32_t index) {
  std::vector<Game_Event>& events = gMapState.events;
  // Negative and past-the-end indices give nullptr, so a holder index left over from a list that
  // has since shrunk resolves to no lines rather than reading out of range.
  if (index < 0 || static_cast<size_t>(index) >= events.size()) return nullptr;
  return &events[static_cast<size_t>(index)].lines;
}

// The comma expression installs the resolver during static initialization and yields true; the
// flag itself is never read.
[[maybe_unused]] const bool kLiveEventLinesInstalled = (SetHolderLinesResolver(&LiveEventLines), true);

// The event's index in the live list, -1 when it is not there (a save
// record's event, a copy).
int32_t LiveIndexOf(const Game_Event& event) {
  const std::vector<Game_Event>& events = gMapState.events;
  if (events.empty()) return -1;
  const Game_Event* first = events.data();
  // Only an object inside the vector's storage has an index; the pointer difference gives its
  // position, so the third live event yields 2.
  if (&event < first || &event >= first + events.size()) return -1;
  return static_cast<int32_t>(&event - first);
}

bool OptionBit(const EventPage& p, uint8_t bit) { return (p.route.options & bit) != 0; }

// While a page route is checked, reports name the event as the place.
class EventErrorPlace {
 public:
  // Saves the four running-place globals and names the map event with no common event, line or
  // interpreter; the destructor puts the saved values back, so nested places unwind in order.
  explicit EventErrorPlace(int32_t id)
      : mapEventId_(gRunningMapEventId),
        commonEventId_(gRunningCommonEventId),
        line_(gRunningLine),
        interpreter_(gRuntimeState.gRunningInterpreter) {
    gRunningMapEventId = id;
    gRunningCommonEventId = -1;
    gRunningLine = -1;
    gRuntimeState.gRunningInterpreter = nullptr;
  }
  ~EventErrorPlace() {
    gRunningMapEventId = mapEventId_;
    gRunningCommonEventId = commonEventId_;
    gRunningLine = line_;
    gRuntimeState.gRunningInterpreter = interpreter_;
  }
  // Copying is refused so the saved place is restored exactly once.
  EventErrorPlace(const EventErrorPlace&) = delete;
  EventErrorPlace& operator=(const EventErrorPlace&) = delete;

 private:
  int32_t mapEventId_;
  int32_t commonEventId_;
  int32_t line_;
  EventInterpreter* interpreter_;
};

// The player stands where the event's touch ranges reach.
bool PlayerOverlaps(const Game_Event& e) {
  const Game_Player& p = gPlayer;
  const int64_t tP = p.tall != 0 ? 1 : 0;
  const int64_t rx = Game_Event::TouchRangeX(e);
  const int64_t ry = Game_Event::TouchRangeY(e);
  // With both ranges 0: a player who is not tall matches only on the event's own row; a tall
  // player next to a short event matches rows e.y - 1 to e.y + 1; a tall player next to a tall
  // event matches rows e.y - 1 to e.y.
  const bool rows = p.y >= e.y - ry - tP && p.y - (e.tall != 0 ? 0 : tP) <= e.y + ry;
  // Columns allow one unit extra on each side, so an event at x 10 with range 0 matches a player
  // at x 9 to 11.
  const bool columns = e.x - rx - 1 <= p.x && p.x <= e.x + rx + 1;
  return rows && columns;
}

// Keeps the eight directions from down-left to up-right; 5, which lies between them, is refused.
bool IsStepDirection(int d) { return d >= kDirectionDownLeft && d <= kDirectionUpRight && d != 5; }

// The event's own step toward d: the touch start first when the page has
// touch ranges or the step is blocked.
void EventStep(Game_Character& c, int d, bool turn) {
  // The parameter is a Game_Character so the function can be passed to StepTowardPlayerBy; the
  // downcast below requires that an event is passed.
  if (!IsStepDirection(d)) return;
  auto& e = static_cast<Game_Event&>(c);
  // A step is free only if the move is possible and the page has no touch ranges; any other step
  // first checks for a touch at the target cell.
  const bool free = Game_Character::CanMove(e, e.x, e.y, d) && Game_Event::TouchRangeX(e) == 0 &&
                    Game_Event::TouchRangeY(e) == 0;
  if (!free) {
    Game_Event::CheckTouchAt(e, SaturateToInt32(e.x + StepDx(d, e.stepSize)),
                             SaturateToInt32(e.y + StepDy(d, e.stepSize)));
  }
  // The move is attempted even after a touch start was requested; whether it succeeds is left to
  // the character move.
  Game_Character::MoveInDirection(e, d, turn);
}

void MoveAutonomously(Game_Event& e) {
  switch (e.movementType) {
    case kMovementCustomRoute:
      Game_Event::StepMoveRoute(e);
      return;
    case kMovementRandom: {
      // Random movement walks at random, steps forward, or waits.
      const int32_t r = GameRandom(kGameRandomDraw, 0) % kMovementChoices;
      if (r <= kLastStepChoice) {
        Game_Event::MoveRandom(e);
      } else if (r == kSecondChoice) {
        Game_Event::MoveForward(e);
      } else {
        // Restarting the counter makes the event wait a full interval before the next autonomous
        // move, without moving now.
        e.framesSinceMove = 0;
      }
      return;
    }
    case kMovementTowardPlayer: {
      const CharacterDistance d = DistanceToPlayer(e);
      // A distance sum of 20 or more falls back to random walking; for example dx 12 and dy -9
      // give 21.
      if (std::llabs(d.dx) + std::llabs(d.dy) >= kTowardPlayerReach) {
        Game_Event::MoveRandom(e);
        return;
      }
      // Near the player, the event steps toward them, walks at random, or steps forward.
      const int32_t r = GameRandom(kGameRandomDraw, 0) % kMovementChoices;
      if (r <= kLastStepChoice) {
        Game_Event::MoveTowardPlayer(e);
      } else if (r == kSecondChoice) {
        Game_Event::MoveRandom(e);
      } else {
        Game_Event::MoveForward(e);
      }
      return;
    }
    default:
      return;
  }
}

// A diagonal pixel move this frame touches the player at the corner ahead.
void TouchAlongPixelMove(Game_Event& e) {
  // Only a diagonal slide has a corner ahead to touch; straight slides are skipped.
  if (e.pixelMoveX == 0 || e.pixelMoveY == 0) return;
  const int64_t sx = e.subX >= 1 ? 1 : 0;
  const int64_t sy = e.subY >= 1 ? 1 : 0;
  // Moving left from x 4 targets 3 when subX is 0, and 4 once subX is 1 or more; moving right
  // always targets x + 1.
  const int64_t tx = e.pixelMoveX > 0 ? e.x + int64_t{1} : e.x - 1 + sx;
  const int64_t ty = e.pixelMoveY > 0 ? e.y + int64_t{1} : e.y - 1 + sy;
  Game_Event::CheckTouchAt(e, SaturateToInt32(tx), SaturateToInt32(ty));
}

void RunParallelInterpreter(Game_Event& e) {
  // The interpreter runs only on a parallel page, which holds one, and only while the event may
  // start.
  if (e.interpreters.empty() || !Game_Event::MayStart(e)) return;
  EventInterpreter& interpreter = e.interpreters.front();
  if (interpreter.lines.IsNone()) {
    EventInterpreter::Reset(interpreter);
    interpreter.startMap = gMapState.mapNumber;
    interpreter.mapEventId = e.id;
    interpreter.commonEventId = -1;
    interpreter.lineIndex = 0;
    interpreter.ClearStartBranchStates();
    const int32_t index = LiveIndexOf(e);
    // A live event lends its lines by index through the resolver installed above, so no copy is
    // taken; an event outside the live list has no index, so the interpreter keeps its own copy.
    if (index >= 0) {
      interpreter.lines = LineSource::Holder(index);
    } else {
      interpreter.ownLines = e.lines;
      interpreter.lines = LineSource::Own();
    }
  }
  EventInterpreter::RunFrame(interpreter);
}

}  // namespace

bool MainInterpreterIdle() { return gMainInterpreter.lines.IsNone(); }

void DropInterpreters(std::vector<EventInterpreter>& interpreters) {
  if (interpreters.empty()) return;
  // One running interpreter is enough to send the whole list to Retire rather than destroy it now.
  const bool running = std::any_of(interpreters.begin(), interpreters.end(), &EventInterpreter::IsRunningNow);
  if (!running) {
    interpreters.clear();
    return;
  }
  for (EventInterpreter& interpreter : interpreters) EventInterpreter::TakeOutOfUse(interpreter);
  // The list's storage moves whole, so the running interpreter keeps its
  // place until the frame is over.
  Retire(std::move(interpreters));
  // The moved-from vector is only valid but unspecified, so clearing it leaves it definitely
  // empty.
  interpreters.clear();
}

Game_Event::Game_Event(int32_t number, const MapEventDef& definition) : mapNumber(number), def(definition) {
  id = definition.id;
  erased = 0;
  startRequest = 0;
  // Passable until a page applies its own option bits.
  passThrough = 1;
  MoveTo(*this, definition.x, definition.y, 0);
  // A definition without pages is not shifted; it then shows no page.
  if (!def.pages.empty()) {
    const EventPage& first = def.pages.front();
    // The half-tile options of the first page shift the start by one coordinate unit before the
    // draw position is derived from it.
    if (OptionBit(first, kPageOptionHalfTileUp)) --y;
    if (OptionBit(first, kPageOptionHalfTileLeft)) --x;
    // Draw units are coordinate x chip size x 2; with chip size 16, x 5 gives drawX 160.
    drawX = x * gChipSize * 2;
    drawY = y * gChipSize * 2;
  }
  // With no pages the selection stays -1, and so do pageIndex and appliedPageIndex by default, so
  // RefreshPage returns at once and nothing is shown.
  RefreshPage(0);
}

bool Game_Event::MayStart(const Game_Event& event) { return event.erased == 0 && event.eraseFramesLeft < 0; }

int32_t Game_Event::TouchRangeX(const Game_Event& event) {
  if (event.pageIndex < 0 || event.page.pageOptions.size() < kTouchRangeOptionCount) return 0;
  return event.page.pageOptions[kTouchRangeXOption];
}

int32_t Game_Event::TouchRangeY(const Game_Event& event) {
  if (event.pageIndex < 0 || event.page.pageOptions.size() < kTouchRangeOptionCount) return 0;
  return event.page.pageOptions[kTouchRangeYOption];
}

void Game_Event::RefreshPage(int force) {
  const int32_t pageCount = static_cast<int32_t>(def.pages.size());
  int32_t selection = -1;
  if (erased == 0) {
    // Searched from the last page down, so the highest index with holding conditions wins; if
    // pages 0 and 1 hold out of 0 to 2, page 1 is selected.
    for (int32_t k = pageCount - 1; k >= 0; --k) {
      if (CheckPageConditions(def.pages[static_cast<size_t>(k)], id)) {
        selection = k;
        break;
      }
    }
  }
  // During an erase fade on newer data the current page is kept, whatever the conditions say.
  if (gDataVersion >= kEraseKeepsPageVersion && eraseFramesLeft >= 0) selection = pageIndex;
  if (selection >= pageCount) selection = -1;
  // Nothing to do when the selection is both the current page and the applied appearance.
  if (selection == pageIndex && selection == appliedPageIndex) return;

  bool pageChanged = false;
  // Only force 0 changes the page itself; a pending start request is dropped because it belonged
  // to the old page.
  if (force == 0 && selection != pageIndex) {
    startRequest = 0;
    // No page holds: the event becomes invisible and passable, and loses its trigger, lines and
    // interpreters.
    if (selection < 0) {
      pageIndex = appliedPageIndex = -1;
      graphicIndex = -1;
      SetGraphic(*this, "");
      overlayNames.clear();
      passThrough = 1;
      movementType = kMovementNone;
      trigger = kTriggerConfirm;
      lines.clear();
      DropInterpreters(interpreters);
      return;
    }
    page = def.pages[static_cast<size_t>(selection)];
    pageIndex = selection;
    pageChanged = true;
  }
  // Under force 1, the appearance follows the selection while page, trigger and lines stay as they
  // were.
  if (selection != appliedPageIndex) {
    appliedPageIndex = selection;
    if (selection < 0) {
      graphicIndex = -1;
      SetGraphic(*this, "");
      overlayNames.clear();
      passThrough = 1;
      movementType = kMovementNone;
    } else {
      // Reads the definition's page rather than the copied page, since under force 1 the copy can
      // belong to another page.
      ApplyAppearance(def.pages[static_cast<size_t>(selection)]);
    }
  }
  // The trigger is taken only when the page itself changed, after its appearance is in place.
  if (pageChanged) TakeTrigger(page);
}

void Game_Event::ApplyAppearance(const EventPage& p) {
  graphicIndex = p.graphicIndex;
  SetGraphic(*this, p.graphicName);
  walkAnimation = OptionBit(p, kPageOptionWalkAnimation) ? 1 : 0;
  idleAnimation = OptionBit(p, kPageOptionIdleAnimation) ? 1 : 0;
  opacity = p.opacity;
  blendMode = p.blendMode;
  movementType = p.route.movementType;
  moveSpeed = p.route.moveSpeed;
  moveFrequency = p.route.frequency;
  animSpeed = p.route.animSpeed;

  // Older data only turns the event when the new page's direction differs from the last page
  // direction, so an event turned since keeps its facing; newer data compares with the current
  // facing and then records it as the page facing.
  if (gDataVersion < kCurrentFacingVersion) {
    if (pageFacing != p.direction) {
      facing = pageFacing = p.direction;
      savedFacing = 0;
    }
    if (stopPattern != p.pattern) pattern = stopPattern = p.pattern;
  } else {
    if (facing != p.direction) {
      facing = p.direction;
      savedFacing = 0;
    }
    pageFacing = facing;
    pattern = stopPattern = p.pattern;
  }

  // While a forced route runs, the page route is stored to resume from its start afterwards.
  if (routeForced != 0) {
    // The forced route runs on; the page route waits behind it.
    savedRoute = p.route;
    savedRouteIndex = 0;
  } else {
    route = p.route;
    routeIndex = 0;
    routeForced = 0;
    // The place lives until the end of this block, so only validation problems are reported
    // against this event.
    const EventErrorPlace place(id);
    ValidateMoveRoute(*this);
  }

  // Applying a page ends any erase fade, which also lets the event start again.
  eraseFramesLeft = eraseFrames = -1;
  tall = OptionBit(p, kPageOptionTall) ? 1 : 0;
  directionFix = OptionBit(p, kPageOptionDirectionFix) ? 1 : 0;
  passThrough = OptionBit(p, kPageOptionPassThrough) ? 1 : 0;
  drawOnTop = OptionBit(p, kPageOptionDrawOnTop) ? 1 : 0;
  options = p.pageOptions;
  // The shadow byte is always there for the drawing to read.
  if (options.empty()) options.push_back(0);
  // The character setting byte value 1 selects two-unit steps; any other value selects one.
  stepSize = CharacterSettingByte(kSettingByteStepSize) == 1 ? 2 : 1;
}

void Game_Event::TakeTrigger(const EventPage& selected) {
  trigger = selected.trigger;
  lines = selected.lines;
  // The old page's interpreters are dropped before the new trigger sets up anything.
  DropInterpreters(interpreters);
  switch (trigger) {
    case kTriggerParallel: {
      // The new interpreter gets its lines later, when RunParallelInterpreter first finds it
      // without a line source.
      EventInterpreter& interpreter = interpreters.emplace_back();
      EventInterpreter::Reset(interpreter);
      interpreter.isParallel = 1;
      break;
    }
    case kTriggerEventTouch:
      // An event-touch page that appears under the player requests a start at once.
      if (MainInterpreterIdle() && PlayerOverlaps(*this)) startRequest = 1;
      break;
    case kTriggerAutoRun:
      if (!lines.empty() && MayStart(*this)) startRequest = 1;
      break;
    default:
      break;
  }
}

void Game_Event::CheckAutoStart(Game_Event& e) {
  if (e.lines.empty() || !MayStart(e)) return;
  // Overlap starts only events that others may pass through; a solid event starts through
  // CheckTouchAt when a step meets the player.
  if (e.trigger == kTriggerEventTouch && MainInterpreterIdle() && PlayerOverlaps(e) && e.jumpFrames <= 0 &&
      IsPassableByOthers(e)) {
    e.startRequest = 1;
  }
  // Auto-run requests a start every frame while it has lines and may start, whether or not the
  // main interpreter is idle.
  if (e.trigger == kTriggerAutoRun) e.startRequest = 1;
}

void Game_Event::CheckTouchAt(Game_Event& e, int32_t tx, int32_t ty) {
  // Copies and save-record events are never touched, and nothing starts while the main interpreter
  // runs.
  if (!MainInterpreterIdle() || LiveIndexOf(e) < 0) return;
  const Game_Player& p = gPlayer;
  const int64_t tP = p.tall != 0 ? 1 : 0;
  const int64_t rx = TouchRangeX(e);
  const int64_t ry = TouchRangeY(e);
  // Unlike PlayerOverlaps, a tall player widens the lower row bound regardless of the event's
  // height; with range 0, target row ty matches a tall player on rows ty - 1 to ty + 1.
  const bool rows = p.y >= ty - ry - tP && p.y - tP <= ty + ry;
  const bool columns = tx - rx - 1 <= p.x && p.x <= tx + rx + 1;
  if (!rows || !columns) return;
  if (e.trigger == kTriggerEventTouch && e.jumpFrames <= 0 && !IsPassableByOthers(e) && !e.lines.empty() &&
      MayStart(e)) {
    e.startRequest = 1;
  }
}

void Game_Event::MoveDown(Game_Event& event, bool turn) { EventStep(event, kDirectionDown, turn); }
void Game_Event::MoveLeft(Game_Event& event, bool turn) { EventStep(event, kDirectionLeft, turn); }
void Game_Event::MoveRight(Game_Event& event, bool turn) { EventStep(event, kDirectionRight, turn); }
void Game_Event::MoveUp(Game_Event& event, bool turn) { EventStep(event, kDirectionUp, turn); }
void Game_Event::MoveDownLeft(Game_Event& event, bool turn) { EventStep(event, kDirectionDownLeft, turn); }
void Game_Event::MoveDownRight(Game_Event& event, bool turn) { EventStep(event, kDirectionDownRight, turn); }
void Game_Event::MoveUpLeft(Game_Event& event, bool turn) { EventStep(event, kDirectionUpLeft, turn); }
void Game_Event::MoveUpRight(Game_Event& event, bool turn) { EventStep(event, kDirectionUpRight, turn); }
void Game_Event::MoveInDirection(Game_Event& event, int d, bool turn) { EventStep(event, d, turn); }

// Random steps never pass turn, and forward follows the current facing.
void Game_Event::MoveRandom(Game_Event& event) { EventStep(event, DrawRandomStepDirection(), false); }

void Game_Event::MoveTowardPlayer(Game_Event& event) { StepTowardPlayerBy(event, &EventStep); }

void Game_Event::MoveForward(Game_Event& event) { EventStep(event, event.facing, false); }

void Game_Event::Update(Game_Event& e) {
  // Ticks elapsed this frame; the fade counts down by this amount.
  const int f = gFrameStep;
  if (e.eraseFrames != -1 && e.erased == 0) {
    // The erase happens on the frame after the countdown reaches 0, and it is followed by a page
    // refresh with the event marked erased.
    if (e.eraseFramesLeft <= 0) {
      SetGraphic(e, "");
      e.overlayNames.clear();
      e.erased = 1;
      e.RefreshPage(0);
    }
    e.eraseFramesLeft = SaturateToInt32(static_cast<int64_t>(e.eraseFramesLeft) - f);
    // A zero-length fade divides by 1 instead of 0.
    const int64_t divisor = e.eraseFrames == 0 ? 1 : e.eraseFrames;
    // Once the fade has run out the countdown is below 0: the event stays
    // invisible rather than taking a negative opacity.
    const int64_t faded = static_cast<int64_t>(e.eraseStartOpacity) * e.eraseFramesLeft / divisor;
    e.opacity = static_cast<int16_t>(std::clamp<int64_t>(faded, 0, INT16_MAX));
  }

  Game_Character::Update(e);

  const int64_t frequency = e.moveFrequency;
  if ((gSystemState.eventByteFlag != 0 || MainInterpreterIdle()) &&
      e.framesSinceMove > frequency * frequency * kTicksPerFrequencySquared) {
    MoveAutonomously(e);
  }

  // Touch starts come before the start checks and the parallel interpreter, so a start requested
  // this frame is already set when they run.
  TouchAlongPixelMove(e);
  WrapOnLoopingMap(e, LoopWrapWhen::kAtOrMapSide);
  CheckAutoStart(e);
  RunParallelInterpreter(e);
  // When gLoadedByEvent is set, this frame's pixel-move fields are left as they are.
  if (gLoadedByEvent != 0) return;

  // The pixel-move state is cleared so that next frame's touch checks see only next frame's slide.
  e.pixelMoving = e.crossedCell = 0;
  e.pixelMoveX = e.pixelMoveY = 0;
  e.pixelMovedX = e.pixelMovedY = 0;
}
