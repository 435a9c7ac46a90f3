// The arguments of the picture operations (show, four-point show, text
// show, move, four-point move, erase) as the picture command hands them
// over, already resolved, and as a delayed command keeps them in the
// picture's queue until its delay has run out.
#pragma once

#include <cstdint>
#include <vector>

#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_command_queue.h"

struct PictureArgs {
  // Cells across and down; the window form's drawn width and height.
  int32_t divisionsX = 1;
  int32_t divisionsY = 1;
  int32_t x = 0;
  int32_t y = 0;
  // The four-point forms: corners 1 top left, 2 top right, 3 bottom left,
  // 4 bottom right.
  int32_t cornerX[4] = {0, 0, 0, 0};
  int32_t cornerY[4] = {0, 0, 0, 0};
  int32_t pattern = 1;  // -1000000 keeps the current one (also opacity, zooms, angle)
  int32_t opacity = 255;
  // Shows: bits 0-3 the blend mode (15 keeps it), 0x100 the position
  // follows the map scroll, 0x200 kept for the drawing.
  int32_t options = 0;
  int32_t blendMode = 0;  // moves: the blend mode, 15 keeps it
  int32_t duration = 0;   // frames of the transition
  int32_t zoomX = 100;
  int32_t zoomY = 100;
  int32_t angle = 0;  // tenths of a degree
  int32_t anchor = 0;
  // A packed colour (100, 100, 100 no change); bit 0x1000000 keeps the tint.
  int32_t colour = kNeutralPackedColour;
  int32_t delay = 0;  // frames before the operation runs; 1 or more queues it
  bool relative = false;
};

// The values of a command of the kind in queue order (the kind's layout,
// picture_command_queue.h).
std::vector<int32_t> PackPictureArgs(PictureCommand kind, const PictureArgs& args);
// The arguments a queued entry holds; the delay is 0, as the entry runs
// now. Values the entry's kind does not hold keep their defaults.
PictureArgs UnpackPictureArgs(const std::vector<int32_t>& entry);
