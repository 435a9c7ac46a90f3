// The layout of one picture for one frame: its targets and starts become the
// values of this frame, the running effects are folded into position, zoom,
// angle and opacity, and the result becomes screen geometry of the
// picture's kind: a rectangle, a centre, four corners or a text origin. Map
// pictures follow the map's scroll and wrap around looping maps; the focus
// zoom and the shift act last.
//
// Units: game pixels (the drawing multiplies by gScreenScale), zooms in
// percent, angles in tenths of a degree, y down, positive angles clockwise.
//
// The layout writes into the picture only what later frames and the
// property queries read: the duration raised to 1, the erase freeze, the
// text origin, the stored geometry (drawLeft ... drawBottom or the draw
// corners) and the map-wrap shift. Every effect acts on working copies
// handed to the drawing, so nothing compounds from one frame to the next.
#pragma once

#include <cstdint>

struct Picture;

// Tenths of a degree to radians, with pi to the ten digits pictures have
// always used.
inline constexpr double kPicturePi = 3.1415926535;
inline constexpr double kTenthsPerHalfTurn = 1800.0;
inline double PictureAngleRadians(int32_t tenths) { return tenths * kPicturePi / kTenthsPerHalfTurn; }

// A coordinate in output pixels: gScreenScale times the game pixels,
// truncated and saturated.
int32_t PictureOutputPixels(double gamePixels);

// The kinds of layout, the first that matches deciding.
enum class PictureLayoutKind : uint8_t {
  kText,       // a text picture: a text origin
  kWindow,     // a window frame or a shape: a rectangle of whole pixels
  kFourPoint,  // placed by four corners
  kUnrotated,  // an image at a whole number of turns, start and target alike
  kRotated,    // any other image: a centre
};

struct PictureLayout {
  PictureLayoutKind kind = PictureLayoutKind::kUnrotated;
  int32_t framesLeft = 0;  // n: max(0, the picture's frames left)
  int32_t duration = 1;    // d: at least 1

  // An unrotated image, a window or a shape: edges in game pixels.
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
  // A rotated image: the point its drawing centres on (anchors 5 and 6
  // are completed by the drawing).
  double centreX = 0.0, centreY = 0.0;
  // A four-point picture: top-left, top-right, bottom-left, bottom-right.
  int32_t cornerX[4] = {};
  int32_t cornerY[4] = {};

  // Zooms after the extra zoom and the beat: both halves and this frame's.
  double zoomXTarget = 100.0, zoomXStart = 100.0, zoomYTarget = 100.0, zoomYStart = 100.0;
  double zoomX = 100.0, zoomY = 100.0;
  // Angles after the extra angle, and this frame's by integer interpolation.
  int32_t angleTarget = 0, angleStart = 0, angle = 0;
  // Opacities after the extra opacity.
  int32_t opacityTarget = 0, opacityStart = 0;
  // The focus zoom's percent (100 without focus); it scales what is drawn.
  int32_t focusPercent = 100;
};

// Lays the picture out (steps 1 to 6 above) and returns the working values
// the drawing needs.
PictureLayout LayOutPicture(Picture& picture);
