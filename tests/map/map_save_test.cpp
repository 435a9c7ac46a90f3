// The save parts of the map: a byte-exact round trip of the map with its
// events and the player with its followers; one character part against
// bytes written by hand from the layout table; parts of older versions read
// with their gates; every cut; the overlay names; more saved events than
// the map has; a map saved without its tiles; an erased event's graphic;
// names not yet in UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/save_part_writer.h"
#include "data/save_stream.h"
#include "map_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class map_save : public MapFixture {
 protected:
  void SetUp() override {
    MapFixture::SetUp();
    UseGrid({"..T", "..."});
  }
  void TearDown() override {
    gSaveStream.Release();
    gSaveStream.version = kSaveDataVersion;
    gSaveStream.utf8 = 0;
    MapFixture::TearDown();
  }

  // Both passes of a writer over the save stream, as the save writer runs
  // them.
  template <class Write>
  static Bytes Written(Write write) {
    gSaveStream.BeginPass(true);
    write();
    gSaveStream.BeginPass(false);
    write();
    const std::string_view bytes = gSaveStream.Written();
    return Bytes(bytes.begin(), bytes.end());
  }

  static void Load(const Bytes& bytes, int version, bool utf8 = true) {
    gSaveStream.LoadBytes(bytes);
    gSaveStream.version = static_cast<int16_t>(version);
    gSaveStream.utf8 = utf8 ? 1 : 0;
  }

  // A map with two events, one of them mid-way through a forced route.
  static void FillLiveMap() {
    MapEventDef a = MakeMapEvent(4, "a", 1, 0, "a.png");
    MapEventDef b = MakeMapEvent(9, "b", 2, 1, "b.png");
    gMapState.mapDef.events = {a, b};
    gMapState.events.clear();
    gMapState.events.emplace_back(0, a);
    gMapState.events.emplace_back(0, b);
    Game_Event& e = gMapState.events[1];
    e.route.commands = {RouteCommand(0), RouteCommand(28, {1'100'000, 3})};
    e.routeForced = 1;
    e.routeIndex = 1;
    e.reservedInts = {1, 2};
    e.overlayNames = {"o1.png", "", "o3.png"};
    e.subX = 3;
    e.drawX += 12;
    e.colorCycleColor = 0x123456;
    gMapState.scrollX = 40;
    gMapState.baseTileImageName = "base.png";
    gMapState.autotileImageNames[30] = "last.png";
    gMapState.tileFlags = {0, 1, 2, 0xF};
    gMapState.viewZoom = 150;
    gMapState.reservedInts = {7};
    gPlayer.graphicName = "hero.png";
    Place(gPlayer, 2, 2);
    gPlayer.followers[3].graphicName = "f4.png";
    gPlayer.stepHistory = {6, 6, 2};
    gPlayer.pixelHistoryX = {1, -2};
    gPlayer.pixelHistoryY = {0, 5};
    gPlayer.singleStepMode = 1;
  }

  static Bytes MapAndPlayer() {
    return Written([] {
      MapState::WriteSaveData(gMapState);
      Game_Player::WriteSaveData(gPlayer);
    });
  }
};

TEST_F(map_save, RoundTripAtTheCurrentVersionIsByteExact) {
  FillLiveMap();
  const Bytes first = MapAndPlayer();
  const MapState live = gMapState;
  const Game_Player player = gPlayer;

  gMapState = MapState();
  gMapState.mapDef = live.mapDef;
  gMapState.events.clear();
  gPlayer = Game_Player();
  Load(first, kSaveDataVersion);
  ASSERT_TRUE(MapState::ReadSaveData(gMapState, false));
  ASSERT_TRUE(Game_Player::ReadSaveData(gPlayer));
  EXPECT_EQ(gSaveStream.position, static_cast<int32_t>(first.size()));
  EXPECT_EQ(gRuntimeState.reloadMapLayers, 0);
  EXPECT_EQ(MapAndPlayer(), first);

  // The fields came back, and the drawn positions stand on the grid plus
  // the pixel offsets.
  ASSERT_EQ(gMapState.events.size(), 2u);
  const Game_Event& e = gMapState.events[1];
  EXPECT_EQ(e.id, 9);
  EXPECT_EQ(e.routeIndex, 1);
  EXPECT_EQ(e.route.commands.size(), 2u);
  EXPECT_EQ(e.overlayNames, live.events[1].overlayNames);
  EXPECT_EQ(e.drawX, e.x * 64 + 12);
  EXPECT_FALSE(Game_Character::IsMoving(const_cast<Game_Event&>(e)));
  EXPECT_EQ(gMapState.autotileImageNames[30], "last.png");
  EXPECT_EQ(gMapState.mapDef.layers, live.mapDef.layers);
  EXPECT_EQ(gPlayer.followers[3].graphicName, "f4.png");
  EXPECT_EQ(gPlayer.pixelHistoryY, player.pixelHistoryY);
  EXPECT_EQ(gPlayer.singleStepMode, 1);
}

