// What the text commands do when the walk reaches them: state changes, the
// waits and stops the owner reads, speed changes, inline icons and images
// (plain, cut out, animated, one cell) and ruby.
#include <algorithm>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "data/text_command.h"
#include "data/windows_atoi.h"
#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "presentation/graphic_cache.h"
#include "presentation/message_format.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/text_code_conversions.h"
#include "presentation/text/text_command_encoding.h"
#include "presentation/text/text_walk.h"
#include "presentation/text/text_walk_numbers.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"

namespace {

// The head of a command: the mark, the length byte and the code.
constexpr size_t kCommandHeadBytes = 3;
// A font-slot command's value is clamped to 0..3.
constexpr int kHighestFontSlot = 3;
constexpr int kLargestOutlineWidth = 9;
// The tick count a short-wait command puts into waitFrames.
constexpr int kShortWaitTicks = 16;
constexpr int kTicksPerSpeedUnit = 30;
// Icon numbers above this draw nothing.
constexpr int kHighestIconNumber = 9999;
// Data of this version and later: "\ay" resets the line height, and ruby
// counts its display units by the base text's bytes.
constexpr int kPenYResetsLineVersion = 220;
constexpr int kRubyUnitsVersion = 230;
constexpr int kOldMoveVersion = 202;
// The colour index the ruby text is drawn in; the base colour is restored afterwards.
constexpr int32_t kRubyColour = 13;
constexpr int kAlignLeft = 0;
constexpr int kAlignCentre = 1;
constexpr int kAlignRight = 2;

// The inline image forms a name may carry, and the shortest name of each.
constexpr std::string_view kCutPrefix = "<CUT/X";
constexpr std::string_view kAnimePrefix = "<ANIME/X";
constexpr std::string_view kDivPrefix = "<DIV/X";
// A name shorter than its form's shortest length is read as a plain file name even when it has the
// prefix.
constexpr size_t kCutShortest = 14;
constexpr size_t kAnimeShortest = 14;
constexpr size_t kDivShortest = 12;
// An animation's column and row counts read at most four digits each.
constexpr size_t kAnimeGridDigits = 4;

enum class ImageForm { kPlain, kCut, kAnime, kDiv };

// A name with its form's numbers read and the file name left over.
struct InlineImageName {
  ImageForm form = ImageForm::kPlain;
  int32_t numbers[4] = {};
  std::string file;
};

// Reads numbers and separators through a name, as the standard decimal
// conversion reads them: blanks, one sign, digits.
class NameReader {
 public:
  NameReader(std::string_view name, size_t start) : name_(name), pos_(start) {}

  // Takes leading blanks, one sign and then digits (capped at maxDigits), hands that span to
  // WindowsAtoi and moves past it. Example: at " 12-30" it returns 12 and stops at "-". At the end
  // of the name it returns 0.
  int32_t Number(size_t maxDigits = std::string_view::npos) {
    if (pos_ >= name_.size()) return 0;
    size_t end = pos_;
    while (end < name_.size() && (name_[end] == ' ' || (name_[end] >= '\t' && name_[end] <= '\r'))) ++end;
    if (end < name_.size() && (name_[end] == '+' || name_[end] == '-')) ++end;
    const size_t digitsStart = end;
    while (end < name_.size() && end - digitsStart < maxDigits && name_[end] >= '0' && name_[end] <= '9') ++end;
    const int32_t value = WindowsAtoi(name_.substr(pos_, end - pos_));
    pos_ = end;
    return value;
  }
  // Moves past the next separator; at the end of the name when there is none.
  void Skip(std::string_view separator) {
    const size_t at = pos_ < name_.size() ? name_.find(separator, pos_) : std::string_view::npos;
    // With no separator left, the reader sits at the end, and every later Number gives 0.
    pos_ = at == std::string_view::npos ? name_.size() : at + separator.size();
  }
  // What follows the first ">" from here, or the whole name without one.
  std::string File() const {
    const size_t at = pos_ < name_.size() ? name_.find('>', pos_) : std::string_view::npos;
    // Only the first ">" splits, so the file part may itself contain ">". With no ">", the whole
    // name, prefix included, is kept.
    return std::string(at == std::string_view::npos ? name_ : name_.substr(at + 1));
  }

