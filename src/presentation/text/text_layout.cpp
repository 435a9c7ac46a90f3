/*
 * Keeps the per-text state of a TextLayout between walks of the renderer. Restart rewinds the
 * typewriter and clears the line tables, and RecordLineMetrics fills those tables during measuring
 * walks. MeasureText runs a measuring RenderText and reduces the tables to one width and one
 * height. RebuildTextColors builds the colour table from the System DB; the walk calls it while
 * colorsDirty is set, and GetTextColor reads the table with a black fallback.
 */
#include "presentation/text/text_layout.h"

#include <algorithm>
#include <string_view>

#include "data/database/database.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "presentation/system_state.h"
#include "presentation/text/font_cache.h"
#include "presentation/text/text_render.h"
#include "presentation/text/text_walk_numbers.h"
#include "runtime/start_globals.h"

namespace {

constexpr int kLayoutFontThickness = 5;
// A speed command's head: its first unit may only come a frame after the
// units before it.
constexpr std::string_view kSpeedCommandHead = "\x01\x06\x0C";
// The cap below multiplies the command's byte position by this and divides by the frame step.
constexpr int kTicksPerSpeedUnit = 30;
enum ColourField { kRed = 0, kGreen = 1, kBlue = 2 };

}  // namespace

// The ruby size is read from the system state here and again on every Restart, so a change there
// takes effect at the next restart.
TextLayout::TextLayout() : rubySize(gSystemState.rubyFontSize) {
  KitSetDefaultFontType(kKitFontSmoothed);
  KitSetDefaultFontThickness(kLayoutFontThickness);
}

void TextLayout::Restart() {
  restartedText = sourceText;
  lineWidths.clear();
  lineTops.clear();
  lineHeights.clear();
  // lineRawWidths keeps its entries: the next measuring walk overwrites
  // those of the lines it records.
  if (showAll != 0) {
    // With showAll set, the progress jumps to the show-all value and savedProgress keeps its
    // value; otherwise both return to zero.
    progress = kTextShowAllProgress;
  } else {
    progress = 0.0;
    savedProgress = 0.0;
  }
  workingText = sourceText;
  keyStop = 0;
  autoClose = 0;
  waitPos = 0;
  waitFrames = 0;
  keyStopPos = 0;
  skippedUnits = 0;
  maxLineWidth = 0;
  maxRawWidth = 0;
  reportsShown = 0;
  // One frame's advance may not pass a speed command: the speed is capped so
  // that it reaches at most the unit after the command's position.
  if (const size_t at = workingText.find(kSpeedCommandHead); at != std::string::npos) {
    // Example: the head at byte 2 with gFrameStep 1 gives a cap of (2 + 1) x 30 / 1 = 90, so a
    // speed of 240 drops to 90. The cap only lowers the speed, never below 1, and a frame step
    // below 1 counts as 1.
    const int64_t cap = (static_cast<int64_t>(at) + 1) * kTicksPerSpeedUnit / std::max(1, gFrameStep);
    speed = std::max(1.0, std::min(speed, static_cast<double>(cap)));
  }
  rubySize = gSystemState.rubyFontSize;
}

void TextLayout::RecordLineMetrics(int32_t height) {
  GrowToHold(lineWidths, lineIndex);
  GrowToHold(lineTops, lineIndex);
  GrowToHold(lineHeights, lineIndex);
  GrowToHold(lineRawWidths, lineIndex);
  // Each table is grown to hold lineIndex before this check; a negative index then records
  // nothing.
  if (lineIndex < 0) return;
  const size_t line = static_cast<size_t>(lineIndex);
  const int32_t scale = std::max(1, unitScale);
  // penX is in screen units and unitScale is twice the screen units per game pixel. Example: penX
  // 96 with unitScale 4 gives 96 x 2 / 4 = 48 game pixels.
  const int32_t width = static_cast<int32_t>(int64_t{penX} * 2 / scale);
  // Widths only grow until the next Restart, so a pen moved back leaves the widest width kept. The
  // raw width is stored with it, so both describe the same point.
  if (lineWidths[line] < width) {
    lineWidths[line] = width;
    lineRawWidths[line] = penX;
    maxLineWidth = std::max(maxLineWidth, width);
    maxRawWidth = std::max(maxRawWidth, penX);
  }
  // The top and height are overwritten on every call, so each line keeps its last recorded values.
  lineTops[line] = static_cast<int32_t>(int64_t{penY} * 2 / scale);
  lineHeights[line] = height;
}

void MeasureText(TextLayout& layout, int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
  // An empty source gives 0 x 0 without walking.
  if (layout.sourceText.empty()) return;
  // A measuring walk with no rotation and unit zoom; RenderText restarts the layout first if the
  // source changed.
  RenderText(layout, false, 0.0, 1.0, 1.0);
  for (int32_t lineWidth : layout.lineWidths) width = std::max(width, lineWidth);
  const size_t lines = std::min(layout.lineTops.size(), layout.lineHeights.size());
  for (size_t i = 0; i < lines; ++i) {
    // The height is the lowest bottom (top plus height), summed in 64 bits; only lines present in
    // both tables count.
    height = std::max(height, static_cast<int32_t>(int64_t{layout.lineTops[i]} + layout.lineHeights[i]));
  }
}

uint32_t GetTextColor(const TextLayout& layout, int32_t n) {
  // Any index outside the table gives black, including the -1 that outlines and shadows use.
  if (n < 0 || static_cast<size_t>(n) >= layout.colorTable.size()) return KitMakeColor(0, 0, 0);
  return layout.colorTable[static_cast<size_t>(n)];
}

void RebuildTextColors(TextLayout& layout) {
  layout.colorTable.clear();
  // One colour per data entry of the type, in data order, so colour n is data n.
  const int count = gSystemDb.CountData(kTextColourType);
  for (int data = 0; data < count; ++data) {
    const auto field = [&](ColourField f) {
      const int32_t* value = gSystemDb.GetNumberFieldPtr(kTextColourType, data, f);
      // A missing field reads as 0 and a negative field clamps to 0; values above 255 are passed
      // on to KitMakeColor as they are.
      return value != nullptr ? std::max(*value, 0) : 0;
    };
    layout.colorTable.push_back(KitMakeColor(field(kRed), field(kGreen), field(kBlue)));
  }
}
