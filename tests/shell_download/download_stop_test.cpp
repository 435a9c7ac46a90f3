// Stopping a request: during a slow body, during the pause after it, while
// the target is being written, by F12, and by the program's end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "builder/loopback_http_server.h"
#include "builder/temp_game_folder.h"
#include "data/files/start_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "interpreter/download_service.h"
#include "runtime/downloads/download_state.h"
#include "runtime/game_ini.h"
#include "runtime/input_state.h"
#include "runtime/runtime_state.h"
#include "shell/run/shutdown.h"
#include "shell/tools/function_keys.h"
#include "shell_run/scene_fixture.h"
#include "support/fake_download_host.h"

namespace fs = std::filesystem;

namespace {

// Index of the setting byte the F12 test sets to 1 before pressing the key.
constexpr int kSettingByteF12Enabled = 26;

// A 10000-byte body of 'd' sent slowly, a piece every 50 ms, so a stop lands while the body is
// still arriving.
LoopbackRoute Drip(size_t bytes) {
  LoopbackRoute drip;
  drip.mode = LoopbackBodyMode::kDrip;
  drip.body = std::string(bytes, 'd');
  drip.dripIntervalMs = 50;
  return drip;
}

// True only when the folder has no entries at all, neither a target nor a temporary file.
bool NothingWritten(const TempGameFolder& folder) { return fs::is_empty(folder.Path()); }

class shell_download_stop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(server_.Port(), 0);
    host_.gameFolder = folder_.Path() + "/";
    server_.SetRoute("/slow.bin", Drip(10000));
    server_.SetRoute("/small.txt", LoopbackRoute::Text("small"));
  }

  TempGameFolder folder_{"vesk-download-stop"};
  LoopbackHttpServer server_;
  FakeDownloadHost host_;
  int32_t wait_ = 0;
  DownloadState state_{host_};
};

TEST_F(shell_download_stop, DuringASlowBody) {
  // 3000001 is the result variable passed with the request.
  ASSERT_TRUE(state_.Start(server_.Url("/slow.bin"), "dl/", false, 3000001, &wait_, false, "", false));
  // Polls until some body bytes have arrived, so the stop comes mid-body.
  ASSERT_TRUE(PollUntil(state_, [&] { return state_.published.received > 0; }));
  state_.Stop();
  EXPECT_FALSE(state_.running);
  EXPECT_FALSE(state_.WaitHolds(wait_));
  EXPECT_EQ(state_.published.status, kDownloadStatusFailed);
  // After a stop, figures reads -1 for both the received and the total counts.
  EXPECT_EQ(state_.figures.received, -1);
  EXPECT_EQ(state_.figures.total, -1);
  // The target's folder was made; no file, no temporary file in it.
  EXPECT_TRUE(fs::is_empty(folder_.PathOf("dl")));
  EXPECT_TRUE(host_.reports.empty());
  EXPECT_TRUE(host_.deliveries.empty());
  // Nothing is delivered later either, and the next request runs.
  state_.Poll();
  EXPECT_EQ(state_.published.status, kDownloadStatusFailed);
  // A new request starts after a stop; it is stopped at once so its worker does not outlive the
  // test.
  ASSERT_TRUE(state_.Start(server_.Url("/small.txt"), "s.txt", false, 0, &wait_, false, "", false));
  state_.Stop();
}

TEST_F(shell_download_stop, DuringThePauses) {
  // Stopped in the pause after the headers, then in the one after the body:
  // the real sleeps end at once and nothing is written.
  ASSERT_TRUE(state_.Start(server_.Url("/small.txt"), "a.txt", false, 0, &wait_, false, "", false));
  // The predicate is true at once, so this returns after the first poll, when the headers are in.
  ASSERT_TRUE(PollUntil(state_, [] { return true; }));
  state_.Stop();
  ASSERT_TRUE(state_.Start(server_.Url("/small.txt"), "b.txt", false, 0, &wait_, false, "", false));
  // Five received bytes are the whole body "small", so this stop falls in the pause after the
  // body.
  ASSERT_TRUE(PollUntil(state_, [&] { return state_.published.received == 5; }));
  state_.Stop();
  EXPECT_TRUE(NothingWritten(folder_));
  EXPECT_EQ(state_.published.status, kDownloadStatusFailed);
}

