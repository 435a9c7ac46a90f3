// Messages, choices and debug text: the requests the commands make, the
// windows' answers, the waiter released through its handle, the
// watch lists and the debug lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "builder/message_box_recorder.h"
#include "data/data_encoding.h"
#include "data/text_conversion.h"
#include "interpreter/commands/message_commands.h"
#include "presentation/presentation_services.h"
#include "presentation/system_state.h"
#include "runtime/debug_text_state.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "support/interpreter_fixture.h"

namespace {

// The debug text is in the data's code page.
std::string Local(const std::string& utf8) { return ConvertUtf8ToCodePage(utf8, DataLocaleName()); }

// Fixture for the message tests. It resets the global input and the watched pictures around each
// test. It owns a message window and a choice window that the tests step by hand through
// WindowFrame.
class interp_messages : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    // Input is global, so a key left set by an earlier test would otherwise answer the first
    // window frame here.
    gInput = InputState();
    gWatchedPictures.clear();
  }
  void TearDown() override {
    gMessageWindow = nullptr;
    gInput = InputState();
    gWatchedPictures.clear();
    InterpreterTest::TearDown();
  }
  MessageRequest& Message() { return gRuntimeState.messageRequest; }
  ChoiceRequest& Choice() { return gRuntimeState.choiceRequest; }
  // Frames of the windows, the choice first as the scene runs them: with a
  // key one frame in which it is pressed, without one enough frames for the
  // texts to open, type out and wait.
  void WindowFrame(bool confirm = false, bool cancel = false) {
    constexpr int kSettleFrames = 30;
    gInput.confirmPressed = confirm ? 1 : 0;
    gInput.cancelPressed = cancel ? 1 : 0;
    // With a key the loop runs once, so each window sees the key in exactly one Update; without
    // one it runs 30 frames.
    for (int frame = 0; frame < (confirm || cancel ? 1 : kSettleFrames); ++frame) {
      choiceWindow.Update();
      messageWindow.Update();
    }
    // The keys are cleared afterwards so that later frames do not see them as still held.
    gInput.confirmPressed = 0;
    gInput.cancelPressed = 0;
  }
  MessageWindow messageWindow;
  ChoiceWindow choiceWindow;
};

TEST_F(interp_messages, AnEmptyMessageOpensABlankAndWaitsForAKey) {
  EventScript script;
  script.ShowMessage("");
  AddTo(script, V(1));
  EventInterpreter interpreter;
  StartOn(interpreter, script);
  RunFrames(interpreter);
  // An empty message is sent as a single space so the window still opens, while lastText keeps the
  // text as written.
  EXPECT_EQ(Message().text, " ");
  EXPECT_EQ(Message().lastText, "");
  EXPECT_EQ(Message().waitKind, 1);
  // The waiter is a handle, and FindInterpreter turns it back into the interpreter that showed the
  // message.
  EXPECT_EQ(FindInterpreter(Message().waiter), &interpreter);
  EXPECT_EQ(interpreter.waitingForWindow, 1);
  WindowFrame();
  EXPECT_EQ(Message().windowOpen, 1);
  EXPECT_EQ(Message().messageShown, 1);
  // Extra interpreter frames do not pass the line while waitingForWindow is set.
  RunFrames(interpreter, 3);
  EXPECT_EQ(Get(V(1)), 0) << "waits for the window";
  // The confirm frame closes the window and clears the wait, but the increment runs only at the
  // next RunFrames.
  WindowFrame(true);
  EXPECT_TRUE(Message().text.empty());
  EXPECT_EQ(Message().windowOpen, 0);
  EXPECT_EQ(interpreter.waitingForWindow, 0);
  RunFrames(interpreter);
  EXPECT_EQ(Get(V(1)), 1);
}

TEST_F(interp_messages, TheWrapTextsEncloseTheMessage) {
  // System strings 0 and 1 wrap the text, so "hi" becomes "<hi>", and system value 10 becomes the
  // open delay. Unlike the empty case, lastText holds the wrapped form.
  gSystemState.systemStrings[0] = "<";
  gSystemState.systemStrings[1] = ">";
  gSystemState.systemValue10 = 7;
  EventScript script;
  script.ShowMessage("hi");
  EventInterpreter interpreter;
  StartOn(interpreter, script);
  RunFrames(interpreter);
  EXPECT_EQ(Message().text, "<hi>");
  EXPECT_EQ(Message().lastText, "<hi>");
  EXPECT_EQ(Message().openDelay, 7);
}

