/*
 * Answers GetPictureProperty from a picture's record as seen at the present point of its
 * transitions, through InterpolatePicture on each target/start pair. Positions and corners also
 * take off the map scroll when the picture is scroll-linked. IsMouseOverPicture calls
 * DrawPicture(p, false) before it reads the draw rectangle and corners. It then tests the cursor
 * against that rectangle, or, for a turned or four-point non-window picture from data version 230,
 * against the picture's polygon by summing the angles seen from the cursor. Corner and text
 * queries give -1 for pictures of other kinds.
 */
#include "presentation/pictures/picture_property.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "data/records/game_info.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_conventions.h"
#include "presentation/pictures/picture_drawing.h"
#include "presentation/pictures/picture_layout.h"
#include "presentation/pictures/picture_movie_calls.h"
#include "runtime/input_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr int kCorners = 4;
constexpr double kPercent = 100.0;
// Angles around a point inside a polygon add up to a full turn; a little
// less is allowed for rounding.
constexpr double kFullTurn = 6.233185307;
// From this data version a turned or four-point picture is hit by its
// shape, not by its screen rectangle.
constexpr int kShapeHitVersion = 230;
// A stopped movie this close to its end reads as at its end.
constexpr int64_t kMovieEndSlackMs = 24;
constexpr int64_t kMicrosecondsPerMs = 1000;
// Text speeds count display units per 30 ticks.
constexpr double kTicksPerSpeedUnit = 30.0;

// A vector from the cursor to a drawn point, made by FromCursor.
struct Point {
  double x = 0.0;
  double y = 0.0;
};

// Clamps to the int32 range, so a movie length of 3,000,000,000 ms reads as 2147483647.
int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

double ScrollOffset(const Picture& p, bool vertical) {
  if (p.scrollLinked == 0) return 0.0;
  return vertical ? PictureScrollOffsetY() : PictureScrollOffsetX();
}

double CornerNow(const Picture& p, int corner, bool vertical) {
  return vertical ? InterpolatePicture(p.cornerY[corner], p.cornerYStart[corner], p.framesLeft, p.duration)
                  : InterpolatePicture(p.cornerX[corner], p.cornerXStart[corner], p.framesLeft, p.duration);
}

// A four-point picture's position is the mean of its corners. For example, x corners 10, 20, 30
// and 41 sum to 101, and integer division gives 25; the draw offset is added and the scroll taken
// off after that.
int32_t Position(const Picture& p, bool vertical) {
  const int64_t scroll = static_cast<int64_t>(ScrollOffset(p, vertical));
  const int32_t offset = vertical ? p.drawOffsetY : p.drawOffsetX;
  if (p.fourPoint != 0) {
    int32_t sum = 0;
    for (int c = 0; c < kCorners; ++c) sum = TruncateToInt32(CornerNow(p, c, vertical) + sum);
    return Saturate(sum / kCorners + int64_t{offset} - scroll);
  }
  const double now = vertical ? InterpolatePicture(p.yTarget, p.yStart, p.framesLeft, p.duration)
                              : InterpolatePicture(p.xTarget, p.xStart, p.framesLeft, p.duration);
  return TruncateToInt32(now - static_cast<double>(scroll) + offset);
}

// Properties 13 to 20 map to index 0 to 7. Even indexes are x and odd ones are y, at corner index
// / 2; for example, 16 gives index 3, the y of the second corner. Unlike Position, no draw offset
// is added.
int32_t Corner(const Picture& p, int32_t property) {
  if (p.fourPoint == 0) return -1;
  const int32_t index = property - static_cast<int32_t>(PictureProperty::kCorner1X);
  const bool vertical = index % 2 == 1;
  return TruncateToInt32(CornerNow(p, index / 2, vertical) - ScrollOffset(p, vertical));
}

int32_t TextFinished(const Picture& p) {
  if (p.isText == 0) return -1;
  const TextLayout& layout = p.layout;
  // Example: progress 9.7, no skipped units, a frame step of 1 and speed 30 give 9 - 1 + 1 = 9.
  // That is short of a 10-byte working text, so the result is 0.
  const double reached =
      std::trunc(layout.progress) + layout.skippedUnits - gFrameStep * layout.speed / kTicksPerSpeedUnit + 1.0;
  return reached >= static_cast<double>(layout.workingText.size()) ? 1 : 0;
}

