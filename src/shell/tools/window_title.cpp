/*
 * Turns the window title into the runtime's status line. During start-up UpdateWindowTitle writes
 * a four-cell gauge, or for a negative step the game-title template. UpdateTitleAndInfo then runs
 * once per drawn frame: it counts frames into a drawn-FPS figure each second, and lets the scale
 * warning take the title and possibly end the update. It then draws the replay time and writes the
 * title by gRuntimeState.infoMode. The text builders take plain values, while gTitle keeps
 * counters and the last info mode between frames; that mode is how the warning and the mode switch
 * notice a change.
 */
#include "shell/tools/window_title.h"

#include <algorithm>
#include <array>

#include "catalogue/message_catalogue.h"
#include "data/records/game_info.h"
#include "data/text_search.h"
#include "kit/kit_input.h"
#include "kit/kit_lifecycle.h"
#include "kit/kit_time.h"
#include "kit/kit_window.h"
#include "kit/render/kit_render.h"
#include "kit/text/kit_text.h"
#include "presentation/system_state.h"
#include "runtime/frame_count.h"
#include "runtime/game_ini.h"
#include "runtime/input_state.h"
#include "runtime/replay_recorder.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "shell/tools/catalogue_format.h"
#include "shell/tools/info_overlay.h"

namespace {

constexpr int kGaugeCells = 4;
// Index of the title suffix in gGameInfo.strings; GameString gives an empty text for an index
// outside the list, negative ones included.
constexpr int kGameStringTitlePlus = 8;
constexpr int kSettingByteF5Enabled = 23;
// The warning after a change of the window's scale.
constexpr int32_t kScaleWarningMs = 3500;
constexpr int32_t kMsPerSecond = 1000;
// The test-play line is built on every fifth drawn frame.
constexpr int32_t kTestPlayLinePeriod = 5;
// Line counts of the last five test-play updates are kept, and the largest is shown.
constexpr int kLineCountSamples = 5;
// The bar of the frame time: one mark per millisecond below this, then
// per 3 ms up to kBarTripleEnd, per 5 ms beyond; no mark once more than
// kBarMarkLimit stand.
constexpr int64_t kBarSingleEnd = 10;
constexpr int64_t kBarTripleEnd = 25;
constexpr int64_t kBarTripleStep = 3;
constexpr int64_t kBarQuintupleStep = 5;
constexpr int kBarMarkLimit = 20;
// The replay time: frames of 1/60 s as hours, minutes and seconds.
constexpr int32_t kFramesPerHour = 216000;
constexpr int32_t kFramesPerMinute = 3600;
constexpr int32_t kFramesPerSecond = 60;
constexpr int kReplayTimeX = 530;
constexpr int kReplayTimeY = 460;

struct TitleOverlayState {
  bool started = false;
  int32_t framesThisSecond = 0;
  int32_t drawnFps = 0;
  int32_t secondStartMs = 0;
  double lastWindowScale = 1.0;
  int32_t scaleWarningUntilMs = 0;
  int32_t scaleWarningSeconds = 0;
  // -1 matches no mode, so the first frame and any reset force the title to be written.
  int32_t lastInfoMode = -1;
  std::array<int32_t, kLineCountSamples> lineCountSamples{};
  int lineCountIndex = 0;
  int32_t shownDrawnFps = 0;
  int32_t shownInnerFps = 0;
  int32_t shownFrameSkipMode = 0;
};

TitleOverlayState gTitle;

// The millisecond clock wraps: times are compared by their difference.
int32_t MsBetween(int32_t from, int32_t to) {
  // Subtracting as unsigned gives the right span across a wrap: from INT32_MAX - 100 to INT32_MIN
  // + 100 is 201.
  return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

std::string GameString(int index) {
  const auto& strings = gGameInfo.strings;
  return static_cast<size_t>(index) < strings.size() ? strings[static_cast<size_t>(index)] : std::string();
}

std::string SoftModeMark(bool softMode) { return softMode ? LocalizeMessage("【ソフトウェアモード】") : ""; }

void SetGameTitleLine() {
  KitSetWindowTitle(GameTitleLine(GameString(kGameStringTitle), GameString(kGameStringTitlePlus), gSoftMode >= 1)
                        .c_str());
}

// Step 2: the warning after the window's scale changed. False when the
// update ends with it for this frame.
bool UpdateScaleWarning(int32_t now) {
  TitleOverlayState& t = gTitle;
  const double scale = KitGetWindowScale();
  if (scale != t.lastWindowScale) {
    t.scaleWarningUntilMs = now + kScaleWarningMs;
    t.lastWindowScale = scale;
  }
  // Shown only while time remains and the window is not at scale 1.0.
  if (MsBetween(now, t.scaleWarningUntilMs) > 0 && scale != 1.0) {
    // A change of info mode cancels the warning: the deadline becomes now and seconds -1, so the
    // next frame goes through the reset below and the title is written afresh.
    if (gRuntimeState.infoMode != t.lastInfoMode) {
      t.scaleWarningUntilMs = now;
      t.scaleWarningSeconds = -1;
      return true;
    }
    // Whole seconds left, truncated: 3,500 ms gives 3, 999 ms gives 0; the title is rewritten only
    // when this number changes.
    const int32_t seconds = MsBetween(now, t.scaleWarningUntilMs) / kMsPerSecond;
    if (seconds != t.scaleWarningSeconds) {
      t.scaleWarningSeconds = seconds;
      const std::string warning = FormatCatalogueText(
          LocalizeMessage("画面が停止した場合は「F4:元サイズ」か「F11：全画面化」を押してプレイを続けてください。[消去"
                          "まで %d 秒]"),
          {seconds});
      KitSetWindowTitle(warning.c_str());
    }
    // With a second or more left the rest of the update is skipped; in the last second it goes on,
    // and lastInfoMode -1 makes the mode switch rewrite the title.
    if (t.scaleWarningSeconds >= 1) return false;
    if (t.scaleWarningSeconds == 0) t.lastInfoMode = -1;
    return true;
  }
  if (t.scaleWarningSeconds != 0) {
    t.scaleWarningSeconds = 0;
    t.lastInfoMode = -1;
  }
  return true;
}

void DrawReplayTime() {
  // Frames at 60 per second: 219,661 frames are 1 h, the remaining 3,661 are 1 min and 61 frames 1
  // s, shown as 01:01:01; a negative count shows zero.
  const int32_t f = std::max(0, gReplayRecorder.replayedFrames);
  const std::string text = FormatCatalogueText(
      "%.2i:%.2i:%.2i",
      {f / kFramesPerHour, (f % kFramesPerHour) / kFramesPerMinute, (f % kFramesPerMinute) / kFramesPerSecond});
  KitDrawText(kReplayTimeX, kReplayTimeY, text, KitMakeColor(235, 235, 255));
}

void SetTestPlayLine(int mouseX, int mouseY) {
  TitleOverlayState& t = gTitle;
  t.lineCountSamples[static_cast<size_t>(t.lineCountIndex)] = gRuntimeState.gFrameLineCount;
  t.lineCountIndex = (t.lineCountIndex + 1) % kLineCountSamples;
  TestPlayLineValues values;
  values.drawnFps = t.drawnFps;
  values.drawDurationUs = gRuntimeState.drawDurationUs;
  values.frameSkipMode = gSystemState.frameSkipMode;
  CountFrames(false);
  values.innerFps = gSystemState.framesPerSecond;
  // Mouse position in game pixels: divided by the scale when it is 2 or more.
  const int m = gScreenScale >= 2 ? gScreenScale : 1;
  values.mouseX = mouseX / m;
  values.mouseY = mouseY / m;
  values.imageCount = KitGetImageCount();
  // Negative maxima show as 0.
  values.lineCount = std::max(0, *std::max_element(t.lineCountSamples.begin(), t.lineCountSamples.end()));
  values.frameUs = std::max<int64_t>(
      0, *std::max_element(std::begin(gRuntimeState.frameStartUs), std::end(gRuntimeState.frameStartUs)));
  KitSetWindowTitle(TestPlayInfoLine(values).c_str());
}

void SetNormalLineWhenChanged() {
  TitleOverlayState& t = gTitle;
  CountFrames(false);
  const int32_t inner = gSystemState.framesPerSecond;
  const int32_t skip = gSystemState.frameSkipMode;
  // The title is written only when the mode or one of the three shown values changed; the shown
  // values are updated only after writing.
  if (gRuntimeState.infoMode == t.lastInfoMode && t.drawnFps == t.shownDrawnFps && inner == t.shownInnerFps &&
      skip == t.shownFrameSkipMode) {
    return;
  }
  const bool f5Enabled = GameSettingByte(kSettingByteF5Enabled) >= 1;
  KitSetWindowTitle(NormalInfoLine(t.drawnFps, inner, skip, f5Enabled).c_str());
  t.shownDrawnFps = t.drawnFps;
  t.shownInnerFps = inner;
  t.shownFrameSkipMode = skip;
}

}  // namespace

std::string StartupTitleText(int step, bool softMode) {
  // The placeholders are replaced below by exactly this spelling, <GUAGE> included.
  std::string text = std::string(LocalizeMessage("起動中です、初期化処理を行っています")) + " <GUAGE>" + "  <SOFT>";
  // Step 2 gives two filled and two empty cells; steps below 0 or above 4 are clamped.
  const int filled = std::clamp(step, 0, kGaugeCells);
  std::string gauge;
  for (int i = 0; i < filled; ++i) gauge += LocalizeMessage("■ ");
  for (int i = filled; i < kGaugeCells; ++i) gauge += LocalizeMessage("□ ");
  text = ReplaceAll(text, "<GUAGE>", gauge);
  return ReplaceAll(text, "<SOFT>", SoftModeMark(softMode));
}

std::string TitleTemplateText(const std::string& title, const std::string& titlePlus) {
  std::string text = LocalizeMessage("<TITLE><TITLE_PLUS>　 <SOFT>　 F4:画面変更 / F8:情報変更");
  text = ReplaceAll(text, "<TITLE>", title);
  text = ReplaceAll(text, "<TITLE_PLUS>", titlePlus);
  // The template leaves the soft-mode mark out, unlike GameTitleLine.
  return ReplaceAll(text, "<SOFT>", "");
}

std::string GameTitleLine(const std::string& title, const std::string& titlePlus, bool softMode) {
  return FormatCatalogueText(LocalizeMessage("%s%s 　%s　 F4:画面変更 / F8:情報変更"),
                             {title, titlePlus, SoftModeMark(softMode)});
}

std::string NormalInfoLine(int drawnFps, int innerFps, int frameSkipMode, bool f5Enabled) {
  // Any mode other than 0 or 1 takes the third text.
  const char* skip = frameSkipMode == 0   ? LocalizeMessage("高スペック用/なめらか")
                     : frameSkipMode == 1 ? LocalizeMessage("中スペック用/ノーマル")
                                          : LocalizeMessage("低スペック用/ガクガク");
  const std::string skipText = skip;
  const std::string hint = f5Enabled ? LocalizeMessage("(F5で変更)") : "";
  return FormatCatalogueText(LocalizeMessage("[描画FPS%d/内部FPS%d] [%s%s]　 F8:情報変更"),
                             {drawnFps, innerFps, skipText, hint});
}

std::string FrameTimeText(int64_t microseconds) {
  const int64_t us = std::max<int64_t>(0, microseconds);
  // Whole milliseconds and one truncated decimal: 16,650 us gives 16.6ms.
  std::string text = FormatCatalogueText("%lld.%lld", {us / 1000, (us % 1000) / 100}) + "ms";
  const int64_t q = us / 1000;
  const std::string triple = LocalizeMessage("■");
  const std::string quintuple = LocalizeMessage("★");
  int marks = 0;
  // Marks come per millisecond below 10, on multiples of 3 from 10 to 25 and on multiples of 5
  // after: 30 ms gives ten bars and five marks at 12 to 24. The loop ends once 21 marks stand.
  for (int64_t i = 0; i < q && marks <= kBarMarkLimit; ++i) {
    if (i < kBarSingleEnd) {
      text += "|";
    } else if (i <= kBarTripleEnd) {
      if (i % kBarTripleStep != 0) continue;
      text += triple;
    } else {
      if (i % kBarQuintupleStep != 0) continue;
      text += quintuple;
    }
    ++marks;
  }
  return text;
}

std::string TestPlayInfoLine(const TestPlayLineValues& v) {
  const char* skip = v.frameSkipMode == 0 ? "NoSkip" : v.frameSkipMode == 1 ? "Skipx2" : "Skipx3";
  return FormatCatalogueText(
      LocalizeMessage("FPS[描画%d=%I64d.%I64dms<%s>/内部%d]ﾏｳｽX%d Y%d/ｽﾌﾟﾗｲﾄ%d枚 [(%d.%dk)Ev処理]=%s"),
      {v.drawnFps, v.drawDurationUs / 1000, (v.drawDurationUs % 1000) / 100, skip, v.innerFps, v.mouseX, v.mouseY,
       v.imageCount, v.lineCount / 1000, (v.lineCount % 1000) / 100, FrameTimeText(v.frameUs)});
}

void ResetTitleOverlayState() { gTitle = TitleOverlayState{}; }

void UpdateWindowTitle(int step) {
  if (step < 0) {
    KitSetWindowTitle(TitleTemplateText(GameString(kGameStringTitle), GameString(kGameStringTitlePlus)).c_str());
    return;
  }
  KitSetWindowTitle(StartupTitleText(step, gSoftMode >= 1).c_str());
  // The new title is painted while start-up goes on.
  KitPumpMessages();
}

void UpdateTitleAndInfo() {
  TitleOverlayState& t = gTitle;
  const int32_t now = KitGetMilliseconds();
  if (!t.started) {
    t.started = true;
    t.secondStartMs = now;
  }
  // Counted before the warning can end the update, so frames during the warning still count.
  ++t.framesThisSecond;
  if (!UpdateScaleWarning(now)) return;
  // After a full second the count becomes the drawn FPS and a new window starts at now.
  if (MsBetween(t.secondStartMs, now) >= kMsPerSecond) {
    t.drawnFps = t.framesThisSecond;
    t.framesThisSecond = 0;
    t.secondStartMs = now;
  }
  if (gReplayPlaying != 0) DrawReplayTime();
  int mouseX = 0;
  int mouseY = 0;
  KitGetMousePosition(&mouseX, &mouseY);
  int32_t& mode = gRuntimeState.infoMode;
  // Title mode writes only on entering it; the pending mode writes once and settles to title mode.
  if (mode == kInfoModeTitle) {
    if (t.lastInfoMode != kInfoModeTitle) SetGameTitleLine();
  } else if (mode == kInfoModeTitlePending) {
    SetGameTitleLine();
    mode = kInfoModeTitle;
  } else if (mode == kInfoModeLine || mode == kInfoModeLinePending) {
    if (gTestPlay != 0) {
      mode = kInfoModeLine;
      // Every fifth frame by the per-second count, which restarts each second.
      if (t.framesThisSecond % kTestPlayLinePeriod == 0) SetTestPlayLine(mouseX, mouseY);
    } else {
      SetNormalLineWhenChanged();
    }
  }
  if (gTestPlay != 0 && gInput.f8 != 0) DrawInfoOverlay();
  // Kept for the next frame's change checks here and in UpdateScaleWarning.
  t.lastInfoMode = mode;
  gSystemState.drawnFps = t.drawnFps;
}
