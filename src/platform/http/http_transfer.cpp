/*
 * Performs one HTTP request with libcurl, which is loaded by dlopen on first use into a table of
 * function pointers that every libcurl call goes through. PlatformHttpTransfer parses the URL,
 * sets up an easy handle whose three callbacks share one TransferState, and runs it inside a multi
 * handle through Drive, so a PlatformHttpCancel can wake the socket wait. The header callback
 * picks the final response and asks the observer about it, and the body callback bounds and
 * collects only that response's bytes. Afterwards the flags the callbacks set come first, then
 * libcurl's code, in choosing the one error reported.
 */
#include "platform/http/http_transfer.h"

// libcurl's functions are called through a table (below), where its
// argument-checking macros cannot stand.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "platform/http/http_url.h"

namespace {

// One redirect past this ends with CURLE_TOO_MANY_REDIRECTS, reported as kTooManyRedirects.
constexpr long kMaxRedirects = 10;
// Used both for the first request and for every redirect target.
constexpr const char* kAllowedProtocols = "http,https";
// How long one wait for the sockets may last; a cancel ends it at once.
constexpr int kPollTimeoutMs = 1000;
// Paired with CURLOPT_LOW_SPEED_TIME: averaging under one byte a second for stallSeconds means
// nothing arrived, and the transfer times out.
constexpr long kLowSpeedBytesPerSecond = 1;
// Statuses under 200 are interim, so the header callback lets them pass and waits for the next
// response.
constexpr int kInterimStatusEnd = 200;
// A status's class is its hundreds digit: 302 / 100 is 3, a redirect.
constexpr int kRedirectClass = 3;
constexpr int kStatusClassDivisor = 100;

// libcurl, loaded at run time at the first transfer: it brings some thirty
// libraries (TLS, Kerberos, LDAP, SSH, ...) that a game without downloads
// never needs, and every process would pay their loading at start.
constexpr const char* kCurlLibrary = "libcurl.so.4";

// Each entry becomes both a pointer field in CurlLibrary and a dlsym lookup in LoadCurl, so a new
// libcurl call only needs its name added here.
#define VESK_CURL_FUNCTIONS(X) \
  X(curl_easy_cleanup) \
  X(curl_easy_getinfo) \
  X(curl_easy_init) \
  X(curl_easy_setopt) \
  X(curl_free) \
  X(curl_global_init) \
  X(curl_multi_add_handle) \
  X(curl_multi_cleanup) \
  X(curl_multi_info_read) \
  X(curl_multi_init) \
  X(curl_multi_perform) \
  X(curl_multi_poll) \
  X(curl_multi_remove_handle) \
  X(curl_multi_wakeup) \
  X(curl_slist_append) \
  X(curl_slist_free_all) \
  X(curl_url) \
  X(curl_url_cleanup) \
  X(curl_url_get) \
  X(curl_url_set)

// Each member is a pointer to the libcurl function of the same name, null until LoadCurl fills the
// table.
struct CurlLibrary {
#define VESK_CURL_MEMBER(name) decltype(&::name) name = nullptr;
  VESK_CURL_FUNCTIONS(VESK_CURL_MEMBER)
#undef VESK_CURL_MEMBER
};

// gCurl and gCurlLoaded are written only inside LoadCurl under gGlobalInit. call_once then makes
// those writes visible to each thread that later passes through PlatformHttpGlobalInit.
std::once_flag gGlobalInit;
CurlLibrary gCurl;
bool gCurlLoaded = false;  // written once, under gGlobalInit

const CurlLibrary& Curl() { return gCurl; }

void LoadCurl() {
  // RTLD_NOW resolves all of libcurl's symbols at load time, so a broken library fails here and
  // not in the middle of a transfer.
  void* module = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return;
  CurlLibrary table;
  // The && stops the lookups at the first missing name. One missing function leaves gCurl
  // untouched and gCurlLoaded false.
  bool complete = true;
#define VESK_CURL_TAKE(name) \
  complete = complete && (table.name = reinterpret_cast<decltype(table.name)>(dlsym(module, #name))) != nullptr;
  VESK_CURL_FUNCTIONS(VESK_CURL_TAKE)
#undef VESK_CURL_TAKE
  if (!complete) return;
  // The table is copied in only once it is complete, so gCurl is either fully filled or still all
  // null.
  gCurl = table;
  // A failed global init keeps the table but reports libcurl as unavailable, and every transfer
  // then fails with kTransfer.
  gCurlLoaded = table.curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

// These deleters release each libcurl handle through the loaded table on every return path of
// PlatformHttpTransfer.
struct EasyDeleter {
  void operator()(CURL* easy) const { Curl().curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { Curl().curl_multi_cleanup(multi); }
};
struct UrlDeleter {
  void operator()(CURLU* url) const { Curl().curl_url_cleanup(url); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { Curl().curl_slist_free_all(list); }
};

// What the callbacks share during one transfer.
struct TransferState {
  CURL* easy = nullptr;
  const PlatformHttpRequest* request = nullptr;
  PlatformHttpObserver* observer = nullptr;
  PlatformHttpCancel* cancel = nullptr;
  PlatformHttpResult* result = nullptr;
  // The final response's headers are complete: its body is ours.
  bool finalResponse = false;
  // The response being read names where to go next; libcurl follows it.
  bool redirectTarget = false;
  // Set when a callback returned 0 because the body limit was passed, so the abort is reported as
  // kBodyTooLarge and not as the write error libcurl gives.
  bool tooLarge = false;
  // Set when the observer returned false, so the abort is reported as kRefusedByCaller and the
  // body read so far is kept.
  bool refused = false;
};

bool IsBlankHeaderLine(std::string_view line) { return line == "\r\n" || line == "\n"; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// A Location header with a value: libcurl follows a 3xx answer that has one.
bool IsRedirectTarget(std::string_view line) {
  constexpr std::string_view kLocation = "location:";
  if (!StartsWithIgnoringCase(line, kLocation)) return false;
  // The value must hold something other than spaces and line ends. "Location: \r\n" is no target,
  // so a 3xx that carries it becomes the final response.
  return line.substr(kLocation.size()).find_first_not_of(" \t\r\n") != std::string_view::npos;
}

// At the end of each response's headers: interim answers and redirects that
// libcurl follows pass; the final response goes to the observer.
size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
  auto& state = *static_cast<TransferState*>(user);
  const size_t bytes = size * count;
  const std::string_view line(data, bytes);
  // Once the final response is chosen, its remaining header lines pass untouched.
  if (state.finalResponse) return bytes;
  // A status line starts a new response, so a Location seen in an earlier one is forgotten.
  if (line.starts_with("HTTP/")) state.redirectTarget = false;
  if (IsRedirectTarget(line)) state.redirectTarget = true;
  // Only the blank line that ends a response's headers is acted on, because by then all of its
  // headers are known.
  if (!IsBlankHeaderLine(line)) return bytes;
  long status = 0;
  Curl().curl_easy_getinfo(state.easy, CURLINFO_RESPONSE_CODE, &status);
  // The status is recorded for every response, interim ones and redirects included, so a failed
  // transfer still reports the last status seen.
  state.result->status = static_cast<int>(status);
  if (status < kInterimStatusEnd) return bytes;
  // libcurl follows a 3xx with a Location (FOLLOWLOCATION), so its body is skipped. A 304, or a
  // 3xx without a Location, becomes the final response.
  if (status / kStatusClassDivisor == kRedirectClass && state.redirectTarget) return bytes;
  curl_off_t length = -1;
  Curl().curl_easy_getinfo(state.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  state.finalResponse = true;
  state.result->contentLength = length;
  // An announced length over the limit fails before any body byte arrives: with bodyLimit 1000, a
  // Content-Length of 5000 returns 0 here. An unannounced length of -1 passes any limit of 0 or
  // more.
  if (length > state.request->bodyLimit) {
    state.tooLarge = true;
    // Returning fewer bytes than were given makes libcurl abort the transfer.
    return 0;
  }
  // A cancel that arrives during the headers stops the transfer before the observer is asked.
  if (state.cancel->Cancelled()) return 0;
  if (!state.observer->OnResponse(static_cast<int>(status), length)) {
    state.refused = true;
    return 0;
  }
  return bytes;
}

size_t OnBodyBytes(char* data, size_t size, size_t count, void* user) {
  auto& state = *static_cast<TransferState*>(user);
  const size_t bytes = size * count;
  // The bodies of answers before the final one are not the caller's.
  if (!state.finalResponse) return bytes;
  if (state.cancel->Cancelled()) return 0;
  std::string& body = state.result->body;
  // The check comes before the append, so the body never grows past the limit. With a limit of
  // 100, 90 bytes held and 20 arriving, 110 > 100 fails, and the 90 bytes are cleared later.
  if (static_cast<int64_t>(body.size() + bytes) > state.request->bodyLimit) {
    state.tooLarge = true;
    return 0;
  }
  body.append(data, bytes);
  // The observer is given the running total, not the size of this piece.
  if (!state.observer->OnBody(static_cast<int64_t>(body.size()))) {
    state.refused = true;
    return 0;
  }
  return bytes;
}

// libcurl calls this while the transfer runs because CURLOPT_NOPROGRESS is 0. A non-zero return
// aborts with CURLE_ABORTED_BY_CALLBACK.
int OnTransferInfo(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& state = *static_cast<TransferState*>(user);
  return state.cancel->Cancelled() ? 1 : 0;
}

// Maps libcurl's code to the caller's error; the TransferState flags take precedence over it. Any
// code not listed, CURLE_WRITE_ERROR among them, becomes kTransfer.
PlatformHttpError ErrorOfCode(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return PlatformHttpError::kNone;
    case CURLE_URL_MALFORMAT:
      return PlatformHttpError::kBadUrl;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return PlatformHttpError::kConnect;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
      return PlatformHttpError::kCertificate;
    case CURLE_OPERATION_TIMEDOUT:
      return PlatformHttpError::kTimedOut;
    case CURLE_TOO_MANY_REDIRECTS:
      return PlatformHttpError::kTooManyRedirects;
    // libcurl raises this through CURLOPT_MAXFILESIZE_LARGE when it sees a size over the limit
    // itself.
    case CURLE_FILESIZE_EXCEEDED:
      return PlatformHttpError::kBodyTooLarge;
    case CURLE_ABORTED_BY_CALLBACK:
      return PlatformHttpError::kCancelled;
    default:
      return PlatformHttpError::kTransfer;
  }
}

// The request's URL parsed by libcurl; null when it is no URL or names a
// scheme other than http and https.
std::unique_ptr<CURLU, UrlDeleter> ParseUrl(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(Curl().curl_url());
  if (!parsed) return nullptr;
  // The URL is encoded first so that spaces and non-ASCII bytes do not make libcurl refuse it.
  const std::string encoded = PlatformHttpEncodeUrl(url);
  if (Curl().curl_url_set(parsed.get(), CURLUPART_URL, encoded.c_str(), 0) != CURLUE_OK) return nullptr;
  char* scheme = nullptr;
  // The scheme string is allocated by libcurl and goes back through curl_free once it has been
  // compared.
  if (Curl().curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return nullptr;
  const std::string_view name(scheme);
  const bool web = name == "http" || name == "https";
  Curl().curl_free(scheme);
  // libcurl parses other schemes too; they fail here as kBadUrl before any connection is made.
  if (!web) return nullptr;
  return parsed;
}

// An append that fails keeps the lines added so far and drops the rest. With no headers the list
// is null, which libcurl takes as none.
std::unique_ptr<curl_slist, ListDeleter> HeaderList(const PlatformHttpRequest& request) {
  curl_slist* list = nullptr;
  for (const std::string& header : request.headers) {
    curl_slist* grown = Curl().curl_slist_append(list, header.c_str());
    if (grown == nullptr) break;
    list = grown;
  }
  return std::unique_ptr<curl_slist, ListDeleter>(list);
}

void SetOptions(CURL* easy, const PlatformHttpRequest& request, CURLU* url, curl_slist* headers,
                TransferState& state) {
  // The parsed handle is used in place of a URL string, so it must outlive the transfer;
  // PlatformHttpTransfer's unique_ptr keeps it alive.
  Curl().curl_easy_setopt(easy, CURLOPT_CURLU, url);
  // NOSIGNAL stops libcurl from using signals for its time-outs, which it would otherwise raise on
  // this worker thread.
  Curl().curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  Curl().curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  Curl().curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
  Curl().curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  Curl().curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  Curl().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  // A value of 2 requires the certificate to match the host name.
  Curl().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.trustedCaFile.empty()) Curl().curl_easy_setopt(easy, CURLOPT_CAINFO, request.trustedCaFile.c_str());
  Curl().curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  Curl().curl_easy_setopt(easy, CURLOPT_USERAGENT, request.agent.c_str());
  Curl().curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.connectTimeoutSeconds));
  Curl().curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
  Curl().curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.stallSeconds));
  // This is libcurl's own check of the size, beside the callbacks' checks. A bodyLimit of 0 turns
  // it off in libcurl, yet the body callback still fails at the first byte.
  Curl().curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.bodyLimit));
  // Hides the proxy's answer to CONNECT from the header callback, so it is not taken for a
  // response.
  Curl().curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // libcurl does not copy this list, so headers must live until the transfer ends.
  Curl().curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  Curl().curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeaderLine);
  Curl().curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state);
  Curl().curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBodyBytes);
  Curl().curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
  // Progress calls are off by default; turning them on is what makes OnTransferInfo run.
  Curl().curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  Curl().curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnTransferInfo);
  Curl().curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &state);
  switch (request.proxyMode) {
    case PlatformHttpProxyMode::kDirect:
      // An empty proxy string tells libcurl to use no proxy, even one set in the environment.
      Curl().curl_easy_setopt(easy, CURLOPT_PROXY, "");
      break;
    case PlatformHttpProxyMode::kNamed:
      Curl().curl_easy_setopt(easy, CURLOPT_PROXY, request.proxyAddress.c_str());
      break;
    case PlatformHttpProxyMode::kSystem:
      break;  // libcurl reads the proxy variables of the environment itself
  }
  if (request.method == PlatformHttpMethod::kPost) {
    Curl().curl_easy_setopt(easy, CURLOPT_POST, 1L);
    Curl().curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    // libcurl does not copy POSTFIELDS, so request.body must stay unchanged until the transfer
    // ends.
    Curl().curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
  }
}

