// The walk of the text renderer: its setup, the loop over the characters,
// glyph placement and drawing, and line breaks. The commands, inline images
// and ruby are in text_render_commands.cpp.
#include "presentation/text/text_render.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "data/text_command.h"
#include "kit/text/kit_text.h"
#include "presentation/message_format.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/text_walk.h"
#include "presentation/text/text_walk_numbers.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"

namespace {

// Data older than this draws every text unrotated.
constexpr int kRotationVersion = 230;
// Data of this version and older: line feeds before any glyph do not move
// the pen, and small glyphs drop by a fixed factor.
constexpr int kOldLineVersion = 202;
// Only a font percent of exactly 200 switches the walk to its double-size arithmetic for the unit
// scale, the glyph drop and the image box.
constexpr int kDoubleSizeFontPercent = 200;
// Line-spacing ratios are in 32nds: a ratio setting above 32 is capped, so spacing is never scaled
// above its full value.
constexpr int kLargestLineSpacingRatio = 32;
// Choice texts never hold more lines than this.
constexpr int kLargestChoiceCount = 10000;

}  // namespace

// Both measuring and drawing go through here; an empty source does nothing.
void RenderText(TextLayout& layout, bool draw, double angle, double zoomX, double zoomY) {
  if (layout.sourceText.empty()) return;
  // Restarts when the owner changed sourceText since the last restart, or when the working text is
  // empty or begins with a NUL. Otherwise the typewriter state carries over from the previous
  // call.
  if (layout.sourceText != layout.restartedText || layout.workingText.empty() || layout.workingText[0] == '\0') {
    layout.Restart();
  }
  // A new TextWalk on every call: its setup rewinds the pen and the styles, so each frame replays
  // the text from byte 0 up to the progress.
  TextWalk(layout, draw, angle, zoomX, zoomY).Run();
}

TextWalk::TextWalk(TextLayout& layout, bool draw, double angle, double zoomX, double zoomY)
    : layout_(layout), text_(layout.workingText), draw_(draw), angle_(angle), zoomX_(zoomX), zoomY_(zoomY) {
  if (gDataVersion < kRotationVersion) angle_ = 0.0;
  // A zero or negative font percent counts as 100. The percent is folded into both zoom factors,
  // so 150 turns a zoom of 1.0 into 1.5.
  fontPercent_ = gFontCache.fontPercent > 0 ? gFontCache.fontPercent : 100;
  doubleSize_ = fontPercent_ == kDoubleSizeFontPercent;
  zoomX_ *= fontPercent_ / 100.0;
  zoomY_ *= fontPercent_ / 100.0;
  cos_ = std::cos(angle_);
  sin_ = std::sin(angle_);
  // The table is rebuilt once per dirty flag, before any glyph reads a colour.
  if (layout.colorsDirty != 0) {
    layout.colorsDirty = 0;
    RebuildTextColors(layout);
  }
  pixelScale_ = std::max(1, static_cast<int>(gScreenScale));
  thickness_ = GetFontThickness();
  characterSpacing_ = GameSettingByte(kSettingByteCharacterSpacing);

  // Every walk starts at byte 0 with the default style; commands passed on earlier walks are
  // replayed rather than remembered.
  layout.readPos = 0;
  layout.colorIndex = 0;
  layout.fontSlot = 0;
  layout.outlineWidth = 0;
  layout.fontSize = AdjustFontSize(gSystemState.defaultFontSize);
  layout.outlineColorIndex = -1;
  layout.shadowColorIndex = -1;
  gFontCache.GetFontHandle(layout.fontSlot, layout.fontSize, thickness_, layout.outlineWidth, gFontCache.defaultKind);
  layout.penX = 0;
  layout.penY = 0;
  layout.lineIndex = 0;
  layout.skippedUnits = 0;
  // Example: pixelScale_ 2 gives unitScale 4 normally, and 2 at double size, where the font
  // percent already doubles the glyphs.
  layout.unitScale = doubleSize_ ? pixelScale_ : 2 * pixelScale_;

  // Data of version 202 and older drops small glyphs by a fixed factor of 2, newer data by 2 x
  // pixelScale_; double size halves either factor.
  dropScale_ = gDataVersion <= kOldLineVersion ? 2 : 2 * pixelScale_;
  if (doubleSize_) dropScale_ /= 2;
  smoothingKind_ = gFontCache.defaultKind;
  shadowOffset_ = gSystemState.textShadowOffset;
  previousSpeed_ = TruncateToInt(layout.baseSpeed);
}

