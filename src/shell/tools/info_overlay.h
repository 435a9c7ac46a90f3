// The test-play debug overlay that holding F8 lays over the game screen:
// counts of pictures, images and sounds, the running parallel common
// events, the chain of running event calls, the loaded picture, sound and
// sprite files, and the numbers of the pictures. The rows are made from a
// plain record of what the overlay reads, so they can be looked at apart
// from the drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OverlayChainEntry {
  int32_t mapEventId = -1;
  int32_t commonEventId = -1;
  int32_t line = 0;  // the call's line for an interpreter with a child
};

struct OverlayParallelEntry {
  int32_t commonEventId = 0;
  int32_t line = 0;
};

// What the overlay shows, read from the running game.
struct OverlayInputs {
  int32_t pictureCount = 0;
  int32_t pictureCacheCount = 0;
  int32_t imageCount = 0;
  int32_t soundCount = 0;
  int32_t mapNumber = -1;
  // The parallel common events that run now.
  std::vector<OverlayParallelEntry> parallel;
  // Empty when the main interpreter runs nothing.
  std::vector<OverlayChainEntry> chain;
  std::vector<std::string> pictureFiles;
  std::vector<std::string> soundFiles;
  std::vector<std::string> spriteFiles;
  std::vector<int32_t> pictureNumbers;
  int screenWidth = 640;
  bool english = false;
};

// One text of the overlay: position, colour (KitMakeColor) and text.
struct OverlayText {
  int x = 0;
  int y = 0;
  unsigned colour = 0;
  std::string text;
};

// The texts over the darkened screen, and those over the lower band.
struct OverlayLayout {
  std::vector<OverlayText> upper;
  std::vector<OverlayText> lower;
};

OverlayInputs GatherOverlayInputs();
OverlayLayout BuildOverlayLayout(const OverlayInputs& inputs);
// The darkening, the overlay's font, the upper texts, the lower band and
// its texts, over a screen of width x height.
void DrawOverlayLayout(const OverlayLayout& layout, int width, int height);
// Gathers, builds and draws (test play, F8 held).
void DrawInfoOverlay();

// The font of the overlay and the debug panels: the localised "Meiryo" at
// 11 pixels, anti-aliased, thickness 5, as the default font.
void SetDebugFont();
