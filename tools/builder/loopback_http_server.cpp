/*
 * Runs a loopback HTTP server. The constructor binds a port and starts AcceptLoop, which gives
 * each accepted socket a Connection and a thread running Serve. Serve calls Answer, which reads
 * the head through Wire, parses it, records the request, picks a route with FindRoute and writes
 * it with SendRoute. Routes, folder, recorded requests and connections are shared under mutex_.
 * Every loop watches the atomic stopping_, which Stop sets before it joins the accept thread and
 * then each connection thread.
 */
#include "builder/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

// Each connection ends by itself after this long.
constexpr auto kConnectionDeadline = std::chrono::seconds(60);
// How often blocked loops look at the stop flag.
constexpr int kPollSliceMs = 50;
// A head with no blank line after this many bytes is answered with 431.
constexpr size_t kHeadLimit = 1024 * 1024;
// A larger Content-Length is clamped to this, and body bytes beyond it are dropped.
constexpr int64_t kRequestBodyLimit = int64_t{16} * 1024 * 1024;
// A 20-byte chunked body goes out as chunks of 7, 7 and 6 bytes, then the zero chunk.
constexpr size_t kChunkBytes = 7;
constexpr size_t kEndlessBlock = 64 * 1024;
constexpr int kListenBacklog = 16;

// The cast to unsigned char keeps bytes above 127 out of tolower's undefined range.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Only spaces and tabs are stripped.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Unknown codes get the placeholder phrase "Status".
const char* ReasonOf(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 307:
      return "Temporary Redirect";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Matches the suffix in any letter case, so "A.HTML" gives text/html.
std::string ContentTypeOf(const std::string& path) {
  const std::string lower = Lower(path);
  auto endsWith = [&](std::string_view tail) {
    return lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (endsWith(".png")) return "image/png";
  if (endsWith(".txt")) return "text/plain; charset=utf-8";
  if (endsWith(".htm") || endsWith(".html")) return "text/html";
  return "application/octet-stream";
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' not followed by two hex digits is kept as it is, and '+' is not turned into a space.
// "%2e%2E" decodes to "..", which FindRoute checks only after decoding.
std::string PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// One accepted connection: its socket (shut down by Stop to unblock it;
// -1 once its thread closed it) and the thread that serves it.
struct LoopbackHttpServer::Connection {
  // Closed and set to -1 by Serve under mutex_, so Stop never shuts down a number that has already
  // been closed.
  int fd = -1;
  // Set under mutex_ after Serve's last use of the connection. AcceptLoop then joins and erases
  // it.
  bool done = false;
  std::thread thread;
};

LoopbackRoute LoopbackRoute::Text(std::string body, std::string contentType) {
  LoopbackRoute route;
  route.body = std::move(body);
  route.headers = {{"Content-Type", std::move(contentType)}};
  return route;
}

// Status 302 unless given; the short body lets clients that ignore redirects still read something.
LoopbackRoute LoopbackRoute::Redirect(std::string location, int status) {
  LoopbackRoute route;
  route.status = status;
  route.headers = {{"Location", std::move(location)}};
  route.body = "moved";
  return route;
}

// The body is the reason phrase, so 404 answers "Not Found" with a Content-Length.
LoopbackRoute LoopbackRoute::Status(int status) {
  LoopbackRoute route;
  route.status = status;
  route.body = ReasonOf(status);
  return route;
}

// A linear scan that lowers every key; duplicates are allowed, and the earliest one wins.
std::string LoopbackRequest::Header(std::string_view name) const {
  const std::string wanted = Lower(name);
  for (const auto& [key, value] : headers) {
    if (Lower(key) == wanted) return value;
  }
  return {};
}

bool LoopbackRequest::HasHeader(std::string_view name) const {
  const std::string wanted = Lower(name);
  for (const auto& header : headers) {
    if (Lower(header.first) == wanted) return true;
  }
  return false;
}

// Port 0 lets the system pick a free port, which getsockname reads back. On any failure listenFd_
// is -1, port_ stays 0 and no thread starts, so Stop finds nothing to join.
LoopbackHttpServer::LoopbackHttpServer(int lifetimeSeconds) : lifetimeSeconds_(lifetimeSeconds) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listenFd_, kListenBacklog) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return;
  }
  port_ = ntohs(address.sin_port);
  // The thread starts last, so AcceptLoop sees listenFd_ and port_ already set.
  acceptThread_ = std::thread(&LoopbackHttpServer::AcceptLoop, this);
}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