void TextWalk::Run() {
  TextLayout& l = layout_;
  // The length is capped at INT32_MAX so that it compares with the int32 readPos.
  const int32_t length = static_cast<int32_t>(std::min<size_t>(text_.size(), INT32_MAX));
  while (!ended_ && l.readPos < length) {
    // During a short wait, the walk halts once readPos is within one byte of waitPos; the rest
    // waits for later calls.
    if (l.waitFrames > 0 && int64_t{l.waitPos} - 1 <= l.readPos) return;
    const int32_t start = l.readPos;
    // A lead byte announcing more bytes than are left ends at the text's end.
    const int bytes = std::min(std::max(1, KitCharBytes(static_cast<uint8_t>(text_[static_cast<size_t>(start)]),
                                                        kCodePageUtf8)),
                               length - start);
    l.readPos += bytes;
    // Bytes past the second byte of a character are not display units. Example: a 3-byte character
    // adds 1 to skippedUnits, so it counts 2.
    l.skippedUnits += std::max(0, bytes - 2);
    if (draw_) {
      if (!instant_) {
        // Typewriter mode: the walk ends at the first character the progress has not reached.
        if (!CharacterIsDue()) return;
      } else {
        // Instant mode raises the progress to cover everything walked so far, so the text stays
        // shown after instant mode is turned off.
        l.progress = std::max(l.progress, static_cast<double>(int64_t{l.readPos} - l.skippedUnits));
      }
    }
    // A key stop that has been reached halts any walk at the first character past keyStopPos,
    // measuring walks included.
    if (l.keyStop != 0 && l.keyStopPos < l.readPos) return;
    const std::string_view character = text_.substr(static_cast<size_t>(start), static_cast<size_t>(bytes));
    switch (character[0]) {
      case kTextCommandByte:
        // Command returns false once a command or its payload runs past the text's end.
        if (!Command(static_cast<size_t>(start))) return;
        break;
      case '\n':
        LineBreak();
        break;
      case '\r':
        // Carriage returns move nothing, so a CR LF pair breaks the line once.
        break;
      default:
        Glyph(character, bytes);
        break;
    }
  }
}

bool TextWalk::CharacterIsDue() const {
  // Example: with WholeProgress 5 and 3 skipped bytes, readPos values up to 8 are due.
  return int64_t{layout_.skippedUnits} + WholeProgress(layout_.progress) >= layout_.readPos;
}

void TextWalk::Glyph(std::string_view character, int bytes, bool rubyBase) {
  TextLayout& l = layout_;
  // The line height grows to the tallest font met so far on the line.
  lineHeight_ = std::max(lineHeight_, l.fontSize);
  const int32_t font = FontFor(l.fontSize);
  // glyphCount_ counts placed items; in old data, LineBreak uses it to tell whether a line feed
  // comes before anything on the line.
  ++glyphCount_;
  if (draw_) {
    const int32_t offset = AlignmentOffset();
    bool visible = true;
    // The cull test runs only for unrotated text; rotated glyphs are always drawn.
    if (angle_ == 0.0) {
      const double x = static_cast<double>(l.originX) + offset + TruncateToInt(l.penX * zoomX_);
      const double y = static_cast<double>(l.originY) +
                       TruncateToInt(static_cast<double>(int64_t{lineHeight_} - l.fontSize + l.penY) * zoomY_);
      visible = !OffScreen(x, y, l.fontSize, l.fontSize);
    }
    if (visible) {
      // A glyph the font cannot draw is skipped without moving the pen.
      if (!FontCanDraw(font, character)) return;
      // Small glyphs sit on the bottom of the line.
      const double dx = offset + l.penX * zoomX_;
      // Example with dropScale_ 4: a line height of 32 and a font of 24 give (32 - 24) x 4 / 2 =
      // 16 units down. Ruby base glyphs use a factor of 2 at any scale.
      const int64_t drop = (int64_t{lineHeight_} - l.fontSize) * (rubyBase ? 2 : dropScale_) / 2;
      const double dy = static_cast<double>(l.penY + drop) * zoomY_;
      DrawCharacter(character, font, dx, dy);
    }
  }
  // A space is wider under an outline.
  const int extra = !rubyBase && l.outlineWidth != 0 && character == " " ? 2 : 0;
  const int32_t advance = Advance(character, font, bytes);
  // A ruby base glyph with an advance of zero or less leaves the pen where it is; other glyphs
  // always move it, saturating at the int32 limits.
  if (!rubyBase || advance > 0) l.penX = SaturateToInt(int64_t{l.penX} + advance + extra);
  if (!draw_) l.RecordLineMetrics(lineHeight_);
  if (l.choiceMode != 0) {
    // In choice mode, each glyph resets lineHeights to the requested item count clamped to
    // 0..10000, so its length follows the choice request rather than the lines walked.
    l.lineHeights.resize(static_cast<size_t>(std::clamp(gRuntimeState.choiceRequest.itemCount, 0, kLargestChoiceCount)));
  }
}

