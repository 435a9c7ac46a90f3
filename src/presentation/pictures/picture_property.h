// Reading one property of a picture as the variable command and the
// test-play panels see it: at the present point of its transition, with
// the map scroll taken off a scroll-linked picture's position.
#pragma once

#include <cstdint>

struct Picture;

enum class PictureProperty : int32_t {
  kX = 0,
  kY = 1,
  kWidth = 2,
  kHeight = 3,
  kPattern = 4,
  kOpacity = 5,
  kAngle = 6,
  kZoom = 7,  // the x zoom, or the y zoom while the x zoom is exactly 100
  kMouseOver = 8,
  kShown = 9,
  kTextFinished = 10,
  kZoomX = 11,
  kZoomY = 12,
  kCorner1X = 13,  // corners 1-4, x then y: 13 ... 20
  kCorner4Y = 20,
  kMoviePosition = 21,
  kMovieLength = 22,
};

// The property's value; -1 for a number that names none.
int32_t GetPictureProperty(Picture& picture, int32_t property);

// 1 when the mouse cursor (the game-screen position of the input state) is
// over the picture as it was last laid out, else 0.
int32_t IsMouseOverPicture(Picture& picture);
