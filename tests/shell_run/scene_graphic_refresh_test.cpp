// The request that makes every chip view reload its graphic lasts one
// frame: the frame lowers it at its end whether the frame was drawn,
// skipped by the frame-skip mode, or held by a frozen screen, and the
// player's and the followers' views take it in a skipped frame too.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "builder/database_writer.h"
#include "builder/image_gen.h"
#include "builder/png_writer.h"
#include "builder/temp_game_folder.h"
#include "data/database/database.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "map/game_character.h"
#include "map/game_player.h"
#include "map/map_system_db.h"
#include "platform/fs/path_resolver.h"
#include "presentation/graphic_cache.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "scene_fixture.h"
#include "shell/run/scene_manager.h"

namespace {

class map_scene_graphic_refresh : public SceneFixture {
 protected:
  void TearDown() override {
    gRuntimeState.refreshEventGraphics = 0;
    gRuntimeState.screenHold = 0;
    SceneFixture::TearDown();
  }
};

TEST_F(map_scene_graphic_refresh, TheRequestEndsWithEveryFrame) {
  const struct {
    const char* frame;
    uint8_t drawDue;
    uint8_t screenHold;
  } cases[] = {
      {"drawn", 1, 0},
      {"skipped", 0, 0},
      {"held by a frozen screen", 1, 1},
  };
  SceneManager scene;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    scene.pacing.drawDue = c.drawDue;
    gRuntimeState.screenHold = c.screenHold;
    gRuntimeState.refreshEventGraphics = 1;
    scene.UpdateFrame();
    EXPECT_EQ(gRuntimeState.refreshEventGraphics, 0);
  }
}

// A party whose sheets were missing when first shown: the files appear,
// the same names are set again in a frame that is not drawn, and the next
// drawn frame shows the player and the follower.
class map_scene_graphic_refresh_party : public map_scene_graphic_refresh {
 protected:
  void SetUp() override {
    map_scene_graphic_refresh::SetUp();
    savedExeFolder = gExeFolder;
    savedDataFolder = gDataFolder;
    savedPathPrefix = gPathPrefix;
    savedSystemDb = gSystemDb;
    savedGameInfo = gGameInfo;
    gExeFolder = folder.Path() + "/";
    gDataFolder = "Data/";
    gPathPrefix = gExeFolder + gDataFolder;
    folder.MakeFolder("Data");
    PlatformForgetAllFolders();
    gGraphicCache = GraphicCache();
    // Missing files are reported; most tests only count them.
    reports = 0;
    SetRuntimeErrorHandler([](bool, std::string_view, std::string_view, std::string_view) { ++reports; });
    gPlayer = Game_Player();
  }
  void TearDown() override {
    SetRuntimeErrorHandler(nullptr);
    gGraphicCache = GraphicCache();
    gPlayer = Game_Player();
    // The System DB and the game's settings as the tests before found them:
    // the process's later tests run games that read both.
    gSystemDb = savedSystemDb;
    gGameInfo = savedGameInfo;
    // The tests' small System DB has no cell for some of what the frames
    // read: the flag those reads raise is this test's, and left raised it
    // would be reported after the first event line of the next game run.
    gDatabaseReadError = 0;
    gExeFolder = savedExeFolder;
    gDataFolder = savedDataFolder;
    gPathPrefix = savedPathPrefix;
    PlatformForgetAllFolders();
    map_scene_graphic_refresh::TearDown();
  }

  void WriteSheet(std::string_view name) const {
    folder.WriteFile("Data/" + std::string(name), PngWriter().Write(MakeCharacterSheet(32, 48, 6, 4)));
    PlatformForgetAllFolders();
  }

  void WriteTileset(std::string_view name) const {
    folder.WriteFile("Data/" + std::string(name), PngWriter().Write(MakeSolidImage(8 * gChipSize, 2 * gChipSize, {9, 9, 9, 255})));
    PlatformForgetAllFolders();
  }