void TextWalk::LineBreak() {
  TextLayout& l = layout_;
  const bool choice = l.choiceMode != 0;
  // The pen returns to the line-start x that a line-start command set; that x is 0 unless such a
  // command was reached.
  l.penX = newLineX_;
  // In data of version 202 and older, a line feed before any placed item leaves penY alone.
  if (gDataVersion > kOldLineVersion || glyphCount_ != 0) {
    // In newer non-choice data, an empty line still advances by the font size.
    if (lineHeight_ == 0 && !choice && gDataVersion > kOldLineVersion) lineHeight_ = l.fontSize;
    // Example: unitScale 4 and a line height of 24 move the pen 48 screen units down.
    l.penY = SaturateToInt(int64_t{l.penY} + int64_t{l.unitScale} * lineHeight_ / 2);
  }
  const int64_t ratio = std::min<int>(GameSettingByte(kSettingByteLineSpacingRatio), kLargestLineSpacingRatio);
  const int64_t spacing = GameSettingByte(choice ? kSettingByteChoiceLineSpacing : kSettingByteMessageLineSpacing);
  if (choice) GrowToHold(l.lineHeights, l.lineIndex);
  // Lines the last measuring walk did not reach get no spacing.
  const size_t line = static_cast<size_t>(l.lineIndex);
  // Spacing is added only for lines with a non-zero recorded height; lines the last measuring walk
  // never reached are past the table or still zero.
  if (l.lineIndex >= 0 && line < l.lineHeights.size() && l.lineHeights[line] != 0) {
    // Example without an override: spacing 8, ratio 32 and unitScale 4 give 8 x 32 / 32 x 4 / 2 =
    // 16. The override form halves before it applies the ratio, so the two round in different
    // places.
    const int64_t step = hasSpacingOverride_
                             ? (int64_t{l.unitScale} * spacingOverride_) / 2 * ratio / kLargestLineSpacingRatio
                             : (spacing * ratio / kLargestLineSpacingRatio) * l.unitScale / 2;
    l.penY = SaturateToInt(int64_t{l.penY} + step);
  }
  l.lineIndex = SaturateToInt(int64_t{l.lineIndex} + 1);
  // A choice line starts at height 0 and takes its height from its glyphs.
  if (choice) {
    lineHeight_ = 0;
    return;
  }
  lineHeight_ = l.fontSize;
  GrowToHold(l.lineHeights, l.lineIndex);
  // A measuring walk seeds the new line's height with unitScale x fontSize / 2, so an empty line
  // still has a height.
  if (!draw_) l.lineHeights[static_cast<size_t>(l.lineIndex)] = l.unitScale * l.fontSize / 2;
}

int32_t TextWalk::FontFor(int32_t size) const {
  const TextLayout& l = layout_;
  // Sizes are kept in game pixels; the handle is requested at size x unitScale / 2, with the
  // current slot, outline and smoothing.
  return gFontCache.GetFontHandle(l.fontSlot, SaturateToInt(int64_t{l.unitScale} * size / 2), thickness_,
                                  l.outlineWidth, smoothingKind_);
}

int32_t TextWalk::AlignmentOffset() const {
  const TextLayout& l = layout_;
  // No offset for left alignment, for a negative line or for a line with no raw width recorded.
  if (alignment_ == 0 || l.lineIndex < 0 || static_cast<size_t>(l.lineIndex) >= l.lineRawWidths.size()) return 0;
  const int64_t spare = int64_t{l.maxRawWidth} - l.lineRawWidths[static_cast<size_t>(l.lineIndex)];
  return TruncateToInt(static_cast<double>(spare * alignment_) * zoomX_ * 0.5);
}

