// The map's draw records as far as the scene drives them: the tile-layer
// drawer, the panorama and fog layers and the character views. Stand-ins
// that draw nothing and record their calls
// (interpreter/stand_in_call_log.h) until the map drawing is built.
#pragma once
#include <cstdint>

class Game_Character;

class MapDrawer {
 public:
  static void Reload(MapDrawer& drawer);
  static void LoadTilesetImages(MapDrawer& drawer);
  static void DrawLayers(MapDrawer& drawer, int part, int row);
};

class ScrollLayer {
 public:
  int32_t image = -1;
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  static void UpdatePanorama(ScrollLayer& layer);
  static void UpdateFog(ScrollLayer& layer);
};

// The draw record of one character.
class CharacterChipView {
 public:
  CharacterChipView() = default;
  explicit CharacterChipView(Game_Character* drawn) : character(drawn) {}
  Game_Character* character = nullptr;

  // Loads the character's graphic again.
  static void RefreshGraphic(CharacterChipView& view);
  static void Draw(CharacterChipView& view, int code);
};

void DrawPanorama(ScrollLayer& layer);
void DrawFog(ScrollLayer& layer);
