// One numbered picture: an image file (still or movie), a cut-out of one, a
// screenshot, a drawn shape, a window frame or a text. The pictures of the
// running game live, sorted by number, in the PictureManager
// (picture_manager.h).
//
// Every animated setting is a pair of a target and a start; while a
// transition runs the value shown lies between them (picture_conventions.h).
// The record owns its strings, vectors, layout and command queue; its image
// and cell handles belong to the picture image cache (picture_image_cache.h)
// unless a private filtered copy is shown, so destroying or copying a record
// frees no kit handle. Copies and moves are member-wise: handles are copied
// as numbers, the layout and the queue are duplicated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "presentation/text/text_layout.h"

// The values of an unset effect group and of a neutral picture.
inline constexpr int32_t kNeutralPackedColour = 6579300;  // 100, 100, 100
inline constexpr double kNeutralZoom = 100.0;
inline constexpr int32_t kNeutralPercent = 100;
inline constexpr double kUndrawnEdge = -100.0;
// A window picture's frame image is cut into this many pieces across and
// down.
inline constexpr int32_t kWindowPiecesAcross = 3;

struct Picture {
  Picture() = default;

  // Sets every field that has a default back to it; strings, the cell
  // lists, the text queue, the filters, the layout and the fields without a
  // default keep their contents. Construction leaves the same values.
  void Reset();

  int32_t image = 0;          // drawn image (or movie); 0 none; the private copy while one is shown
  int32_t previousImage = 0;  // image when the last show began; non-zero: it was already showing
  TextLayout layout;          // text, position and progress of a text picture
  std::vector<int32_t> cells;          // division cells, row by row (cell n is entry n - 1)
  std::vector<int32_t> previousCells;  // the cells held before the last image load
  std::string cachedName;  // the name the image is cached under; empty for text pictures
  std::string fileName;    // file name or special string of the last show

  double xTarget = 0.0, xStart = 0.0, yTarget = 0.0, yStart = 0.0;
  int32_t pattern = 1, patternStart = 1;  // cell number, 1-based
  int32_t opacity = 0, opacityStart = 0;
  int32_t blendMode = 0, blendModeStart = 0;  // the low four bits of a show's options
  int32_t framesLeft = 0;  // of the running transition; -1 idle
  int32_t duration = 0;
  // Where the last show and the last move came from: map, map event,
  // common event, line. Beside the transition, which every show and move
  // starts, so that a command moving a range of pictures writes them in
  // the same cache lines.
  int32_t shownOnMap = -1, shownByMapEvent = -1, shownByCommonEvent = -1, shownAtLine = -1;
  int32_t movedOnMap = -1, movedByMapEvent = -1, movedByCommonEvent = -1, movedAtLine = -1;
  int32_t angle = 0, angleStart = 0;  // tenths of a degree
  int32_t width = 0, widthStart = 0;  // one cell (a text picture: the text); start: before the last change
  int32_t height = 0, heightStart = 0;
  double zoomX = kNeutralZoom, zoomXStart = kNeutralZoom, zoomY = kNeutralZoom, zoomYStart = kNeutralZoom;
  int32_t tint[3] = {0, 0, 0};  // R, G, B adjustment, -255..255
  int32_t tintStart[3] = {0, 0, 0};
  int32_t drawOffsetX = 0, drawOffsetY = 0;  // kept by the drawing, set to 0 by every show
  double cornerX[4] = {0.0, 0.0, 0.0, 0.0};  // four-point corners 1 TL, 2 TR, 3 BL, 4 BR
  double cornerXStart[4] = {0.0, 0.0, 0.0, 0.0};
  double cornerY[4] = {0.0, 0.0, 0.0, 0.0};
  double cornerYStart[4] = {0.0, 0.0, 0.0, 0.0};
  uint8_t fourPoint = 0;
  // The PictureCommandQueue: two vectors of the same length, oldest first
  // (picture_command_queue.h).
  std::vector<std::vector<std::string>> commandTexts;
  std::vector<std::vector<int32_t>> commandValues;
  uint8_t isText = 0;
  uint8_t isWindow = 0;  // drawn to divisionsX x divisionsY pixels: a window frame or a shape
  uint8_t scrollLinked = 0;   // show option 0x100: the position follows the map scroll
  uint8_t showOptionBit9 = 0;  // show option 0x200
  int16_t anchor = 0;       // PictureAnchor of the position
  int16_t anchorStart = 0;  // the anchor the start position refers to
  int32_t number = -1;      // the sort key of the PictureManager
  int32_t divisionsX = 1, divisionsY = 1;  // window form: the drawn size in pixels
  uint8_t erasing = 0;
  uint8_t loadFailed = 0;        // no usable graphics: not drawn, removed by the update
  uint8_t graphicsReleased = 1;  // fresh or released: no graphics
  double drawLeft = kUndrawnEdge, drawRight = kUndrawnEdge, drawTop = kUndrawnEdge, drawBottom = kUndrawnEdge;
  // The screen corners the drawing left: x of corners 1, 3, 2, 4 and y of
  // corners 1, 2, 3, 4, in these orders.
  double drawCornerX[4] = {0.0, 0.0, 0.0, 0.0};
  double drawCornerY[4] = {0.0, 0.0, 0.0, 0.0};