// Message then choice: both open together, execution goes on after the
// choice line and the case lands at the message line's indent.
TEST_F(interp_messages, AMessageWithAnAttachedChoice) {
  // One round confirms and one cancels: a confirm runs the body after ChoiceCase(2), a cancel the
  // body after ChoiceCase(3).
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm);
    // The variables are globals, so each round starts them from 0 again.
    Set(V(1), 0);
    Set(V(2), 0);
    EventScript script;
    script.Loop();
    script.ShowMessage("Which?").ShowChoice({"Yes", "No"}, {3, 0});
    script.ChoiceCase(2);
    AddTo(script, V(1));
    script.ChoiceCase(3);
    AddTo(script, V(2));
    script.EndBranch().Break().EndLoop();
    EventInterpreter interpreter;
    StartOn(interpreter, script);
    RunFrames(interpreter);
    EXPECT_EQ(Message().text, "Which?");
    EXPECT_EQ(Message().choiceAttached, 1);
    // The choice text is each item followed by a newline.
    EXPECT_EQ(Choice().text, "Yes\nNo\n");
    EXPECT_EQ(Choice().itemCount, 2);
    EXPECT_EQ(Choice().cancelIndex, 1);
    EXPECT_EQ(Choice().branchIndent, 1) << "the message line's indent";
    EXPECT_EQ(Choice().itemTexts[1], "No");
    // The first frame opens both windows without a key, and the second gives the key.
    WindowFrame();
    WindowFrame(confirm, !confirm);
    EXPECT_TRUE(Choice().text.empty());
    EXPECT_TRUE(Message().text.empty()) << "the message closes with its choice";
    RunFrames(interpreter);
    EXPECT_TRUE(interpreter.lines.IsNone());
    EXPECT_EQ(Get(V(1)), confirm ? 1 : 0);
    EXPECT_EQ(Get(V(2)), confirm ? 0 : 1);
  }
}

TEST_F(interp_messages, AllEmptyChoices) {
  // Attached: the message shows alone, the cancel setting is the case and
  // the event goes on at once.
  EventInterpreter interpreter;
  EventScript emptyItems;
  emptyItems.ShowMessage("alone").ShowChoice({"", ""}, {1, 0});
  emptyItems.ChoiceCase(1);
  AddTo(emptyItems, V(1));
  emptyItems.EndBranch();
  AddTo(emptyItems, V(2));
  // Both increments are already done after the first RunFrames, before any window frame, which
  // shows the case was taken from the cancel setting 1 at once.
  emptyItems.Wait(10);
  StartOn(interpreter, emptyItems);
  RunFrames(interpreter);
  EXPECT_EQ(Message().text, "alone");
  EXPECT_EQ(Message().choiceAttached, 0);
  EXPECT_TRUE(Choice().text.empty());
  EXPECT_EQ(Get(V(1)), 1);
  EXPECT_EQ(Get(V(2)), 1);
  WindowFrame();
  WindowFrame(true);
  EXPECT_TRUE(Message().text.empty());

  // Standalone: the cancel setting and on in the same frame.
  Set(V(1), 0);
  EventScript standalone;
  standalone.ShowChoice({""}, {0, 0});
  standalone.CancelCase(0);
  AddTo(standalone, V(1));
  standalone.EndBranch();
  // The same interpreter is restarted on a second script.
  StartOn(interpreter, standalone);
  RunFrames(interpreter);
  EXPECT_EQ(Get(V(1)), 1);
  EXPECT_TRUE(interpreter.lines.IsNone());
}

TEST_F(interp_messages, MessagesAndChoicesWaitWhileAWindowShows) {
  // Writing the text directly stands for a message window that is already showing.
  Message().text = "showing";
  EventScript script;
  script.ShowMessage("next");
  EventInterpreter interpreter;
  StartOn(interpreter, script);
  RunFrames(interpreter, 2);
  EXPECT_EQ(Message().text, "showing");
  EXPECT_EQ(interpreter.lineIndex, 0) << "the line runs again";
  EventScript choice;
  choice.ShowChoice({"a"});
  EventInterpreter other;
  StartOn(other, choice);
  RunFrames(other, 2);
  EXPECT_TRUE(Choice().text.empty());
  // Freeing the message lets the other interpreter's choice go out on its next frame.
  Message().text.clear();
  RunFrames(other);
  EXPECT_EQ(Choice().text, "a\n");
  RunFrames(interpreter);
  // The first interpreter's message stays back because a choice is still requested.
  EXPECT_TRUE(Message().text.empty()) << "a choice is still requested";
}

