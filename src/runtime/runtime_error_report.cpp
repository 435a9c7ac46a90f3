/*
 * Shows an authoring error found at run time. Its three lines, with the game folder's path hidden,
 * are appended to the error log, drawn in a translucent band over the current frame and added to
 * the debug text, and then the game waits for Confirm or a click. gReportDepth, held by
 * ReportDepthGuard, marks a report under way, so one raised from inside the wait's input poll is
 * only logged and added to the debug text. A closed window or an ending program ends the game
 * through EndGameFromReport instead of waiting.
 */
#include "runtime/runtime_error_report.h"

#include <string>

#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/files/error_log.h"
#include "data/files/start_paths.h"
#include "data/runtime_services.h"
#include "data/text_conversion.h"
#include "kit/kit_lifecycle.h"
#include "kit/kit_present.h"
#include "kit/kit_time.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "runtime/debug_text_state.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"

namespace {

constexpr std::string_view kLogSeparator = "--------------------";
constexpr int kWhite = 255;

// Reports under way: the wait polls input, and the poll can report again.
int gReportDepth = 0;

constinit RuntimeErrorReportHooks gHooks;

// The format's "%d" filled in (the catalogue's formats hold exactly one).
std::string FormatNumber(std::string_view format, int value) {
  std::string text(format);
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
  return text;
}

void EndGameFromReport() {
  // The stop line count halts the running interpreter for the frame, and scene -1 makes every
  // later ShowRuntimeError return at once.
  gRuntimeState.gFrameLineCount = kStopFrameLineCount;
  gRuntimeState.scene = -1;
}

// One report line on screen, cut at half its bytes into two rows when it
// is as wide as the screen or wider.
void DrawReportLine(const std::string& line, int y, bool mayBreak) {
  const unsigned int white = KitMakeColor(kWhite, kWhite, kWhite);
  // The split is by bytes: a 40-byte line is drawn as bytes 0-19 and, 10 pixels lower, bytes
  // 20-39.
  if (mayBreak && KitMeasureText(line) >= gScreenWidth) {
    const size_t half = line.size() / 2;
    KitDrawText(kReportTextX, y, std::string_view(line).substr(0, half), white);
    KitDrawText(kReportTextX, y + kReportSplitLineGap, std::string_view(line).substr(half), white);
  } else {
    KitDrawText(kReportTextX, y, line, white);
  }
}

void DrawReport(const std::string& line1, const std::string& line2, const std::string& line3) {
  KitSetDefaultFontFace(LocalizeMessage("Meiryo"), -1);
  KitSetDefaultFontSize(kReportFontSize);
  KitSetDefaultFontType(kReportFontType);
  KitSetDefaultFontThickness(kReportFontThickness);
  KitSetBlendMode(kKitBlendAlpha, kReportBandAlpha);
  // The width is rounded down to a multiple of the scale, so 643 wide at scale 2 gives 642.
  const int width = gScreenWidth / gScreenScale * gScreenScale;
  KitDrawRectangle(0, kReportBandTop, width, kReportBandBottom, KitMakeColor(0, kReportBandGreen, 0), 1);
  KitSetBlendMode(kKitBlendNone, 255);
  KitSetDrawTint(kWhite, kWhite, kWhite);
  DrawReportLine(line1, kReportLine1Y, true);
  DrawReportLine(line2, kReportLine2Y, true);
  DrawReportLine(line3, kReportLine3Y, false);
  // Presented at once, since no frame is drawn while the report waits.
  KitPresent();
}

void AddToDebugText(const std::string& line1, const std::string& line2, const std::string& line3) {
  const char* locale = DataLocaleName();
  gDebugText += ConvertUtf8ToCodePage(line1, locale) + "\r\n" + ConvertUtf8ToCodePage(line2, locale) + "\r\n" +
                ConvertUtf8ToCodePage(line3, locale);
  // The debug text takes the locale's code page with CRLF, while lastErrorText keeps the lines as
  // given, joined by LF.
  gRuntimeState.lastErrorText = line1 + "\n" + line2 + "\n" + line3;
  int32_t runningMapEventId = -1;
  int32_t runningCommonEventId = -1;
  int32_t runningLine = 0;
  if (gHooks.runningPlace != nullptr) gHooks.runningPlace(runningMapEventId, runningCommonEventId, runningLine);
  std::string suffix = " -->[";
  // The event ids appear only when the hook set them to something other than -1; the line always
  // does, and it is 0 without the hook.
  if (runningMapEventId != -1) suffix += FormatNumber("MapEv %d/", runningMapEventId);
  if (runningCommonEventId != -1) suffix += FormatNumber(LocalizeMessage("ｺﾓﾝ%d/"), runningCommonEventId);
  suffix += FormatNumber(LocalizeMessage("%d行]"), runningLine);
  gDebugText += ConvertUtf8ToCodePage(suffix, locale) + "\r\n";
  gDebugTextChanged = true;
  // Named in the step log too, so tests can act at this moment.
  RecordStep("RefreshDebugTextWindow");
  if (gHooks.refreshDebugTextWindow != nullptr) gHooks.refreshDebugTextWindow();
}

// The wait for the player. False when the window closed.
bool WaitForConfirm() {
  int heldPolls = 0;
  for (;;) {
    KitWaitMs(kReportPollIntervalMs);
    KitPumpMessages();
    // Only the second pump's result is checked; nonzero means the window closed.
    if (KitPumpMessages() != 0) return false;
    gInput.PollForModalWait();
    // F12 or F11 ends the wait after asking for a title return or a screen switch, with F12 taking
    // precedence when both are down.
    if (gInput.f12 != 0 || gInput.f11 != 0) {
      if (gInput.f12 != 0) {
        if (gHooks.requestTitleReturn != nullptr) gHooks.requestTitleReturn();
      } else if (gHooks.requestScreenSwitch != nullptr) {
        gHooks.requestScreenSwitch(gInput.f11Pressed != 0, gInput.shift != 0);
      }
      return true;
    }
    if (gInput.confirmPressed != 0 || gInput.mouseLeftPressed != 0) return true;
    if (gInput.confirm != 0 || gInput.mouseLeft != 0) {
      // A Confirm or left button held from before the report does not end the wait at once: it
      // must stay down for 11 polls in a row, about 176 ms of waits, and a release starts the
      // count again.
      if (++heldPolls > kReportHeldPollLimit) return true;
    } else {
      heldPolls = 0;
    }
  }
}

struct ReportDepthGuard {
  ReportDepthGuard() { ++gReportDepth; }
  ~ReportDepthGuard() { --gReportDepth; }
  ReportDepthGuard(const ReportDepthGuard&) = delete;
  ReportDepthGuard& operator=(const ReportDepthGuard&) = delete;
};

}  // namespace

