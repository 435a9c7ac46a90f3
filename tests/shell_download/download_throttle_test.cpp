// The throttle: requests to other hosts than localhost that follow each
// other within 30 seconds of play time wait longer before (the main thread,
// on the headless kit's virtual clock) and after (the worker's recorded
// pauses); localhost requests neither wait nor count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/loopback_http_server.h"
#include "builder/temp_game_folder.h"
#include "data/files/start_paths.h"
#include "interpreter/download_service.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit_time.h"
#include "presentation/system_state.h"
#include "support/fake_download_host.h"

namespace {

class shell_download_throttle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(server_.Port(), 0);
    KitHeadlessForce(true);
    server_.SetRoute("/t.txt", LoopbackRoute::Text("t"));
    savedFolder_ = gExeFolder;
    gExeFolder = folder_.Path() + "/";
    gDownload.settings.seams = sleeps_.Seams();
    gDownload.startHistory.fill(kDownloadHistoryUnset);
  }
  void TearDown() override {
    StopDownload();
    gDownload.settings = DownloadSettings();
    gDownload.startHistory.fill(kDownloadHistoryUnset);
    gExeFolder = savedFolder_;
  }

  // The main thread's wait in virtual milliseconds and the worker's pauses
  // of one request made at this play second.
  std::pair<int, std::vector<int>> Request(const std::string& url, int32_t playSeconds) {
    gSystemState.playSeconds = playSeconds;
    const int64_t before = KitGetMicroseconds();
    EXPECT_TRUE(StartDownload(url, "", true, 0, nullptr, false, "", false));
    const int waited = static_cast<int>((KitGetMicroseconds() - before) / 1000);
    EXPECT_TRUE(PollUntilIdle(gDownload));
    EXPECT_EQ(gDownload.published.status, kDownloadStatusDone);
    return {waited, sleeps_.Take()};
  }

  TempGameFolder folder_{"vesk-download-throttle"};
  LoopbackHttpServer server_;
  RecordedSleeps sleeps_;
  std::string savedFolder_;
};

TEST_F(shell_download_throttle, ThreeRequestsWithinThirtySeconds) {
  const std::string url = server_.Url("/t.txt");
  const auto first = Request(url, 100);
  const auto second = Request(url, 110);
  const auto third = Request(url, 130);
  EXPECT_EQ(first.second, (std::vector<int>{500, 900}));
  EXPECT_EQ(second.second, (std::vector<int>{500, 1000}));
  EXPECT_EQ(third.second, (std::vector<int>{500, 1100}));
  // Virtual time moves only by the waits (and a microsecond a clock read).
  EXPECT_EQ(first.first, 0);
  EXPECT_EQ(second.first - first.first, 200);
  EXPECT_EQ(third.first - first.first, 400);
  EXPECT_EQ(gDownload.startHistory[0], 130);
  EXPECT_EQ(gDownload.startHistory[2], 100);

  // Past the window nothing is added.
  const auto late = Request(url, 200);
  EXPECT_EQ(late.second, (std::vector<int>{500, 900}));
  EXPECT_EQ(late.first, 0);
}

TEST_F(shell_download_throttle, OlderEntriesWeighMore) {
  const std::string url = server_.Url("/t.txt");
  for (int i = 0; i < 5; ++i) Request(url, 10 + i);
  // History entries 1-5 are recent: 200 + 200 + 1000 + 1000 before (entry
  // 3 is not looked at), 900 + 100 + 100 + 300 + 400 after.
  const auto sixth = Request(url, 20);
  EXPECT_EQ(sixth.first, 2400);
  EXPECT_EQ(sixth.second, (std::vector<int>{500, 1800}));
}

TEST_F(shell_download_throttle, LocalhostNeitherWaitsNorCounts) {
  const std::string url = server_.Url("/t.txt");
  Request(url, 50);
  const std::string local = "http://localhost:" + std::to_string(server_.Port()) + "/t.txt";
  for (int i = 0; i < 3; ++i) {
    const auto request = Request(local, 51);
    EXPECT_EQ(request.second, (std::vector<int>{500}));
    EXPECT_EQ(request.first, 0);
  }
  EXPECT_EQ(gDownload.startHistory[0], 50);
  EXPECT_EQ(gDownload.startHistory[1], kDownloadHistoryUnset);
  // 127.0.0.1 is another host: it waits for the earlier request.
  EXPECT_EQ(Request(url, 52).second, (std::vector<int>{500, 1000}));
}

}  // namespace
