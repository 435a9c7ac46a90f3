/*
 * Supplies the fake host's target rule and the tests' timing helpers: worker sleeps are recorded
 * under a mutex instead of slept, and the polling loops call DownloadState::Poll from the test
 * thread until a condition holds or time runs out.
 */
#include "support/fake_download_host.h"

#include <chrono>
#include <thread>

bool FakeDownloadHost::TargetInsideGameFolder(std::string_view target) {
  // Any "..", even in "..x", and any ':' are refused; an empty target passes.
  return target.find("..") == std::string_view::npos && target.find(':') == std::string_view::npos &&
         (target.empty() || (target.front() != '/' && target.front() != '\\'));
}

DownloadWorkerSeams RecordedSleeps::Seams() {
  DownloadWorkerSeams seams;
  // Captures this, so the RecordedSleeps must outlive the seams it returns.
  seams.sleepMs = [this](int ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    sleeps_.push_back(ms);
  };
  return seams;
}

std::vector<int> RecordedSleeps::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<int> taken;
  // The swap returns the record and leaves it empty for the next Take.
  taken.swap(sleeps_);
  return taken;
}

bool PollUntil(DownloadState& state, const std::function<bool()>& condition, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    state.Poll();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool PollUntilIdle(DownloadState& state, int timeoutMs) {
  return PollUntil(state, [&] { return !state.running; }, timeoutMs);
}
