// Command 260: the request it prepares (encodings, body, result variable,
// target checks), the busy refusal, and the wait on the real download's
// ticket, which no ending request can turn into a dangling write.
#include <gtest/gtest.h>

#include "builder/loopback_http_server.h"
#include "builder/temp_game_folder.h"
#include "data/data_encoding.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "interpreter/commands/command_services.h"
#include "interpreter/download_service.h"
#include "interpreter/variable_store.h"
#include "support/command_recorder.h"

namespace {

constexpr const char* kBusyMessage = "前のインターネット接続が未終了です、以下のURLに接続できませんでした";
constexpr const char* kOutsideMessage = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
// "あ" in UTF-8 and in code page 932.
constexpr const char* kUtf8A = "\xE3\x81\x82";
constexpr const char* kCp932A = "\x82\xA0";

// Fixture that saves the UTF-8 flag and the data encoding before each test and puts both back
// afterwards. Each test starts with the encoding at 1, whatever an earlier test left behind.
class cmd_download : public MediaCommandTest {
 protected:
  void SetUp() override {
    MediaCommandTest::SetUp();
    savedUtf8 = gGameInfo.stringsAreUtf8;
    savedEncoding = gDataEncoding;
    gDataEncoding = 1;
  }
  void TearDown() override {
    // Stops any download this test started so that it does not carry into the next test; this runs
    // before the saved globals are restored.
    StopDownload();
    gGameInfo.stringsAreUtf8 = savedUtf8;
    gDataEncoding = savedEncoding;
    MediaCommandTest::TearDown();
  }
  // Runs one download line and returns its single StartDownload call. A call count other than one
  // fails the test, and an empty RecordedCall is returned when no call was made, so the caller's
  // checks fail instead of indexing past the end.
  RecordedCall Run(const DownloadLine& line) {
    RunScript(EventScript().Download(line));
    const auto calls = CallsNamed("StartDownload");
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? RecordedCall() : calls[0];
  }
  int savedUtf8 = -1;
  int savedEncoding = 1;
};

TEST_F(cmd_download, EncodingsByOptionBit) {
  DownloadLine line;
  line.url = "http://h/x?a=1&b=c d";
  line.target = "dl/x.txt";
  // With bit 2 set, the space in the query becomes '+', in UTF-8 and non-UTF-8 games alike.
  line.options = 0x4;
  for (int utf8 : {1, 0}) {
    gGameInfo.stringsAreUtf8 = utf8;
    EXPECT_EQ(Run(line).text, "http://h/x?a=1&b=c+d");
  }
  // The URL as UTF-8 only in a UTF-8 game with bit 1.
  line.url = std::string("http://h/") + kUtf8A;
  struct Case {
    int utf8;
    int32_t options;
    std::string url;
    bool convert;
  };
  // The URL stays UTF-8 only for 0x2 and 0x102 in a UTF-8 game; every other case converts it to
  // code page 932. flags[2] is cleared only by 0x102, so 0x100 in a non-UTF-8 game still leaves it
  // set.
  for (const Case& c : {Case{1, 0x2, line.url, true}, Case{1, 0x0, std::string("http://h/") + kCp932A, true},
                        Case{0, 0x2, std::string("http://h/") + kCp932A, true}, Case{1, 0x102, line.url, false},
                        Case{0, 0x100, std::string("http://h/") + kCp932A, true}}) {
    gGameInfo.stringsAreUtf8 = c.utf8;
    line.options = c.options;
    const RecordedCall call = Run(line);
    EXPECT_EQ(call.text, c.url) << c.utf8 << " " << c.options;
    EXPECT_EQ(call.flags[2], c.convert) << c.utf8 << " " << c.options;
  }
  // Option bits need four ints.
  gGameInfo.stringsAreUtf8 = 1;
  // A raw line with two ints behaves like options 0: the URL is converted to code page 932 even
  // though the game is UTF-8.
  RunScript(EventScript().Command(260, {0, -1}, {line.url, "a.txt"}));
  EXPECT_EQ(CallsNamed("StartDownload")[0].text, std::string("http://h/") + kCp932A);
}

TEST_F(cmd_download, FormBodies) {
  gGameInfo.stringsAreUtf8 = 1;
  DownloadLine line;
  line.url = "http://h/post";
  line.target = "a.txt";
  line.post = true;
  line.body = std::string("name=") + kUtf8A + " b";
  // Bit 4 (0x10) makes a POST whose body is converted to code page 932; 0x30 sends the body as
  // written; 0x70 percent-encodes it, so "あ" becomes %E3%81%82 and the space becomes '+'.
  line.options = 0x10;
  RecordedCall call = Run(line);
  // flags[1] marks a POST request.
  EXPECT_TRUE(call.flags[1]);
  EXPECT_EQ(call.body, std::string("name=") + kCp932A + " b");
  line.options = 0x30;
  EXPECT_EQ(Run(line).body, line.body);
  line.options = 0x70;
  EXPECT_EQ(Run(line).body, "name=%E3%81%82+b");
  // Without bit 4, or without a third string, no POST.
  line.options = 0x20;
  EXPECT_FALSE(Run(line).flags[1]);
  line.options = 0x10;
  line.post = false;
  call = Run(line);
  EXPECT_FALSE(call.flags[1]);
  EXPECT_EQ(call.body, "");
}

TEST_F(cmd_download, ResultVariablesFlagsAndTexts) {
  DownloadLine line;
  line.url = "http://h/\\v[1].txt";
  line.target = "dl/\\v[1]/";
  line.textOnly = true;
  line.wait = true;
  Set(V(1), 12);
  // The self variable of common event 7.
  line.resultVariable = 1'600'005;
  interpreter = EventInterpreter();
  StartOn(interpreter, EventScript().Download(line), 7);
  gRecordedCalls.clear();
  RunFrames(interpreter);
  const RecordedCall call = CallsNamed("StartDownload").at(0);
  // The self-variable ID 1'600'005 reaches the download as 15'000'705 when the script runs as
  // common event 7.
  EXPECT_EQ(call.ints[0], 15'000'705);
  // \v[1] is expanded to 12 in both the URL and the target.
  EXPECT_EQ(call.text, "http://h/12.txt");
  EXPECT_EQ(call.target, "dl/12/");
  // flags[0] follows textOnly and flags[3] follows wait.
  EXPECT_TRUE(call.flags[0]);
  EXPECT_TRUE(call.flags[3]);
  // Other IDs pass as written.
  line.resultVariable = 3'000'004;
  line.wait = false;
  EXPECT_EQ(Run(line).ints[0], 3'000'004);
  // This second run starts another request; with wait off, flags[3] is false.
  EXPECT_FALSE(Run(line).flags[3]);
}

TEST_F(cmd_download, RefusalsAndNothing) {
  DownloadLine line;
  line.url = "http://h/a.txt";
  // -4: nothing at all, not even the path check.
  line.target = "../a.txt";
  line.resultVariable = -4;
  RunScript(EventScript().Download(line));
  EXPECT_TRUE(gRecordedCalls.empty());
  EXPECT_TRUE(TakeReports().empty());
  line.resultVariable = -1;
  // Each target here (a parent step, a drive prefix, a root and a double slash) makes one report
  // naming the target and starts no download.
  for (const char* target : {"../a.txt", "C:a.txt", "/a.txt", "//a"}) {
    line.target = target;
    RunScript(EventScript().Download(line));
    EXPECT_TRUE(gRecordedCalls.empty());
    const auto taken = TakeReports();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].line1, kOutsideMessage);
    EXPECT_EQ(taken[0].line2, target);
  }
}

