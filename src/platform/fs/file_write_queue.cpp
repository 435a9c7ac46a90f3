#include "platform/fs/file_write_queue.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <utility>

namespace {

struct Job {
  std::string path;
  std::function<void()> work;
};

struct Queue {
  std::mutex mutex;
  // The writer waits here for work; waiters wait on `idle` for a job to end.
  std::condition_variable work;
  std::condition_variable idle;
  std::deque<Job> jobs;
  // The path of the job the writer runs, empty when it runs none.
  std::string running;
  bool writerStarted = false;
  // Jobs queued and not finished: lets a reader with nothing to wait for
  // pass without the lock.
  std::atomic<int> outstanding{0};
};

// Never destroyed: the writer thread may still wait on it while the program
// ends.
Queue& TheQueue() {
  static Queue* queue = new Queue;
  return *queue;
}

thread_local bool tIsWriter = false;

// A forked child has no writer thread: its queue starts empty (the parent
// writes what was queued) and a new writer starts with its first job. The
// lock is held across the fork so the child's copy is consistent.
void BeforeFork() { TheQueue().mutex.lock(); }
void AfterForkInParent() { TheQueue().mutex.unlock(); }
void AfterForkInChild() {
  Queue& queue = TheQueue();
  queue.jobs.clear();
  queue.running.clear();
  queue.outstanding = 0;
  queue.writerStarted = false;
  // The copies may count the parent's waiters, who do not exist here.
  new (&queue.work) std::condition_variable;
  new (&queue.idle) std::condition_variable;
  queue.mutex.unlock();
}

void WaitAtExit() { PlatformWaitForFileWrites(); }

void RegisterProcessHooks() {
  static const bool registered = [] {
    ::pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
    std::atexit(WaitAtExit);
    return true;
  }();
  (void)registered;
}

void RunWriter() {
  tIsWriter = true;
  Queue& queue = TheQueue();
  std::unique_lock<std::mutex> lock(queue.mutex);
  while (true) {
    queue.work.wait(lock, [&queue] { return !queue.jobs.empty(); });
    Job job = std::move(queue.jobs.front());
    queue.jobs.pop_front();
    queue.running = job.path;
    lock.unlock();
    try {
      job.work();
    } catch (...) {
      // A job reports its own failures; one that throws must not end the
      // writer, and with it every later write.
    }
    // The job's captures (the file's bytes) go before the waiters wake.
    job = Job();
    lock.lock();
    queue.running.clear();
    queue.outstanding.fetch_sub(1);
    queue.idle.notify_all();
  }
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  return !a.empty() && a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The last component of a path, trailing separators ignored.
std::string_view LastComponent(std::string_view path) {
  while (!path.empty() && IsSeparator(path.back())) path.remove_suffix(1);
  size_t start = path.size();
  while (start > 0 && !IsSeparator(path[start - 1])) --start;
  return path.substr(start);
}

// The folder's name of a path: the component before the last.
std::string_view FolderName(std::string_view path) {
  while (!path.empty() && IsSeparator(path.back())) path.remove_suffix(1);
  size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1])) --end;
  return LastComponent(path.substr(0, end));
}

bool Touches(const std::string& target, std::string_view name) {
  return SameName(LastComponent(target), name) || SameName(FolderName(target), name);
}

bool AnyTouches(const Queue& queue, std::string_view name) {
  if (!queue.running.empty() && Touches(queue.running, name)) return true;
  return std::any_of(queue.jobs.begin(), queue.jobs.end(), [name](const Job& job) { return Touches(job.path, name); });
}

// The writer is started with no start record on the heap: a forked child
// has no writer thread, and a record the parent's writer still held would be
// memory nothing in the child can reach or free.
bool StartWriter() {
  pthread_t writer{};
  const auto entry = [](void*) -> void* {
    RunWriter();
    return nullptr;
  };
  if (::pthread_create(&writer, nullptr, entry, nullptr) != 0) return false;
  ::pthread_detach(writer);
  return true;
}

}  // namespace

void PlatformQueueFileWrite(const std::string& path, std::function<void()> work) {
  RegisterProcessHooks();
  Queue& queue = TheQueue();
  std::unique_lock<std::mutex> lock(queue.mutex);
  if (!queue.writerStarted) {
    if (!StartWriter()) {
      // No thread to be had: the write is done here and now, in order,
      // since nothing was ever queued.
      lock.unlock();
      work();
      return;
    }
    queue.writerStarted = true;
  }
  const auto waiting =
      std::find_if(queue.jobs.begin(), queue.jobs.end(), [&path](const Job& job) { return job.path == path; });
  if (waiting != queue.jobs.end()) {
    waiting->work = std::move(work);
  } else {
    queue.jobs.push_back(Job{path, std::move(work)});
    queue.outstanding.fetch_add(1);
  }
  queue.work.notify_one();
}

void PlatformWaitForFileWrites() {
  Queue& queue = TheQueue();
  if (tIsWriter || queue.outstanding.load() == 0) return;
  std::unique_lock<std::mutex> lock(queue.mutex);
  queue.idle.wait(lock, [&queue] { return queue.jobs.empty() && queue.running.empty(); });
}

void PlatformWaitForFileWritesTouching(std::string_view path) {
  Queue& queue = TheQueue();
  if (tIsWriter || queue.outstanding.load() == 0) return;
  const std::string_view name = LastComponent(path);
  if (name.empty()) return;
  std::unique_lock<std::mutex> lock(queue.mutex);
  queue.idle.wait(lock, [&queue, name] { return !AnyTouches(queue, name); });
}

bool PlatformFileWritesPending() { return TheQueue().outstanding.load() != 0; }