// The movie's length in ms (frame count x frame time).
int64_t MovieLength(const Picture& p) {
  PictureMovieCalls& movie = PictureMovieKit();
  // A frame time of 0 counts as 1. With 300 frames of 33333 each, the length is 9999900 / 1000 =
  // 9999 ms.
  const int64_t frameTime = std::max(movie.frameTime(p.image), 1);
  return int64_t{movie.frameCount(p.image)} * frameTime / kMicrosecondsPerMs;
}

int32_t MoviePosition(const Picture& p) {
  const int32_t position = PictureMovieKit().position(p.image);
  const int64_t length = MovieLength(p);
  // Example: a stopped movie of length 9999 at position 9980 is 19 ms from its end, within 24, so
  // it reads as 9999.
  if (p.movieState == 0 && length > 0 && length - position <= kMovieEndSlackMs) return Saturate(length);
  return position;
}

// The angle between two vectors as the hit test measures it: the lengths
// truncated to whole pixels. A vector shorter than a pixel (the cursor on a
// corner) gives no angle: false.
bool AngleBetween(const Point& u, const Point& v, double& angle) {
  // Both lengths are truncated first: (0.6, 0.5) has a length of about 0.78, which becomes 0. The
  // clamp keeps acos defined when truncation makes the ratio leave -1..1.
  const double lengths = std::trunc(std::hypot(u.x, u.y)) * std::trunc(std::hypot(v.x, v.y));
  if (lengths == 0.0) return false;
  angle = std::acos(std::clamp((u.x * v.x + u.y * v.y) / lengths, -1.0, 1.0));
  return true;
}

// Whether the origin (the cursor) lies inside the polygon of the points:
// the angles between consecutive points as seen from it add up to a full
// turn. The cursor within a pixel of a point counts as inside.
template <size_t N>
bool SurroundsCursor(const std::array<Point, N>& points) {
  double sum = 0.0;
  for (size_t i = 0; i < N; ++i) {
    double angle = 0.0;
    // A point within a pixel of the cursor makes the whole test a hit at once.
    if (!AngleBetween(points[i], points[(i + 1) % N], angle)) return true;
    sum += angle;
  }
  // Seen from a point outside, the angles partly cancel and stay well under a full turn.
  return sum > kFullTurn;
}

Point FromCursor(double x, double y) {
  return Point{x - gInput.mouseX, y - gInput.mouseY};
}

bool OverFourPoint(const Picture& p) {
  // drawCornerX holds corners 1, 3, 2, 4; drawCornerY corners 1, 2, 3, 4.
  const Point topLeft = FromCursor(p.drawCornerX[0], p.drawCornerY[0]);
  const Point topRight = FromCursor(p.drawCornerX[2], p.drawCornerY[1]);
  const Point bottomRight = FromCursor(p.drawCornerX[3], p.drawCornerY[3]);
  const Point bottomLeft = FromCursor(p.drawCornerX[1], p.drawCornerY[2]);
  // The four triangles below cover both ways of splitting the quadrilateral along a diagonal. The
  // cursor in any one of them is a hit, so a concave or crossed shape is still covered.
  const std::array<Point, kCorners> ring = {topLeft, topRight, bottomRight, bottomLeft};
  constexpr int kTriangles[][3] = {{0, 2, 3}, {0, 1, 2}, {1, 2, 3}, {3, 0, 1}};
  for (const auto& t : kTriangles) {
    if (SurroundsCursor(std::array<Point, 3>{ring[t[0]], ring[t[1]], ring[t[2]]})) return true;
  }
  return false;
}

bool OverTurnedRectangle(const Picture& p, double theta) {
  const double cx = std::trunc((p.drawLeft + p.drawRight) * 0.5);
  const double cy = std::trunc((p.drawTop + p.drawBottom) * 0.5);
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  const auto turned = [&](double x, double y) {
    return FromCursor(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c);
  };
  return SurroundsCursor(std::array<Point, kCorners>{turned(p.drawLeft, p.drawTop), turned(p.drawRight, p.drawTop),
                                                     turned(p.drawRight, p.drawBottom),
                                                     turned(p.drawLeft, p.drawBottom)});
}