TEST_F(cmd_download, ABusyDownloadRefusesWithTheUrlAsWritten) {
  // The recorder answers StartDownload with false, the same answer given while another download is
  // running.
  gRecorderAnswers.startDownload = false;
  DownloadLine line;
  line.url = "http://h/\\v[1].txt";
  line.target = "a.txt";
  line.wait = true;
  EventScript script;
  AddTo(script.Download(line), V(2));
  RunScript(script);
  const auto taken = TakeReports();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].line1, kBusyMessage);
  // The report shows the URL before \v[1] is expanded.
  EXPECT_EQ(taken[0].line2, "http://h/\\v[1].txt");
  EXPECT_EQ(taken[0].line3, "");
  // No wait: the next line ran.
  EXPECT_EQ(interpreter.downloadWait, 0);
  EXPECT_EQ(Get(V(2)), 1);
}

// The real download against the loopback server: a body that drips for
// minutes, so the request runs until it is stopped.
class cmd_download_wait : public cmd_download {
 protected:
  // Switches to the real command services and points gExeFolder at a temporary game folder. It
  // then serves a 10,000-byte body in drip mode at /slow.txt.
  void SetUp() override {
    cmd_download::SetUp();
    gCommandServices = RealCommandServices();
    folder = std::make_unique<TempGameFolder>("vesk-cmd-download");
    savedExeFolder = gExeFolder;
    // The trailing slash is kept so that targets can be appended directly.
    gExeFolder = folder->Path() + "/";
    LoopbackRoute drip = LoopbackRoute::Text(std::string(10'000, 'x'));
    drip.mode = LoopbackBodyMode::kDrip;
    server.SetRoute("/slow.txt", drip);
  }
  void TearDown() override {
    // The request is stopped before gExeFolder is restored, so it never writes with the folder
    // reset.
    StopDownload();
    gExeFolder = savedExeFolder;
    cmd_download::TearDown();
  }
  // Builds a line that downloads with wait on and then adds 1 to V(1), so V(1) shows whether the
  // interpreter got past the download.
  EventScript WaitingScript() {
    DownloadLine line;
    line.url = "http://localhost:" + std::to_string(server.Port()) + "/slow.txt";
    line.target = "slow.txt";
    line.wait = true;
    EventScript script;
    AddTo(script.Download(line), V(1));
    return script;
  }
  LoopbackHttpServer server;
  std::unique_ptr<TempGameFolder> folder;
  std::string savedExeFolder;
};

TEST_F(cmd_download_wait, TheTicketHoldsTheInterpreterUntilTheRequestEnds) {
  RunScript(WaitingScript());
  ASSERT_TRUE(gDownload.running);
  EXPECT_NE(interpreter.downloadWait, 0);
  // Three frames leave V(1) at 0 while the body is still dripping.
  RunFrames(interpreter, 3);
  EXPECT_EQ(Get(V(1)), 0);
  StopDownload();
  // One frame after the stop is enough to release the wait and run the addition.
  RunFrames(interpreter);
  EXPECT_EQ(Get(V(1)), 1);
  EXPECT_EQ(interpreter.downloadWait, 0);
}

TEST_F(cmd_download_wait, AnInterpreterDestroyedWhileItWaitsIsNotTouched) {
  auto waiting = std::make_unique<EventInterpreter>();
  StartOn(*waiting, WaitingScript());
  RunFrames(*waiting);
  ASSERT_NE(waiting->downloadWait, 0);
  // A map change, a load or a reset destroys it; the request then ends.
  waiting.reset();
  // The request is ended and polled with its interpreter gone, so its ending runs with nothing
  // left to write to.
  StopDownload();
  PollDownload();
  EXPECT_FALSE(gDownload.running);
  // A second request gets its own ticket.
  RunScript(WaitingScript());
  // The new interpreter's ticket holds, so the earlier ticket's ending has not released it.
  EXPECT_TRUE(DownloadWaitHolds(interpreter.downloadWait));
}

}  // namespace