TEST_F(map_save, ACharacterPartAgainstTheTable) {
  Game_Character c;
  c.id = 3;
  c.x = 4;
  c.y = 6;
  c.graphicName = "a";
  c.opacity = 200;
  c.blendMode = 1;
  c.facing = 4;
  c.pattern = 2;
  c.passThrough = 1;
  c.movementType = 2;
  c.moveSpeed = 4;
  c.moveFrequency = 5;
  c.animSpeed = 1;
  c.directionFix = 1;
  c.reservedInts = {9};
  c.walkAnimation = 1;
  c.idleAnimation = 0;
  c.stepSize = 1;
  c.opacityTarget = 10;
  c.opacityDuration = 20;
  c.opacityFramesLeft = 30;
  c.overlayNames = {"o"};
  c.subX = 2;
  c.stopPattern = 1;
  c.pageFacing = 4;
  const Bytes golden = {
      3, 0, 0, 0, 4, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0,  // id, x, y, height offset
      0,                                                // erased
      0xFF, 0xFF, 0xFF, 0xFF,                           // graphic index -1
      2, 0, 'a', 0,                                     // name: S = 2
      200, 0, 1, 0, 4, 0, 2, 0,                         // opacity, blend, facing, pattern
      0, 1,                                             // forced, pass-through
      3, 3, 3, 0, 3, 2, 0, 0, 0, 0,                     // route: settings, no commands
      3, 3, 3, 0, 3, 2, 0, 0, 0, 0,                     // saved route
      2, 0, 4, 0, 5, 0, 1, 0, 0, 0, 0, 0,               // type, speed, frequency, animation, indexes
      1, 0, 0,                                          // direction fix, on top, turned
      1, 0, 0, 0, 9, 0, 0, 0,                           // N = 1, reserved
      1, 0,                                             // walk, idle (112)
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // colour cycle (115)
      1, 0, 0, 0,                                       // step size (120)
      10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0,            // opacity target, duration, frames left (133)
      1, 0, 2, 0, 'o', 0,                               // K = 1, "o" (138)
      0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,            // frame override, mask, sub x, sub y
      0, 0, 0, 0,                                       // animate always (139)
      1, 0, 4, 0,                                       // stop pattern, page facing (140)
  };
  EXPECT_EQ(Written([&] { Game_Character::WriteSaveData(c); }), golden);
  // The builder's writer agrees, and the reader takes the bytes back.
  CharacterPartFields fields;
  fields.id = 3;
  fields.x = 4;
  fields.y = 6;
  fields.graphicName = "a";
  fields.opacity = 200;
  fields.blendMode = 1;
  fields.facing = 4;
  fields.pattern = 2;
  fields.passThrough = 1;
  fields.movementType = 2;
  fields.moveSpeed = 4;
  fields.moveFrequency = 5;
  fields.animSpeed = 1;
  fields.directionFix = 1;
  fields.reservedInts = {9};
  fields.opacityTarget = 10;
  fields.opacityDuration = 20;
  fields.opacityFramesLeft = 30;
  fields.overlayNames = {"o"};
  fields.subX = 2;
  fields.stopPattern = 1;
  fields.pageFacing = 4;
  EXPECT_EQ(SavePartBytes(&WriteCharacterPart, fields, kSaveDataVersion), golden);
  Game_Character back;
  Load(golden, kSaveDataVersion);
  ASSERT_TRUE(Game_Character::ReadSaveData(back));
  EXPECT_EQ(back.drawX, 4 * 64 + 8);
  EXPECT_EQ(back.opacityFramesLeft, 30);
  EXPECT_EQ(back.pageFacing, 4);
  EXPECT_EQ(Written([&] { Game_Character::WriteSaveData(back); }), golden);
}

