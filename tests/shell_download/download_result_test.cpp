// What a request ends with when its end and a stop meet, and the figures a
// game reads when the throttle made the request wait before it began.
#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "builder/loopback_http_server.h"
#include "builder/temp_game_folder.h"
#include "runtime/downloads/download_state.h"
#include "support/fake_download_host.h"

namespace {

constexpr int32_t kResultVariable = 3'000'001;

class shell_download_result : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(server_.Port(), 0);
    host_.gameFolder = folder_.Path() + "/";
    server_.SetRoute("/small.txt", LoopbackRoute::Text("small"));
  }

  std::string Text(const std::string& relative) const {
    const std::vector<uint8_t> bytes = folder_.ReadFile(relative);
    return std::string(bytes.begin(), bytes.end());
  }

  TempGameFolder folder_{"vesk-download-result"};
  LoopbackHttpServer server_;
  FakeDownloadHost host_;
  RecordedSleeps sleeps_;
  int32_t wait_ = 0;
  DownloadState state_{host_};
};

// The worker ends after the frame's poll and the game stops the request in
// the same frame: the stop leaves the finished request alone, and the next
// poll delivers it as written.
TEST_F(shell_download_result, AStopAfterTheWorkerEndedKeepsItsResult) {
  state_.settings.seams = sleeps_.Seams();
  struct Case {
    const char* target;
    bool textOnly;
  };
  for (const Case& c : {Case{"kept.txt", false}, Case{"", true}}) {
    SCOPED_TRACE(c.target);
    host_.deliveries.clear();
    ASSERT_TRUE(state_.Start(server_.Url("/small.txt"), c.target, c.textOnly, kResultVariable, &wait_, false, "",
                             false));
    state_.Poll();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!state_.WorkerFinished() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(state_.WorkerFinished());
    state_.Stop();
    EXPECT_TRUE(host_.deliveries.empty());
    state_.Poll();
    EXPECT_FALSE(state_.running);
    EXPECT_FALSE(state_.WaitHolds(wait_));
    EXPECT_EQ(state_.published.status, kDownloadStatusDone);
    EXPECT_EQ(state_.published.received, 5);
    ASSERT_EQ(host_.deliveries.size(), 1u);
    EXPECT_EQ(host_.deliveries[0].bytes, "small");
    if (!c.textOnly) {
      EXPECT_EQ(Text(c.target), "small");
    }
    // A further poll finds nothing left to deliver.
    state_.Poll();
    EXPECT_EQ(state_.published.status, kDownloadStatusDone);
    EXPECT_EQ(host_.deliveries.size(), 1u);
  }
  EXPECT_TRUE(host_.reports.empty());
}

// A worker that ended with a failure of its own reports it at the next
// poll, though a stop came before it; the stop itself shows nothing.
TEST_F(shell_download_result, AStopAfterAFailedWriteReportsIt) {
  state_.settings.seams = sleeps_.Seams();
  state_.settings.seams.writeTarget = [](std::string_view, std::string_view) {
    return PlatformReplaceResult::kTargetRefused;
  };
  ASSERT_TRUE(state_.Start(server_.Url("/small.txt"), "locked.txt", false, 0, &wait_, false, "", false));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!state_.WorkerFinished() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(state_.WorkerFinished());
  state_.Stop();
  EXPECT_TRUE(host_.reports.empty());
  state_.Poll();
  EXPECT_EQ(state_.published.status, kDownloadStatusFailed);
  ASSERT_EQ(host_.reports.size(), 1u);
  EXPECT_EQ(host_.reports[0].detail, folder_.Path() + "/locked.txt");
}

// The HTTP status a game reads is -1 from the moment a request starts until
// its answer arrives: a read in the frame of the start, before any poll,
// does not see the status of the request before it.
TEST_F(shell_download_result, TheHttpStatusIsUnsetFromTheStart) {
  state_.settings.seams = sleeps_.Seams();
  ASSERT_TRUE(state_.Start(server_.Url("/small.txt"), "", true, 0, nullptr, false, "", false));
  ASSERT_TRUE(PollUntilIdle(state_));
  ASSERT_FALSE(host_.httpStatuses.empty());
  EXPECT_EQ(host_.httpStatuses.back(), 200);
  ASSERT_TRUE(state_.Start(server_.Url("/small.txt"), "", true, 0, nullptr, false, "", false));
  EXPECT_EQ(host_.httpStatuses.back(), -1);
  ASSERT_TRUE(PollUntilIdle(state_));
  EXPECT_EQ(host_.httpStatuses.back(), 200);
  // A request refused before it starts leaves the last status as it was.
  ASSERT_TRUE(state_.Start("abc", "", true, 0, nullptr, false, "", false));
  EXPECT_EQ(host_.httpStatuses.back(), 200);
}

// The sixth request within 30 play seconds waits 2,400 ms before it
// begins; its clock starts when the game asks, so that wait counts in the
// seconds elapsed and the bytes per second it shows.
TEST_F(shell_download_result, TheThrottleWaitCountsInTheElapsedTime) {
  constexpr int64_t kClockStart = 1'000'000;
  state_.settings.seams = sleeps_.Seams();
  // The worker's clock moves only by the main thread's throttle waits,
  // which end before the worker starts.
  state_.settings.seams.clockMs = [this] {
    return kClockStart + std::accumulate(host_.waits.begin(), host_.waits.end(), int64_t{0});
  };
  for (int i = 0; i < 5; ++i) {
    host_.playSeconds = 10 + i;
    ASSERT_TRUE(state_.Start(server_.Url("/small.txt"), "", true, 0, nullptr, false, "", false));
    ASSERT_TRUE(PollUntilIdle(state_));
    host_.waits.clear();
  }
  host_.playSeconds = 20;
  ASSERT_TRUE(state_.Start(server_.Url("/small.txt"), "", true, 0, nullptr, false, "", false));
  ASSERT_TRUE(PollUntilIdle(state_));
  EXPECT_EQ(std::accumulate(host_.waits.begin(), host_.waits.end(), 0), 2400);
  EXPECT_EQ(state_.published.status, kDownloadStatusDone);
  EXPECT_EQ(state_.published.secondsElapsed, 2);
  EXPECT_EQ(state_.published.bytesPerSecond, 2);
}

}  // namespace
