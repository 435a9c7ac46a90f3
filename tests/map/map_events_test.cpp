// Map events: the page selection (last page first, none), the facing rule
// before and from data version 317, the erase rule from 323, force 1 and 0,
// the page route under a forced route; the trigger starts with touch
// ranges; the timing of autonomous movement; an erased event that must never
// start again; a parallel interpreter removed by its own page change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/event_script.h"
#include "interpreter/retired_state.h"
#include "interpreter/variable_store.h"
#include "map_fixture.h"

namespace {

constexpr int32_t kVariableA = 2'000'000;
constexpr int32_t kVariableB = 2'000'001;
constexpr int32_t kMarker = 2'000'005;
// This event's self variable 0.
constexpr int32_t kOwnSelf0 = 1'100'000;

class map_events : public MapFixture {
 protected:
  void SetUp() override {
    MapFixture::SetUp();
    gVariableStore.selfVariables.clear();
    gVariableStore.numberSets.assign(1, std::vector<int32_t>(100, 0));
    gSystemState = SystemState();
    UseGrid(std::vector<std::string>(10, std::string(20, '.')));
  }
  void TearDown() override {
    DestroyRetiredState();
    gVariableStore.selfVariables.clear();
    gVariableStore.numberSets.clear();
    MapFixture::TearDown();
  }

  static void SetDataVersion(int version) {
    gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(version);
  }

  static std::vector<EventLine> Comment() { return EventScript().Comment("x").Lines(); }

  // Pages 0 (always), 1 (A = 1) and 2 (B = 1), each with its own look.
  static MapEventDef ThreePages(int32_t id = 1) {
    MapEventDef def = MakeMapEvent(id, "e", 3, 2);
    def.pages = {MakePage({.graphic = "p0.png", .direction = 2, .lines = Comment()}),
                 MakePage({.graphic = "p1.png", .direction = 4, .conditions = {{kVariableA, 1}}, .lines = Comment()}),
                 MakePage({.graphic = "p2.png", .conditions = {{kVariableB, 1}}, .lines = Comment()})};
    return def;
  }

  // The event enters the live list (as map entry puts it there).
  static Game_Event& Live(const MapEventDef& def) {
    gMapState.mapDef.events = {def};
    gMapState.events.clear();
    gMapState.events.emplace_back(0, def);
    return gMapState.events.back();
  }
};

TEST_F(map_events, ThePageIsTheLastWhoseConditionsHold) {
  struct Case {
    int32_t a;
    int32_t b;
    int32_t page;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{0, 1, 2}, Case{1, 1, 2}}) {
    gVariableStore.SetVariable(kVariableA, c.a);
    gVariableStore.SetVariable(kVariableB, c.b);
    const Game_Event e(0, ThreePages());
    EXPECT_EQ(e.pageIndex, c.page) << c.a << c.b;
    EXPECT_EQ(e.appliedPageIndex, c.page);
    EXPECT_EQ(e.graphicName, "p" + std::to_string(c.page) + ".png");
  }
  // No page holds: no graphic, pass-through, no trigger, no lines.
  gVariableStore.SetVariable(kVariableA, 0);
  gVariableStore.SetVariable(kVariableB, 0);
  MapEventDef none = ThreePages();
  none.pages.erase(none.pages.begin());
  const Game_Event e(0, none);
  EXPECT_EQ(e.pageIndex, -1);
  EXPECT_TRUE(e.graphicName.empty());
  EXPECT_EQ(e.graphicIndex, -1);
  EXPECT_EQ(e.passThrough, 1);
  EXPECT_TRUE(e.lines.empty());
  // A definition without pages stands unshifted without a page.
  MapEventDef empty = MakeMapEvent(2, "x", 3, 2);
  empty.pages.clear();
  const Game_Event bare(0, empty);
  EXPECT_EQ(bare.pageIndex, -1);
  EXPECT_EQ(bare.x, 6);
}

TEST_F(map_events, FacingRuleBeforeAndFromVersion317) {
  for (int version : {316, 317}) {
    SetDataVersion(version);
    gVariableStore.SetVariable(kVariableA, 0);
    MapEventDef def = ThreePages();
    def.pages[0].direction = 4;
    def.pages[0].pattern = 0;
    def.pages[1].pattern = 0;
    Game_Event e(0, def);
    ASSERT_EQ(e.facing, 4);
    // The player turned it; then page 1 (also facing left) applies.
    e.facing = 8;
    e.pattern = 2;
    gVariableStore.SetVariable(kVariableA, 1);
    e.RefreshPage(0);
    ASSERT_EQ(e.pageIndex, 1);
    if (version < 317) {
      // The page facing did not change: the turn stays, and so does the
      // pattern (its stop pattern is already the page's).
      EXPECT_EQ(e.facing, 8);
      EXPECT_EQ(e.pattern, 2);
    } else {
      EXPECT_EQ(e.facing, 4);
      EXPECT_EQ(e.pattern, 0);
    }
    EXPECT_EQ(e.pageFacing, 4);
  }
}

