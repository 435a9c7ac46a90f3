/*
 * A single lazily started thread drains a deque of path and bytes pairs, replacing each file
 * without syncs. Queue merges a path still waiting, Wait blocks until the deque is empty and no
 * write is in flight, and the first failure is kept until TakeFailure collects it. All shared
 * state sits under one mutex; pending_ only lets Wait skip the lock when idle.
 */
#include "platform/fs/background_write.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/fs/plain_file.h"

namespace {

// Set on the writer thread so that Wait there returns at once; the writer resolving a path would
// otherwise wait on its own queue forever.
thread_local bool tOnWriterThread = false;

class BackgroundWriter {
 public:
  ~BackgroundWriter() {
    // The process ends normally: the queued writes are made first.
    {
      std::unique_lock<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Queue(std::string path, std::string bytes) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      bool replaced = false;
      for (auto& [queuedPath, queuedBytes] : queue_) {
        if (queuedPath == path) {
          queuedBytes = std::move(bytes);
          replaced = true;
          break;
        }
      }
      if (!replaced) queue_.emplace_back(std::move(path), std::move(bytes));
      pending_.store(true);
      // The thread starts with the first queued write, under the lock, so two callers cannot both
      // start one.
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
  }

  void Wait() {
    if (!pending_.load() || tOnWriterThread) return;
    std::unique_lock<std::mutex> lock(mutex_);
    // busy_ covers a write taken off the deque but not yet finished, which queue_.empty() alone
    // would miss.
    done_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }

  PlatformBackgroundWriteFailure TakeFailure() {
    std::unique_lock<std::mutex> lock(mutex_);
    return std::exchange(failure_, PlatformBackgroundWriteFailure{});
  }

 private:
  void Run() {
    tOnWriterThread = true;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, nothing left
      auto [path, bytes] = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      errno = 0;
      const PlatformReplaceResult result = PlatformReplaceFileChecked(path, bytes, PlatformReplaceSync::kRenameOnly);
      // errno is read before the lock is taken again, and was zeroed first so that a stale value
      // cannot mark another failure as disk full.
      const bool diskFull = result == PlatformReplaceResult::kWriteFailed && (errno == ENOSPC || errno == EDQUOT);
      lock.lock();
      busy_ = false;
      if (result != PlatformReplaceResult::kReplaced && failure_.path.empty()) failure_ = {path, diskFull};
      if (queue_.empty()) {
        pending_.store(false);
        done_.notify_all();
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::pair<std::string, std::string>> queue_;
  std::atomic<bool> pending_{false};
  bool busy_ = false;
  bool stopping_ = false;
  PlatformBackgroundWriteFailure failure_;
  std::thread thread_;
};

BackgroundWriter& Writer() {
  static BackgroundWriter writer;
  return writer;
}

}  // namespace

void PlatformReplaceFileInBackground(std::string_view path, std::string bytes) {
  Writer().Queue(std::string(path), std::move(bytes));
}

void PlatformWaitForBackgroundWrites() { Writer().Wait(); }

PlatformBackgroundWriteFailure PlatformTakeBackgroundWriteFailure() { return Writer().TakeFailure(); }