// min and max order the edges so a rectangle whose left exceeds its right still tests correctly.
// Edges are inclusive. A four-point picture uses the box around its truncated corners here.
bool OverRectangle(const Picture& p) {
  double left = std::min(p.drawLeft, p.drawRight);
  double right = std::max(p.drawLeft, p.drawRight);
  double top = std::min(p.drawTop, p.drawBottom);
  double bottom = std::max(p.drawTop, p.drawBottom);
  if (p.fourPoint != 0) {
    left = std::trunc(*std::min_element(std::begin(p.drawCornerX), std::end(p.drawCornerX)));
    right = std::trunc(*std::max_element(std::begin(p.drawCornerX), std::end(p.drawCornerX)));
    top = std::trunc(*std::min_element(std::begin(p.drawCornerY), std::end(p.drawCornerY)));
    bottom = std::trunc(*std::max_element(std::begin(p.drawCornerY), std::end(p.drawCornerY)));
  }
  const double mx = gInput.mouseX;
  const double my = gInput.mouseY;
  return left <= mx && mx <= right && top <= my && my <= bottom;
}

}  // namespace

int32_t IsMouseOverPicture(Picture& p) {
  if (p.loadFailed != 0) return 0;
  DrawPicture(p, false);
  const int32_t angle = InterpolatePicture(p.angle, p.angleStart, p.framesLeft, p.duration);
  const int32_t extra = InterpolatePicture(p.extraAngleTarget, p.extraAngleStart, p.extraAngleLeft, p.extraAngleLength);
  const double theta = PictureAngleRadians(angle) + PictureAngleRadians(extra);
  // Windows, older data versions and unturned rectangles fall through to the rectangle test.
  if (gDataVersion >= kShapeHitVersion && p.isWindow == 0 && (p.fourPoint != 0 || theta != 0.0)) {
    return (p.fourPoint != 0 ? OverFourPoint(p) : OverTurnedRectangle(p, theta)) ? 1 : 0;
  }
  return OverRectangle(p) ? 1 : 0;
}

int32_t GetPictureProperty(Picture& p, int32_t property) {
  using P = PictureProperty;
  // Only the first and last corner numbers are named in the enum, so the whole range is handled
  // before the switch.
  if (property >= static_cast<int32_t>(P::kCorner1X) && property <= static_cast<int32_t>(P::kCorner4Y)) {
    return Corner(p, property);
  }
  switch (static_cast<P>(property)) {
    case P::kX: return Position(p, false);
    case P::kY: return Position(p, true);
    // Example: divisionsX 200 at zoom 150 gives 300.
    case P::kWidth: return p.isWindow != 0 ? TruncateToInt32(p.divisionsX * p.zoomX / kPercent) : p.width;
    case P::kHeight: return p.isWindow != 0 ? TruncateToInt32(p.divisionsY * p.zoomY / kPercent) : p.height;
    case P::kPattern: return p.pattern;
    case P::kOpacity: return InterpolatePicture(p.opacity, p.opacityStart, p.framesLeft, p.duration);
    case P::kAngle: return InterpolatePicture(p.angle, p.angleStart, p.framesLeft, p.duration);
    case P::kZoom: {
      const double zoomX = InterpolatePicture(p.zoomX, p.zoomXStart, p.framesLeft, p.duration);
      if (zoomX != kNeutralZoom) return TruncateToInt32(zoomX);
      return TruncateToInt32(InterpolatePicture(p.zoomY, p.zoomYStart, p.framesLeft, p.duration));
    }
    case P::kMouseOver: return IsMouseOverPicture(p);
    // A picture counts as not shown once its load failed, or once an erase has run out of frames
    // (framesLeft below 1).
    case P::kShown: return p.loadFailed != 0 || (p.erasing != 0 && p.framesLeft < 1) ? 0 : 1;
    case P::kTextFinished: return TextFinished(p);
    case P::kZoomX: return TruncateToInt32(InterpolatePicture(p.zoomX, p.zoomXStart, p.framesLeft, p.duration));
    case P::kZoomY: return TruncateToInt32(InterpolatePicture(p.zoomY, p.zoomYStart, p.framesLeft, p.duration));
    case P::kMoviePosition: return MoviePosition(p);
    case P::kMovieLength: return Saturate(MovieLength(p));
    default: return -1;
  }
}