// Culls in screen coordinates. The left and top edges allow the item's zoomed size plus a margin
// of two chips; the right and bottom edges are rounded down to a multiple of the pixel scale.
bool TextWalk::OffScreen(double x, double y, int32_t width, int32_t height) const {
  const int64_t scale = pixelScale_;
  const int64_t margin = 2 * int64_t{gChipSize};
  if (y >= static_cast<double>(gScreenHeight / scale * scale)) return true;
  if (y <= static_cast<double>(-(TruncateToInt(height * zoomY_) + margin) * scale)) return true;
  if (x <= static_cast<double>(-(TruncateToInt(width * zoomX_) + margin) * scale)) return true;
  return x >= static_cast<double>(gScreenWidth / scale * scale);
}

bool TextWalk::FontCanDraw(int32_t font, std::string_view character) {
  // In soft mode, or with a font already found drawable, every glyph passes; the last good font is
  // remembered so the kit is not asked again.
  if (gSoftMode != 0 || font == drawableFont_) return true;
  if (KitIsFontCachedInTexture(font) != 0 && KitIsFontValid(font) != 0) {
    drawableFont_ = font;
    return true;
  }
  TextLayout& l = layout_;
  // The reportsShown bit limits the report to once per text; Restart clears the bit.
  if ((l.reportsShown & kReportedGlyphCache) == 0) {
    l.reportsShown |= kReportedGlyphCache;
    ReportRuntimeError(
        true,
        FillMessage(LocalizeMessage("次の文字がキャッシュできませんでした。サイズを小さくしてください =>　文字「%s」 フォントサイズ %d"),
                    {character, std::to_string(l.fontSize)}),
        "", "");
  }
  return false;
}

void TextWalk::DrawCharacter(std::string_view character, int32_t font, double dx, double dy) {
  const TextLayout& l = layout_;
  // The shadow is drawn first, moved right and down by shadowOffset_ with the shadow colour for
  // both fill and edge, so the glyph covers it.
  if (shadowOffset_ != 0) {
    const uint32_t shadow = GetTextColor(l, l.shadowColorIndex);
    DrawOnce(character, font, dx + shadowOffset_, dy + shadowOffset_, shadow, shadow);
  }
  DrawOnce(character, font, dx, dy, GetTextColor(l, l.colorIndex), GetTextColor(l, l.outlineColorIndex));
}

void TextWalk::DrawOnce(std::string_view character, int32_t font, double dx, double dy, uint32_t colour,
                        uint32_t edge) {
  TextLayout& l = layout_;
  const double originX = static_cast<double>(l.originX);
  const double originY = static_cast<double>(l.originY);
  int result = 0;
  // Three paths: integer drawing when neither rotated nor zoomed, scaled float drawing when only
  // zoomed, and otherwise the offset rotated about the origin.
  if (angle_ == 0.0 && zoomX_ == 1.0 && zoomY_ == 1.0) {
    // The offsets are truncated first, then added to the float origin.
    result = KitDrawTextWithFont(TruncateToInt(originX + TruncateToInt(dx)), TruncateToInt(originY + TruncateToInt(dy)),
                                 character, colour, font, edge);
  } else if (angle_ == 0.0) {
    result = KitDrawTextScaledF(static_cast<float>(originX + dx), static_cast<float>(originY + dy), zoomX_, zoomY_,
                                character, colour, font, edge);
  } else {
    // The offset is rotated by the angle: x' = dx cos - dy sin, y' = dx sin + dy cos.
    result = KitDrawTextRotated(static_cast<float>(originX + dx * cos_ - dy * sin_),
                                static_cast<float>(originY + dx * sin_ + dy * cos_), zoomX_, zoomY_, 0.0f, 0.0f,
                                angle_, colour, font, edge, character);
  }
  // A -1 from the kit is reported once per text.
  if (result == -1 && (l.reportsShown & kReportedDrawFailure) == 0) {
    l.reportsShown |= kReportedDrawFailure;
    ReportRuntimeError(true, "Can't Draw Message.", l.sourceText, character);
  }
}

int32_t TextWalk::Advance(std::string_view character, int32_t font, int bytes) const {
  const TextLayout& l = layout_;
  // Character spacing counts at most two units per character, matching the typewriter's count.
  const int64_t units = std::min(bytes, 2);
  const int64_t width = KitMeasureTextWithFont(character, font);
  // Example: width 20, unitScale 4, letter spacing 1, character spacing 2, two units: 20 - 4 x 1 /
  // 2 - 4 x 2 x 2 / 4 = 14.
  return SaturateToInt(width - int64_t{l.unitScale} * letterSpacing_ / 2 -
                       int64_t{l.unitScale} * units * characterSpacing_ / 4);
}
