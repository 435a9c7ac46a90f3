// The one HTTP download a game can run at a time: the main thread's record
// and its four operations. StartDownload checks a request and starts its
// worker; PollDownload, once a frame, publishes the worker's figures and
// delivers or reports its end; StopDownload cancels it; the event that
// started it may wait on a ticket (WaitHolds).
//
// Everything here runs on the main thread. The worker (download_worker.h)
// gets an immutable copy of the request and shares only its guarded block,
// so no field below is ever touched by another thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/downloads/download_host.h"
#include "runtime/downloads/download_worker.h"

inline constexpr int kDownloadHistorySize = 7;
inline constexpr int32_t kDownloadHistoryUnset = -100;
// Requests to other hosts than localhost that began within this many play
// seconds slow the next ones down.
inline constexpr int32_t kDownloadThrottleWindowSeconds = 30;

// Limits and seams a request's job takes; the game keeps the defaults.
struct DownloadSettings {
  int64_t bodyLimit = kDownloadBodyLimit;
  int connectTimeoutSeconds = 30;
  int stallSeconds = 60;
  // Tests only: a file of trusted certificates used in place of the
  // system's store.
  std::string trustedCaFile;
  DownloadWorkerSeams seams;
};

class DownloadState {
 public:
  explicit DownloadState(DownloadHost& host);
  // Stops a running request and waits for its worker.
  ~DownloadState();
  DownloadState(const DownloadState&) = delete;
  DownloadState& operator=(const DownloadState&) = delete;

  // Starts a request. False only while another one runs (nothing changes
  // then). Otherwise true, also for a request refused and reported here.
  // waitField, when given, receives the request's ticket (see WaitHolds);
  // no pointer to it is kept.
  bool Start(std::string_view url, std::string_view target, bool textOnly, int32_t resultVariable,
             int32_t* waitField, bool post, std::string_view postText, bool convert);
  // True while the request that gave this ticket runs.
  bool WaitHolds(int32_t ticket) const;
  // Once a frame.
  void Poll();
  // Cancels a request whose worker exists and is still active, and waits
  // for the worker to end. A worker that had ended before it (or that
  // finishes a write of the target it had begun) keeps its own result for
  // the next poll; nothing is delivered or reported here.
  void Stop();
  // True once the running request's worker has ended and its result waits
  // for the next poll.
  bool WorkerFinished() const;
  // Reports (when any text is not empty) and releases the request.
  void Finish(std::string_view message, std::string_view detail, std::string_view location);

  // The record. Written by the download command (eventContext) and read by
  // the system values (published).
  bool running = false;
  bool post = false;
  bool textOnly = false;
  bool convert = false;
  bool localhost = false;
  std::string fileName;
  std::string target;
  std::string url;
  std::string postText;
  DownloadEventContext eventContext;
  // Play seconds at which the latest requests to other hosts began, newest
  // first.
  std::array<int32_t, kDownloadHistorySize> startHistory;
  // The figures as last taken from the worker or set by an end.
  DownloadFigures figures;
  // What the game reads (system values 43-48): the figures as of this
  // frame's poll, an unknown total as -1.
  DownloadFigures published;
  int32_t resultVariable = 0;
  // The running request's ticket, 0 once it has ended.
  int32_t waitTicket = 0;
  std::string reportMessage;
  std::string reportDetail;
  std::string reportLocation;
  DownloadSettings settings;

 private:
  int32_t NextTicket();
  // Shifts the history and waits as the recent requests ask; the pause the
  // worker makes after the body.
  int Throttle();
  DownloadJob MakeJob(int64_t startMs, int finishWaitMs) const;
  // Takes the worker's figures into the record and publishes them; true
  // when the worker has ended.
  bool Publish();
  void Release();
  void Deliver(DownloadOutcome outcome);

  DownloadHost& host_;
  std::unique_ptr<DownloadWorker> worker_;
  // The running request's HTTP status as last polled, for test play's log.
  int32_t httpStatus_ = -1;
  int32_t lastTicket_ = 0;
};