TEST_F(map_save, OlderVersionsReadWithTheirGates) {
  gTileSets.resize(2);
  gTileSets[1].chipFlags = {5, 6};
  gMapState.mapDef.properties.tileSetId = 1;
  for (int version : {99, 104, 111, 114, 137}) {
    MapPartFields m;
    m.mapNumber = 3;
    m.width = 3;
    m.height = 2;
    m.layers.fill(std::vector<std::vector<int32_t>>(3, std::vector<int32_t>(2, 7)));
    m.autotileNames = std::vector<std::string>(31, "auto.png");
    m.tileFlags.assign(40, 1);
    CharacterPartFields event;
    event.id = 0;
    event.walkAnimation = 0;
    event.stepSize = 2;
    event.stopPattern = 2;
    m.events = {event};
    m.zoom[10] = 130;
    ByteWriter w;
    WriteMapPart(w, m, version);
    gMapState.events.clear();
    gMapState.viewZoom = 100;
    gMapState.autotileImageNames.fill("");
    Load(w.Take(), version);
    ASSERT_TRUE(MapState::ReadSaveData(gMapState, false)) << version;
    EXPECT_EQ(gSaveStream.position, gSaveStream.size) << version;
    const Game_Event& e = gMapState.events.at(0);
    // No animation bytes before 112: a fresh event walks.
    EXPECT_EQ(e.walkAnimation, version >= 112 ? 0 : 1) << version;
    EXPECT_EQ(e.stepSize, version >= 120 ? 2 : 1) << version;
    EXPECT_EQ(gMapState.viewZoom, version >= 114 ? 130 : 100) << version;
    EXPECT_EQ(gMapState.autotileImageNames[6], "auto.png");
    EXPECT_EQ(gMapState.autotileImageNames[7], version >= 115 ? "auto.png" : "") << version;
    if (version >= 105) {
      EXPECT_EQ(gMapState.mapDef.layers[2][2][1], 7) << version;
    }
    if (version < 115) {
      // The flags come from the map's tileset.
      EXPECT_EQ(gMapState.tileFlags, (std::vector<int32_t>{5, 6})) << version;
    } else {
      // 40 flags gain 16 zeros before entry 16.
      ASSERT_EQ(gMapState.tileFlags.size(), 56u);
      EXPECT_EQ(gMapState.tileFlags[15], 1);
      EXPECT_EQ(gMapState.tileFlags[16], 0);
      EXPECT_EQ(gMapState.tileFlags[31], 0);
      EXPECT_EQ(gMapState.tileFlags[32], 1);
    }
  }
  // A tileset number the game no longer has keeps the saved flags.
  gMapState.mapDef.properties.tileSetId = 9;
  MapPartFields m;
  m.tileFlags = {3};
  ByteWriter w;
  WriteMapPart(w, m, 104);
  Load(w.Take(), 104);
  ASSERT_TRUE(MapState::ReadSaveData(gMapState, false));
  EXPECT_EQ(gMapState.tileFlags, (std::vector<int32_t>{3}));
}

TEST_F(map_save, EveryCutIsAnOverrun) {
  FillLiveMap();
  const Bytes whole = Written([] { MapState::WriteSaveData(gMapState); });
  const Bytes player = Written([] { Game_Player::WriteSaveData(gPlayer); });
  const MapDef def = gMapState.mapDef;
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    gMapState = MapState();
    gMapState.mapDef = def;
    Load(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)), kSaveDataVersion);
    EXPECT_FALSE(MapState::ReadSaveData(gMapState, false)) << cut;
    EXPECT_EQ(gSaveStream.overrun, 1) << cut;
  }
  for (size_t cut = 0; cut < player.size(); ++cut) {
    Game_Player p;
    Load(Bytes(player.begin(), player.begin() + static_cast<std::ptrdiff_t>(cut)), kSaveDataVersion);
    EXPECT_FALSE(Game_Player::ReadSaveData(p)) << cut;
    EXPECT_EQ(gSaveStream.overrun, 1) << cut;
  }
}