// Drives the transfer until it ends or is cancelled. The transfer's own
// result, or CURLE_ABORTED_BY_CALLBACK for a cancel.
CURLcode Drive(CURLM* multi, CURL* easy, PlatformHttpCancel& cancel) {
  // A cancel that came before the start ends the transfer without a single perform.
  if (!cancel.Attach(multi)) return CURLE_ABORTED_BY_CALLBACK;
  CURLcode code = CURLE_OK;
  bool ended = false;
  while (!ended) {
    int running = 0;
    if (Curl().curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    // A running count of 0 means the one easy handle has finished; its result arrives as a
    // CURLMSG_DONE message.
    if (running == 0) {
      ended = true;
      int left = 0;
      // Every message is drained, but only the DONE message for this handle sets the code.
      while (CURLMsg* message = Curl().curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) code = message->data.result;
      }
      break;
    }
    // The cancel is checked both before and after the wait. Cancel wakes curl_multi_poll, and the
    // check right after it ends the loop without another perform.
    if (cancel.Cancelled()) break;
    Curl().curl_multi_poll(multi, nullptr, 0, kPollTimeoutMs, nullptr);
    if (cancel.Cancelled()) break;
  }
  // Detaching before the multi handle is freed keeps a late Cancel from waking a handle that is
  // gone.
  cancel.Detach();
  // Leaving the loop before the handle has ended is reported as a cancel.
  if (!ended) return CURLE_ABORTED_BY_CALLBACK;
  return code;
}

}  // namespace

