// The download worker: one thread that performs one request and writes the
// body to its target. It shares with the main thread only the small block
// behind its mutex (progress figures, HTTP status, outcome, the finished and
// stop flags); everything else it reads comes from its own immutable job.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/fs/plain_file.h"
#include "platform/http/http_request.h"
#include "platform/http/http_transfer.h"

inline constexpr int32_t kDownloadStatusFailed = -1;
inline constexpr int32_t kDownloadStatusRunning = 0;
inline constexpr int32_t kDownloadStatusDone = 1;
// The total a response without a Content-Length counts with.
inline constexpr int32_t kDownloadUnknownTotal = 100'000'000;
// The HTTP status a request waits for; any other fails it.
inline constexpr int kDownloadHttpOk = 200;
// The worker's pause between the answer's headers and its body.
inline constexpr int kDownloadResponseWaitMs = 500;
// The longest body a request keeps: a longer one (announced or received)
// fails it.
inline constexpr int64_t kDownloadBodyLimit = int64_t{256} * 1024 * 1024;

// The figures the game reads while a request runs.
struct DownloadFigures {
  int32_t received = 0;
  // The Content-Length, kDownloadUnknownTotal when none was given.
  int32_t total = 0;
  int32_t bytesPerSecond = 0;
  int32_t secondsElapsed = 0;
  // Only kept up to date while the total is known.
  int32_t secondsRemaining = 0;
  int32_t status = kDownloadStatusFailed;
};

// The worker's clock, sleep and target write. Tests replace them to record
// the waits without waiting and to fail the write; the game uses the
// defaults (a steady clock, a sleep that a stop interrupts, an atomic
// replacement of the target).
struct DownloadWorkerSeams {
  std::function<int64_t()> clockMs;
  std::function<void(int ms)> sleepMs;
  std::function<PlatformReplaceResult(std::string_view path, std::string_view bytes)> writeTarget;
};

// The worker clock's milliseconds (the seam's when set).
int64_t DownloadClockMs(const DownloadWorkerSeams& seams);

// Everything the worker needs, copied when the request starts.
struct DownloadJob {
  PlatformHttpRequest request;
  // Absolute, ending in "/".
  std::string gameFolder;
  // The target as the game gave it.
  std::string target;
  std::string fileName;
  bool textOnly = false;
  // A string variable receives the body as text.
  bool wantsText = false;
  // On the worker clock.
  int64_t startMs = 0;
  // The pause after the body (the throttle), 0 for none.
  int finishWaitMs = 0;
  DownloadWorkerSeams seams;
};

// What the worker's report to the player says, if anything.
enum class DownloadReportKind {
  kNone,
  // The target may not be replaced (read-only, a folder): names the file.
  kTargetRefused,
  // No temporary file could be made beside the target: names its folder.
  kNoTemporaryFile,
};

struct DownloadOutcome {
  int32_t status = kDownloadStatusFailed;
  DownloadReportKind report = DownloadReportKind::kNone;
  std::string reportDetail;
  PlatformHttpError error = PlatformHttpError::kNone;
  // The body up to its first zero byte, when the job wants the text.
  std::string text;
};

// The main thread's look at a running worker.
struct DownloadWorkerView {
  DownloadFigures figures;
  int32_t httpStatus = -1;
  bool finished = false;
};

class DownloadWorker {
 public:
  // Starts the thread.
  explicit DownloadWorker(DownloadJob job);
  // Stops the request and waits for the thread.
  ~DownloadWorker();
  DownloadWorker(const DownloadWorker&) = delete;
  DownloadWorker& operator=(const DownloadWorker&) = delete;

  DownloadWorkerView View() const;
  // Once the view says finished: waits for the thread's end and hands over
  // the outcome.
  DownloadOutcome TakeOutcome();
  // Cancels the transfer at once and waits for the thread. A write of the
  // target that has begun is finished first, so the target holds either
  // its old bytes or the whole new body. True when the worker ended with
  // an outcome of its own rather than by the cancel.
  bool Stop();

 private:
  class Observer;
  void Run();
  DownloadOutcome Perform();
  // Sleeps on the worker clock; false when a stop came.
  bool Sleep(int ms);
  bool StopRequested() const;
  void UpdateFigures(int64_t received);

  const DownloadJob job_;
  PlatformHttpCancel cancel_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  // Guarded by mutex_.
  DownloadFigures figures_;
  bool totalKnown_ = false;
  int32_t httpStatus_ = -1;
  bool finished_ = false;
  bool stopRequested_ = false;
  DownloadOutcome outcome_;
  // Last: the thread starts once everything above is built.
  std::thread thread_;
};
