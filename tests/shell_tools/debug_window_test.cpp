// The debug text window: its place beside the game window, F3, the tail it
// shows, the log file's bytes, the save button with its launcher and
// notice, the close box, the bound on the text, and the call trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/platform_recorders.h"
#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/text_conversion.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit_window.h"
#include "runtime/debug_text_state.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/start_up_globals.h"
#include "shell/tools/debug_text_tail.h"
#include "shell/tools/debug_window.h"
#include "shell/tools/function_keys.h"
#include "support/tools_fixture.h"

namespace {

std::string ConvertToData(std::string_view utf8) { return ConvertUtf8ToCodePage(utf8, DataLocaleName()); }

class shell_debug_window : public ToolsFixture {
 protected:
  // Runs something that shows a report, with Confirm ending its wait.
  template <class Run>
  static void ConfirmingTheReport(Run run) {
    KeyDownAfterNextPresent(kit_sc::kZ);
    run();
    Release(kit_sc::kZ);
  }
  static const KitToolWindow* Tool() { return KitHeadlessToolWindow(gDebugWindow); }
  std::string Log() const {
    const std::vector<uint8_t> bytes = folder.ReadFile("DebugLog.txt");
    return std::string(bytes.begin(), bytes.end());
  }
  // Saves through the button, as a click and the next frame's keys do,
  // with Confirm ending the notice.
  void SaveThroughTheButton() {
    KitHeadlessToolClick(kDebugSaveButton.left + 5, kDebugSaveButton.top + 5);
    ASSERT_TRUE(DebugLogSaveRequested());
    // The launcher is asked to open the file.
    PretendDisplay display;
    ConfirmingTheReport([] { HandleFunctionKeys(); });
  }
};

TEST_F(shell_debug_window, ItOpensBesideTheWindowAndNeverPastTheMonitorsEdge) {
  KitMoveWindow(100, 50);
  OpenDebugTextWindow();
  ASSERT_NE(Tool(), nullptr);
  KitRect frame;
  ASSERT_TRUE(KitGetWindowRect(kKitMainWindowId, &frame));
  EXPECT_EQ(Tool()->frameX, frame.right + 2);
  EXPECT_EQ(Tool()->frameY, frame.top);
  EXPECT_EQ(Tool()->title, "デバッグウィンドウ");
  EXPECT_EQ(Tool()->clientW, 200);
  EXPECT_EQ(Tool()->clientH, 480);
  EXPECT_TRUE(Tool()->shown);
  EXPECT_EQ(KitHeadlessFocusedWindow(), KitGetMainWindow()) << "the focus goes back to the game";
  CloseDebugTextWindow();

  // Near the right edge of the 1920-pixel monitor.
  KitMoveWindow(1500, 50);
  OpenDebugTextWindow();
  EXPECT_EQ(Tool()->frameX, 1920 - 200);
  CloseDebugTextWindow();

  // The monitor start-up recorded wins.
  gStartupMonitorRecorded = true;
  gStartupMonitorRect = KitRect{0, 0, 1000, 800};
  OpenDebugTextWindow();
  EXPECT_EQ(Tool()->frameX, 800);
}

TEST_F(shell_debug_window, F3OpensAndClosesItInTestPlayAndOpeningEmptiesTheText) {
  gDebugText = "earlier\r\n";
  Tap({kit_sc::kF3});
  EXPECT_EQ(gDebugWindowOpen, 0) << "outside test play F3 does nothing";
  EXPECT_EQ(gDebugText, "earlier\r\n");

  gTestPlay = 1;
  Tap({kit_sc::kF3});
  EXPECT_EQ(gDebugWindowOpen, 1);
  EXPECT_EQ(gDebugText, "");
  EXPECT_EQ(KitHeadlessToolWindows().size(), 1u);
  gDebugText = "written while open\r\n";
  Tap({kit_sc::kF3});
  EXPECT_EQ(gDebugWindowOpen, 0);
  EXPECT_TRUE(KitHeadlessToolWindows().empty());
  Tap({kit_sc::kF3});
  EXPECT_EQ(gDebugWindowOpen, 1);
  EXPECT_EQ(gDebugText, "");
}

TEST_F(shell_debug_window, ItShowsTheLastTwoThousandBytesAndTheLogHoldsAll) {
  std::string text;
  for (int line = 0; text.size() < 5000 - 16; ++line) text += "line " + std::to_string(line) + " of text\r\n";
  text.resize(5000, 'x');
  EXPECT_EQ(DebugTextTail(text, false), text.substr(3000));

  OpenDebugTextWindow();
  gDebugText = text;
  gDebugTextChanged = true;
  RefreshDebugTextWindow();
  EXPECT_FALSE(gDebugTextChanged);
  const KitPixelStore& surface = Tool()->surface;
  ASSERT_EQ(surface.width, 200);
  ASSERT_EQ(surface.height, 480);
  int dark = 0;
  for (int y = 2; y < 438; ++y) {
    for (int x = 2; x < 198; ++x) {
      if (surface.At(x, y)[0] < 128) ++dark;
    }
  }
  EXPECT_GT(dark, 500) << "text pixels in the text area";
  EXPECT_GT(Tool()->presents, 0);

  SaveThroughTheButton();
  std::string expected;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') expected += '\r';
    expected += c;
  }
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(Log().size(), 5000u);
}

