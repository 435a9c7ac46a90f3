// One walk of the text renderer over a layout: the values that live for the
// walk only, and the steps the walk (text_render.cpp) and the commands,
// inline images and ruby (text_render_commands.cpp) share. Private to the
// renderer.
#pragma once

#include <cstdint>
#include <string_view>

#include "presentation/text/text_layout.h"

// Bits of TextLayout::reportsShown.
inline constexpr uint8_t kReportedGlyphCache = 1;
inline constexpr uint8_t kReportedDrawFailure = 2;

class TextWalk {
 public:
  TextWalk(TextLayout& layout, bool draw, double angle, double zoomX, double zoomY);

  // Runs the walk to its end or to the first stop.
  void Run();

 private:
  // The walk loop's steps.
  bool CharacterIsDue() const;
  // A ruby's base glyph sits level with the line's bottom and never moves
  // the pen back.
  void Glyph(std::string_view character, int bytes, bool rubyBase = false);
  void LineBreak();
  // Acts on the command whose mark is at `mark`; false ends the walk (a
  // command that does not fit in the text).
  bool Command(size_t mark);

  // Command payloads: the number of `count` digits at readPos, then readPos
  // (and, unless the bytes are display units, skippedUnits) moved past
  // `bytes` bytes. False when they run past the text.
  bool TakeDigits(int count, int bytes, int32_t& value, bool displayUnits = false);
  bool TakeBytes(int bytes);
  void SpeedChange(int32_t value);
  void MoveTail();
  void Icon(int32_t number, bool nearest);
  void ImageFile(bool nearest);
  void PlaceImage(int image, int32_t width, int32_t height, bool nearest);
  void Ruby();

  // Drawing.
  int32_t FontFor(int32_t size) const;
  int32_t AlignmentOffset() const;
  // True when a box placed at (x, y) on the screen, size wide and high in
  // game pixels, lies wholly outside it.
  bool OffScreen(double x, double y, int32_t width, int32_t height) const;
  // Checks the font can draw (reporting once per text when not) and draws
  // the character's shadow and the character at (dx, dy) from the origin.
  bool FontCanDraw(int32_t font, std::string_view character);
  void DrawCharacter(std::string_view character, int32_t font, double dx, double dy);
  void DrawOnce(std::string_view character, int32_t font, double dx, double dy, uint32_t colour, uint32_t edge);
  int32_t Advance(std::string_view character, int32_t font, int bytes) const;

  TextLayout& layout_;
  std::string_view text_;
  const bool draw_;
  double angle_;
  double zoomX_;
  double zoomY_;
  double cos_ = 1.0;
  double sin_ = 0.0;
  int32_t pixelScale_ = 1;
  int32_t fontPercent_ = 100;
  bool doubleSize_ = false;
  int32_t dropScale_ = 2;
  int32_t thickness_ = 0;
  int32_t characterSpacing_ = 0;

  int32_t lineHeight_ = 0;
  int32_t alignment_ = 0;
  int32_t smoothingKind_ = 0;
  int32_t letterSpacing_ = 0;
  bool hasSpacingOverride_ = false;
  int32_t spacingOverride_ = 0;
  int32_t newLineX_ = 0;
  int32_t imagePercent_ = 100;
  int32_t shadowOffset_ = 0;
  bool instant_ = false;
  int32_t previousSpeed_ = 0;
  int32_t glyphCount_ = 0;
  bool ended_ = false;
  // The last font found able to draw: the answer holds for the whole walk,
  // so it is asked once per font rather than once per glyph.
  int32_t drawableFont_ = 0;
};
