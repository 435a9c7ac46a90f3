// One HTTP request and its result, as the download worker hands them to the
// platform's client (http_transfer.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class PlatformHttpMethod { kGet, kPost };

enum class PlatformHttpProxyMode {
  // Never through a proxy, whatever the environment says.
  kDirect,
  // The system's settings: http_proxy, https_proxy, all_proxy, no_proxy.
  kSystem,
  // The proxy named in the request ("host:port" or "host").
  kNamed,
};

// Why a transfer failed. Only the worker's log in test play shows them.
enum class PlatformHttpError {
  kNone,
  // Not a URL, or a scheme other than http and https.
  kBadUrl,
  // No connection (refused, unreachable, unknown host, proxy failure).
  kConnect,
  // The certificate or the host name did not check out.
  kCertificate,
  // Nothing arrived for the stall limit, or the connection took too long.
  kTimedOut,
  kTooManyRedirects,
  // The body, or the length the server announced, passes the body limit.
  kBodyTooLarge,
  // The caller's response callback turned the answer down.
  kRefusedByCaller,
  // Cancelled through the transfer's cancel handle.
  kCancelled,
  // Anything else: a broken read, an answer that is not HTTP, a reset.
  kTransfer,
};

const char* PlatformHttpErrorName(PlatformHttpError error);

struct PlatformHttpRequest {
  PlatformHttpMethod method = PlatformHttpMethod::kGet;
  // Taken as given, but for the bytes PlatformHttpEncodeUrl encodes.
  std::string url;
  // Whole header lines without line ends ("Name: value"). "Name:" with
  // nothing after the colon removes a header the client would add itself.
  std::vector<std::string> headers;
  // Sent as the body of a POST, with its length.
  std::string body;
  std::string agent;
  PlatformHttpProxyMode proxyMode = PlatformHttpProxyMode::kSystem;
  std::string proxyAddress;
  int connectTimeoutSeconds = 30;
  // The transfer fails when no byte arrives for this long.
  int stallSeconds = 60;
  // The most body bytes accepted; more fails the transfer.
  int64_t bodyLimit = 0;
  // A file of trusted certificates used in place of the system's store.
  // Tests only: the game never sets it.
  std::string trustedCaFile;
};

struct PlatformHttpResult {
  PlatformHttpError error = PlatformHttpError::kNone;
  // The status code of the last response, 0 when none arrived.
  int status = 0;
  // The Content-Length of the final response, -1 when it gave none.
  int64_t contentLength = -1;
  std::string body;
};
