// Properties of map events, the player and the followers by variable ID:
// positions, height, shadow, facing, pixel offsets and the graphic name,
// with the page refresh a map event takes before a shadow, facing or
// graphic store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/variable_store.h"
#include "map/game_event.h"
#include "map/game_player.h"
#include "map/map_state.h"
#include "presentation/system_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "support/interpreter_fixture.h"

namespace {

constexpr int32_t kEvent = 9'100'000;
constexpr int32_t kParty = 9'180'000;

class interp_properties : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    gChipSize = 32;
    gPlayer = Game_Player();
    gMapState.mapDef.properties.width = 40;
    gMapState.mapDef.properties.height = 30;
    // Event 4: one page, shown as "Page.png" facing up, not applied yet.
    Game_Event event;
    event.id = 4;
    event.def.pages.front().graphicName = "Page.png";
    event.def.pages.front().direction = 8;
    event.pageIndex = 0;
    event.appliedPageIndex = -1;
    event.graphicName = "Other.png";
    gMapState.events.push_back(std::move(event));
  }
  void TearDown() override {
    gPlayer = Game_Player();
    InterpreterTest::TearDown();
  }

  static Game_Event& Event() { return gMapState.events.front(); }
  static int32_t Get(int32_t id) { return gVariableStore.GetVariable(id); }
  static void Put(int32_t id, int32_t v) { gVariableStore.SetVariable(id, v); }
};

TEST_F(interp_properties, PositionsHeightAndOffsets) {
  for (Game_Character* c : {static_cast<Game_Character*>(&Event()), static_cast<Game_Character*>(&gPlayer),
                            static_cast<Game_Character*>(&gPlayer.followers[4])}) {
    const int32_t base = c == &gPlayer ? kParty : c == &Event() ? kEvent + 40 : kParty + 50;
    c->x = 7;
    c->y = 9;
    EXPECT_EQ(Get(base + 0), 3);
    EXPECT_EQ(Get(base + 2), 7);
    EXPECT_EQ(Get(base + 1), 4);
    EXPECT_EQ(Get(base + 3), 9);
    Put(base + 0, 5);
    EXPECT_EQ(c->x, 10);
    Put(base + 1, 6);
    EXPECT_EQ(c->y, 12);
    Put(base + 2, 13);
    Put(base + 3, 11);
    EXPECT_EQ(Get(base + 2), 13);
    EXPECT_EQ(Get(base + 3), 11);
    Put(base + 4, -8);
    EXPECT_EQ(c->heightOffset, -8);
    EXPECT_EQ(Get(base + 4), -8);

    // Pixel offsets slide the character by the difference.
    c->subX = 4;
    c->subY = 0;
    const int32_t drawXBefore = c->drawX;
    Put(base + 7, 10);
    EXPECT_EQ(c->pixelMoveX, 6);
    Put(base + 8, 3);
    EXPECT_EQ(c->pixelMoveY, 3);
    (void)drawXBefore;
    EXPECT_EQ(Get(base + 7), c->subX);
    EXPECT_EQ(Get(base + 8), c->subY);

    // Item 9 is a text: 0 as a number, number stores change nothing.
    c->graphicName = "A.png";
    EXPECT_EQ(Get(base + 9), 0);
    Put(base + 9, 5);
    EXPECT_EQ(c->graphicName, "A.png");
  }
  // A negative half tile truncates toward zero; a wrapping product.
  gPlayer.x = -3;
  EXPECT_EQ(Get(kParty), -1);
  Put(kParty, INT32_MAX);
  EXPECT_EQ(gPlayer.x, -2);
}

TEST_F(interp_properties, AbsentOwners) {
  // No event 12: 0, "<<ERROR>>", no store.
  EXPECT_EQ(Get(9'100'123), 0);
  EXPECT_EQ(gVariableStore.GetStringVariable(9'100'129), "<<ERROR>>");
  Put(9'100'120, 5);
  gVariableStore.SetStringVariable(9'100'129, nullptr, "X.png");
  // Follower 6 is past the five: -1.
  EXPECT_EQ(Get(kParty + 60), -1);
  EXPECT_EQ(gVariableStore.GetStringVariable(kParty + 69), "<<ERROR>>");
  Put(kParty + 60, 5);
  gPlayer.followers[4].x = 8;
  EXPECT_EQ(Get(kParty + 50), 4);
  // The this-event form reaching the store as it is.
  EXPECT_EQ(Get(9'190'000), -1);
  EXPECT_EQ(Get(9'199'999), -1);
}