TEST_F(map_events, AnEraseFadeKeepsThePageFromVersion323) {
  for (int version : {322, 323}) {
    SetDataVersion(version);
    gVariableStore.SetVariable(kVariableA, 0);
    Game_Event e(0, ThreePages());
    e.eraseFrames = e.eraseFramesLeft = 10;
    gVariableStore.SetVariable(kVariableA, 1);
    e.RefreshPage(0);
    EXPECT_EQ(e.pageIndex, version < 323 ? 1 : 0) << version;
    // An applied page ends the fade.
    EXPECT_EQ(e.eraseFrames, version < 323 ? -1 : 10) << version;
  }
}

TEST_F(map_events, ForceOneAppliesTheLookAndForceZeroThePage) {
  Game_Event e(0, ThreePages());
  e.routeForced = 1;
  e.route.commands = {RouteCommand(8)};
  gVariableStore.SetVariable(kVariableA, 1);
  e.RefreshPage(1);
  EXPECT_EQ(e.pageIndex, 0);
  EXPECT_EQ(e.appliedPageIndex, 1);
  EXPECT_EQ(e.graphicName, "p1.png");
  // Under the forced route the page route waits in savedRoute.
  EXPECT_EQ(e.route.commands.size(), 1u);
  EXPECT_EQ(e.savedRouteIndex, 0);
  e.facing = 2;
  e.RefreshPage(0);
  EXPECT_EQ(e.pageIndex, 1);
  EXPECT_EQ(e.page.graphicName, "p1.png");
  // The look was applied already: the facing is left alone.
  EXPECT_EQ(e.facing, 2);
  // Without a forced route a page replaces the route.
  e.routeForced = 0;
  gVariableStore.SetVariable(kVariableB, 1);
  e.RefreshPage(0);
  EXPECT_EQ(e.pageIndex, 2);
  EXPECT_TRUE(e.route.commands.empty());
  EXPECT_EQ(e.routeIndex, 0);
}

TEST_F(map_events, TriggerStarts) {
  Place(gPlayer, 13, 4);
  // Trigger 1: a start request at the page change.
  MapEventDef autoRun = MakeMapEvent(1, "auto", 5, 2);
  autoRun.pages[0] = MakePage({.trigger = kTriggerAutoRun, .lines = Comment()});
  EXPECT_EQ(Live(autoRun).startRequest, 1);

  // Trigger 2: one parallel interpreter, removed by a page change away.
  MapEventDef parallel = MakeMapEvent(2, "par", 5, 2);
  parallel.pages = {
      MakePage({.trigger = kTriggerParallel,
                .lines = EventScript().OperateVariable(kMarker, 7, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB))
                             .Lines()}),
      MakePage({.conditions = {{kVariableA, 1}}})};
  Game_Event& p = Live(parallel);
  ASSERT_EQ(p.interpreters.size(), 1u);
  EXPECT_EQ(p.interpreters[0].isParallel, 1);
  MapState::Update(gMapState);
  EXPECT_EQ(gVariableStore.GetVariable(kMarker), 7);
  gVariableStore.SetVariable(kVariableA, 1);
  p.RefreshPage(0);
  EXPECT_TRUE(p.interpreters.empty());
  gVariableStore.SetVariable(kVariableA, 0);

  // Trigger 4 with touch range X 2 reaches the player 3 half tiles away.
  for (int32_t playerX : {13, 14}) {
    MapEventDef touch = MakeMapEvent(3, "touch", 5, 2);
    touch.pages[0] = MakePage({.trigger = kTriggerEventTouch, .touchRangeX = 2, .lines = Comment()});
    Place(gPlayer, playerX, 4);
    Game_Event& t = Live(touch);
    t.startRequest = 0;
    Game_Event::CheckAutoStart(t);
    EXPECT_EQ(t.startRequest, playerX == 13 ? 1 : 0) << playerX;
  }

  // A solid event-touch event stepping into the player touches it.
  MapEventDef walker = MakeMapEvent(4, "walker", 5, 2, "w.png");
  walker.pages[0] = MakePage({.graphic = "w.png", .trigger = kTriggerEventTouch, .lines = Comment()});
  Place(gPlayer, 12, 4);
  Game_Event& w = Live(walker);
  Game_Event::MoveRight(w, true);
  EXPECT_EQ(w.x, 10);  // the player is in the way
  EXPECT_EQ(w.startRequest, 1);
}

