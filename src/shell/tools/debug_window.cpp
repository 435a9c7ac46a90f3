/*
 * Runs the debug tool window. OpenDebugTextWindow creates and places it. RefreshDebugTextWindow
 * trims the shared debug text, turns its tail into UTF-8 lines and redraws. DebugTextWindowProc
 * handles the close box, the save button and the wheel. The shown lines and the scroll position
 * are the window's own state; both are reset on each refresh and on close. A press on the button
 * only sets a flag, and RunRequestedDebugLogSave does the save later and then hands the focus
 * back.
 */
#include "shell/tools/debug_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/files/start_paths.h"
#include "data/files/text_output.h"
#include "data/text_conversion.h"
#include "kit/kit_handles.h"
#include "kit/kit_lifecycle.h"
#include "kit/kit_window.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "kit/text/kit_tool_drawing.h"
#include "platform/process_launch.h"
#include "runtime/runtime_error_report.h"
#include "runtime/start_up_globals.h"
#include "shell/tools/debug_text_tail.h"

KitWindow gDebugWindow = 0;

namespace {

// Not localised: the window's own texts.
constexpr const char* kDebugWindowTitle = "デバッグウィンドウ";
constexpr const char* kDebugLabelText = " F3:デバッグウィンドウ切換";
constexpr const char* kDebugSaveText = "ログ保存";
constexpr const char* kDebugFontFace = "MS Gothic";
constexpr int kDebugFontSize = 12;
// The label and the button: the dialog's own, smaller face.
constexpr int kControlFontSize = 10;
constexpr int kDebugFontType = 2;
constexpr int kDebugLineHeight = 13;
constexpr int kDebugTextMargin = 2;
constexpr int kWindowGap = 2;
constexpr int kUtf8CodePage = 65001;
constexpr int kWheelLines = 3;

// Font handles, 0 while none is made; EnsureFonts makes them again when they are missing or no
// longer valid.
int gDebugFont = 0;
int gControlFont = 0;
bool gSaveRequested = false;
// The lines of the tail as shown (UTF-8) and how many lines the view
// stands above the end.
std::vector<std::string> gShownLines;
// 0 shows the end of the text; DebugTextWindowProc raises it with the wheel.
int gLinesAboveEnd = 0;

// The debug text is in the data's code page; only a UTF-8 code page lets DebugTextTail drop a
// character split by the cut.
bool DataIsUtf8() { return CodePageOfLocale(DataLocaleName()) == kUtf8CodePage; }

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (;;) {
    const size_t end = text.find('\n', from);
    // The piece after the last line feed is kept even when it is empty, so a text ending in a line
    // feed gives an empty last line.
    std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return lines;
}

// The monitor the window must not leave: the one start-up recorded, else
// the one holding the main window's centre.
int MonitorRightEdge(const KitRect& mainWindow) {
  // A recorded start-up monitor is used without checking where the main window is now.
  if (gStartupMonitorRecorded) return gStartupMonitorRect.right;
  const int cx = mainWindow.left + mainWindow.Width() / 2;
  const int cy = mainWindow.top + mainWindow.Height() / 2;
  KitRect rect;
  // Finds the display that holds the centre point; when none does, display 0 is used.
  for (int i = 0; i < KitGetDisplayCount(); ++i) {
    KitGetDisplayRect(i, &rect);
    if (cx >= rect.left && cx < rect.right && cy >= rect.top && cy < rect.bottom) return rect.right;
  }
  KitGetDisplayRect(0, &rect);
  return rect.right;
}

// The window's fonts, made again when something deleted every font.
void EnsureFonts() {
  // A handle of 0 or below, or one the kit no longer knows, is made again; a valid one is kept.
  if (gDebugFont <= 0 || KitIsFontValid(gDebugFont) == 0) {
    gDebugFont = KitCreateFont(kDebugFontFace, kDebugFontSize, -1, kDebugFontType);
  }
  if (gControlFont <= 0 || KitIsFontValid(gControlFont) == 0) {
    gControlFont = KitCreateFont(kDebugFontFace, kControlFontSize, -1, kDebugFontType);
  }
}

void DrawBevel(const KitRect& r, bool sunken) {
  const unsigned light = KitMakeColor(255, 255, 255);
  const unsigned dark = KitMakeColor(160, 160, 160);
  const unsigned topLeft = sunken ? dark : light;
  const unsigned bottomRight = sunken ? light : dark;
  // Top and left edges take one colour and bottom and right the other; a sunken bevel puts the
  // dark colour at the top left.
  KitDrawLineSegment(r.left, r.top, r.right - 1, r.top, topLeft, 1);
  KitDrawLineSegment(r.left, r.top, r.left, r.bottom - 1, topLeft, 1);
  KitDrawLineSegment(r.left, r.bottom - 1, r.right, r.bottom - 1, bottomRight, 1);
  KitDrawLineSegment(r.right - 1, r.top, r.right - 1, r.bottom, bottomRight, 1);
}

void DrawControlText(const KitRect& r, const char* text, bool centreX) {
  const int width = KitMeasureTextWithFont(text, gControlFont);
  const int x = centreX ? r.left + (r.Width() - width) / 2 : r.left + kDebugTextMargin;
  // Centres vertically by the font size, not by a measured text height.
  const int y = r.top + (r.Height() - kControlFontSize) / 2;
  KitDrawTextWithFont(x, y, text, KitMakeColor(0, 0, 0), gControlFont);
}

void DrawDebugWindow() {
  if (KitBeginToolWindowDrawing(gDebugWindow) != 0) return;
  EnsureFonts();
  KitSetBlendMode(kKitBlendNone, 255);
  KitSetDrawTint(255, 255, 255);
  const unsigned white = KitMakeColor(255, 255, 255);
  const unsigned black = KitMakeColor(0, 0, 0);
  KitDrawRectangle(0, 0, kDebugWindowWidth, kDebugWindowHeight, KitMakeColor(240, 240, 240), 1);
  const KitRect& area = kDebugTextArea;
  KitDrawRectangle(area.left, area.top, area.right, area.bottom, white, 1);
  // Example: an area 440 high with margins of 2 fits (440 - 4) / 13 = 33 lines.
  const int visible = (area.Height() - 2 * kDebugTextMargin) / kDebugLineHeight;
  const int total = static_cast<int>(gShownLines.size());
  const int last = std::max(0, total - gLinesAboveEnd);
  const int first = std::max(0, last - visible);
  int y = area.top + kDebugTextMargin;
  for (int i = first; i < last; ++i, y += kDebugLineHeight) {
    KitDrawTextWithFont(area.left + kDebugTextMargin, y, gShownLines[static_cast<size_t>(i)], black, gDebugFont);
  }
  // The bevels are drawn after the text, so they lie over any line that reaches the area's edge.
  DrawBevel(area, true);
  DrawBevel(kDebugLabelArea, true);
  DrawControlText(kDebugLabelArea, kDebugLabelText, false);
  const KitRect& button = kDebugSaveButton;
  KitDrawRectangle(button.left, button.top, button.right, button.bottom, KitMakeColor(225, 225, 225), 1);
  DrawBevel(button, false);
  DrawControlText(button, kDebugSaveText, true);
  KitEndToolWindowDrawing();
  KitPresentToolWindow(gDebugWindow);
}

bool Inside(const KitRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

void OpenDebugTextWindow() {
  gMainWindow = KitGetMainWindow();
  gDebugWindow = KitCreateToolWindow(kDebugWindowTitle, kDebugWindowWidth, kDebugWindowHeight, gMainWindow);
  KitSetDialogWindow(gDebugWindow, DebugTextWindowProc);
  KitRect frame;
  if (KitGetWindowRect(kKitMainWindowId, &frame)) {
    // Beside the main window with a gap, but pulled left when needed so the window's right edge
    // stays at the monitor's right edge: with a frame right of 1900 and a monitor edge of 1920, x
    // is 1720.
    const int x = std::min(frame.right + kWindowGap, MonitorRightEdge(frame) - kDebugWindowWidth);
    KitSetWindowPosition(gDebugWindow, x, frame.top);
  }
  KitShowToolWindow(gDebugWindow, 1);
  KitFocusWindow(gMainWindow);
  // Each opening starts from an empty debug text, so earlier output is never shown.
  gDebugText.clear();
  gDebugTextChanged = true;
  gDebugWindowOpen = 1;
}

void CloseDebugTextWindow() {
  gDebugWindowOpen = 0;
  if (gDebugWindow != 0) KitDestroyToolWindow(gDebugWindow);
  gDebugWindow = 0;
  // Both fonts are deleted and zeroed, so EnsureFonts makes them afresh at the next opening.
  for (int* font : {&gDebugFont, &gControlFont}) {
    if (*font > 0) KitDeleteHandle(*font);
    *font = 0;
  }
  gShownLines.clear();
  gLinesAboveEnd = 0;
}

void RefreshDebugTextWindow() {
  // Trims even while the window is closed, so the text stays bounded when nothing shows it.
  TrimDebugText(gDebugText);
  if (gDebugWindow != 0 && gDebugWindowOpen == 1) {
    const std::string tail = DebugTextTail(gDebugText, DataIsUtf8());
    gShownLines = SplitLines(ConvertCodePageToUtf8(tail, DataLocaleName()));
    // Each refresh brings the view back to the end of the text.
    gLinesAboveEnd = 0;
    DrawDebugWindow();
  }
  gDebugTextChanged = false;
}

bool DebugLogSaveRequested() { return gSaveRequested; }

void RunRequestedDebugLogSave() {
  if (!gSaveRequested) return;
  gSaveRequested = false;
  // Keeps the program running while the opened log or the notice holds the focus; the game's own
  // setting is put back afterwards.
  KitSetRunWhileInactive(1);
  SaveDebugLog();
  KitSetRunWhileInactive(gRunWhileInactive);
  // The debug window is focused before the main window, so the main window ends with the focus.
  if (gDebugWindowOpen == 1) KitFocusWindow(gDebugWindow);
  KitFocusWindow(gMainWindow);
}

void SaveDebugLog() {
  // A failed write shows its own box; the file is opened and the notice
  // shown all the same.
  WriteTextFile(DebugLogText(gDebugText), kDebugLogFileName);
  PlatformOpenWithDefaultProgram(gExeFolder + kDebugLogFileName);
  ShowRuntimeError(true, LocalizeMessage("デバッグウィンドウの内容をDebugLog.txtにセーブしました"), "", "");
}

// Returns 0 for every message, handled or not.
int DebugTextWindowProc(KitWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  if (window != gDebugWindow) return 0;
  switch (message) {
    case kKitMsgClose:
      // Nothing touches the window after this.
      CloseDebugTextWindow();
      break;
    case kKitMsgLeftDown:
      // Only the request is recorded here; the save runs later through RunRequestedDebugLogSave.
      if (Inside(kDebugSaveButton, KitPointParamX(lParam), KitPointParamY(lParam))) gSaveRequested = true;
      break;
    case kKitMsgMouseWheel: {
      // The signed notch count comes in wParam; a positive count raises the lines above the end
      // and so moves the view toward older lines.
      const int notches = static_cast<int>(static_cast<intptr_t>(wParam));
      const int above = gLinesAboveEnd + notches * kWheelLines;
      gLinesAboveEnd = std::clamp(above, 0, std::max(0, static_cast<int>(gShownLines.size()) - 1));
      DrawDebugWindow();
      break;
    }
    default:
      break;
  }
  return 0;
}
