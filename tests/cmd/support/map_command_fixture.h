// The command fixture with a map in place: 32-pixel chips on a 640 x 480
// screen, a fresh player, input state and map, and a map of any size whose
// layers are filled with one value.
#pragma once

#include <cstdint>

#include "map/map_state.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "support/command_fixture.h"

class MapCommandTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    gChipSize = 32;
    gPlayer = Game_Player();
    gInput = InputState();
  }
  void TearDown() override {
    gPlayer = Game_Player();
    gInput = InputState();
    gMapState = MapState();
    CommandTest::TearDown();
  }
  // Map 0 of width x height tiles, every cell of every layer `fill`, with
  // flagCount tile flags (all 0) and as many tags (all 0).
  static void MakeMap(int32_t width, int32_t height, int32_t fill = 0, size_t flagCount = 64) {
    gMapState.mapNumber = 0;
    gMapState.mapDef.properties.width = width;
    gMapState.mapDef.properties.height = height;
    gMapState.mapDef.ResizeLayers();
    for (auto& layer : gMapState.mapDef.layers) {
      for (auto& column : layer) column.assign(column.size(), fill);
    }
    gMapState.tileFlags.assign(flagCount, 0);
    gMapState.tileTags.assign(flagCount, 0);
  }
  static int32_t& Cell(int layer, int32_t x, int32_t y) {
    return gMapState.mapDef.layers[static_cast<size_t>(layer)][static_cast<size_t>(x)][static_cast<size_t>(y)];
  }
};