 private:
  std::string_view name_;
  size_t pos_;
};

// Example: "<CUT/X10-50/Y0-40>face" gives the numbers 10, 50, 0, 40 and the file "face". A name
// without a known prefix stays plain, with all of its text as the file.
InlineImageName ReadImageName(std::string_view name) {
  InlineImageName image;
  image.file = std::string(name);
  if (name.starts_with(kCutPrefix) && name.size() >= kCutShortest) {
    // "<CUT/X" left "-" right "/Y" top "-" bottom ">" file
    NameReader reader(name, kCutPrefix.size());
    image.numbers[0] = reader.Number();
    reader.Skip("-");
    image.numbers[1] = reader.Number();
    reader.Skip("/Y");
    image.numbers[2] = reader.Number();
    reader.Skip("-");
    image.numbers[3] = reader.Number();
    image.form = ImageForm::kCut;
    image.file = reader.File();
  } else if (name.starts_with(kAnimePrefix) && name.size() >= kAnimeShortest) {
    // "<ANIME/X" columns "/Y" rows "/" ticks per cell ">" file
    NameReader reader(name, kAnimePrefix.size());
    image.numbers[0] = reader.Number(kAnimeGridDigits);
    reader.Skip("/Y");
    image.numbers[1] = reader.Number(kAnimeGridDigits);
    reader.Skip("/");
    image.numbers[2] = reader.Number();
    image.form = ImageForm::kAnime;
    image.file = reader.File();
  } else if (name.starts_with(kDivPrefix) && name.size() >= kDivShortest) {
    // "<DIV/X" columns "/Y" rows "/" cell number from 1 ">" file
    NameReader reader(name, kDivPrefix.size());
    image.numbers[0] = reader.Number();
    reader.Skip("/Y");
    image.numbers[1] = reader.Number();
    reader.Skip("/");
    image.numbers[2] = reader.Number();
    image.form = ImageForm::kDiv;
    image.file = reader.File();
  }
  return image;
}

// Scales in 64 bits; for example, 24 at 150 percent gives 36.
int32_t Percent(int32_t size, int32_t percent) { return SaturateToInt(int64_t{size} * percent / 100); }

// The bytes of the character at pos, cut at the end of the text.
size_t CharacterBytes(std::string_view text, size_t pos) {
  // A lead byte that the kit sizes at 0 or less counts as one byte.
  const size_t bytes = static_cast<size_t>(std::max(1, KitCharBytes(static_cast<uint8_t>(text[pos]), kCodePageUtf8)));
  return std::min(bytes, text.size() - pos);
}

// Reads characters from pos up to the first `stop` character or the end;
// pos ends after the stop character. The characters read, without it.
std::string_view ReadUpTo(std::string_view text, int32_t& pos, char stop) {
  // The stop byte matches only where a character starts. With no stop, the rest of the text is
  // returned and pos ends at the text's end.
  const size_t start = static_cast<size_t>(pos);
  size_t at = start;
  while (at < text.size()) {
    const size_t bytes = CharacterBytes(text, at);
    if (bytes == 1 && text[at] == stop) {
      pos = static_cast<int32_t>(at + 1);
      return text.substr(start, at - start);
    }
    at += bytes;
  }
  pos = static_cast<int32_t>(at);
  return text.substr(start, at - start);
}

}  // namespace