const char* PlatformHttpErrorName(PlatformHttpError error) {
  switch (error) {
    case PlatformHttpError::kNone:
      return "none";
    case PlatformHttpError::kBadUrl:
      return "not an http or https URL";
    case PlatformHttpError::kConnect:
      return "no connection";
    case PlatformHttpError::kCertificate:
      return "certificate refused";
    case PlatformHttpError::kTimedOut:
      return "timed out";
    case PlatformHttpError::kTooManyRedirects:
      return "too many redirects";
    case PlatformHttpError::kBodyTooLarge:
      return "body too large";
    case PlatformHttpError::kRefusedByCaller:
      return "answer refused";
    case PlatformHttpError::kCancelled:
      return "cancelled";
    case PlatformHttpError::kTransfer:
      return "transfer failed";
  }
  return "transfer failed";
}

// The wakeup happens under the mutex, so Detach cannot run between the check and the call.
// curl_multi_wakeup is the multi call libcurl allows from another thread.
void PlatformHttpCancel::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_ = true;
  if (multi_ != nullptr) Curl().curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

bool PlatformHttpCancel::Cancelled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cancelled_;
}

// The check and the store share one lock. A Cancel either sees the handle and wakes it, or it came
// first and makes Attach fail.
bool PlatformHttpCancel::Attach(void* multiHandle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (cancelled_) return false;
  multi_ = multiHandle;
  return true;
}

