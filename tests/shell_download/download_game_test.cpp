// The record bound to the running game: the received text goes through the
// data's code page, the text codes of the requesting event and into the
// string variable; the HTTP status reaches the runtime state; refusals are
// shown and logged as runtime errors; the frame's poll is the one entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builder/loopback_http_server.h"
#include "builder/scheduled_input.h"
#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/files/start_paths.h"
#include "interpreter/download_service.h"
#include "interpreter/variable_store.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"
#include "shell_run/scene_fixture.h"
#include "support/fake_download_host.h"

namespace {

constexpr int kScancodeZ = 29;

class shell_download_game : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    ASSERT_NE(server_.Port(), 0);
    savedFolder_ = gExeFolder;
    savedTestPlay_ = gTestPlay;
    gExeFolder = folder_.Path() + "/";
    gDownload.settings.seams.sleepMs = [](int) {};
    gDataEncoding = kDefaultDataEncoding;
  }
  void TearDown() override {
    StopDownload();
    gDownload.settings = DownloadSettings();
    gDownload.eventContext = {};
    gExeFolder = savedFolder_;
    gTestPlay = savedTestPlay_;
    SceneFixture::TearDown();
  }

  // The logged steps whose names begin with prefix.
  std::vector<std::string> Calls(std::string_view prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : gStepLog.steps) {
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    }
    return found;
  }

  TempGameFolder folder_{"vesk-download-game"};
  LoopbackHttpServer server_;
  std::string savedFolder_;
  int32_t savedTestPlay_ = 0;
};

TEST_F(shell_download_game, TextReachesTheStringVariable) {
  server_.SetRoute("/utf8.txt", LoopbackRoute::Text("こんにちは\\v[1]"));
  server_.SetRoute("/sjis.txt", LoopbackRoute::Text(std::string("\x82\xB1\x82\xF1\0tail", 9)));
  gDownload.eventContext = {4, -1, 2};
  int32_t wait = 0;
  ASSERT_TRUE(StartDownload(server_.Url("/utf8.txt"), "", true, 3000001, &wait, false, "", false));
  // The status the game reads from the start, then after each poll: the
  // answer may already be in at the first one.
  std::vector<int32_t> statuses = {gRuntimeState.downloadStatus};
  ASSERT_TRUE(PollUntil(gDownload, [&] {
    if (statuses.back() != gRuntimeState.downloadStatus) {
      statuses.push_back(gRuntimeState.downloadStatus);
    }
    return !DownloadWaitHolds(wait);
  }));
  EXPECT_EQ(statuses, (std::vector<int32_t>{-1, 200}));
  // The text codes are expanded (variable 1 holds 0).
  EXPECT_EQ(gVariableStore.GetStringVariable(3000001), "こんにちは0");

  // The data's code page (932 here) is converted when asked; the text ends
  // at its first zero byte.
  ASSERT_TRUE(StartDownload(server_.Url("/sjis.txt"), "", true, 3000002, &wait, false, "", true));
  ASSERT_TRUE(PollUntilIdle(gDownload));
  EXPECT_EQ(gVariableStore.GetStringVariable(3000002), "こん");
  EXPECT_EQ(Calls("PollDownload").empty(), true);  // the frame's entry records, the record's own poll does not
  PollDownload();
  EXPECT_EQ(Calls("PollDownload").size(), 1u);
  EXPECT_EQ(gDownload.published.status, kDownloadStatusDone);
}

TEST_F(shell_download_game, RefusalsAreShownAndLogged) {
  gMessageLanguage = 1;
  // The refusal of a target is shown in test play only.
  gTestPlay = 1;
  KeyDownAfterNextPresent(kScancodeZ);

  int32_t wait = 0;
  EXPECT_TRUE(StartDownload(server_.Url("/x.txt"), "../x.txt", false, 0, &wait, false, "", false));
  EXPECT_FALSE(DownloadWaitHolds(wait));
  const std::vector<uint8_t> bytes = folder_.ReadFile("Game_ErrorLog.txt");
  const std::string log(bytes.begin(), bytes.end());
  EXPECT_NE(log.find("[ダウンロード] ﾃｽﾄ専用ｴﾗｰ"), std::string::npos) << log;
  EXPECT_NE(log.find("Error: No file output/reading outside the game folder."), std::string::npos) << log;
  EXPECT_EQ(server_.RequestCount(), 0u);

  // Every target the game folder's test refuses starts nothing.
  gRuntimeState.scene = 0;  // reports are not shown during a title return
  const std::vector<std::string> targets = {"//x",  "\\\\x", "a/../b", "C:x", "a%b", ".\\x", "./x",
                                            "/abs", "\\abs",   "..",     std::string("a\0b", 3)};
  for (const std::string& target : targets) {
    EXPECT_TRUE(StartDownload(server_.Url("/x.txt"), target, false, 0, &wait, false, "", false)) << target;
    EXPECT_FALSE(gDownload.running) << target;
  }
  // A download target holding ".." anywhere is refused too, also at its
  // start, where the game folder's test lets a name like "..x" pass: the
  // folders made for it would not be the ones it is written to.
  for (const std::string target : {"..x/y.txt", "..x/", "...", "a/..b.txt"}) {
    EXPECT_TRUE(StartDownload(server_.Url("/x.txt"), target, false, 0, &wait, false, "", false)) << target;
    EXPECT_FALSE(gDownload.running) << target;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.PathOf("x")));
  EXPECT_EQ(server_.RequestCount(), 0u);
}

}  // namespace
