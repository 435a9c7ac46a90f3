// The variable panel (F9 in test play).
#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/text_width.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "kit/kit_present.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "shell/tools/catalogue_format.h"
#include "shell/tools/debug_panels.h"
#include "shell/tools/panel_support.h"

// Horizontal scroll of the panel: subtracted from each text's x when drawn, and set back to 0 when
// DrawVariableInfoPanel is asked to reset it.
int32_t gVariablePanelOffset = 0;

namespace {

constexpr int kColumnWidth = 320;
constexpr int kPageWidthSlack = 20;
constexpr int kRowStep = 10;
constexpr int kRowBottomMargin = 28;
constexpr int kHeaderBottomMargin = 8;
constexpr int kNameColumns = 36;
constexpr int kTextColumns = 40;
constexpr size_t kStringPrefixBytes = 32;
// The System DB types the sections list: the variable sets from type 14,
// the string variables, the system values and the system strings.
constexpr int kFirstVariableSetType = 14;
constexpr int kStringVariableType = 4;
constexpr int kSystemValueType = 6;
constexpr int kSystemStringType = 5;
// Variable set g starts at NormalVariableIds.first + 100,000 * g: set 2, row 5 reads id first +
// 200,005.
constexpr int32_t kSpareSetStride = 100'000;
constexpr int32_t kSystemStringFirstId = 9'900'000;
constexpr int kPanelAlpha = 190;
constexpr int kBarHeight = 10;
constexpr int kBarMargin = 5;
// A held Confirm or left button goes on after this many polls.
constexpr int kHeldPollLimit = 30;

// Each page records the section it starts in; DrawVariableInfoPanel uses it to decide whether to
// restore the saved screen.
enum Section : int { kNormalSection = 0, kStringSection, kSystemValueSection, kSystemStringSection };

unsigned White() { return KitMakeColor(255, 255, 255); }
unsigned HeaderColour() { return KitMakeColor(255, 255, 111); }

std::string CutName(int type, int row, int columns) {
  return CutTextToWidth(gSystemDb.GetDataName(type, row, 0), static_cast<uint32_t>(columns), true);
}

// A string value shown by its first 32 bytes (whole characters), then the
// row's name in brackets, the whole cut to 40 columns.
std::string StringRowText(const std::string& value, const std::string& name) {
  const std::string shown = std::string(CutAtCharacterBoundary(value, kStringPrefixBytes)) + "(" + name + ")";
  return CutTextToWidth(shown, kTextColumns, true);
}

// Places the headers and rows into columns and pages.
class PanelLayouter {
 public:
  // The layout starts with one page and y one row step down, leaving row 0 for the position line
  // BuildVariablePanel adds; a screen of 18 rows or fewer starts at the second column's top
  // instead.
  PanelLayouter(VariablePanelLayout& layout, int pageWidth, int screenHeight)
      : layout_(layout), pageWidth_(pageWidth), screenHeight_(screenHeight) {
    layout_.pages.emplace_back();
    if (screenHeight_ - kHeaderBottomMargin <= kRowStep) {
      x_ = kColumnWidth;
      y_ = 0;
    }
  }

  void Header(const std::string& text, int section) {
    section_ = section;
    // Headers break the column only 8 pixels from the bottom, rows already 28 pixels above it: on
    // a 480-row screen the first column holds the header at y 10 and rows from 20 to 450.
    if (y_ >= screenHeight_ - kHeaderBottomMargin) NewColumn();
    // A header past the page's width opens the next page, as a row does:
    // it would otherwise be drawn where no page shows it.
    if (x_ >= pageWidth_) BreakPage();
    Add(text, HeaderColour());
  }

  // Only rows count toward rows_, by which the scroll bar measures pages; headers and the position
  // line do not.
  void Row(const std::string& text) {
    if (y_ >= screenHeight_ - kRowBottomMargin) NewColumn();
    if (x_ >= pageWidth_) BreakPage();
    Add(text, White());
    ++rows_;
  }

