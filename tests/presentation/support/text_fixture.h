// A text test's world on top of the presentation fixture: a 640 x 480 game
// at version 300 whose font slots draw the box face (solid glyphs filling
// their cells, so positions are read off the back buffer in pixels), plain
// fonts, and twenty text colours in System DB type 12, colour n being
// TextColour(n).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "presentation/text/text_layout.h"
#include "support/presentation_fixture.h"

// The box face's family and its full-width characters.
inline constexpr const char* kBoxFace = "Box Face";
inline constexpr char32_t kBoxFaceFullWidth[] = U"漢字かんじ";
inline constexpr int kTextColourCount = 20;
// The default font size of the fixture's game.
inline constexpr int kTextSize = 20;

// 0xRRGGBB of colour n.
unsigned int TextColour(int n);

// The pixels of one colour on the back buffer: their bounding box (right
// and bottom exclusive; all 0 when there are none) and their count.
struct PixelBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int count = 0;
  bool operator==(const PixelBox&) const = default;
};
PixelBox BoxOf(unsigned int colour);
// The same for the pixels whose 0xRRGGBB the test accepts.
PixelBox BoxWhere(const std::function<bool(unsigned int)>& accepts);

// Written text codes turned into the text commands the renderer reads.
std::string Expand(std::string_view written);

class TextRenderTest : public PresentationTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void SetDataVersion(int version);
  // A measuring walk, then a drawing walk, as a window does each frame.
  static void MeasureAndDraw(TextLayout& layout, double angle = 0.0, double zoom = 1.0);
  // A layout at the origin showing `text` whole.
  static TextLayout ShownLayout(std::string_view text, float x = 0.0f, float y = 0.0f);
};