TEST_F(shell_download_stop, AWriteThatBeganIsFinished) {
  folder_.WriteFile("t.txt", "old");
  std::atomic<bool> writing{false};
  state_.settings.seams.sleepMs = [](int) {};
  // The seam raises the flag and then holds the write for 100 ms, so Stop arrives while the target
  // is being written; the real replace then runs.
  state_.settings.seams.writeTarget = [&](std::string_view path, std::string_view bytes) {
    writing = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return PlatformReplaceFileChecked(path, bytes);
  };
  ASSERT_TRUE(state_.Start(server_.Url("/small.txt"), "t.txt", false, 0, &wait_, false, "", false));
  while (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  state_.Stop();
  const std::vector<uint8_t> bytes = folder_.ReadFile("t.txt");
  // The stop waited for the write, so the old "old" content was replaced in full.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "small");
  // The target holds the whole body: the next poll ends the request as
  // written.
  state_.Poll();
  EXPECT_EQ(state_.published.status, kDownloadStatusDone);
  EXPECT_FALSE(state_.running);
  EXPECT_TRUE(host_.reports.empty());
}

// Destroying the state while the slow body is still dripping must stop its worker before anything
// reaches x.bin.
TEST_F(shell_download_stop, TheRecordStopsItsWorkerWhenItGoes) {
  auto state = std::make_unique<DownloadState>(host_);
  ASSERT_TRUE(state->Start(server_.Url("/slow.bin"), "x.bin", false, 0, nullptr, false, "", false));
  state.reset();
  EXPECT_TRUE(NothingWritten(folder_));
}

// The game's record, stopped by F12 and by the program's end.
class shell_download_stop_game : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    ASSERT_NE(server_.Port(), 0);
    server_.SetRoute("/slow.bin", Drip(10000));
    savedFolder_ = gExeFolder;
    // The game's downloads write under gExeFolder, so it points at the temporary folder until
    // TearDown restores it.
    gExeFolder = folder_.Path() + "/";
  }
  void TearDown() override {
    // Stops any download a test left running before the folder and server go away.
    StopDownload();
    gExeFolder = savedFolder_;
    SceneFixture::TearDown();
  }

  TempGameFolder folder_{"vesk-download-stop"};
  LoopbackHttpServer server_;
  std::string savedFolder_;
};

TEST_F(shell_download_stop_game, F12StopsTheDownload) {
  gGameInfo.settingBytes[kSettingByteF12Enabled] = 1;
  // With the F12 setting byte on, HandleFunctionKeys resets the scene to 0 and stops the running
  // download as part of it.
  gF12Reset = 1;
  int32_t wait = 0;
  ASSERT_TRUE(StartDownload(server_.Url("/slow.bin"), "f12.bin", false, 0, &wait, false, "", false));
  ASSERT_TRUE(PollUntil(gDownload, [] { return gDownload.published.received > 0; }));
  // Clearing the input first leaves F12 as the only key down; the second reset keeps it from
  // reaching later tests.
  ResetInputState();
  gInput.f12Pressed = 1;
  HandleFunctionKeys();
  EXPECT_EQ(gRuntimeState.scene, 0);
  EXPECT_FALSE(gDownload.running);
  EXPECT_FALSE(DownloadWaitHolds(wait));
  EXPECT_EQ(gDownload.published.status, kDownloadStatusFailed);
  EXPECT_TRUE(NothingWritten(folder_));
  ResetInputState();
}

TEST_F(shell_download_stop_game, ShutdownWithARunningDownloadExitsZero) {
  // The threadsafe style runs the death test in a fresh process; the block makes its own server
  // and download there, and Shutdown with a download still running must exit with code 0.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        LoopbackHttpServer server;
        server.SetRoute("/slow.bin", Drip(10000));
        StartDownload(server.Url("/slow.bin"), "end.bin", false, 0, nullptr, false, "", false);
        PollUntil(gDownload, [] { return gDownload.published.received > 0; });
        Shutdown(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(NothingWritten(folder_));
}

// The worker failed to write its target and ended before the program's
// end: the stop at shutdown leaves it alone, so no report is shown.
TEST_F(shell_download_stop_game, ShutdownAfterAFailedFinishedWorkerShowsNoReport) {
  server_.SetRoute("/small.txt", LoopbackRoute::Text("small"));
  gDownload.settings.seams.sleepMs = [](int) {};
  gDownload.settings.seams.writeTarget = [](std::string_view, std::string_view) {
    return PlatformReplaceResult::kTargetRefused;
  };
  ASSERT_TRUE(StartDownload(server_.Url("/small.txt"), "locked.txt", false, 0, nullptr, false, "", false));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!gDownload.WorkerFinished() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(gDownload.WorkerFinished());
  // The global shutdown facts are cleared for this run and restored after, and the exit handler
  // records the code instead of ending the process.
  const ShutdownFacts savedFacts = gShutdownFacts;
  gShutdownFacts = ShutdownFacts{};
  int exitCode = -1;
  SetExitProgramHandler([&](int code) { exitCode = code; });
  Shutdown(0);
  SetExitProgramHandler(nullptr);
  gShutdownFacts = savedFacts;
  // gDownload is global, so its seams are reset here to keep the refusing writer out of later
  // tests.
  gDownload.settings = DownloadSettings();
  EXPECT_EQ(exitCode, 0);
  // No Game_ErrorLog.txt means Shutdown's stop showed no report for the failed worker.
  EXPECT_FALSE(fs::exists(folder_.PathOf("Game_ErrorLog.txt")));
}

}  // namespace
