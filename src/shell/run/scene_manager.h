// The scene object: the draw records of the map scene, the message and
// choice windows, the frame pacing and the scene table. Its game scene is
// the frame loop: pump, pace, present the frame drawn in the previous
// pass, poll input, update (and when due draw) one frame, function keys.
#pragma once
#include <cstdint>
#include <vector>

#include "map/character_chip_view.h"
#include "map/map_drawer.h"
#include "map/map_state.h"
#include "map/scroll_layer.h"
#include "presentation/presentation_services.h"
#include "shell/run/character_draw_order.h"
#include "shell/run/frame_pacing.h"

// Followers of the player with a draw record.
inline constexpr int kFollowerViewCount = 5;
// The frame counter wraps here.
inline constexpr int32_t kFrameCounterWrap = 10'000'000;
// Transition countdowns stop here.
inline constexpr int32_t kTransitionCountdownFloor = -10;
// The data version from which the player moves before the interpreters run.
inline constexpr int kPlayerFirstDataVersion = 230;

class SceneManager {
 public:
  SceneManager();
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  void InitWindows();
  void ResetState();
  void RunFrameLoop();
  void UpdateFrame();
  void TransferPlayer();
  void DrawFrame();
  void DrawScene();
  // The scene table: 0 idle, 1 the game scene.
  void RunScene(int scene);
  void UpdateAfterPlayerMove();
  // Draws the character of a draw-order code (a map event index, the
  // player or a follower); a code without a view draws nothing.
  void DrawCharacter(int32_t code);
  // One tile pass of MapDrawer::DrawLayers, and the frame's panorama and
  // fog drift (named in the step log, so the order reads back).
  void DrawTileLayers(int pass, int row);
  void UpdateScrollLayers();

  CharacterChipView playerView;
  std::vector<CharacterChipView> followerViews;
  MapDrawer mapDrawer;
  int32_t scrollPixelsX = 0;
  int32_t scrollPixelsY = 0;
  ScrollLayer panorama;
  ScrollLayer fog;
  std::vector<CharacterChipView> eventViews;
  CharacterDrawOrder drawOrder;
  MessageWindow messageWindow;
  ChoiceWindow choiceWindow;
  FramePacing pacing;
};

// The scene object while one exists; it registers itself (the reset
// reloads its windows).
extern SceneManager* gSceneManager;

// The pixel row of the map at the top of the screen, for the draw order:
// the scroll brought into the map (view mode 0), or kept above the map's
// last screenful (view mode 1). 0 for a map without rows.
int32_t DrawRowOffset(int32_t scrollPixelsY, int mapHeight, int tileSize, int screenHeight, int viewMode);
