// The two threads of a download under ThreadSanitizer: a request polled to
// its end while the worker writes its figures, a text delivered, a stop
// during a slow body and during the worker's pause, and the record's end
// with a worker still running. Any race fails the program.
#include <gtest/gtest.h>

#include <string>

#include "builder/loopback_http_server.h"
#include "builder/temp_game_folder.h"
#include "runtime/downloads/download_state.h"
#include "support/fake_download_host.h"

namespace {

class shell_download_tsan : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(server_.Port(), 0);
    host_.gameFolder = folder_.Path() + "/";
    server_.SetRoute("/t.txt", LoopbackRoute::Text("text"));
    LoopbackRoute drip;
    drip.mode = LoopbackBodyMode::kDrip;
    drip.body = std::string(200, 'd');
    drip.dripIntervalMs = 5;
    server_.SetRoute("/drip", drip);
  }

  TempGameFolder folder_{"vesk-download-tsan"};
  LoopbackHttpServer server_;
  FakeDownloadHost host_;
  int32_t wait_ = 0;
};

TEST_F(shell_download_tsan, StartPollAndDeliver) {
  DownloadState state(host_);
  state.settings.seams.sleepMs = [](int) {};
  ASSERT_TRUE(state.Start(server_.Url("/t.txt"), "a/", false, 3000001, &wait_, false, "", false));
  ASSERT_TRUE(PollUntilIdle(state));
  EXPECT_EQ(state.published.status, kDownloadStatusDone);
  ASSERT_EQ(host_.deliveries.size(), 1u);
  EXPECT_EQ(host_.deliveries[0].bytes, "text");
  ASSERT_TRUE(state.Start(server_.Url("/drip"), "", true, 0, &wait_, true, "a=1", false));
  ASSERT_TRUE(PollUntilIdle(state));
}

TEST_F(shell_download_tsan, StopDuringTheBodyAndThePause) {
  DownloadState state(host_);
  ASSERT_TRUE(state.Start(server_.Url("/drip"), "d.bin", false, 0, &wait_, false, "", false));
  ASSERT_TRUE(PollUntil(state, [&] { return state.published.received > 10; }));
  state.Stop();
  EXPECT_FALSE(state.WaitHolds(wait_));
  ASSERT_TRUE(state.Start(server_.Url("/t.txt"), "t.txt", false, 0, &wait_, false, "", false));
  ASSERT_TRUE(PollUntil(state, [&] { return state.published.received == 4; }));
  state.Stop();
  EXPECT_EQ(state.published.status, kDownloadStatusFailed);
}

TEST_F(shell_download_tsan, TheRecordEndsWithAWorkerRunning) {
  auto state = std::make_unique<DownloadState>(host_);
  ASSERT_TRUE(state->Start(server_.Url("/drip"), "e.bin", false, 0, nullptr, false, "", false));
  PollUntil(*state, [&] { return state->published.received > 0; });
  state.reset();
}

}  // namespace