std::string HideGameFolderInFirstLine(std::string_view line) {
  // Everything up to and including the first occurrence goes, so "Error in C:\G\a.txt" with folder
  // "C:\G\" gives "a.txt"; with no folder set the line stays.
  if (gExeFolder.empty()) return std::string(line);
  const size_t at = line.find(gExeFolder);
  if (at == std::string_view::npos) return std::string(line);
  return std::string(line.substr(at + gExeFolder.size()));
}

std::string HideGameFolderAtStart(std::string_view line) {
  if (!gExeFolder.empty() && line.starts_with(gExeFolder)) return std::string(line.substr(gExeFolder.size()));
  return std::string(line);
}

void ShowRuntimeError(bool flushSaves, std::string_view line1, std::string_view line2,
                      std::string_view line3) {
  if (gRuntimeState.gRestartFlag != 0 || gRuntimeState.scene <= 0) return;
  if (gHooks.maskScreenOn != nullptr && gHooks.maskScreenOn()) KitEnableMaskBuffer(0);
  if (flushSaves && gHooks.flushPendingSaves != nullptr) gHooks.flushPendingSaves();

  const std::string first = HideGameFolderInFirstLine(line1);
  const std::string second = HideGameFolderAtStart(line2);
  const std::string third = HideGameFolderAtStart(line3);
  AppendErrorLog(first);
  AppendErrorLog(second);
  AppendErrorLog(third);
  AppendErrorLog(kLogSeparator);

  // A nested report has already been logged above; it is added to the debug text but neither drawn
  // nor waited for, since the outer report is still waiting.
  if (gReportDepth > 0) {
    AddToDebugText(first, second, third);
    return;
  }
  // The guard is taken only past the nested check and drops the depth on every return below.
  ReportDepthGuard guard;
  if (KitIsEnding() != 0) {
    EndGameFromReport();
    return;
  }
  DrawReport(first, second, third);
  AddToDebugText(first, second, third);

  KitPumpMessages();
  if (KitPumpMessages() != 0 || !WaitForConfirm()) {
    EndGameFromReport();
    return;
  }
  // DrawReport changed the default font, so the game's size is set again.
  if (gHooks.defaultFontSize != nullptr) KitSetDefaultFontSize(gHooks.defaultFontSize());
}

void SetRuntimeErrorReportHooks(const RuntimeErrorReportHooks& hooks) { gHooks = hooks; }

void InstallRuntimeErrorReport() {
  SetRuntimeErrorHandler([](bool flushSaves, std::string_view line1, std::string_view line2,
                            std::string_view line3) { ShowRuntimeError(flushSaves, line1, line2, line3); });
}