// The path is appended unchanged, so it should begin with '/'.
std::string LoopbackHttpServer::Url(std::string_view path) const {
  return "http://" + Address() + std::string(path);
}

std::string LoopbackHttpServer::Address() const { return "127.0.0.1:" + std::to_string(port_); }

// Replaces an earlier route at the same path. It may be called while serving, since FindRoute
// copies the route under the same lock.
void LoopbackHttpServer::SetRoute(const std::string& path, LoopbackRoute route) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(route);
}

void LoopbackHttpServer::ServeFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  folder_ = folder;
}

// A copy, so callers can read it while the server keeps recording.
std::vector<LoopbackRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

size_t LoopbackHttpServer::RequestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}

// The exchange makes a second call return at once, as when the destructor follows an explicit
// Stop. The accept thread is joined before the listening socket closes, so it never polls a closed
// descriptor and adds no connection after the swap. Sockets are shut down under the lock because
// Serve closes them under it. The joins run outside the lock because each Serve needs mutex_ to
// finish.
void LoopbackHttpServer::Stop() {
  if (stopping_.exchange(true)) return;
  if (acceptThread_.joinable()) acceptThread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
  std::vector<std::unique_ptr<Connection>> connections;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    connections.swap(connections_);
    for (const auto& connection : connections) {
      if (connection->fd >= 0) ::shutdown(connection->fd, SHUT_RDWR);
    }
  }
  for (const auto& connection : connections) {
    if (connection->thread.joinable()) connection->thread.join();
  }
}

// Polls in 50 ms slices, so a stop is seen within one slice. It stops accepting once
// lifetimeSeconds have passed, but the socket stays open until Stop.
void LoopbackHttpServer::AcceptLoop() {
  const auto end = Clock::now() + std::chrono::seconds(lifetimeSeconds_);
  while (!stopping_ && Clock::now() < end) {
    pollfd waiting{listenFd_, POLLIN, 0};
    // A timeout or a poll error just goes round again.
    if (::poll(&waiting, 1, kPollSliceMs) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    // Connections that have ended are joined here, so a long run keeps no
    // more threads than it has open connections.
    for (auto it = connections_.begin(); it != connections_.end();) {
      if ((*it)->done) {
        (*it)->thread.join();
        it = connections_.erase(it);
      } else {
        ++it;
      }
    }
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    // The thread keeps a raw pointer. It stays valid while the vector grows because the Connection
    // lives in its own heap object owned by the unique_ptr.
    connection->thread = std::thread(&LoopbackHttpServer::Serve, this, connection.get());
    connections_.push_back(std::move(connection));
  }
}

namespace {

// Reads and writes of one connection, each bounded by its deadline and the
// server's stop flag.
class Wire {
 public:
  // The deadline is fixed at construction, so a connection lives at most 60 seconds however busy
  // it is.
  Wire(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}

  bool Alive() const { return !stopping_ && Clock::now() < deadline_; }

  // Appends what arrives; false at the end of the stream or the deadline.
  bool ReadMore(std::string& into) {
    while (Alive()) {
      pollfd waiting{fd_, POLLIN, 0};
      const int ready = ::poll(&waiting, 1, kPollSliceMs);
      if (ready < 0 && errno != EINTR) return false;
      if (ready <= 0) continue;
      char buffer[16 * 1024];
      const ssize_t got = ::recv(fd_, buffer, sizeof(buffer), 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      into.append(buffer, static_cast<size_t>(got));
      return true;
    }
    return false;
  }

  // MSG_NOSIGNAL turns a closed peer into an error rather than SIGPIPE. MSG_DONTWAIT and the loop
  // handle partial sends after poll reports the socket writable.
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      if (!Alive()) return false;
      pollfd waiting{fd_, POLLOUT, 0};
      const int ready = ::poll(&waiting, 1, kPollSliceMs);
      if (ready < 0 && errno != EINTR) return false;
      if (ready <= 0) continue;
      if ((waiting.revents & (POLLERR | POLLHUP)) != 0) return false;
      const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
  }

  // Sleeps in slices; false when the connection must end.
  bool Pause(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
      if (!Alive()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, kPollSliceMs)));
    }
    return true;
  }

 private:
  int fd_;
  const std::atomic<bool>& stopping_;
  const Clock::time_point deadline_ = Clock::now() + kConnectionDeadline;
};

