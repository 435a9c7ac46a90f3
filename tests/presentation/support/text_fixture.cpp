/*
 * Sets up text rendering tests whose glyph positions can be read straight off the back buffer.
 * TextRenderTest::SetUp builds on the presentation fixture. It fixes the screen, chip size,
 * spacing and smoothing settings and points every font slot at the box face. It gives the System
 * DB a colour type whose rows are TextColour(n), registers the face, and calls ChooseFontFaces
 * last so the choice sees both. BoxWhere and BoxOf scan the back buffer for accepted colours.
 * Expand and ShownLayout build renderer input, and MeasureAndDraw runs the two RenderText walks a
 * frame needs.
 */
#include "support/text_fixture.h"

#include <algorithm>

#include "data/database/database.h"
#include "data/records/game_info.h"
#include "kit/kit_surface.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/text_code_expansion.h"
#include "presentation/text/text_render.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"

namespace {

constexpr int kSmoothingPlainFonts = 1;

// Each colour distinct from black, from every other colour and from the
// box face's white-free glyphs.
DatabaseTypeContent TextColours() {
  DatabaseTypeContent colours;
  // One field per entry of row.numbers: red, green and blue.
  colours.fieldKinds = {1000, 1001, 1002};
  colours.entries.clear();
  for (int n = 0; n < kTextColourCount; ++n) {
    DatabaseDataEntry row;
    const unsigned int rgb = TextColour(n);
    // Splits 0xRRGGBB into three numbers; for n = 0 that is 40, 250, 100.
    row.numbers = {static_cast<int32_t>(rgb >> 16), static_cast<int32_t>((rgb >> 8) & 0xFF),
                   static_cast<int32_t>(rgb & 0xFF)};
    colours.entries.push_back(row);
  }
  return colours;
}

}  // namespace

unsigned int TextColour(int n) {
  // Red rises by 10, green falls by 5 and blue rises by 1 per step, so every colour differs. For n
  // = 19 the result is 230, 155, 119, still within a byte.
  return (static_cast<unsigned int>(40 + n * 10) << 16) | (static_cast<unsigned int>(250 - n * 5) << 8) |
         static_cast<unsigned int>(100 + n);
}

PixelBox BoxWhere(const std::function<bool(unsigned int)>& accepts) {
  const KitPixelStore& bb = KitBackBuffer();
  // Left and top start far above any pixel and right and bottom start below zero, so the first
  // accepted pixel sets all four.
  PixelBox box{1 << 30, 1 << 30, -1, -1, 0};
  for (int y = 0; y < bb.height; ++y) {
    for (int x = 0; x < bb.width; ++x) {
      const uint8_t* p = bb.At(x, y);
      const unsigned int rgb = (static_cast<unsigned int>(p[0]) << 16) | (static_cast<unsigned int>(p[1]) << 8) | p[2];
      if (!accepts(rgb)) continue;
      // Right and bottom are one past the pixel, which makes them exclusive: a lone match at (3,
      // 5) gives {3, 5, 4, 6, 1}.
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1),
             box.count + 1};
    }
  }
  // With no match the sentinel edges are replaced by an all-zero box, so it compares equal to
  // PixelBox{}.
  return box.count == 0 ? PixelBox{} : box;
}

PixelBox BoxOf(unsigned int colour) {
  return BoxWhere([colour](unsigned int rgb) { return rgb == colour; });
}

std::string Expand(std::string_view written) { return ExpandTextCodes(std::string(written), -1, -1, 0, false); }

void TextRenderTest::SetUp() {
  PresentationTest::SetUp();
  gScreenScale = 1;
  gScreenWidth = 640;
  gScreenHeight = 480;
  gChipSize = 32;
  gFrameStep = 1;
  ResetGameInfo();
  SetDataVersion(300);
  gGameInfo.settingBytes[kSettingByteChipSize] = 32;
  gGameInfo.settingBytes[kSettingByteFontSmoothing] = kSmoothingPlainFonts;
  // No letter or line spacing unless a test asks for it.
  gGameInfo.settingBytes[kSettingByteCharacterSpacing] = 0;
  gGameInfo.settingBytes[kSettingByteMessageLineSpacing] = 0;
  gGameInfo.settingBytes[kSettingByteChoiceLineSpacing] = 0;
  // Every slot draws the box face, whichever slot a text selects.
  for (int slot = 0; slot < kGameFontSlots; ++slot) gGameInfo.strings[kGameStringFirstFontFace + slot] = kBoxFace;
  gSystemState = SystemState();
  gSystemState.defaultFontSize = kTextSize;
  // Ruby text is half the main size: 10 pixels.
  gSystemState.rubyFontSize = kTextSize / 2;
  gSystemDb = Database();
  // Sized so the colour type's index exists before its rows are set.
  gSystemDb.contents.resize(kTextColourType + 1);
  gSystemDb.contents[kTextColourType] = TextColours();
  AddPrivateFace(kBoxFace, kBoxFaceFullWidth);
  // Called after the face is registered and the slots are set, so both are seen when faces are
  // chosen.
  ChooseFontFaces();
}

void TextRenderTest::TearDown() {
  // Game data is cleared before the base TearDown removes the private faces and fonts.
  gSystemDb = Database();
  ResetGameInfo();
  gSystemState = SystemState();
  PresentationTest::TearDown();
}

void TextRenderTest::SetDataVersion(int version) {
  gGameInfo.settingValues[kSettingValueDataVersion] = static_cast<int16_t>(version);
}

void TextRenderTest::MeasureAndDraw(TextLayout& layout, double angle, double zoom) {
  // The first walk always uses angle 0 and unit zoom; only the second gets the caller's angle,
  // with one zoom for both axes.
  RenderText(layout, false, 0.0, 1.0, 1.0);
  RenderText(layout, true, angle, zoom, zoom);
}

TextLayout TextRenderTest::ShownLayout(std::string_view text, float x, float y) {
  TextLayout layout;
  layout.sourceText = std::string(text);
  // The whole text is shown at once rather than revealed over frames.
  layout.showAll = 1;
  layout.originX = x;
  layout.originY = y;
  return layout;
}