bool TextWalk::Command(size_t mark) {
  TextLayout& l = layout_;
  // The head must fit, and so must the span that the length byte gives. Example: a length byte of
  // 5 at mark 10 needs at least 16 bytes of text.
  if (mark + kCommandHeadBytes > text_.size() ||
      mark + static_cast<uint8_t>(text_[mark + 1]) + 1 > text_.size()) {
    // A command that does not fit in the text ends the walk.
    ended_ = true;
    return false;
  }
  // The mark, the length byte and the code are all skipped bytes. Each case then consumes its
  // payload through TakeDigits or TakeBytes, which keep readPos and skippedUnits in step.
  l.readPos = static_cast<int32_t>(mark + kCommandHeadBytes);
  l.skippedUnits += static_cast<int32_t>(kCommandHeadBytes);
  const uint8_t code = static_cast<uint8_t>(text_[mark + 2]);
  int32_t value = 0;
  switch (code) {
    case kTextCommandBackslash:
      // An escaped backslash is drawn as an ordinary glyph.
      Glyph("\\", 1);
      break;
    case kTextCommandColour: {
      // Three digits read from four payload bytes; the fourth byte is consumed without being read.
      if (!TakeDigits(3, 4, value)) break;
      const int32_t last = std::max(gSystemDb.CountData(kTextColourType), 0) - 1;
      // Values above the last colour clamp to it. With no colours, last is -1, which GetTextColor
      // draws as black.
      l.colorIndex = value > last ? last : value;
      break;
    }
    case kTextCommandFontSize:
      if (!TakeDigits(2, 3, value)) break;
      // The font size passes through AdjustFontSize and can only raise the line height.
      l.fontSize = AdjustFontSize(value);
      lineHeight_ = std::max(lineHeight_, l.fontSize);
      break;
    case kTextCommandLineHeight:
      // An explicit line height replaces lineHeight_, even when it is lower.
      if (TakeDigits(2, 3, value)) lineHeight_ = value;
      break;
    case kTextCommandOutlineOn:
      l.outlineWidth = 1;
      break;
    case kTextCommandOutlineOff:
      l.outlineWidth = 0;
      break;
    case kTextCommandLetterSpacing:
      if (!TakeBytes(1)) break;
      // One raw byte less the bias gives the letter spacing, which Advance and PlaceImage subtract
      // for every later item.
      letterSpacing_ = static_cast<uint8_t>(text_[static_cast<size_t>(l.readPos) - 1]) - kTextCommandLetterSpacingBias;
      break;
    case kTextCommandRuby:
      Ruby();
      break;
    case kTextCommandInstantOff:
      instant_ = false;
      break;
    case kTextCommandSpeed:
      if (TakeDigits(3, 4, value)) SpeedChange(value);
      break;
    case kTextCommandShortWait:
      // Not triggered again by the same command once its wait is over.
      if (draw_ && l.readPos > l.waitPos) {
        l.waitFrames = kShortWaitTicks;
        // Run halts while waitFrames is positive and readPos has reached waitPos - 1, which is
        // right after this command.
        l.waitPos = l.readPos + 1;
      }
      break;
    case kTextCommandKeyWait:
      // Choice texts never stop for a key, and a key wait that has been passed (readPos not beyond
      // keyStopPos) is not set again.
      if (draw_ && l.choiceMode == 0 && l.readPos > l.keyStopPos) {
        l.keyStopPos = l.readPos;
        l.keyStop = 1;
      }
      break;
    case kTextCommandCloseWithoutKey:
      if (draw_) l.autoClose = 1;
      break;
    case kTextCommandFontSlot:
      if (TakeDigits(1, 2, value)) l.fontSlot = std::clamp(value, 0, kHighestFontSlot);
      break;
    case kTextCommandLineSpacing:
      if (!TakeDigits(2, 2, value)) break;
      hasSpacingOverride_ = true;
      // Two digits less the bias; for the rest of the walk, LineBreak uses this value in place of
      // the spacing setting.
      spacingOverride_ = value - kTextCommandLineSpacingBias;
      break;
    case kTextCommandAlignLeft:
      alignment_ = kAlignLeft;
      break;
    case kTextCommandAlignCentre:
      alignment_ = kAlignCentre;
      break;
    case kTextCommandAlignRight:
      alignment_ = kAlignRight;
      break;
    case kTextCommandIcon:
    case kTextCommandIconNearest:
      // Grows lineRawWidths so that AlignmentOffset finds an entry for this line.
      GrowToHold(l.lineRawWidths, l.lineIndex);
      // The icon's digits count as display units.
      if (TakeDigits(3, 3, value, true)) Icon(value, code == kTextCommandIconNearest);
      break;
    case kTextCommandImage:
    case kTextCommandInlineImage:
      ImageFile(code == kTextCommandInlineImage);
      break;
    case kTextCommandMoveRight:
    case kTextCommandMoveDown:
    case kTextCommandPenX:
    case kTextCommandPenY: {
      if (!TakeDigits(2, 3, value)) break;
      // Offsets are biased, and each is divided by the font percent, which the zoom multiplies
      // back in. Example: a value 20 above the bias at 200 percent moves the pen 20 x 100 / 200 =
      // 10.
      const int64_t move = int64_t{value - kTextCommandOffsetBias} * 100 / fontPercent_;
      if (code == kTextCommandMoveRight) l.penX = SaturateToInt(l.penX + move);
      if (code == kTextCommandMoveDown) l.penY = SaturateToInt(l.penY + move);
      if (code == kTextCommandPenX) l.penX = SaturateToInt(move);
      if (code == kTextCommandPenY) {
        l.penY = SaturateToInt(move);
        // From version 220, setting pen y also resets the line height, so the next item sets it
        // again.
        if (gDataVersion >= kPenYResetsLineVersion) lineHeight_ = 0;
      }
      // MoveTail records the line in measuring walks and, in old data, counts the move as a glyph.
      MoveTail();
      break;
    }
    case kTextCommandSmoothingOn:
      smoothingKind_ = kFontKindSmoothed;
      break;
    case kTextCommandSmoothingOff:
      smoothingKind_ = kFontKindPlain;
      break;
    case kTextCommandInstantOn:
      instant_ = true;
      break;
    case kTextCommandOutlineColour:
      if (TakeDigits(3, 3, value)) l.outlineColorIndex = value - kTextCommandColourBias;
      break;
    case kTextCommandOutlineWidth:
      if (TakeDigits(2, 3, value)) l.outlineWidth = std::min(value, kLargestOutlineWidth);
      break;
    case kTextCommandShadowColour:
      if (TakeDigits(3, 3, value)) l.shadowColorIndex = value - kTextCommandColourBias;
      break;
    case kTextCommandImageSize:
      if (TakeDigits(3, 3, value)) imagePercent_ = value;
      break;
    case kTextCommandLineStartX:
      if (TakeDigits(2, 3, value)) {
        newLineX_ = SaturateToInt(int64_t{value - kTextCommandOffsetBias} * 100 / fontPercent_);
      }
      break;
    case kTextCommandFontSizeChange:
      if (!TakeDigits(2, 3, value)) break;
      // Relative size: a value of bias + 4 turns 24 into 28 before AdjustFontSize.
      l.fontSize = AdjustFontSize(SaturateToInt(int64_t{l.fontSize} + value - kTextCommandOffsetBias));
      lineHeight_ = std::max(lineHeight_, l.fontSize);
      break;
    case kTextCommandShadowOn:
      // Turning the shadow on gives an offset of at least 1, even when the system offset is 0.
      shadowOffset_ = std::max(1, gSystemState.textShadowOffset);
      break;
    case kTextCommandShadowOff:
      shadowOffset_ = 0;
      break;
    default:
      // Codes the expansion never writes: drawn as the mark and length bytes.
      Glyph(text_.substr(mark, 2), 1);
      break;
  }
  // False when a cut payload set ended_ in one of the cases.
  return !ended_;
}