  void Finish() { layout_.pages.back().rowsUpTo = rows_; }

 private:
  void NewColumn() {
    x_ += kColumnWidth;
    y_ = 0;
  }
  // Closes the current page at the rows placed so far and opens the next at x 0 with the section
  // in force; y stays as NewColumn set it.
  void BreakPage() {
    layout_.pages.back().rowsUpTo = rows_;
    VariablePanelPage next;
    next.rowsBefore = rows_;
    next.firstSection = section_;
    layout_.pages.push_back(std::move(next));
    x_ = 0;
  }
  void Add(const std::string& text, unsigned colour) {
    // x restarts at 0 on each page, so positions are relative to their page.
    layout_.pages.back().texts.push_back({x_, y_, colour, text});
    y_ += kRowStep;
  }

  VariablePanelLayout& layout_;
  int pageWidth_;
  int screenHeight_;
  int x_ = 0;
  int y_ = kRowStep;
  int rows_ = 0;
  int section_ = kNormalSection;
};

int CountOrMinusOne(int type) { return gSystemDb.CountData(type); }

void DrawScrollBar(const VariablePanelPage& page, int total) {
  // The thumb covers the page's share of all rows: on a 640-wide screen span is 630, and a page of
  // rows 0 to 150 out of 300 fills x 5 to 320.
  const int span = gScreenWidth - 2 * kBarMargin;
  KitSetBlendMode(kKitBlendAlpha, kPanelAlpha);
  KitDrawRectangle(kBarMargin, gScreenHeight - kBarHeight, gScreenWidth - kBarMargin, gScreenHeight,
                   KitMakeColor(225, 225, 255), 0);
  // Missing types count -1 in the total, so the rows may pass it: the
  // thumb stays inside the bar.
  const int64_t from = kBarMargin + int64_t{span} * std::min(page.rowsBefore, total) / total;
  const int64_t to = kBarMargin + int64_t{span} * std::min(page.rowsUpTo, total) / total;
  KitDrawRectangle(static_cast<int>(from), gScreenHeight - kBarHeight, static_cast<int>(to), gScreenHeight,
                   KitMakeColor(125, 125, 255), 1);
  KitSetBlendMode(kKitBlendAlpha, 255);
  KitPresent();
}

// Confirm or the left button pressed, or held for more than 30 polls.
// False when the window is closing.
bool WaitToGoOn() {
  int held = 0;
  for (;;) {
    if (!PanelPoll()) return false;
    if (gInput.confirmPressed != 0 || gInput.mouseLeftPressed != 0) return true;
    // held counts consecutive polls with Confirm or the left button down and starts over on any
    // poll without them; the 31st such poll goes on.
    if (gInput.confirm != 0 || gInput.mouseLeft != 0) {
      if (++held > kHeldPollLimit) return true;
    } else {
      held = 0;
    }
  }
}

}  // namespace