  // The effect state: one group per effect kind, stepped every frame.
  // Packed colours hold three components 0..200 (100 neutral) as
  // first << 16 | second << 8 | third.
  int32_t flashColour = 0, flashLength = 0, flashLeft = 0;  // kind 0
  int32_t swellColour = 0, swellLength = 0, swellLeft = 0;  // kind 17
  int32_t toneTarget = kNeutralPackedColour, toneStart = kNeutralPackedColour, toneLength = 0,
          toneLeft = 0;  // kind 1
  int32_t shiftTargetX = 0, shiftStartX = 0, shiftTargetY = 0, shiftStartY = 0, shiftLength = 0,
          shiftLeft = 0;  // kind 2
  int32_t shakeX = 0, shakeY = 0, shakeCount = 0, shakeHalf = 0, shakeLeft = 0;  // kind 3
  int32_t focusTargetX = 0, focusStartX = 0, focusTargetY = 0, focusStartY = 0,
          focusTargetZoom = kNeutralPercent, focusStartZoom = kNeutralPercent, focusLength = 0,
          focusLeft = 0;  // kind 4
  int32_t blinkColour = 0, blinkPeriod = 0, blinkPhase = 0, blinkMode = 0;  // kinds 5, 6
  int32_t beatZoomX = 0, beatZoomY = 0, beatCounter = 0, beatHalf = 0, beatPause = 0;  // kind 7
  int32_t animFirst = 0, animLast = 0, animWait = 0, animStep = 0, animMode = 0,
          animPattern = 0;  // kinds 8-10
  int32_t axisShiftTargetX = 0, axisShiftStartX = 0, axisShiftTargetY = 0, axisShiftStartY = 0,
          axisShiftLength = 0, axisShiftLeft = 0;  // kind 11
  int32_t extraZoomTargetX = kNeutralPercent, extraZoomStartX = kNeutralPercent,
          extraZoomTargetY = kNeutralPercent, extraZoomStartY = kNeutralPercent, extraZoomLength = 0,
          extraZoomLeft = 0;  // kind 12
  int32_t extraAngleTarget = 0, extraAngleStart = 0, extraAngleLength = 0, extraAngleLeft = 0;  // kind 13
  int32_t extraOpacityTarget = 0, extraOpacityStart = 0, extraOpacityLength = 0,
          extraOpacityLeft = 0;  // kind 14

  int32_t shapeKind = -1;       // ShapeString kind 0-5, -1 none
  int32_t shapeParameter = -1;  // triangle direction 1-4, or the six digits of a gradient
  int32_t shapeFilled = 1;      // 0: outline only
  int32_t nearestSampling = 0;
  int32_t moviePosition = -1;  // play position kept between frames
  int32_t movieState = -1;     // 1 playing, 0 stopped
  int32_t movieLoop = 0;
  int32_t movieVolume = kNeutralPercent;  // percent
  int32_t movieSpeed = kNeutralPercent;   // percent
  int32_t movieRestorePending = 0;  // 1 after a load: the next step restores the movie
  // Whether effect kind 12, kinds 13/14 and kind 11 differ from neutral.
  uint8_t effect12Active = 0, effect13Active = 0, effect11Active = 0;
  // The PictureFilters in force, five values each: kind, three parameters,
  // duration.
  std::vector<std::vector<int32_t>> filters;
  int32_t privateImage = -1;  // the private filtered copy, -1 none
  int32_t sharedImage = -1;   // the shared image while the copy is shown
  std::vector<int32_t> sharedCells;
  int32_t rangeFlag = 0;   // drawn through the mask screen while it is on
  int32_t sourceKind = 0;  // -1 after any show, 2 "<SCREENSHOT>", 1 the map screenshot
  int32_t cutOut = 0;      // a "<CUT/X" prefix cut a rectangle
  int32_t cutX = 0, cutWidth = 0, cutY = 0, cutHeight = 0;
  int32_t imageWidth = 0, imageHeight = 0;  // the whole image
  int32_t isMovie = 0;
  int32_t drawState = -1;  // the opacity the drawing last used; -1 before the first draw
};