TEST_F(shell_debug_window, TheLogsLineEndsAndBackslashes) {
  struct Case {
    std::string text;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"a\r\n\r\nb", "a\r\n\r\nb"},
      {"a\r\r\nb", "a\r\nb"},
      {std::string("C:\x01\x02\x01path\r\n", 11), "C:\\path\r\n"},
      {"lone\rCR", "lone\rCR"},
  };
  for (const Case& c : cases) {
    gDebugText = c.text;
    ConfirmingTheReport([] { SaveDebugLog(); });
    EXPECT_EQ(Log(), c.file) << c.text;
  }
}

TEST_F(shell_debug_window, TheButtonSavesOpensTheFileAndShowsTheNotice) {
  gTestPlay = 1;
  OpenDebugTextWindow();
  gDebugText = "a report\r\n";
  SaveThroughTheButton();
  EXPECT_EQ(Log(), "a report\r\n");
  ASSERT_EQ(launcher.spawned.size(), 1u);
  EXPECT_EQ(launcher.spawned[0], (std::vector<std::string>{"xdg-open", folder.Path() + "/DebugLog.txt"}));
  // The notice went through the report: it stands in the debug text now.
  EXPECT_NE(gDebugText.find(ConvertToData("デバッグウィンドウの内容をDebugLog.txtにセーブしました")),
            std::string::npos);
  EXPECT_FALSE(DebugLogSaveRequested());

  // A log that cannot be written: the box, and still the launcher and the
  // notice.
  std::filesystem::remove(folder.PathOf("DebugLog.txt"));
  folder.MakeFolder("DebugLog.txt");
  SaveThroughTheButton();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, "書き込みエラー");
  EXPECT_EQ(boxes.boxes[0].text, "DebugLog.txtに書き込めませんでした。\r\nアクセス権限などをご確認下さい。");
  EXPECT_EQ(launcher.spawned.size(), 2u);
}

TEST_F(shell_debug_window, TheCloseBoxClosesIt) {
  OpenDebugTextWindow();
  ASSERT_EQ(gDebugWindowOpen, 1);
  KitHeadlessToolClose();
  EXPECT_EQ(gDebugWindowOpen, 0);
  EXPECT_TRUE(KitHeadlessToolWindows().empty());
  // Nothing refers to the destroyed window any more.
  gDebugTextChanged = true;
  RefreshDebugTextWindow();
  EXPECT_FALSE(gDebugTextChanged);
}

TEST_F(shell_debug_window, TheTailOfAUtf8GameDropsACutCharacter) {
  // "あ" is three bytes: a cut through it leaves no stray bytes.
  std::string text = "あ" + std::string(kDebugTailBytes - 1, 'b');
  EXPECT_EQ(DebugTextTail(text, true), std::string(kDebugTailBytes - 1, 'b'));
  EXPECT_EQ(DebugTextTail(text, false).size(), kDebugTailBytes);
  EXPECT_EQ(DebugTextTail(std::string("ab\0cd", 5), true), "ab");
}

TEST_F(shell_debug_window, TheTextIsBoundedByDroppingItsOldestLines) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line" + std::to_string(i) + "\r\n";
  std::string kept = text;
  EXPECT_FALSE(TrimDebugText(kept, text.size(), 100));
  EXPECT_TRUE(TrimDebugText(kept, 500, 100));
  EXPECT_LE(kept.size(), 100u);
  EXPECT_EQ(kept.rfind("line", 0), 0u) << "whole lines remain";
  EXPECT_EQ(text.substr(text.size() - kept.size()), kept);
}

TEST_F(shell_debug_window, TheCallTrace) {
  EventInterpreter map;
  map.mapEventId = 3;
  map.commonEventId = 12;
  map.lineIndex = 5;
  EXPECT_EQ(TraceEventCall(&map, true), "Ev3 Common12 line5");
  map.mapEventId = -1;
  EXPECT_EQ(TraceEventCall(&map, true), "Common12 line5");
  map.mapEventId = 3;
  map.commonEventId = -1;
  EXPECT_EQ(TraceEventCall(&map, true), "Ev3  line5");
  EXPECT_EQ(TraceEventCall(nullptr, true), "");

  // A chain of three: the map event called common 7, which called common 9.
  EventInterpreter root;
  root.mapEventId = 3;
  root.lineIndex = 4;
  root.children.emplace_back();
  EventInterpreter& middle = root.children.front();
  middle.commonEventId = 7;
  middle.lineIndex = 2;
  middle.parent = &root;
  middle.children.emplace_back();
  EventInterpreter& leaf = middle.children.front();
  leaf.commonEventId = 9;
  leaf.lineIndex = 6;
  leaf.parent = &middle;
  EXPECT_EQ(TraceEventCall(&leaf, true), "Common9 line6 <- \r\nCommon7 line1 <- \r\nEv3  line3");
  EXPECT_EQ(TraceEventCall(&middle, false), "Ev3  line3 -> \r\nCommon7 line1 -> \r\nCommon9 line6");
}

}  // namespace