bool TextWalk::TakeBytes(int bytes) {
  TextLayout& l = layout_;
  // Fewer bytes left than asked for ends the walk.
  if (static_cast<size_t>(l.readPos) + static_cast<size_t>(bytes) > text_.size()) {
    ended_ = true;
    return false;
  }
  l.readPos += bytes;
  l.skippedUnits += bytes;
  return true;
}

bool TextWalk::TakeDigits(int count, int bytes, int32_t& value, bool displayUnits) {
  TextLayout& l = layout_;
  if (static_cast<size_t>(l.readPos) + static_cast<size_t>(bytes) > text_.size()) {
    ended_ = true;
    return false;
  }
  // Digits are decoded from the first count bytes, but all of the payload's bytes are consumed.
  // displayUnits leaves them counted as typewriter units, as icon digits are.
  value = ReadTextCommandDigits(text_.substr(static_cast<size_t>(l.readPos), static_cast<size_t>(count)));
  l.readPos += bytes;
  if (!displayUnits) l.skippedUnits += bytes;
  return true;
}

void TextWalk::SpeedChange(int32_t value) {
  TextLayout& l = layout_;
  // A value of 0, or the instant value, takes the speed from system value 11; anything below 1
  // then becomes 1.
  if (value == 0 || value == kTextCommandSpeedInstant) value = gSystemState.systemValue11;
  value = std::max(value, 1);
  if (draw_) {
    // What is already shown stays shown; the rest runs at the new speed.
    const double rebase = static_cast<double>((int64_t{previousSpeed_} - value) * gFrameStep / kTicksPerSpeedUnit);
    const double shown = static_cast<double>(l.skippedUnits) + l.progress - l.readPos;
    l.skippedUnits = TruncateToInt(l.skippedUnits - std::min(rebase, shown));
    l.speed = value;
    previousSpeed_ = value;
  }
  // A speed change counts as a glyph for the old-data line-feed rule.
  ++glyphCount_;
}

