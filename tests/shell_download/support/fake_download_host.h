// A download host that records what the record asks of the game, for the
// download tests (and the thread-sanitizer run, which links no game).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/downloads/download_host.h"
#include "runtime/downloads/download_state.h"

struct RecordedReport {
  std::string message;
  std::string detail;
  std::string location;
};

struct RecordedDelivery {
  int32_t variableId = 0;
  std::string bytes;
  bool convert = false;
  DownloadEventContext context;
};

class FakeDownloadHost final : public DownloadHost {
 public:
  int32_t playSeconds = 0;
  bool testPlay = false;
  std::string gameFolder;
  std::string proxy = "NO";
  std::string proxyPort;
  std::vector<int> waits;
  std::vector<RecordedReport> reports;
  std::vector<int32_t> httpStatuses;
  std::vector<RecordedDelivery> deliveries;
  std::vector<std::string> logs;

  int32_t PlaySeconds() override { return playSeconds; }
  void WaitMs(int ms) override { waits.push_back(ms); }
  bool TestPlay() override { return testPlay; }
  // Marks the text, so tests see what went through the catalogue.
  std::string Localize(std::string_view japanese) override { return "[L]" + std::string(japanese); }
  std::string ErrorLocation() override { return "at the event"; }
  void Report(std::string_view message, std::string_view detail, std::string_view location) override {
    reports.push_back({std::string(message), std::string(detail), std::string(location)});
  }
  // The game's rule in short: no "..", ":" or leading "/".
  bool TargetInsideGameFolder(std::string_view target) override;
  std::string GameFolder() override { return gameFolder; }
  std::string Proxy() override { return proxy; }
  std::string ProxyPort() override { return proxyPort; }
  void PublishHttpStatus(int32_t status) override {
    if (httpStatuses.empty() || httpStatuses.back() != status) httpStatuses.push_back(status);
  }
  void DeliverText(int32_t variableId, std::string_view bytes, bool convert,
                   const DownloadEventContext& context) override {
    deliveries.push_back({variableId, std::string(bytes), convert, context});
  }
  void LogFailure(std::string_view line) override { logs.emplace_back(line); }
};

// Worker sleeps recorded without sleeping (thread-safe).
class RecordedSleeps {
 public:
  DownloadWorkerSeams Seams();
  std::vector<int> Take();

 private:
  std::mutex mutex_;
  std::vector<int> sleeps_;
};

// Polls once a millisecond until the request has ended or the time is up;
// false on time-out.
bool PollUntilIdle(DownloadState& state, int timeoutMs = 20000);
// Polls until the condition holds (checked after each poll).
bool PollUntil(DownloadState& state, const std::function<bool()>& condition, int timeoutMs = 20000);