// Parses a request head; false when it is not one.
bool ParseHead(std::string_view head, LoopbackRequest& request) {
  const size_t lineEnd = head.find("\r\n");
  std::string_view line = head.substr(0, lineEnd);
  const size_t first = line.find(' ');
  const size_t last = line.rfind(' ');
  if (first == std::string_view::npos || last == first) return false;
  request.method = line.substr(0, first);
  request.target = line.substr(first + 1, last - first - 1);
  request.version = line.substr(last + 1);
  std::string_view path = request.target;
  const size_t scheme = path.find("://");
  if (scheme != std::string_view::npos && path.find('/') > scheme) {
    request.absoluteForm = true;
    const size_t pathStart = path.find('/', scheme + 3);
    path = pathStart == std::string_view::npos ? std::string_view("/") : path.substr(pathStart);
  }
  request.path = path;
  std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    const std::string_view header = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    const size_t colon = header.find(':');
    // Header lines without a colon are skipped. Values are trimmed; names are kept as sent.
    if (colon == std::string_view::npos) continue;
    request.headers.emplace_back(std::string(header.substr(0, colon)), std::string(Trim(header.substr(colon + 1))));
  }
  return true;
}

// Every answer carries Connection: close, so each connection serves exactly one request. extra
// goes just before it.
std::string HeadOf(int status, const std::vector<std::pair<std::string, std::string>>& headers,
                   std::string_view extra) {
  std::ostringstream head;
  head << "HTTP/1.1 " << status << ' ' << ReasonOf(status) << "\r\n";
  for (const auto& [name, value] : headers) head << name << ": " << value << "\r\n";
  head << extra << "Connection: close\r\n\r\n";
  return head.str();
}

void SendRoute(Wire& wire, int fd, const LoopbackRoute& route, const std::string& echo) {
  const std::string length = "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
  switch (route.mode) {
    case LoopbackBodyMode::kLength:
      wire.Send(HeadOf(route.status, route.headers, length) + route.body);
      return;
    case LoopbackBodyMode::kNoLength:
      wire.Send(HeadOf(route.status, route.headers, "") + route.body);
      return;
    // The claimed length may be longer or shorter than the body actually sent.
    case LoopbackBodyMode::kLyingLength:
      wire.Send(HeadOf(route.status, route.headers, "Content-Length: " + std::to_string(route.claimedLength) + "\r\n") +
                route.body);
      return;
    // A 10-byte body becomes "7\r\n" plus 7 bytes plus "\r\n3\r\n" plus 3 bytes plus
    // "\r\n0\r\n\r\n", all sent together.
    case LoopbackBodyMode::kChunked: {
      std::string bytes = HeadOf(route.status, route.headers, "Transfer-Encoding: chunked\r\n");
      for (size_t at = 0; at < route.body.size(); at += kChunkBytes) {
        const std::string_view chunk = std::string_view(route.body).substr(at, kChunkBytes);
        std::ostringstream size;
        size << std::hex << chunk.size();
        bytes += size.str() + "\r\n" + std::string(chunk) + "\r\n";
      }
      wire.Send(bytes + "0\r\n\r\n");
      return;
    }
    // The pause comes before each byte, so the first byte arrives one interval after the head.
    // Stopping or the deadline ends it early.
    case LoopbackBodyMode::kDrip:
      if (!wire.Send(HeadOf(route.status, route.headers, ""))) return;
      for (const char c : route.body) {
        if (!wire.Pause(route.dripIntervalMs) || !wire.Send(std::string_view(&c, 1))) return;
      }
      return;
    case LoopbackBodyMode::kEndless: {
      if (!wire.Send(HeadOf(route.status, route.headers, ""))) return;
      const std::string block(kEndlessBlock, 'x');
      // Only whole blocks are sent, so the total is endlessLimit rounded up to 64 KiB. A limit of
      // 100000 sends 2 blocks, which is 131072 bytes.
      for (int64_t sent = 0; sent < route.endlessLimit; sent += static_cast<int64_t>(block.size())) {
        if (!wire.Send(block)) return;
      }
      return;
    }
    // echo is the head and recorded body as the server received them, with the blank line
    // restored.
    case LoopbackBodyMode::kEcho:
      wire.Send(HeadOf(route.status, route.headers, "Content-Length: " + std::to_string(echo.size()) + "\r\n") + echo);
      return;
    case LoopbackBodyMode::kRaw:
      wire.Send(route.body);
      return;
    case LoopbackBodyMode::kReset: {
      // Sets the option only. The reset happens when Serve closes the socket right after this
      // returns.
      linger reset{1, 0};
      // Closing with a zero linger sends a reset instead of a clean end.
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
      return;
    }
  }
}

}  // namespace