void TextWalk::MoveTail() {
  if (gDataVersion <= kOldMoveVersion) ++glyphCount_;
  if (!draw_) layout_.RecordLineMetrics(lineHeight_);
}

void TextWalk::Icon(int32_t number, bool nearest) {
  const FontCache& cache = gFontCache;
  // Numbers outside 0..9999 or past the icon table, and icons without a handle, place nothing and
  // leave the pen where it is.
  if (number < 0 || number > kHighestIconNumber || static_cast<size_t>(number) >= cache.iconHandles.size()) return;
  const size_t icon = static_cast<size_t>(number);
  if (cache.iconHandles[icon] <= 0) return;
  // The icon is scaled by the current image percent.
  PlaceImage(cache.iconHandles[icon], Percent(cache.iconWidths[icon], imagePercent_),
             Percent(cache.iconHeights[icon], imagePercent_), nearest);
}

void TextWalk::ImageFile(bool nearest) {
  TextLayout& l = layout_;
  GrowToHold(l.lineRawWidths, l.lineIndex);
  // The name and its "]" count as display units.
  const std::string_view written = ReadUpTo(text_, l.readPos, ']');
  // A bare "]" names nothing and places nothing.
  if (written.empty()) return;
  // Text codes are stripped from the written name before its form is read.
  const InlineImageName name = ReadImageName(StripTextCodes(written));

  // A name that failed before was reported then; it stays quiet.
  const bool failedBefore = gGraphicCache.HasFailed(name.file);
  if (!LoadImageFile(1, 1, kImageGridByCount, name.file)) {
    if (failedBefore) return;
    // The report names the map event and the common event when each is set, and always names the
    // origin line.
    std::string where = LocalizeMessage("処理地点:【");
    if (l.originMapEvent != -1) where += FillMessage(LocalizeMessage("マップEv %d "), {std::to_string(l.originMapEvent)});
    if (l.originCommonEvent != -1) {
      where += FillMessage(LocalizeMessage("コモンEv %d "), {std::to_string(l.originCommonEvent)});
    }
    where += FillMessage(LocalizeMessage("行 %d 】"), {std::to_string(l.originLine)});
    ReportRuntimeError(true, LocalizeMessage("【エラー】\\i,\\iS,\\img,\\imgSで指定されたファイルが見つかりません！"),
                       name.file, where);
    return;
  }
  const int index = gGraphicCache.Find(name.file);
  const std::vector<int>& handles = gGraphicCache.entries[static_cast<size_t>(index)];
  // An entry without handles counts as -1; a handle of 0 or less places nothing.
  const int image = handles.empty() ? -1 : handles[0];
  if (image <= 0) return;
  int width = 0;
  int height = 0;
  KitGetImageSize(image, &width, &height);
  if (name.form == ImageForm::kPlain) {
    PlaceImage(image, Percent(width, imagePercent_), Percent(height, imagePercent_), nearest);
    return;
  }

  int x = 0;
  int y = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  if (name.form == ImageForm::kCut) {
    x = name.numbers[0];
    y = name.numbers[2];
    // Cut box: left and top come from the name, width is right - left and height is bottom - top,
    // each capped at the image's size. Example: X10-50 gives x 10 and width 40.
    cellWidth = static_cast<int>(std::min<int64_t>(width, int64_t{name.numbers[1]} - name.numbers[0]));
    cellHeight = static_cast<int>(std::min<int64_t>(height, int64_t{name.numbers[3]} - name.numbers[2]));
  } else {
    // Each cell is at least 1 pixel, and a column or row count below 1 counts as 1. Example: 96 x
    // 64 with X3/Y2 gives 32 x 32 cells, 3 per row, 6 cells.
    cellWidth = std::max(1, width / std::max(1, name.numbers[0]));
    cellHeight = std::max(1, height / std::max(1, name.numbers[1]));
    const int perRow = width / cellWidth;
    const int cells = height / cellHeight * perRow;
    if (cells <= 0) return;
    int cell = 0;
    if (name.form == ImageForm::kAnime) {
      // The frame counter is a plain setting: a negative one still wraps
      // into the cells.
      const int32_t step = gSystemState.systemValue28 / std::max(1, name.numbers[2]);
      // Example: a frame counter of 100 at 10 ticks per cell gives step 10 and cell 10 mod 6 = 4;
      // a counter of -25 gives step -2 and also cell 4.
      cell = ((step % cells) + cells) % cells;
    } else {
      // DIV cells count from 1; numbers out of range clamp to the first or the last cell.
      cell = std::clamp(name.numbers[2], 1, cells) - 1;
    }
    // Example: cell 4 with 3 per row is column 1, row 1, so x 32 and y 32 for 32-pixel cells.
    x = cell % perRow * cellWidth;
    y = cell / perRow * cellHeight;
  }
  // The cell is cut as a sub-image, placed, and its handle deleted right after.
  const int part = KitCreateSubImage(x, y, cellWidth, cellHeight, image);
  if (part == -1) return;
  PlaceImage(part, Percent(cellWidth, imagePercent_), Percent(cellHeight, imagePercent_), nearest);
  KitDeleteHandle(part);
}

