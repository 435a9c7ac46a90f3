#include "presentation/pictures/picture_window_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit/kit_surface.h"
#include "kit/render/kit_render.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_draw_calls.h"
#include "presentation/pictures/picture_layout.h"
#include "presentation/text/text_walk_numbers.h"
#include "runtime/start_globals.h"

namespace {

constexpr int kWindowPieces = 9;
// The pieces of a window image, row by row.
enum Piece : int {
  kPieceTopLeft = 0,
  kPieceTop = 1,
  kPieceTopRight = 2,
  kPieceLeft = 3,
  kPieceCentre = 4,
  kPieceRight = 5,
  kPieceBottomLeft = 6,
  kPieceBottom = 7,
  kPieceBottomRight = 8,
};

enum TriangleDirection : int32_t { kPointsDown = 1, kPointsLeft = 2, kPointsRight = 3, kPointsUp = 4 };

constexpr int32_t kFullChannel = 255;
constexpr int kChannels = 3;
// A gradient digit 0-9 times this gives a channel; 9 is clamped to 255.
constexpr int32_t kGradientDigitStep = 29;
constexpr int32_t kDecimal = 10;
// The digits of a gradient parameter, first group (start colour) then the
// second (end colour), each red, green, blue.
constexpr int32_t kStartDigitUnits[kChannels] = {100000, 10000, 1000};
constexpr int32_t kEndDigitUnits[kChannels] = {100, 10, 1};
constexpr double kPerPercent = 0.01;
constexpr double kPercent = 100.0;

struct Box {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
};

int32_t Output(int64_t gamePixels) { return PictureOutputPixels(static_cast<double>(gamePixels)); }
int32_t Output(double gamePixels) { return PictureOutputPixels(gamePixels); }

void DrawStretchedPiece(int image, const Box& box) {
  traced::KitDrawImageStretched(Output(box.left), Output(box.top), Output(box.right), Output(box.bottom), image, 1);
}

// The frame pieces keep their size; the edges and the centre fill what lies
// between, stretched or, for a tiled window, repeated from a centred origin.
void DrawWindowImage(const Picture& p, const PictureLayout& l) {
  // A frame image too small to cut into nine pieces was left whole.
  if (p.cells.size() < static_cast<size_t>(kWindowPieces)) return;
  const int64_t left = TruncateToInt(l.left);
  const int64_t top = TruncateToInt(l.top);
  const int64_t right = TruncateToInt(l.right);
  const int64_t bottom = TruncateToInt(l.bottom);
  const int64_t w = p.width;
  const int64_t h = p.height;
  const auto piece = [&](int index) { return p.cells[static_cast<size_t>(index)]; };
  DrawStretchedPiece(piece(kPieceTopLeft), {left, top, left + w, top + h});
  DrawStretchedPiece(piece(kPieceTopRight), {right - w, top, right, top + h});
  DrawStretchedPiece(piece(kPieceBottomLeft), {left, bottom - h, left + w, bottom});
  DrawStretchedPiece(piece(kPieceBottomRight), {right - w, bottom - h, right, bottom});
  const Box leftEdge{left, top + h, left + w, bottom - h};
  const Box rightEdge{right - w, top + h, right, bottom - h};
  const Box topEdge{left + w, top, right - w, top + h};
  const Box centre{left + w, top + h, right - w, bottom - h};
  const Box bottomEdge{left + w, bottom - h, right - w, bottom};
  if (p.showOptionBit9 == 0) {
    DrawStretchedPiece(piece(kPieceLeft), leftEdge);
    DrawStretchedPiece(piece(kPieceRight), rightEdge);
    DrawStretchedPiece(piece(kPieceTop), topEdge);
    DrawStretchedPiece(piece(kPieceCentre), centre);
    DrawStretchedPiece(piece(kPieceBottom), bottomEdge);
    return;
  }
  // The repetition is centred in each stretch: the remainder keeps the
  // dividend's sign, and pieces of no size repeat from 0.
  const int64_t tx = w != 0 ? ((right - left - w) % (2 * w)) / 2 : 0;
  const int64_t ty = h != 0 ? ((bottom - top - h) % (2 * h)) / 2 : 0;
  const double scale = gScreenScale;
  const auto tiled = [&](int index, const Box& box, int64_t originX, int64_t originY, double angle) {
    traced::KitDrawImageTiled(Output(box.left), Output(box.top), Output(box.right), Output(box.bottom), Output(originX),
                              Output(originY), scale, angle, piece(index), 1);
  };
  tiled(kPieceLeft, leftEdge, 0, ty, 0.0);
  tiled(kPieceRight, rightEdge, 0, ty, 0.0);
  tiled(kPieceTop, topEdge, tx, 0, 0.0);
  // The frame never turns; the centre's pattern turns with the picture.
  tiled(kPieceCentre, centre, tx, ty, PictureAngleRadians(l.angle));
  tiled(kPieceBottom, bottomEdge, tx, 0, 0.0);
}

int32_t GradientChannel(int32_t parameter, int32_t unit) {
  return std::clamp(parameter / unit % kDecimal * kGradientDigitStep, 0, kFullChannel);
}

void DrawTargetSize(int64_t& width, int64_t& height) {
  const int target = KitGetDrawTarget();
  if (target == kKitBackBufferTarget) {
    width = KitBackBuffer().width;
    height = KitBackBuffer().height;
    return;
  }
  int w = 0;
  int h = 0;
  KitGetImageSize(target, &w, &h);
  width = w;
  height = h;
}

int64_t FloorDivide(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Bands of one screen scale each from the near edge, the colour stepping
// from the start to the end colour, then one band in the end colour over
// what is left. Bands outside the draw target change no pixel and are not
// drawn, so a huge gradient costs no more than a screen-wide one.
void DrawGradient(const Picture& p, const Box& box, bool across) {
  int32_t start[kChannels];
  int32_t end[kChannels];
  for (int ch = 0; ch < kChannels; ++ch) {
    start[ch] = GradientChannel(p.shapeParameter, kStartDigitUnits[ch]);
    end[ch] = GradientChannel(p.shapeParameter, kEndDigitUnits[ch]);
  }
  const int64_t step = std::max(1, static_cast<int>(gScreenScale));
  const int64_t nearEdge = across ? box.left : box.top;
  const int64_t farEdge = across ? box.right : box.bottom;
  const int64_t bands = std::llabs(farEdge - nearEdge) / step;
  int64_t targetWidth = 0;
  int64_t targetHeight = 0;
  DrawTargetSize(targetWidth, targetHeight);
  const int64_t extent = across ? targetWidth : targetHeight;
  // Band i covers [near + i x step, near + (i + 1) x step).
  const int64_t first = std::max<int64_t>(0, FloorDivide(-nearEdge, step) - 1);
  const int64_t last = std::min<int64_t>(bands - 1, FloorDivide(extent - nearEdge, step) + 1);
  const auto band = [&](int64_t from, int64_t to, unsigned int colour) {
    if (across) {
      traced::KitDrawRectangle(SaturateToInt(from), SaturateToInt(box.top), SaturateToInt(to), SaturateToInt(box.bottom),
                               colour, 1);
    } else {
      traced::KitDrawRectangle(SaturateToInt(box.left), SaturateToInt(from), SaturateToInt(box.right), SaturateToInt(to),
                               colour, 1);
    }
  };
  for (int64_t i = first; i <= last; ++i) {
    int32_t rgb[kChannels];
    for (int ch = 0; ch < kChannels; ++ch) rgb[ch] = static_cast<int32_t>(start[ch] - i * (start[ch] - end[ch]) / bands);
    band(nearEdge + i * step, nearEdge + (i + 1) * step, KitMakeColor(rgb[0], rgb[1], rgb[2]));
  }
  band(nearEdge + bands * step, farEdge, KitMakeColor(end[0], end[1], end[2]));
}

int32_t Half(int64_t a, int64_t b) { return SaturateToInt((a + b) / 2); }

void DrawTriangle(int32_t direction, const Box& b, unsigned int white, int fill) {
  const int32_t x1 = SaturateToInt(b.left);
  const int32_t y1 = SaturateToInt(b.top);
  const int32_t x2 = SaturateToInt(b.right);
  const int32_t y2 = SaturateToInt(b.bottom);
  switch (direction) {
    case kPointsDown:
      traced::KitDrawTriangleShape(x1, y1, x2, y1, Half(x1, x2), y2, white, fill);
      return;
    case kPointsLeft:
      traced::KitDrawTriangleShape(x2, y1, x2, y2, x1, Half(y1, y2), white, fill);
      return;
    case kPointsRight:
      traced::KitDrawTriangleShape(x1, y1, x1, y2, x2, Half(y1, y2), white, fill);
      return;
    case kPointsUp:
      traced::KitDrawTriangleShape(x1, y2, x2, y2, Half(x1, x2), y1, white, fill);
      return;
    default:
      return;
  }
}

// Shapes are drawn in white: the picture's tint and blend colour them.
void DrawShape(const Picture& p, const PictureLayout& l) {
  const Box b{Output(l.left), Output(l.top), Output(l.right), Output(l.bottom)};
  const unsigned int white = KitMakeColor(kFullChannel, kFullChannel, kFullChannel);
  switch (p.shapeKind) {
    case kPictureShapeSquare:
      traced::KitDrawRectangle(SaturateToInt(b.left), SaturateToInt(b.top), SaturateToInt(b.right),
                               SaturateToInt(b.bottom), white, p.shapeFilled);
      return;
    case kPictureShapeLine:
      traced::KitDrawLineSegment(SaturateToInt(b.left), SaturateToInt(b.top), SaturateToInt(b.right),
                                 SaturateToInt(b.bottom), white, p.shapeFilled);
      return;
    case kPictureShapeCircle:
      traced::KitDrawEllipse(Half(b.left, b.right), Half(b.top, b.bottom), SaturateToInt(std::llabs(b.right - b.left) / 2),
                             SaturateToInt(std::llabs(b.bottom - b.top) / 2), white, p.shapeFilled, 1);
      return;
    case kPictureShapeTriangle:
      DrawTriangle(p.shapeParameter, b, white, p.shapeFilled);
      return;
    case kPictureShapeGradientX:
      DrawGradient(p, b, true);
      return;
    case kPictureShapeGradientY:
      DrawGradient(p, b, false);
      return;
    default:
      return;
  }
}

}  // namespace

void DrawWindowOrShapePicture(const Picture& p, const PictureLayout& l) {
  // Too thin to show, except a line, which may run straight up or across.
  if (p.shapeKind != kPictureShapeLine && (std::abs(l.right - l.left) < 1.0 || std::abs(l.bottom - l.top) < 1.0)) return;
  if (p.shapeKind < 0) {
    DrawWindowImage(p, l);
  } else {
    DrawShape(p, l);
  }
}

void DrawTextPicture(Picture& p, const PictureLayout& l) {
  // An erasing picture stands still: its targets are its current values.
  const bool erasing = p.erasing != 0;
  const double zoomX = erasing ? l.zoomXTarget : l.zoomX;
  const double zoomY = erasing ? l.zoomYTarget : l.zoomY;
  const int32_t angle = erasing ? l.angleTarget : l.angle;
  traced::RenderText(p.layout, PictureAngleRadians(angle), zoomX * kPerPercent * l.focusPercent / kPercent,
                     zoomY * kPerPercent * l.focusPercent / kPercent);
}