// Tries the whole path, then the path without its query, then a file under the folder, and falls
// back to 404. It returns a copy, so SendRoute runs without the lock.
LoopbackRoute LoopbackHttpServer::FindRoute(const LoopbackRequest& request) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = routes_.find(request.path);
  if (found != routes_.end()) return found->second;
  const std::string bare = request.path.substr(0, request.path.find('?'));
  found = routes_.find(bare);
  if (found != routes_.end()) return found->second;
  if (!folder_.empty()) {
    const std::string relative = PercentDecode(bare);
    // Paths containing ".." or a NUL after decoding are not read.
    const bool inside = relative.find("..") == std::string::npos && relative.find('\0') == std::string::npos;
    std::ifstream file(folder_ + relative, std::ios::binary);
    // "/" itself and paths ending in '/' are not served as files. A readable file is read whole
    // while mutex_ is held.
    if (inside && file && relative.size() > 1 && relative.back() != '/') {
      std::ostringstream bytes;
      bytes << file.rdbuf();
      return LoopbackRoute::Text(bytes.str(), ContentTypeOf(relative));
    }
  }
  return LoopbackRoute::Status(404);
}

void LoopbackHttpServer::Serve(Connection* connection) {
  // Closing under the lock pairs with Stop, which shuts sockets down under the same lock.
  Answer(connection->fd);
  std::lock_guard<std::mutex> lock(mutex_);
  ::close(connection->fd);
  connection->fd = -1;
  connection->done = true;
}

// A head that never completes, or a request line that fails to parse, ends the connection without
// an answer and without a record.
void LoopbackHttpServer::Answer(int fd) {
  Wire wire(fd, stopping_);
  std::string received;
  size_t headEnd = std::string::npos;
  while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
    // Checked before each read, so the head can exceed the limit by up to one read of 16 KiB
    // before 431 is sent.
    if (received.size() > kHeadLimit) {
      wire.Send(HeadOf(431, {}, "Content-Length: 0\r\n"));
      return;
    }
    if (!wire.ReadMore(received)) return;
  }
  LoopbackRequest request;
  const std::string head = received.substr(0, headEnd);
  if (!ParseHead(head, request)) return;
  const std::string lengthText = request.Header("Content-Length");
  const int64_t length =
      lengthText.empty() ? 0 : std::clamp<int64_t>(std::atoll(lengthText.c_str()), 0, kRequestBodyLimit);
  std::string body = received.substr(headEnd + 4);
  // Reads until the announced length, the end of the stream or the deadline. A short body is kept
  // as received.
  while (static_cast<int64_t>(body.size()) < length && wire.ReadMore(body)) {
  }
  request.body = body.substr(0, static_cast<size_t>(std::min<int64_t>(length, static_cast<int64_t>(body.size()))));
  const std::string echo = head + "\r\n\r\n" + request.body;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before answering, so CONNECT requests are counted too.
    requests_.push_back(request);
  }
  if (request.method == "CONNECT") {
    wire.Send(HeadOf(405, {}, "Content-Length: 0\r\n"));
    return;
  }
  SendRoute(wire, fd, FindRoute(request), echo);
}