void TextWalk::PlaceImage(int image, int32_t width, int32_t height, bool nearest) {
  TextLayout& l = layout_;
  // Images raise the line height as glyphs do, before culling and drawing.
  lineHeight_ = std::max(lineHeight_, height);
  if (draw_) {
    // Nearest sampling is switched on only around this image. Afterwards it is restored: nearest
    // for layouts set that way, otherwise the global smoothing mode.
    if (nearest) KitSetSamplingMode(0);
    bool visible = true;
    if (angle_ == 0.0) {
      const double x = static_cast<double>(l.originX) + TruncateToInt(l.penX * zoomX_);
      const double y = static_cast<double>(l.originY) +
                       TruncateToInt(static_cast<double>(int64_t{lineHeight_} - height + l.penY) * zoomY_);
      visible = !OffScreen(x, y, width, height);
    }
    const int32_t offset = AlignmentOffset();
    if (visible && angle_ == 0.0) {
      // The box relative to the pen, before the zoom.
      const int64_t left = l.penX;
      int64_t right = 0;
      int64_t top = 0;
      int64_t bottom = 0;
      if (!doubleSize_) {
        // Normal size: the box is width x unitScale / 2 wide and sits on the line's bottom,
        // shifted by imageOffsetY. Example: unitScale 4 and a 32 x 32 image give right = left + 64
        // and bottom = top + 32 + 2 x 32 / 2 = top + 64.
        right = left + int64_t{l.unitScale} * width / 2;
        top = int64_t{l.penY} + lineHeight_ - height + l.imageOffsetY;
        bottom = top + height + int64_t{l.unitScale - 2} * height / 2;
      } else {
        // Double size: the box comes from dropScale_ and pixelScale_ instead, with its bottom on
        // the line's bottom.
        right = left + int64_t{width} * dropScale_ / pixelScale_;
        top = l.penY + int64_t{dropScale_} * (lineHeight_ - int64_t{2} * height / dropScale_) / 2;
        bottom = l.penY + int64_t{dropScale_} * lineHeight_ / 2;
      }
      // Each edge is zoomed and truncated on its own before the origin and the alignment offset
      // are added.
      const auto screenX = [&](int64_t edge) {
        return TruncateToInt(static_cast<double>(l.originX) + TruncateToInt(static_cast<double>(edge) * zoomX_) + offset);
      };
      const auto screenY = [&](int64_t edge) {
        return TruncateToInt(static_cast<double>(l.originY) + TruncateToInt(static_cast<double>(edge) * zoomY_));
      };
      KitDrawImageStretched(screenX(left), screenY(top), screenX(right), screenY(bottom), image, 1);
    } else if (visible) {
      const double dx = offset + l.penX * zoomX_;
      const double dy = static_cast<double>(int64_t{l.penY} + lineHeight_ - height + l.imageOffsetY) * zoomY_;
      // A rotated image scales by the pixel scale times the image percent, times the zoom.
      const double scale = pixelScale_ * imagePercent_ / 100.0;
      KitDrawImageRotatedAt(static_cast<float>(static_cast<double>(l.originX) + dx * cos_ - dy * sin_),
                            static_cast<float>(static_cast<double>(l.originY) + dx * sin_ + dy * cos_), 0.0f, 0.0f, scale * zoomX_,
                            scale * zoomY_, angle_, image, 1, 0, 0);
    }
    if (nearest) KitSetSamplingMode(l.nearestSampling == 1 ? 0 : gSmoothingMode);
  }
  if (doubleSize_) width = SaturateToInt(int64_t{2 / pixelScale_} * width);
  // The pen advances by the scaled width less the letter spacing, as a glyph's advance does.
  l.penX = SaturateToInt(int64_t{l.penX} + int64_t{l.unitScale} * width / 2 - int64_t{l.unitScale} * letterSpacing_ / 2);
  ++glyphCount_;
  if (!draw_) l.RecordLineMetrics(lineHeight_);
}

