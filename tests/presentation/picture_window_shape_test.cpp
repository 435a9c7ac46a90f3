// Window, shape and text pictures: the nine pieces of a frame stretched or
// tiled, every shape's kit call, gradients by column and row, reversed
// boxes, and a text picture handed to the renderer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "builder/kit_image_loader.h"
#include "kit/render/kit_render.h"
#include "presentation/pictures/picture_drawing.h"
#include "presentation/pictures/picture_window_shape.h"
#include "support/picture_draw_fixture.h"

namespace {

class presentation_picture_window_shape : public PictureDrawTest {
 protected:
  void DrawAlone(Picture p) {
    TakeTrace();
    DrawPicture(p, true);
  }
  // The draw calls (images and shapes) of the last draw.
  std::vector<std::string> Draws() {
    std::vector<std::string> draws;
    for (const std::string& line : trace) {
      if (line.rfind("KitDraw", 0) == 0 || line.rfind("RenderText", 0) == 0) draws.push_back(line);
    }
    return draws;
  }
  // A 48 x 48 frame image, each 16 x 16 piece its own colour.
  static int Frame() { return LoadGeneratedImage(MakeNumberedTiles(16, 16, 3, 3)); }
  static std::string Piece(const Picture& p, int index) { return std::to_string(p.cells[static_cast<size_t>(index)]); }
  static unsigned int Rgb(ColourRgba c) {
    return static_cast<unsigned int>(c.r) << 16 | static_cast<unsigned int>(c.g) << 8 | c.b;
  }
};

TEST_F(presentation_picture_window_shape, TheNinePiecesInTheirOrder) {
  const Picture p = WindowPicture(1, Frame(), 100, 60, 10, 20);
  DrawAlone(p);
  const auto stretched = [&](int piece, int x1, int y1, int x2, int y2) {
    return "KitDrawImageStretched(" + std::to_string(x1) + ", " + std::to_string(y1) + ", " + std::to_string(x2) + ", " +
           std::to_string(y2) + ", " + Piece(p, piece) + ", 1)";
  };
  const std::vector<std::string> want = {
      stretched(0, 10, 20, 26, 36),  stretched(2, 94, 20, 110, 36), stretched(6, 10, 64, 26, 80),
      stretched(8, 94, 64, 110, 80), stretched(3, 10, 36, 26, 64),  stretched(5, 94, 36, 110, 64),
      stretched(1, 26, 20, 94, 36),  stretched(4, 26, 36, 94, 64),  stretched(7, 26, 64, 94, 80),
  };
  EXPECT_EQ(Draws(), want);
  // The pixels: each piece's own colour at its place (clear of the digits
  // and the border each piece carries).
  EXPECT_EQ(PixelAt(22, 32), Rgb(TileColour(0)));
  EXPECT_EQ(PixelAt(77, 57), Rgb(TileColour(4)));
  EXPECT_EQ(PixelAt(106, 76), Rgb(TileColour(8)));
  EXPECT_EQ(PixelAt(110, 76), 0u);
}

TEST_F(presentation_picture_window_shape, ATiledWindowCentresItsRepetition) {
  // 100 wide with 16-pixel pieces: tx = ((100 - 16) mod 32) / 2 = 10; 70
  // high: ty = ((70 - 16) mod 32) / 2 = 11.
  Picture p = WindowPicture(1, Frame(), 100, 70);
  p.showOptionBit9 = 1;
  DrawAlone(p);
  const std::vector<std::string> tiled = TracedCalls("KitDrawImageTiled");
  const std::vector<std::string> want = {
      "KitDrawImageTiled(0, 16, 16, 54, 0, 11, 1, 0, " + Piece(p, 3) + ", 1)",
      "KitDrawImageTiled(84, 16, 100, 54, 0, 11, 1, 0, " + Piece(p, 5) + ", 1)",
      "KitDrawImageTiled(16, 0, 84, 16, 10, 0, 1, 0, " + Piece(p, 1) + ", 1)",
      "KitDrawImageTiled(16, 16, 84, 54, 10, 11, 1, 0, " + Piece(p, 4) + ", 1)",
      "KitDrawImageTiled(16, 54, 84, 70, 10, 0, 1, 0, " + Piece(p, 7) + ", 1)",
  };
  EXPECT_EQ(tiled, want);
  EXPECT_EQ(TracedCalls("KitDrawImageStretched").size(), 4u);  // the corners
  // Turned: the frame stays, the tiled centre turns; stretched, nothing turns.
  p.angle = p.angleStart = 900;
  DrawAlone(p);
  EXPECT_EQ(TracedCalls("KitDrawImageTiled")[3],
            "KitDrawImageTiled(16, 16, 84, 54, 10, 11, 1, 1.57079632675, " + Piece(p, 4) + ", 1)");
  EXPECT_EQ(TracedCalls("KitDrawImageTiled")[2], want[2]);
  p.showOptionBit9 = 0;
  DrawAlone(p);
  EXPECT_TRUE(TracedCalls("KitDrawImageTiled").empty());
  EXPECT_TRUE(TracedCalls("KitDrawImageRotated").empty());
  // At scale 2 coordinates, origins and the tile scale double.
  SetScreen(320, 240, 2);
  p = WindowPicture(1, Frame(), 100, 70);
  p.showOptionBit9 = 1;
  DrawAlone(p);
  EXPECT_EQ(TracedCalls("KitDrawImageTiled")[2], "KitDrawImageTiled(32, 0, 168, 32, 20, 0, 2, 0, " + Piece(p, 1) + ", 1)");
}

TEST_F(presentation_picture_window_shape, SmallAndReversedWindows) {
  // A reversed window is laid out the right way round and drawn as normal.
  Picture reversed = WindowPicture(1, Frame(), 48, 48, 100, 50);
  reversed.zoomX = reversed.zoomXStart = reversed.zoomY = reversed.zoomYStart = -100.0;
  DrawAlone(reversed);
  const std::vector<std::string> mirrored = Draws();
  Picture normal = reversed;
  normal.zoomX = normal.zoomXStart = normal.zoomY = normal.zoomYStart = 100.0;
  normal.xTarget = normal.xStart = 52;
  normal.yTarget = normal.yStart = 2;
  DrawAlone(normal);
  EXPECT_EQ(Draws(), mirrored);
  // Fewer than nine pieces (a frame image below 3 x 3) draws nothing.
  Picture cut = normal;
  cut.cells.resize(1);
  DrawAlone(cut);
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(trace.back(), "KitSetDrawTint(255, 255, 255)");  // still restored
  // Pieces of no size repeat from 0.
  Picture tiny = normal;
  tiny.width = tiny.widthStart = 0;
  tiny.height = tiny.heightStart = 0;
  tiny.showOptionBit9 = 1;
  DrawAlone(tiny);
  EXPECT_EQ(TracedCalls("KitDrawImageTiled")[3], "KitDrawImageTiled(52, 2, 100, 50, 0, 0, 1, 0, " + Piece(tiny, 4) + ", 1)");
  // Thinner than a pixel: nothing.
  normal.divisionsX = 0;
  DrawAlone(normal);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(presentation_picture_window_shape, EveryShape) {
  const struct {
    int kind;
    int32_t parameter, filled;
    const char* call;  // "" for nothing
  } cases[] = {
      {kPictureShapeSquare, 0, 1, "KitDrawRectangle(10, 20, 50, 40, 0xFFFFFF, 1)"},
      {kPictureShapeSquare, 0, 0, "KitDrawRectangle(10, 20, 50, 40, 0xFFFFFF, 0)"},
      {kPictureShapeLine, 0, 1, "KitDrawLineSegment(10, 20, 50, 40, 0xFFFFFF, 1)"},
      {kPictureShapeLine, 0, 0, "KitDrawLineSegment(10, 20, 50, 40, 0xFFFFFF, 0)"},
      {kPictureShapeCircle, 0, 1, "KitDrawEllipse(30, 30, 20, 10, 0xFFFFFF, 1, 1)"},
      {kPictureShapeTriangle, 1, 1, "KitDrawTriangleShape(10, 20, 50, 20, 30, 40, 0xFFFFFF, 1)"},
      {kPictureShapeTriangle, 2, 0, "KitDrawTriangleShape(50, 20, 50, 40, 10, 30, 0xFFFFFF, 0)"},
      {kPictureShapeTriangle, 3, 1, "KitDrawTriangleShape(10, 20, 10, 40, 50, 30, 0xFFFFFF, 1)"},
      {kPictureShapeTriangle, 4, 1, "KitDrawTriangleShape(10, 40, 50, 40, 30, 20, 0xFFFFFF, 1)"},
      {kPictureShapeTriangle, 5, 1, ""},
      {kPictureShapeTriangle, 0, 1, ""},
      {6, 0, 1, ""},
  };
  for (const auto& c : cases) {
    DrawAlone(ShapePicture(1, c.kind, c.parameter, c.filled, 40, 20, 10, 20));
    const std::vector<std::string> draws = Draws();
    if (*c.call == '\0') {
      EXPECT_TRUE(draws.empty()) << c.kind << "/" << c.parameter;
    } else {
      EXPECT_EQ(draws, std::vector<std::string>{c.call}) << c.kind << "/" << c.parameter;
    }
  }
  // At scale 2 the edges are output pixels.
  SetScreen(320, 240, 2);
  DrawAlone(ShapePicture(1, kPictureShapeSquare, 0, 1, 40, 20, 10, 20));
  EXPECT_EQ(Draws(), std::vector<std::string>{"KitDrawRectangle(20, 40, 100, 80, 0xFFFFFF, 1)"});
}

TEST_F(presentation_picture_window_shape, AVerticalLineIsDrawnAndAFlatSquareIsNot) {
  DrawAlone(ShapePicture(1, kPictureShapeLine, 0, 1, 0, 20, 10, 10));
  EXPECT_EQ(Draws(), std::vector<std::string>{"KitDrawLineSegment(10, 10, 10, 30, 0xFFFFFF, 1)"});
  DrawAlone(ShapePicture(1, kPictureShapeSquare, 0, 1, 0, 20, 10, 10));
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(trace.back(), "KitSetDrawTint(255, 255, 255)");
}

TEST_F(presentation_picture_window_shape, AReversedDownTrianglePointsUp) {
  Picture p = ShapePicture(1, kPictureShapeTriangle, 1, 1, 40, 20, 10, 50);
  p.zoomY = p.zoomYStart = -100.0;
  DrawAlone(p);
  // Top 50, bottom trunc(50 - 20 + 0.5) = 30: the apex lies above the base.
  EXPECT_EQ(Draws(), std::vector<std::string>{"KitDrawTriangleShape(10, 50, 50, 50, 30, 30, 0xFFFFFF, 1)"});
  DrawPicture(p, true);
  EXPECT_EQ(PixelAt(30, 33), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(12, 33), 0u);
}

TEST_F(presentation_picture_window_shape, AHorizontalGradientFromWhiteToBlack) {
  // "<GRADX-999-000>" 320 wide: 320 columns from 255 down to 1, then an
  // empty closing rectangle.
  DrawAlone(ShapePicture(1, kPictureShapeGradientX, 999000, 1, 320, 10));
  const std::vector<std::string> rects = TracedCalls("KitDrawRectangle");
  ASSERT_EQ(rects.size(), 321u);
  EXPECT_EQ(rects[0], "KitDrawRectangle(0, 0, 1, 10, 0xFFFFFF, 1)");
  EXPECT_EQ(rects[319], "KitDrawRectangle(319, 0, 320, 10, 0x010101, 1)");
  EXPECT_EQ(rects[320], "KitDrawRectangle(320, 0, 320, 10, 0x000000, 1)");
  EXPECT_EQ(PixelAt(0, 5), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(319, 5), 0x010101u);
  EXPECT_EQ(PixelAt(160, 5), 0x808080u);  // 255 - 160 x 255 / 320 = 128
  // Vertical: rows downward, each digit times 29 (the digits 1, 2, 3 give
  // 29, 58, 87).
  DrawAlone(ShapePicture(1, kPictureShapeGradientY, 123123, 1, 10, 4));
  EXPECT_EQ(TracedCalls("KitDrawRectangle"),
            (std::vector<std::string>{"KitDrawRectangle(0, 0, 10, 1, 0x1D3A57, 1)", "KitDrawRectangle(0, 1, 10, 2, 0x1D3A57, 1)",
                                      "KitDrawRectangle(0, 2, 10, 3, 0x1D3A57, 1)", "KitDrawRectangle(0, 3, 10, 4, 0x1D3A57, 1)",
                                      "KitDrawRectangle(0, 4, 10, 4, 0x1D3A57, 1)"}));
}

TEST_F(presentation_picture_window_shape, ANegativeWidthGradientStillStepsRightFromItsStart) {
  // Zoom -100 from x 100: left 100, right 80. Twenty columns from 100
  // rightward, then the closing rectangle from 120 back to 80.
  Picture p = ShapePicture(1, kPictureShapeGradientX, 900000, 1, 20, 10, 100, 0);
  p.zoomX = p.zoomXStart = -100.0;
  DrawAlone(p);
  const std::vector<std::string> rects = TracedCalls("KitDrawRectangle");
  ASSERT_EQ(rects.size(), 21u);
  EXPECT_EQ(rects[0], "KitDrawRectangle(100, 0, 101, 10, 0xFF0000, 1)");
  EXPECT_EQ(rects[19], "KitDrawRectangle(119, 0, 120, 10, 0x0D0000, 1)");
  EXPECT_EQ(rects[20], "KitDrawRectangle(120, 0, 80, 10, 0x000000, 1)");
}

TEST_F(presentation_picture_window_shape, AHugeGradientDrawsOnlyTheColumnsOnTheTarget) {
  // 100000 columns from x -50000 over a 640-pixel screen: the same pixels
  // as every column drawn, from a few hundred calls.
  Picture p = ShapePicture(1, kPictureShapeGradientX, 999000, 1, 100000, 10, -50000, 0);
  DrawAlone(p);
  const std::vector<std::string> rects = TracedCalls("KitDrawRectangle");
  EXPECT_LE(rects.size(), 645u);
  for (const int x : {0, 1, 320, 639}) {
    const int column = x + 50000;
    const unsigned int v = static_cast<unsigned int>(255 - static_cast<int64_t>(column) * 255 / 100000);
    EXPECT_EQ(PixelAt(x, 5), v << 16 | v << 8 | v) << x;
  }
  // Off the screen entirely: only the closing rectangle is asked for.
  p.xTarget = p.xStart = -200000;
  DrawAlone(p);
  EXPECT_EQ(TracedCalls("KitDrawRectangle").size(), 1u);
}

TEST_F(presentation_picture_window_shape, ATextPictureIsHandedToTheRenderer) {
  Picture p = TextPicture(1, "Ab", 100, 50);
  ASSERT_GT(p.width, 0);
  p.zoomX = p.zoomXStart = 150.0;
  p.angle = p.angleStart = 900;
  DrawAlone(p);
  EXPECT_EQ(Draws(), std::vector<std::string>{"RenderText(1.57079632675, 1.5, 1)"});
  // The focus scales both; an erasing picture passes its targets.
  p.focusTargetZoom = 200;
  p.erasing = 1;
  p.angleStart = 0;
  p.zoomXStart = 50.0;
  p.duration = 4;
  p.framesLeft = 2;
  DrawAlone(p);
  EXPECT_EQ(Draws(), std::vector<std::string>{"RenderText(1.57079632675, 3, 2)"});
  // Unturned at zoom 100 the glyphs lie in the measured box and not above it.
  Picture plain = TextPicture(1, "Ab", 100, 50);
  KitClearDrawTarget();
  DrawPicture(plain, true);
  const PixelBox box = BoxOf(TextColour(0));
  EXPECT_GT(box.count, 0);
  EXPECT_GE(box.left, 100);
  EXPECT_GE(box.top, 50);
  EXPECT_LE(box.right, 100 + plain.width);
  EXPECT_LE(box.bottom, 50 + plain.height);
}

}  // namespace