void PlatformHttpCancel::Detach() {
  std::lock_guard<std::mutex> lock(mutex_);
  multi_ = nullptr;
}

bool PlatformHttpGlobalInit() {
  // call_once runs LoadCurl at most once, so a failed load is not retried.
  std::call_once(gGlobalInit, LoadCurl);
  return gCurlLoaded;
}

PlatformHttpResult PlatformHttpTransfer(const PlatformHttpRequest& request, PlatformHttpObserver& observer,
                                        PlatformHttpCancel& cancel) {
  PlatformHttpResult result;
  if (!PlatformHttpGlobalInit()) {
    // Without libcurl no transfer can start.
    result.error = PlatformHttpError::kTransfer;
    return result;
  }
  std::unique_ptr<CURLU, UrlDeleter> url = ParseUrl(request.url);
  if (!url) {
    result.error = PlatformHttpError::kBadUrl;
    return result;
  }
  std::unique_ptr<CURL, EasyDeleter> easy(Curl().curl_easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(Curl().curl_multi_init());
  if (!easy || !multi) {
    result.error = PlatformHttpError::kTransfer;
    return result;
  }
  std::unique_ptr<curl_slist, ListDeleter> headers = HeaderList(request);
  // The callbacks hold pointers into state and result, which stay on this frame while Drive runs.
  TransferState state;
  state.easy = easy.get();
  state.request = &request;
  state.observer = &observer;
  state.cancel = &cancel;
  state.result = &result;
  SetOptions(easy.get(), request, url.get(), headers.get(), state);

  Curl().curl_multi_add_handle(multi.get(), easy.get());
  const CURLcode code = Drive(multi.get(), easy.get(), cancel);
  // The easy handle is removed from the multi handle before the unique_ptrs free them.
  Curl().curl_multi_remove_handle(multi.get(), easy.get());

  // The order of these checks decides which cause is reported. A cancel wins, even when a
  // callback's 0 return turned it into a write error. Then come the callbacks' own reasons, and
  // last libcurl's code.
  if (cancel.Cancelled()) {
    result.error = PlatformHttpError::kCancelled;
  } else if (state.tooLarge) {
    result.error = PlatformHttpError::kBodyTooLarge;
  } else if (state.refused) {
    result.error = PlatformHttpError::kRefusedByCaller;
  } else if (code == CURLE_OK && !state.finalResponse) {
    // Ended on an answer that was neither followed nor final.
    result.error = PlatformHttpError::kTransfer;
  } else {
    result.error = ErrorOfCode(code);
  }
  // Only a refused answer keeps its partial body; every other failure returns an empty one.
  if (result.error != PlatformHttpError::kNone && result.error != PlatformHttpError::kRefusedByCaller) {
    result.body.clear();
  }
  return result;
}