void TextWalk::Ruby() {
  TextLayout& l = layout_;
  lineHeight_ = std::max(lineHeight_, l.fontSize);
  // The line is recorded before the base text, so a ruby at the start of a line still has metrics.
  if (!draw_) l.RecordLineMetrics(lineHeight_);
  const int32_t savedColour = l.colorIndex;
  const int32_t savedSize = l.fontSize;
  const bool unitsByBytes = gDataVersion >= kRubyUnitsVersion;
  // From version 230, the base text's bytes count as display units and the "," does not; this
  // skips the one byte of the ",".
  if (unitsByBytes) ++l.skippedUnits;
  const int32_t x0 = l.penX;
  const int32_t baseStart = l.readPos;
  const auto restore = [&] {
    l.colorIndex = savedColour;
    l.fontSize = savedSize;
  };

  // The base text, drawn like glyphs but level with the line's bottom.
  while (static_cast<size_t>(l.readPos) < text_.size()) {
    const size_t start = static_cast<size_t>(l.readPos);
    const size_t bytes = CharacterBytes(text_, start);
    l.readPos += static_cast<int32_t>(bytes);
    const std::string_view character = text_.substr(start, bytes);
    if (character == ",") break;
    if (unitsByBytes && draw_ && !instant_ && int64_t{l.skippedUnits} + WholeProgress(l.progress) <= l.readPos) {
      // Not due yet: the ruby ends here, and the walk stops at the next
      // character.
      restore();
      ++glyphCount_;
      return;
    }
    Glyph(character, static_cast<int>(bytes), true);
  }
  const int32_t baseBytes = l.readPos - baseStart;

  // The ruby text.
  l.fontSize = l.rubySize;
  const int32_t rubyFont = FontFor(l.rubySize);
  const std::string_view ruby = ReadUpTo(text_, l.readPos, ']');
  int32_t characters = 0;
  // Counts characters, not bytes, for the per-character shares.
  for (size_t at = 0; at < ruby.size(); at += CharacterBytes(ruby, at)) ++characters;
  const int32_t rubyWidth = KitMeasureTextWithFont(ruby, rubyFont);
  const int32_t baseWidth = l.penX - x0;
  if (draw_ && characters > 0) {
    l.colorIndex = kRubyColour;
    const int32_t offset = AlignmentOffset();
    // dy is the line's bottom less the base size less the ruby height, unitScale x rubySize / 2,
    // all zoomed.
    const double dy = static_cast<double>(int64_t{l.penY} + lineHeight_ - savedSize -
                                          int64_t{l.unitScale} * l.rubySize / 2) *
                      zoomY_;
    if (rubyWidth > baseWidth) {
      // Wider than its base: centred over it.
      const int64_t x = (int64_t{l.penX} + x0) / 2 - rubyWidth / 2;
      DrawCharacter(ruby, rubyFont, offset + static_cast<double>(x) * zoomX_, dy);
    } else {
      // Narrower: each character centred in an equal share of the base.
      int32_t i = 0;
      for (size_t at = 0; at < ruby.size(); ++i) {
        const size_t bytes = CharacterBytes(ruby, at);
        const std::string_view character = ruby.substr(at, bytes);
        const int64_t share = baseWidth / characters;
        // Example: base width 60 and three 12-wide characters give shares of 20, placed at x0 + 0,
        // 20 and 40, each plus (20 - 12) / 2 = 4.
        const int64_t x = x0 + int64_t{baseWidth} * i / characters +
                          (share - KitMeasureTextWithFont(character, rubyFont)) / 2;
        DrawCharacter(character, rubyFont, offset + static_cast<double>(x) * zoomX_, dy);
        at += bytes;
      }
    }
  }
  restore();
  if (unitsByBytes) {
    // From version 230, the ruby text and its "]" are skipped; older data instead takes the base
    // bytes off skippedUnits and, when drawing, raises progress to readPos less those bytes.
    l.skippedUnits = SaturateToInt(int64_t{l.skippedUnits} + static_cast<int64_t>(ruby.size()) + 1);
  } else {
    l.skippedUnits -= baseBytes;
    if (draw_) l.progress = std::max(l.progress, static_cast<double>(l.readPos - baseBytes));
  }
  // The whole ruby counts as one glyph for the line-feed rule.
  ++glyphCount_;
  if (!draw_) l.RecordLineMetrics(lineHeight_);
}