TEST_F(interp_messages, ClosingAtOnce) {
  struct Case {
    int32_t options;
    int32_t expected;
  };
  // With options 0 the waiting interpreter's branchState[0] becomes 2, and with options 4 it
  // becomes 102.
  for (const Case c : {Case{0, 2}, Case{4, 102}}) {
    EventScript script;
    script.ShowChoice({"a", "b"}, {1, c.options});
    EventInterpreter interpreter;
    StartOn(interpreter, script);
    RunFrames(interpreter);
    WindowFrame();
    EventScript close;
    close.CloseChoice();
    EventInterpreter closer;
    StartOn(closer, close);
    RunFrames(closer);
    // The closer only sets closeNow; the window acts on it in the next WindowFrame.
    EXPECT_EQ(Choice().closeNow, 1);
    WindowFrame();
    EXPECT_EQ(interpreter.branchState[0], c.expected);
    EXPECT_EQ(interpreter.waitingForWindow, 0);
  }
  EventScript message;
  message.ShowMessage("m");
  EventInterpreter interpreter;
  StartOn(interpreter, message);
  RunFrames(interpreter);
  WindowFrame();
  EventScript close;
  close.CloseMessage();
  EventInterpreter closer;
  StartOn(closer, close);
  RunFrames(closer);
  WindowFrame();
  EXPECT_TRUE(Message().text.empty());
  EXPECT_EQ(interpreter.waitingForWindow, 0);
}

TEST_F(interp_messages, ChoiceWordsAndMoreThanTenItems) {
  std::vector<std::string> items;
  for (int i = 0; i < 13; ++i) items.push_back("i" + std::to_string(i));
  EventScript script;
  // The raw command 102 with first argument -1 and 13 items gives a request of 15 items and a
  // cancel index of 13. The item texts go past the tenth.
  script.Command(102, {-1}, items);
  EventInterpreter interpreter;
  StartOn(interpreter, script);
  RunFrames(interpreter);
  EXPECT_EQ(Choice().itemCount, 15);
  EXPECT_EQ(Choice().cancelIndex, 13);
  EXPECT_EQ(Choice().options, 15);
  EXPECT_EQ(Choice().itemTexts[9], "i9");
  EXPECT_NE(Choice().text.find("i12\n"), std::string::npos) << "every item is shown";
}

// The waiter ends before the windows close: the windows find nothing to
// release.
TEST_F(interp_messages, TheWaiterGoneBeforeTheWindowsClose) {
  EventScript script;
  script.ShowMessage("m").ShowChoice({"a"});
  auto interpreter = std::make_unique<EventInterpreter>();
  StartOn(*interpreter, script);
  RunFrames(*interpreter);
  WindowFrame();
  // Destroying the interpreter leaves the windows holding its handle; closing them afterwards must
  // still clear both texts.
  interpreter.reset();
  WindowFrame(true);
  EXPECT_TRUE(Message().text.empty());
  EXPECT_TRUE(Choice().text.empty());

  // A move carries the identity along: the moved interpreter is released.
  std::vector<EventInterpreter> holders(1);
  StartOn(holders[0], script);
  RunFrames(holders[0]);
  // Reserving beyond the capacity forces a reallocation, which moves the interpreter; the release
  // must still reach holders[0].
  holders.reserve(holders.capacity() + 8);
  WindowFrame();
  WindowFrame(true);
  EXPECT_EQ(holders[0].waitingForWindow, 0);
}