TEST_F(map_save, HostileCountsAreOverruns) {
  const auto fails = [](const Bytes& bytes, bool player) {
    Load(bytes, kSaveDataVersion);
    Game_Player p;
    MapState m;
    const bool read = player ? Game_Player::ReadSaveData(p) : MapState::ReadSaveData(m, false);
    return !read && gSaveStream.overrun == 1;
  };
  PlayerPartFields p;
  for (int32_t count : {-1, 1'000'000, 2'147'483'647}) {
    p.followerCount = count;
    EXPECT_TRUE(fails(SavePartBytes(&WritePlayerPart, p, kSaveDataVersion), true)) << count;
  }
  MapPartFields m;
  for (int32_t count : {-5, 100'000}) {
    m.eventCount = count;
    EXPECT_TRUE(fails(SavePartBytes(&WriteMapPart, m, kSaveDataVersion), false)) << count;
  }
  // Sizes that no tiles can fill, and a size below one tile.
  for (auto [width, height] : {std::pair{0, 5}, std::pair{-3, 2}, std::pair{65536, 65536}, std::pair{2147483647, 2}}) {
    MapPartFields sized;
    sized.width = width;
    sized.height = height;
    sized.tilesSaved = false;
    EXPECT_TRUE(fails(SavePartBytes(&WriteMapPart, sized, kSaveDataVersion), false)) << width;
  }
  // A route of more commands than a route holds.
  CharacterPartFields c;
  ByteWriter w;
  WriteCharacterPart(w, c, kSaveDataVersion);
  Bytes bytes = w.Take();
  // The route's command count follows its six setting bytes after the name.
  const size_t routeCount = 4 * 4 + 1 + 4 + 3 + 4 * 2 + 2 + 6;
  bytes[routeCount] = 0x01;
  bytes[routeCount + 2] = 0x01;  // 65,537
  Game_Character target;
  Load(bytes, kSaveDataVersion);
  EXPECT_FALSE(Game_Character::ReadSaveData(target));
  EXPECT_EQ(gSaveStream.overrun, 1);
}

TEST_F(map_save, OverlayNames) {
  struct Case {
    std::vector<std::string> saved;
    std::vector<std::string> read;
  };
  const Case cases[] = {
      {{}, {}},
      {{"a"}, {"a"}},
      {{"a", ""}, {"a"}},
      {{"a", "", "c", "d", "e"}, {"a", "", "c", "d", "e"}},
      {{"a", "b", "c", "d", "e", "f", "g"}, {"a", "b", "c", "d", "g"}},
  };
  for (const Case& k : cases) {
    CharacterPartFields fields;
    fields.overlayNames = k.saved;
    Game_Character c;
    c.overlayNames = {"old"};
    Load(SavePartBytes(&WriteCharacterPart, fields, kSaveDataVersion), kSaveDataVersion);
    ASSERT_TRUE(Game_Character::ReadSaveData(c)) << k.saved.size();
    EXPECT_EQ(c.overlayNames, k.read) << k.saved.size();
  }
}

TEST_F(map_save, MoreSavedEventsThanTheMapHas) {
  TempGameFolder folder("vesk-mapsave");
  MapGame game;
  game.tileSets[0].flags.assign(40, 0);
  MapGameMap map;
  map.rows = {"....", "...."};
  map.events = {MakeMapEvent(1, "only", 1, 1, "only.png")};
  game.maps = {map};
  InstallGame(folder, game);
  MapPartFields m;
  m.width = 4;
  m.height = 2;
  m.tilesSaved = false;
  for (int i = 0; i < 3; ++i) {
    CharacterPartFields e;
    e.id = 1 + i;
    e.x = 2 * i;
    e.graphicName = "saved" + std::to_string(i) + ".png";
    m.events.push_back(e);
  }
  const Bytes bytes = SavePartBytes(&WriteMapPart, m, kSaveDataVersion);
  // A record read warns about nothing.
  MapState record;
  Load(bytes, kSaveDataVersion);
  ASSERT_TRUE(MapState::ReadSaveData(record, false));
  ASSERT_EQ(record.events.size(), 3u);
  EXPECT_EQ(record.events[2].graphicName, "saved2.png");
  EXPECT_TRUE(reports.empty());
  // The live load enters the map, warns once with three lines, and the
  // extra events carry the saved state.
  Load(bytes, kSaveDataVersion);
  ASSERT_TRUE(MapState::ReadSaveData(gMapState, true));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0][0].find("【警告】"), std::string::npos);
  EXPECT_FALSE(reports[0][1].empty());
  EXPECT_FALSE(reports[0][2].empty());
  ASSERT_EQ(gMapState.events.size(), 3u);
  EXPECT_EQ(gMapState.events[2].id, 3);
  EXPECT_EQ(gMapState.events[2].x, 4);
  // No tiles in the save: zero layers of the saved size and the reload
  // flag for the shell.
  EXPECT_EQ(gRuntimeState.reloadMapLayers, 1);
  EXPECT_EQ(gMapState.mapDef.layers[0][3][1], 0);
  // A map that cannot be entered ends the read.
  m.mapNumber = 50;
  Load(SavePartBytes(&WriteMapPart, m, kSaveDataVersion), kSaveDataVersion);
  EXPECT_FALSE(MapState::ReadSaveData(gMapState, true));
  gRuntimeState.scene = 1;
}