VariablePanelLayout BuildVariablePanel(int screenWidth, int screenHeight, int screenScale) {
  const int scale = std::max(1, screenScale);
  VariablePanelLayout layout;
  // The screen width rounded down to the scale, plus 20, rounded down to whole 320-pixel columns,
  // at least one: 640 and 630 both give 640, 600 gives 320.
  layout.pageWidth =
      std::max(kColumnWidth, (screenWidth / scale * scale + kPageWidthSlack) / kColumnWidth * kColumnWidth);
  // Each numeric set in the store has its names in System DB type 14 plus its index.
  const int groups = static_cast<int>(gVariableStore.numberSets.size());
  int total = CountOrMinusOne(kStringVariableType) + CountOrMinusOne(kSystemValueType) +
              CountOrMinusOne(kSystemStringType);
  for (int g = 0; g < groups; ++g) total += CountOrMinusOne(kFirstVariableSetType + g);
  // A game without these types counts negative; the bar divides by it.
  layout.total = std::max(1, total);

  PanelLayouter place(layout, layout.pageWidth, screenHeight);
  // Placed directly, outside the layouter, so it takes row 0 without counting as a row.
  layout.pages.front().texts.push_back(
      {0, 0, White(),
       FormatCatalogueText(LocalizeMessage("Ev%d CommonEv%d %d行"),
                           {gMainInterpreter.mapEventId, gMainInterpreter.commonEventId, gMainInterpreter.lineIndex})});

  place.Header(LocalizeMessage("■通常変数-----"), kNormalSection);
  const std::string normalFormat = LocalizeMessage("■V%d-%.2i:%5d(%s)");
  for (int g = 0; g < groups; ++g) {
    const int type = kFirstVariableSetType + g;
    const int rows = gSystemDb.CountData(type);
    for (int r = 0; r < rows; ++r) {
      // Row r of set g is both the offset of the variable id and the DB row its name comes from.
      const int32_t value = gVariableStore.GetVariable(NormalVariableIds.first + kSpareSetStride * g + r);
      place.Row(FormatCatalogueText(normalFormat, {g, r, value, CutName(type, r, kNameColumns)}));
    }
  }
  place.Header(LocalizeMessage("■文字列変数---"), kStringSection);
  const std::string stringFormat = LocalizeMessage("●S%.2i:%s");
  // The bound is read on each pass; a negative count shows no rows.
  for (int r = 0; r < gSystemDb.CountData(kStringVariableType); ++r) {
    const std::string value = gVariableStore.GetStringVariable(StringVariableIds.first + r);
    place.Row(FormatCatalogueText(stringFormat, {r, StringRowText(value, gSystemDb.GetDataName(kStringVariableType, r, 0))}));
  }
  place.Header(LocalizeMessage("■ｼｽﾃﾑ変数-----"), kSystemValueSection);
  const std::string systemFormat = LocalizeMessage("★Sys%.2i:%5d(%s)");
  for (int r = 0; r < gSystemDb.CountData(kSystemValueType); ++r) {
    const int32_t value = gVariableStore.GetVariable(SystemValueIds.first + r);
    place.Row(FormatCatalogueText(systemFormat, {r, value, CutName(kSystemValueType, r, kNameColumns)}));
  }
  place.Header(LocalizeMessage("■ｼｽﾃﾑ文字列(読み取り専用)---"), kSystemStringSection);
  const std::string systemStringFormat = LocalizeMessage("※SysS%.2i:%s");
  for (int r = 0; r < gSystemDb.CountData(kSystemStringType); ++r) {
    const std::string value = gVariableStore.GetStringVariable(kSystemStringFirstId + r);
    place.Row(FormatCatalogueText(systemStringFormat,
                                  {r, StringRowText(value, gSystemDb.GetDataName(kSystemStringType, r, 0))}));
  }
  place.Finish();
  return layout;
}

void DrawVariableInfoPanel(bool resetOffset) {
  if (resetOffset) gVariablePanelOffset = 0;
  // The saved screen copy serves as each page's background and is released by ClosePanelScreen
  // once paging ends.
  const int copy = OpenPanelScreen();
  const VariablePanelLayout layout = BuildVariablePanel(gScreenWidth, gScreenHeight, gScreenScale);
  for (size_t i = 0; i < layout.pages.size(); ++i) {
    const VariablePanelPage& page = layout.pages[i];
    // Only pages that begin past the normal variables redraw the saved copy first; the others are
    // shaded over what is already on screen.
    if (i > 0 && page.firstSection != kNormalSection) {
      KitSetBlendMode(kKitBlendNone, 255);
      KitDrawImage(0, 0, copy, 0);
    }
    ShadePanelScreen();
    for (const OverlayText& text : page.texts) {
      KitDrawText(text.x - gVariablePanelOffset, text.y, text.text, text.colour);
    }
    DrawScrollBar(page, layout.total);
    // A closing window stops paging; the screen is still closed below.
    if (!WaitToGoOn()) break;
  }
  ClosePanelScreen(copy);
}
