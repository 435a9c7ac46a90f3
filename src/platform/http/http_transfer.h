// Runs one HTTP request to its end on the calling thread (the download
// worker), on libcurl's multi interface so that another thread can cancel
// it at once: a cancel wakes the wait for the socket instead of waiting for
// the next byte or a time-out.
//
// Redirects are followed (at most 10, http and https only); certificates
// and host names are verified; only http and https URLs are fetched; bodies
// are bounded by the request's limit, both by the announced length (before
// any byte is read) and by the bytes that arrive.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/http/http_request.h"

// The caller's view of a running transfer. Both calls come on the
// transfer's thread; returning false ends the transfer with
// kRefusedByCaller.
class PlatformHttpObserver {
 public:
  virtual ~PlatformHttpObserver() = default;
  // The final response's status and Content-Length (-1 when none), after
  // every redirect and before any byte of its body.
  virtual bool OnResponse(int status, int64_t contentLength) = 0;
  // After each piece of the body; received counts the body bytes so far.
  virtual bool OnBody(int64_t received) = 0;
};

// Cancels a transfer from any thread. A cancel that comes before the
// transfer starts makes it end at once when it does.
class PlatformHttpCancel {
 public:
  void Cancel();
  bool Cancelled() const;

  // Used by the transfer: registers the handle a cancel must wake (false
  // when already cancelled), and forgets it before the handle goes.
  bool Attach(void* multiHandle);
  void Detach();

 private:
  mutable std::mutex mutex_;
  bool cancelled_ = false;
  void* multi_ = nullptr;
};

// Loads libcurl and prepares it for use; false when it cannot be loaded.
// Called once on the main thread before the first transfer starts; later
// calls only answer.
bool PlatformHttpGlobalInit();

// Performs the request. The result holds the last status seen, the final
// response's Content-Length and its body (empty on any failure but a body
// refused part-way).
PlatformHttpResult PlatformHttpTransfer(const PlatformHttpRequest& request, PlatformHttpObserver& observer,
                                        PlatformHttpCancel& cancel);
