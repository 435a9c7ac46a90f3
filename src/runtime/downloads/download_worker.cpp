/*
 * Runs one download request on its own thread and writes the body to the target. The constructor
 * starts Run, which calls Perform and then stores the outcome and the finished flag under the
 * mutex. The transfer's Observer callbacks write the status, the total and the progress figures
 * into that same guarded block, and View copies it for the main thread. Stop sets the stop flag,
 * wakes any Sleep, cancels the transfer and joins, while TakeOutcome joins and moves the outcome
 * out once a view says finished.
 */
#include "runtime/downloads/download_worker.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "data/files/folder_creation.h"
#include "runtime/downloads/download_names.h"

namespace {

constexpr int64_t kMsPerSecond = 1000;

int32_t ClampToInt32(int64_t value) {
  // Saturates rather than wraps: a 5,000,000,000-byte count becomes 2,147,483,647.
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

int64_t DownloadClockMs(const DownloadWorkerSeams& seams) {
  if (seams.clockMs) return seams.clockMs();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class DownloadWorker::Observer : public PlatformHttpObserver {
 public:
  explicit Observer(DownloadWorker& worker) : worker_(worker) {}

  bool OnResponse(int status, int64_t contentLength) override {
    {
      std::lock_guard<std::mutex> lock(worker_.mutex_);
      worker_.httpStatus_ = status;
      // Any status but 200 turns the transfer down before a total is recorded, but the status
      // stays visible to View.
      if (status != kDownloadHttpOk) return false;
      worker_.totalKnown_ = contentLength >= 0;
      worker_.figures_.total = contentLength >= 0 ? ClampToInt32(contentLength) : kDownloadUnknownTotal;
    }
    // A stop during this pause makes Sleep, and so this callback, return false.
    return worker_.Sleep(kDownloadResponseWaitMs);
  }

  bool OnBody(int64_t received) override {
    worker_.UpdateFigures(received);
    return !worker_.StopRequested();
  }

 private:
  DownloadWorker& worker_;
};

DownloadWorker::DownloadWorker(DownloadJob job) : job_(std::move(job)) {
  figures_.status = kDownloadStatusRunning;
  thread_ = std::thread(&DownloadWorker::Run, this);
}

DownloadWorker::~DownloadWorker() { Stop(); }

DownloadWorkerView DownloadWorker::View() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {figures_, httpStatus_, finished_};
}

DownloadOutcome DownloadWorker::TakeOutcome() {
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  return std::move(outcome_);
}

bool DownloadWorker::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopRequested_ = true;
  }
  wake_.notify_all();
  cancel_.Cancel();
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  // True for a worker that ended with success or with an error other than the cancel.
  return finished_ && outcome_.error != PlatformHttpError::kCancelled;
}

bool DownloadWorker::StopRequested() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopRequested_;
}

bool DownloadWorker::Sleep(int ms) {
  if (job_.seams.sleepMs) {
    job_.seams.sleepMs(ms);
    return !StopRequested();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // wait_for's predicate result is true when the stop flag is set, so the negation gives false on
  // a stop. A seam's sleep cannot be woken and is checked only afterwards.
  return !wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopRequested_; });
}

void DownloadWorker::UpdateFigures(int64_t received) {
  // Whole seconds since the job's start; the rate divides by at least 1, so 3,000 bytes at 0.4 s
  // give 3,000 B/s and at 2.5 s (elapsed 2) give 1,500 B/s.
  const int64_t elapsed = (DownloadClockMs(job_.seams) - job_.startMs) / kMsPerSecond;
  const int64_t bytesPerSecond = received / std::max<int64_t>(1, elapsed);
  std::lock_guard<std::mutex> lock(mutex_);
  figures_.received = ClampToInt32(received);
  figures_.secondsElapsed = ClampToInt32(elapsed);
  figures_.bytesPerSecond = ClampToInt32(bytesPerSecond);
  if (totalKnown_) {
    // With a total of 10,000, 4,000 received at 1,500 B/s: 6,000 / 1,500 = 4 seconds.
    figures_.secondsRemaining =
        ClampToInt32((int64_t{figures_.total} - received) / std::max<int64_t>(1, bytesPerSecond));
  }
}

void DownloadWorker::Run() {
  DownloadOutcome outcome = Perform();
  std::lock_guard<std::mutex> lock(mutex_);
  // The final status is set in the same locked step as finished_, so a view that says finished
  // also carries it.
  figures_.status = outcome.status;
  outcome_ = std::move(outcome);
  finished_ = true;
}

DownloadOutcome DownloadWorker::Perform() {
  DownloadOutcome outcome;
  // The target's folders exist below the game folder before anything is
  // fetched, as they did when the request was made.
  CreateFolderPath(job_.target, job_.gameFolder);
  const std::string targetFile = DownloadTargetPath(job_.gameFolder, job_.target, job_.fileName);

  Observer observer(*this);
  PlatformHttpResult result = PlatformHttpTransfer(job_.request, observer, cancel_);
  if (result.error != PlatformHttpError::kNone) {
    // After a stop, whatever error the transfer gave is reported as the cancel.
    outcome.error = StopRequested() ? PlatformHttpError::kCancelled : result.error;
    return outcome;
  }
  if (job_.finishWaitMs > 0 && !Sleep(job_.finishWaitMs)) {
    outcome.error = PlatformHttpError::kCancelled;
    return outcome;
  }
  // The last stop check: past it the write is not interrupted, so a stop that comes then still
  // lets it complete.
  if (StopRequested()) {
    outcome.error = PlatformHttpError::kCancelled;
    return outcome;
  }
  // With no zero byte, find gives npos and the whole body is kept.
  if (job_.wantsText) outcome.text = result.body.substr(0, result.body.find('\0'));
  if (!job_.textOnly) {
    const PlatformReplaceResult written = job_.seams.writeTarget ? job_.seams.writeTarget(targetFile, result.body)
                                                                 : PlatformReplaceFileChecked(targetFile, result.body);
    // This report names the target's folder, the one below names the file itself.
    if (written == PlatformReplaceResult::kNoTemporaryFile) {
      outcome.report = DownloadReportKind::kNoTemporaryFile;
      outcome.reportDetail = DownloadFolderOf(targetFile);
      return outcome;
    }
    if (written != PlatformReplaceResult::kReplaced) {
      outcome.report = DownloadReportKind::kTargetRefused;
      outcome.reportDetail = targetFile;
      return outcome;
    }
  }
  outcome.status = kDownloadStatusDone;
  return outcome;
}