TEST_F(interp_messages, WatchLists) {
  gDebugWindowOpen = 1;
  EventScript script;
  // "ON=" adds a picture and a bare number removes it, which is logged as an end. \v[3] expands to
  // V(3), which is 5, so the set ends as {5}.
  script.DebugText("PictureWatch:ON=12").DebugText("PictureWatch:12").DebugText("PictureWatch:ON=\\v[3]");
  // Run from common event 7, 1600003 becomes 15,000,000 + 7×100 + 3 = 15000703. The OFF line is
  // logged though 2000001 was never watched. The third line has no calling map event, so it gives
  // one report and no log line.
  script.DebugText("ValWatch:ON=1600003").DebugText("ValWatch:OFF=2000001").DebugText("ValWatch:ON=1100000");
  Set(V(3), 5);
  EventInterpreter interpreter;
  StartOn(interpreter, script, 7);
  RunFrames(interpreter);
  EXPECT_EQ(gWatchedPictures, std::set<int32_t>{5});
  EXPECT_EQ(gWatchedVariables, std::set<int32_t>{15'000'703});
  EXPECT_EQ(gDebugText, Local("# 開始 ﾋﾟｸﾁｬ番号監視 12\r\n# 終了 ﾋﾟｸﾁｬ番号監視 12\r\n# 開始 ﾋﾟｸﾁｬ番号監視 5\r\n"
                              "# 開始 変数監視=> 15000703\r\n# 停止 変数監視=> 2000001\r\n"));
  const std::vector<CapturedReport> got = TakeReports();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].line1, "マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => 1100000");

  // With the window closed the lists change and nothing is logged.
  gDebugWindowOpen = 0;
  gDebugText.clear();
  EventScript quiet;
  // A plain line is not logged while the window is closed either.
  quiet.DebugText("PictureWatch:OFF=5").DebugText("plain");
  StartOn(interpreter, quiet);
  RunFrames(interpreter);
  EXPECT_TRUE(gWatchedPictures.empty());
  EXPECT_TRUE(gDebugText.empty());
}

TEST_F(interp_messages, DebugLinesAndTheMessageBox) {
  // The recorder captures the boxes so the test can read their text and caption.
  MessageBoxRecorder boxes;
  gDebugWindowOpen = 1;
  EventScript script;
  // The box text drops the prefix and expands \v[1]. The log line keeps the prefix, ends in the
  // sender and line, and has each newline turned into \r\n.
  script.DebugText("MessageBox:Hello \\v[1]").DebugText("two\nlines");
  Set(V(1), 3);
  EventInterpreter interpreter;
  StartOn(interpreter, script, 7);
  RunFrames(interpreter);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Hello 3");
  EXPECT_EQ(boxes.boxes[0].caption, "Message");
  EXPECT_EQ(gDebugText, Local("MessageBox:Hello 3 -->[ｺﾓﾝ7/0行]\r\ntwo\r\nlines -->[ｺﾓﾝ7/1行]\r\n"));

  // From map event 4 at line 12, with no common event.
  gDebugText.clear();
  EventScript twelve;
  for (int i = 0; i < 12; ++i) twelve.Comment();
  twelve.DebugText("x");
  EventInterpreter mapEvent;
  // The lines run with no common event, and the map event ID 4 gives the "MapEv4" location.
  mapEvent.StartOwnLines(twelve.Lines());
  mapEvent.mapEventId = 4;
  RunFrames(mapEvent);
  EXPECT_EQ(gDebugText, Local("x -->[MapEv4/12行]\r\n"));
}

// The message window is told which event and line sent the text, so that a
// fault found while the text is drawn names them: a missing inline image
// in a message sent from line 2 of common event 7, itself run for map
// event 4.
TEST_F(interp_messages, AReportFromTheDrawnTextNamesTheEventAndLineThatSentIt) {
  // The global pointer lets the window name the sender while drawing; TearDown clears it.
  gMessageWindow = &messageWindow;
  struct Case {
    int32_t mapEvent;
    const char* where;
  };
  const Case cases[] = {
      {4, "処理地点:【マップEv 4 コモンEv 7 行 2 】"},
      {-1, "処理地点:【コモンEv 7 行 2 】"},
  };
  // round makes the file name differ per case: missing1.png, then missing2.png.
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EventScript script;
    AddTo(script, V(1));
    AddTo(script, V(1));
    script.ShowMessage("look \\img[missing" + std::to_string(++round) + ".png] here");
    EventInterpreter interpreter;
    StartOn(interpreter, script, 7);
    interpreter.mapEventId = c.mapEvent;
    RunFrames(interpreter);
    // Reports from running the command are dropped, so only those from drawing the text remain.
    TakeReports();
    WindowFrame();
    const std::vector<CapturedReport> got = TakeReports();
    const auto missing = std::find_if(got.begin(), got.end(), [](const CapturedReport& r) {
      return r.line1 == "【エラー】\\i,\\iS,\\img,\\imgSで指定されたファイルが見つかりません！";
    });
    ASSERT_NE(missing, got.end());
    EXPECT_EQ(missing->line3, c.where);
    // Confirming closes the window before the next case shows its message.
    WindowFrame(true);
  }
}

}  // namespace