  static inline int reports = 0;
  TempGameFolder folder{"vesk-scene-refresh"};
  std::string savedExeFolder;
  std::string savedDataFolder;
  std::string savedPathPrefix;
  Database savedSystemDb;
  decltype(gGameInfo) savedGameInfo;
};

TEST_F(map_scene_graphic_refresh_party, ASheetSetAgainInASkippedFrameShowsTheCharacter) {
  Game_Character::SetGraphic(gPlayer, "hero.png");
  Game_Character::SetGraphic(gPlayer.followers[0], "ally.png");
  SceneManager scene;
  ASSERT_EQ(scene.playerView.hidden, 1);
  ASSERT_EQ(scene.followerViews[0].hidden, 1);

  WriteSheet("hero.png");
  WriteSheet("ally.png");
  Game_Character::SetGraphic(gPlayer, "hero.png");
  Game_Character::SetGraphic(gPlayer.followers[0], "ally.png");
  scene.pacing.drawDue = 0;
  scene.UpdateFrame();
  EXPECT_EQ(gRuntimeState.refreshEventGraphics, 0);
  scene.pacing.drawDue = 1;
  scene.UpdateFrame();
  EXPECT_EQ(scene.playerView.hidden, 0);
  EXPECT_EQ(scene.followerViews[0].hidden, 0);
  EXPECT_GE(scene.playerView.imageEntry, 0);
  EXPECT_GE(scene.followerViews[0].imageEntry, 0);
}

// The map's tileset switched in a frame that is not drawn: the player shown
// as a chip of the base tileset shows the new tileset's chip in the next
// drawn frame.
TEST_F(map_scene_graphic_refresh_party, ATilesetSwitchedInASkippedFrameReachesAChipPlayer) {
  WriteTileset("tiles1.png");
  WriteTileset("tiles2.png");
  gMapState.baseTileImageName = "tiles1.png";
  gPlayer.graphicIndex = 3;
  SceneManager scene;
  scene.pacing.drawDue = 1;
  scene.UpdateFrame();
  ASSERT_GE(gGraphicCache.Find("tiles1.png"), 0);
  ASSERT_EQ(scene.playerView.imageEntry, gGraphicCache.Find("tiles1.png"));

  gMapState.baseTileImageName = "tiles2.png";
  gRuntimeState.refreshEventGraphics = 1;
  scene.pacing.drawDue = 0;
  scene.UpdateFrame();
  scene.pacing.drawDue = 1;
  scene.UpdateFrame();
  ASSERT_GE(gGraphicCache.Find("tiles2.png"), 0);
  EXPECT_EQ(scene.playerView.imageEntry, gGraphicCache.Find("tiles2.png"));
  EXPECT_EQ(scene.playerView.cell, 4);
}

// A player whose shadow number (0) has no row among the shadow images: a
// drawn frame with the reload request raised reads the row, and reports
// it, once.
TEST_F(map_scene_graphic_refresh_party, ADrawnFrameReloadsThePlayerOnce) {
  gGameInfo.settingBytes[static_cast<size_t>(kSettingBytePatternCount)] = 3;
  gGameInfo.settingBytes[static_cast<size_t>(kSettingByteShadows)] = 1;
  gSystemDb.kind = kSystemDbKind;
  gSystemDb.contents.resize(static_cast<size_t>(kShadowImageType) + 1);
  gSystemDb.contents[static_cast<size_t>(kShadowImageType)] = MakeNamedRowsContent({}, {});
  WriteSheet("hero.png");
  Game_Character::SetGraphic(gPlayer, "hero.png");
  SceneManager scene;
  scene.pacing.drawDue = 1;
  scene.UpdateFrame();
  ASSERT_EQ(scene.playerView.hidden, 0);

  reports = 0;
  gRuntimeState.refreshEventGraphics = 1;
  scene.UpdateFrame();
  EXPECT_EQ(reports, 1);
}

}  // namespace