TEST_F(interp_properties, FacingByKindAndDirections) {
  struct Row {
    bool mapEvent;
    bool eight;
    int32_t stored;
    int16_t facing;
  };
  const Row rows[] = {
      {true, false, 7, 2},  {true, false, 8, 8},  {true, true, 7, 7},   {true, true, 5, 2},
      {true, true, 12, 9},  {true, true, 0, 1},   {true, false, 0, 2},  {false, false, 7, 8},
      {false, false, 9, 8}, {false, false, 1, 2}, {false, false, 3, 2}, {false, false, 5, 2},
      {false, false, 4, 4}, {false, true, 7, 7},  {false, true, 5, 2},  {false, true, 12, 9},
      {false, true, 0, 1},  {false, true, -9, 1},
  };
  for (const Row& row : rows) {
    Game_Character& c = row.mapEvent ? static_cast<Game_Character&>(Event()) : gPlayer;
    Event().appliedPageIndex = 0;  // the refresh keeps the settings
    c.eightDirections = row.eight ? 1 : 0;
    Put((row.mapEvent ? kEvent + 40 : kParty) + 6, row.stored);
    EXPECT_EQ(c.facing, row.facing) << row.mapEvent << row.eight << " " << row.stored;
    EXPECT_EQ(Get((row.mapEvent ? kEvent + 40 : kParty) + 6), row.facing);
  }
}

TEST_F(interp_properties, ShadowKeepsTheSystemValue) {
  Put(kParty + 5, 300);
  EXPECT_EQ(gPlayer.options[0], 44);
  EXPECT_EQ(Get(kParty + 5), 44);
  EXPECT_EQ(gSystemState.systemValue36, 300);
  EXPECT_EQ(gVariableStore.GetVariable(9'000'036), 300);
  Put(kParty + 25, 70'000);
  EXPECT_EQ(gPlayer.followers[1].options[0], 70'000 & 0xFF);
  EXPECT_EQ(gSystemState.partyValues[1], 70'000);
  EXPECT_EQ(gVariableStore.GetVariable(9'000'088), 70'000);
  // An empty option list reads 0 and takes the store.
  gPlayer.options.clear();
  EXPECT_EQ(Get(kParty + 5), 0);
  Put(kParty + 5, 3);
  EXPECT_EQ(Get(kParty + 5), 3);

  // A map event refreshes its page first, keeps no system value.
  const int16_t held = gSystemState.systemValue36;
  Put(kEvent + 45, 258);
  EXPECT_EQ(Event().graphicName, "Page.png");
  EXPECT_EQ(Event().appliedPageIndex, 0);
  EXPECT_EQ(Get(kEvent + 45), 2);
  EXPECT_EQ(gSystemState.systemValue36, held);
}

TEST_F(interp_properties, GraphicNameAsText) {
  VariableStore& store = gVariableStore;
  gPlayer.graphicName = "Hero.png";
  EXPECT_EQ(store.GetStringVariable(kParty + 9), "Hero.png");
  EXPECT_EQ(store.GetStringVariable(kParty + 3), "<<ERROR>>");
  store.SetStringVariable(kParty + 3, nullptr, "X.png");
  EXPECT_EQ(gPlayer.y, 0);
  gRuntimeState.refreshEventGraphics = 0;
  store.SetStringVariable(kParty + 19, nullptr, "Friend.png");
  EXPECT_EQ(gPlayer.followers[0].graphicName, "Friend.png");
  EXPECT_EQ(gRuntimeState.refreshEventGraphics, 1);

  // The map event's page refresh comes first: its page graphic is then
  // replaced by the stored one.
  store.SetStringVariable(kEvent + 49, nullptr, "New.png");
  EXPECT_EQ(Event().appliedPageIndex, 0);
  EXPECT_EQ(Event().facing, 8);
  EXPECT_EQ(Event().graphicName, "New.png");
  EXPECT_EQ(store.GetStringVariable(kEvent + 49), "New.png");
}

}  // namespace
