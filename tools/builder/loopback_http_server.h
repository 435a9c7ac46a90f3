// A small HTTP/1.1 server on 127.0.0.1 for tests and the demo: it serves a
// table of routes (and optionally a folder), records every request, and
// answers proxy requests (absolute-form request lines) from the same table.
//
// Routes can misbehave on purpose: no Content-Length, a Content-Length that
// lies, a chunked body, a slow drip, an endless body, a raw answer that is
// not HTTP, a reset connection. Everything ends by itself: each connection
// has a deadline, an endless body a byte limit, and the server stops
// accepting after its lifetime; the destructor stops it at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

enum class LoopbackBodyMode {
  // Content-Length and the body.
  kLength,
  // No Content-Length: the body, then the connection closes.
  kNoLength,
  // Announces claimedLength, sends the body, closes.
  kLyingLength,
  // Transfer-Encoding: chunked, the body in small chunks.
  kChunked,
  // No Content-Length; the body one byte per dripIntervalMs.
  kDrip,
  // No Content-Length; bytes until the client leaves or endlessLimit.
  kEndless,
  // The request's head and body as the body.
  kEcho,
  // The body bytes are the whole answer (no status line or headers).
  kRaw,
  // The connection is reset without an answer.
  kReset,
};

struct LoopbackRoute {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  LoopbackBodyMode mode = LoopbackBodyMode::kLength;
  int64_t claimedLength = 0;
  int dripIntervalMs = 50;
  int64_t endlessLimit = int64_t{64} * 1024 * 1024;

  static LoopbackRoute Text(std::string body, std::string contentType = "text/plain");
  static LoopbackRoute Redirect(std::string location, int status = 302);
  static LoopbackRoute Status(int status);
};

struct LoopbackRequest {
  std::string method;
  // As on the request line.
  std::string target;
  std::string version;
  // The target's path and query (the scheme and host of an absolute-form
  // target removed).
  std::string path;
  // The request line named a whole URL: it came as a proxy request.
  bool absoluteForm = false;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first header of that name (any letter case); "" when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

class LoopbackHttpServer {
 public:
  // Binds 127.0.0.1 on a free port and starts accepting. lifetimeSeconds
  // bounds how long it accepts connections.
  explicit LoopbackHttpServer(int lifetimeSeconds = 300);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // 0 when the socket could not be opened.
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by path.
  std::string Url(std::string_view path) const;
  // "127.0.0.1:<port>", for proxy settings.
  std::string Address() const;

  // A route for a path; a path with a query is matched whole first, then
  // the path without its query.
  void SetRoute(const std::string& path, LoopbackRoute route);
  // Files below this folder answer paths without a route.
  void ServeFolder(const std::string& folder);

  std::vector<LoopbackRequest> Requests() const;
  size_t RequestCount() const;

  // Closes the listening socket and every connection; waits for all.
  void Stop();

 private:
  struct Connection;
  void AcceptLoop();
  void Serve(Connection* connection);
  void Answer(int fd);
  LoopbackRoute FindRoute(const LoopbackRequest& request) const;

  int listenFd_ = -1;
  int port_ = 0;
  int lifetimeSeconds_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  // Guarded by mutex_.
  std::map<std::string, LoopbackRoute> routes_;
  std::string folder_;
  std::vector<LoopbackRequest> requests_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::thread acceptThread_;
};