TEST_F(map_save, SystemValue127SavesNoTiles) {
  FillLiveMap();
  gSystemState.systemValue127 = 1;
  const Bytes bytes = Written([] { MapState::WriteSaveData(gMapState); });
  // Map number, scroll, width, height, then -1.
  ASSERT_GE(bytes.size(), 24u);
  EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.begin() + 24), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  MapState record;
  Load(bytes, kSaveDataVersion);
  ASSERT_TRUE(MapState::ReadSaveData(record, false));
  EXPECT_EQ(gRuntimeState.reloadMapLayers, 1);
  EXPECT_EQ(record.mapDef.layers[1].size(), 3u);
  EXPECT_EQ(record.mapDef.layers[1][2], (std::vector<int32_t>{0, 0}));
}

// An erased event keeps the graphic it was built with, but its overlay list
// becomes the one the save holds, stored as it stands (applying the names
// is what an erased event ignores).
TEST_F(map_save, AnErasedEventKeepsItsGraphicAndNamesAreConverted) {
  MapEventDef def = MakeMapEvent(1, "e", 1, 0, "built.png");
  CharacterPartFields fields;
  fields.id = 1;
  fields.erased = 1;
  fields.graphicName = "saved.png";
  const std::vector<std::string> lists[] = {{"o.png"}, {"o.png", ""}, {}};
  for (const std::vector<std::string>& saved : lists) {
    SCOPED_TRACE(saved.size());
    Game_Event e(0, def);
    e.overlayNames = {"built overlay"};
    fields.overlayNames = saved;
    Load(SavePartBytes(&WriteCharacterPart, fields, kSaveDataVersion), kSaveDataVersion);
    ASSERT_TRUE(Game_Character::ReadSaveData(e));
    EXPECT_EQ(e.erased, 1);
    EXPECT_EQ(e.graphicName, "built.png");
    EXPECT_EQ(e.overlayNames, saved);
  }

  // A save whose strings are in the data's code page: the graphic name is
  // converted, the overlay names are kept as stored.
  fields.erased = 0;
  fields.graphicName = "\x82\xa0.png";
  fields.overlayNames = {"\x82\xa0"};
  Game_Character c;
  Load(SavePartBytes(&WriteCharacterPart, fields, kSaveDataVersion), kSaveDataVersion, false);
  ASSERT_TRUE(Game_Character::ReadSaveData(c));
  EXPECT_EQ(c.graphicName, "\xe3\x81\x82.png");
  EXPECT_EQ(c.overlayNames, (std::vector<std::string>{"\x82\xa0"}));
}

}  // namespace
