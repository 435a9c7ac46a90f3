// A picture drawing test's world on top of the text fixture: a 640 x 480
// game at scale 1 and data version 306, an empty picture list and image
// cache, no map scroll, the mask screen off, and the trace of the kit calls
// the drawing makes switched on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "builder/image_gen.h"
#include "presentation/pictures/picture.h"
#include "support/text_fixture.h"

class PictureDrawTest : public TextRenderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A picture shown at rest with its graphics: opacity 255, zoom 100, no
  // transition, at (x, y) with anchor 0.
  static Picture RestingPicture(int32_t number, double x = 0.0, double y = 0.0);
  // An image picture drawing one cell, the kit image of `image`, `width` x
  // `height` pixels.
  static Picture ImagePicture(int32_t number, int image, int32_t width, int32_t height, double x = 0.0,
                              double y = 0.0);
  // A window picture of the nine pieces of `frame` (3 x 3 cells), `width` x
  // `height` pixels at (x, y); the cells are cut here and owned by the kit.
  static Picture WindowPicture(int32_t number, int frame, int32_t width, int32_t height, double x = 0.0,
                               double y = 0.0);
  // A shape picture of the kind (picture_window_shape.h), `width` x
  // `height` at (x, y).
  static Picture ShapePicture(int32_t number, int kind, int32_t parameter, int32_t filled, int32_t width,
                              int32_t height, double x = 0.0, double y = 0.0);
  // A text picture of the (already expanded) text, measured, shown whole.
  static Picture TextPicture(int32_t number, std::string_view text, double x = 0.0, double y = 0.0);
  // Puts the picture into the live list, keeping it sorted; the copy in the
  // list.
  static Picture& Show(const Picture& picture);

  // The kit calls traced since the last call of this function.
  std::vector<std::string> TakeTrace();
  // The traced calls whose name begins with `prefix`.
  std::vector<std::string> TracedCalls(std::string_view prefix);
  static void SetScreen(int width, int height, int scale);

  std::vector<std::string> trace;
};
