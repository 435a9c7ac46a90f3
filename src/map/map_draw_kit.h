// The kit operations the map drawing calls, gathered in one table: the
// tile layers, the character chips, the panorama and the fog draw only
// through gMapDrawKit, so a test or a benchmark can put a recorder in front
// of the kit and see every call with its exact arguments. The image loads
// of the graphic cache go through it too, so loads can be counted.
#pragma once

#include <string_view>

struct MapDrawKit {
  int (*setBlendMode)(int mode, int value);
  int (*setDrawTint)(int r, int g, int b);
  int (*enableMaskBuffer)(int on);
  int (*drawImage)(int x, int y, int image, int transparent);
  int (*drawImageRegion)(int dx, int dy, int sx, int sy, int w, int h, int image, int transparent, int flipX,
                         int flipY);
  int (*drawImageStretched)(int x1, int y1, int x2, int y2, int image, int transparent);
  int (*drawImageStretchedF)(float x1, float y1, float x2, float y2, int image, int transparent);
  int (*createSubImage)(int x, int y, int w, int h, int source);
  void (*deleteHandle)(int handle);
  int (*getImageSize)(int image, int* w, int* h);
  // LoadImageFile of the graphic cache.
  bool (*loadImageFile)(int columns, int rows, int sizeMode, std::string_view name);
};

// The table of the kit's own operations.
MapDrawKit KitMapDrawKit();

// What the map drawing calls; KitMapDrawKit() unless a test replaced it.
extern MapDrawKit gMapDrawKit;