TEST_F(map_events, RandomMovementAtFrequencySixWaitsMoreThan720Ticks) {
  MapEventDef def = MakeMapEvent(1, "wanderer", 5, 2, "w.png");
  def.pages[0] = MakePage({.graphic = "w.png", .movementType = kMovementRandom, .frequency = 6});
  Game_Event& e = Live(def);
  for (int i = 0; i < 720; ++i) MapState::Update(gMapState);
  EXPECT_EQ(e.framesSinceMove, 720);
  EXPECT_EQ(e.x, 10);
  EXPECT_EQ(e.y, 4);
  int frames = 720;
  while (e.framesSinceMove != 0 && frames < 2000) {
    MapState::Update(gMapState);
    ++frames;
  }
  // The first draw after 720 ticks stepped, turned or paused.
  EXPECT_EQ(frames, 721);
}

TEST_F(map_events, AnErasedEventNeverStartsAgainAtAnyFrameStep) {
  SetDataVersion(323);
  for (int frameStep : {1, 2}) {
    gFrameStep = frameStep;
    MapEventDef def = MakeMapEvent(1, "auto", 5, 2, "a.png");
    def.pages[0] = MakePage({.graphic = "a.png", .trigger = kTriggerAutoRun, .lines = Comment()});
    Game_Event& e = Live(def);
    e.startRequest = 0;
    e.eraseStartOpacity = 255;
    e.eraseFrames = e.eraseFramesLeft = 4;
    for (int i = 0; i < 20; ++i) MapState::Update(gMapState);
    EXPECT_EQ(e.erased, 1) << frameStep;
    EXPECT_EQ(e.pageIndex, 0) << frameStep;  // the fade kept the page
    EXPECT_EQ(e.startRequest, 0) << frameStep;
    EXPECT_EQ(e.opacity, 0) << frameStep;  // never below 0
    EXPECT_TRUE(e.graphicName.empty());
    EXPECT_FALSE(Game_Event::MayStart(e));
    // Even a request filed by a command does not start it.
    e.startRequest = 1;
    EventInterpreter::PickNextEvent(gMainInterpreter);
    EXPECT_TRUE(gMainInterpreter.lines.IsNone()) << frameStep;
  }
}

TEST_F(map_events, AParallelInterpreterRemovedByItsOwnPageChangeRunsNoFurtherLine) {
  SetDataVersion(323);
  // Page 0 (parallel) sets its own self variable 0, which selects page 1,
  // and calls its own current page: the call refreshes the page, which
  // removes the interpreter that is running the call.
  MapEventDef def = MakeMapEvent(1, "self", 5, 2);
  const int32_t assign = VariableWord(0, 0, kVarLiteralB);
  def.pages = {MakePage({.trigger = kTriggerParallel,
                         .lines = EventScript()
                                      .OperateVariable(kOwnSelf0, 1, 0, assign)
                                      .CallMapEvent(-1, -1)
                                      .OperateVariable(kMarker, 99, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB))
                                      .Lines()}),
               MakePage({.conditions = {{kOwnSelf0, 1}},
                         .lines = EventScript()
                                      .OperateVariable(kMarker + 1, 5, 0, VariableWord(0, 0, kVarLiteralA | kVarLiteralB))
                                      .Lines()})};
  Game_Event& e = Live(def);
  ASSERT_EQ(e.interpreters.size(), 1u);
  MapState::Update(gMapState);
  EXPECT_EQ(e.pageIndex, 1);
  EXPECT_TRUE(e.interpreters.empty());
  // Neither the caller's next line nor the called page ran.
  EXPECT_EQ(gVariableStore.GetVariable(kMarker), 0);
  EXPECT_EQ(gVariableStore.GetVariable(kMarker + 1), 0);
  // The removed interpreter waits for the frame's end, then goes.
  EXPECT_GE(RetiredStateCount(), 1u);
  DestroyRetiredState();
  EXPECT_EQ(RetiredStateCount(), 0u);
  for (int i = 0; i < 3; ++i) MapState::Update(gMapState);
  EXPECT_EQ(gVariableStore.GetVariable(kMarker), 0);
}

}  // namespace
