// The scene's drawing record of the tile map: the tileset's images in the
// graphic cache, each tile's draw priority, the per-cell marks that let the
// three drawing passes of a frame continue where the previous one stopped,
// and the picture-tile lists. Loading and tile codes live in
// map/map_drawer.cpp, the drawing passes in map/tile_layers.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/records/map_def.h"
#include "runtime/runtime_state.h"

// Autotile slots of a tileset (autotile k = 2 … 32 in slot k − 2).
inline constexpr int kAutotileSlots = 31;
// The per-cell arrays are kDrawSlotSide × kDrawSlotSide.
inline constexpr int kDrawSlotSide = 200;
inline constexpr int kDrawSlotCount = kDrawSlotSide * kDrawSlotSide;
// Draw priorities: below the characters, by rows between them, above them.
inline constexpr uint8_t kPriorityBelow = 0;
inline constexpr uint8_t kPriorityByRow = 1;
inline constexpr uint8_t kPriorityAbove = 2;
// The map animation ticks of one autotile frame.
inline constexpr int32_t kAutotileFrameTicks = 20;

// The kinds of MapDrawer::TileCodeAt.
enum TileCodeKind : int {
  kTileCodeShapes = 0,
  kTileCodeFrame = 1,
  kTileCodeFrameCount = 2,
  kTileCodeElement = 3,
  kTileCodeCycleTicks = 4,
  kTileCodeIndex = 5,
};

class MapDrawer {
 public:
  // Points at the live map's layers, sizes the priorities to its flags and
  // loads the tileset's images (Reload).
  MapDrawer();

  // Loads the tileset's images, then grows the priorities to the flag list
  // (never shrinking them) and sets each covered tile's priority.
  static void Reload(MapDrawer& drawer);
  // Mode 0 of system value 121: the base image cut into chips (its flag
  // list grown to cover every chip) and the autotiles cut into quarter
  // chips; mode 1: the picture tiles of the system state's lists; other
  // modes load nothing.
  static void LoadTilesetImages(MapDrawer& drawer);
  // The tile query of the variable operation+ command at a half-tile point
  // of an autotile cell; see TileCodeKind. A point or layer outside the map
  // gives 0.
  static int32_t TileCodeAt(const MapDrawer& drawer, int kind, int32_t value, int32_t x, int32_t y, int layer,
                            bool quarter);
  // One drawing pass of a frame (map/tile_layers.cpp): pass 0 everything
  // below the characters, pass 1 the by-row tiles of one map row, pass 2
  // everything left.
  static void DrawLayers(MapDrawer& drawer, int pass, int row);
  // The same in picture-tile mode.
  static void DrawLayer(MapDrawer& drawer, int pass, int row);

  // The draw priority of a tile index's flags.
  static uint8_t PriorityOfFlags(int32_t flags);

  const std::array<std::vector<std::vector<int32_t>>, kMapLayerCount>* layers = nullptr;
  std::string baseImageName;
  std::array<std::string, kAutotileSlots> autotileNames;
  int32_t baseEntry = -1;
  std::array<int32_t, kAutotileSlots> autotileEntries;
  std::array<int32_t, kAutotileSlots> autotileFrames{};
  std::vector<uint8_t> priorities;
  std::array<uint8_t, kAutotileSlots> autotilePresent{};
  int32_t animationCounter = 0;
  // Per visible cell the highest layer drawn in this frame (-1 none), for
  // tileset and picture-tile drawing, and the picture-tile skip list. In
  // heap storage: the drawer moves cheaply. Empty until the drawer first
  // draws (kDrawSlotCount slots then): a drawer replaced before it draws
  // never fills them.
  std::vector<int32_t> drawnLayer;
  std::vector<int32_t> pictureDrawnLayer;
  std::vector<int32_t> pictureSkips;
  // Picture-tile mode: per picture tile the whole image's handle (0 none)
  // and the frame handles, frame 0 first.
  std::vector<int32_t> pictureImages;
  std::vector<std::vector<int32_t>> pictureCells;
  int32_t pixelScrollX = 0;
  int32_t pixelScrollY = 0;
  // The map cell at the range's top-left and the draw range the skip list
  // was built for. The list holds columns relative to that range's start,
  // ends each row at its width + 1 and sits at the slots its offsets give,
  // so it serves only the same range over the same cell.
  int64_t skipListColumn = 0;
  int64_t skipListRow = 0;
  std::array<int32_t, kMapDrawRangeCount> skipListRange{};
  bool skipListBuilt = false;
};

// The scene's map drawer while a scene exists (the scene sets and clears
// it), else null: the tile-code reads of event commands look into it.
extern MapDrawer* gSceneMapDrawer;
