// The draw pass of the pictures that are not plain images: window frames
// (an image cut into 3 x 3 pieces, drawn at any size with its edges and
// centre stretched or repeated), shapes drawn in white so that the picture's
// tint and opacity colour them, and texts handed to the text renderer. The
// kit state around the pass (mask, sampling, blend, tint) is the picture
// drawing's.
#pragma once

struct Picture;
struct PictureLayout;

// The ShapeString kinds of a shape picture; -1 is a window frame image.
enum PictureShapeKind : int {
  kPictureShapeSquare = 0,
  kPictureShapeLine = 1,
  kPictureShapeCircle = 2,
  kPictureShapeTriangle = 3,
  kPictureShapeGradientX = 4,
  kPictureShapeGradientY = 5,
};

void DrawWindowOrShapePicture(const Picture& picture, const PictureLayout& layout);
void DrawTextPicture(Picture& picture, const PictureLayout& layout);
