// HTTPS against `openssl s_server -WWW` on 127.0.0.1 with certificates made
// here: an untrusted certificate is refused, a trusted one fetches, and a
// trusted certificate for another name is refused.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "builder/temp_game_folder.h"
#include "runtime/downloads/download_state.h"
#include "support/fake_download_host.h"

namespace {

// Runs a command and waits for it; true when it exited 0.
bool RunQuietly(const std::vector<std::string>& arguments, const std::string& folder) {
  // The child changes into the folder, sends its output to /dev/null and replaces itself with the
  // command, while the parent blocks in waitpid; exit code 127 marks a child that could not change
  // folder or exec, so the parent sees it as a failure like any other nonzero exit.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv;
    // execvp takes an array of non-const char pointers, so each string's buffer is cast; the
    // strings live in the caller's vector through the exec, and the null pushed next ends the
    // array.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal leaves WIFEXITED false, so it counts as a failure too.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Binding with sin_port left at zero lets the kernel choose an unused loopback port; getsockname
// reads the chosen number back, and the socket is closed so the server can bind that port itself.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Makes one connection attempt to the loopback port and returns whether something is listening
// there.
bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return connected;
}

// openssl s_server serving the files of a folder until it is destroyed.
class TlsFileServer {
 public:
  // port_ is chosen in the initializer, before the fork, so the child's -accept address and Url()
  // use the same number.
  TlsFileServer(const std::string& folder, const std::string& certificate, const std::string& key)
      : port_(FreePort()) {
    child_ = ::fork();
    if (child_ == 0) {
      // s_server -WWW serves paths relative to its working directory, so the child moves into the
      // site folder first.
      if (::chdir(folder.c_str()) != 0) ::_exit(127);
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      const std::string accept = "127.0.0.1:" + std::to_string(port_);
      ::execlp("openssl", "openssl", "s_server", "-WWW", "-quiet", "-accept", accept.c_str(), "-cert",
               certificate.c_str(), "-key", key.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Polls for up to 10 seconds, every 20 ms, until the server accepts; on a timeout the
    // constructor returns anyway and the test's fetch fails.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end && !Accepts(port_)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // SIGTERM ends s_server and waitpid reaps it, so the port is free before the next server in the
  // same test starts.
  ~TlsFileServer() {
    ::kill(child_, SIGTERM);
    ::waitpid(child_, nullptr, 0);
  }
  // A copy would let two destructors signal and reap the same child.
  TlsFileServer(const TlsFileServer&) = delete;
  TlsFileServer& operator=(const TlsFileServer&) = delete;

  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int port_;
  pid_t child_ = -1;
};

class shell_download_https : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.WriteFile("hello.txt", "over TLS");
    host_.gameFolder = game_.Path() + "/";
    state_.settings.seams.sleepMs = [](int) {};
    ASSERT_TRUE(MakeCertificate("right", "IP:127.0.0.1"));
    ASSERT_TRUE(MakeCertificate("wrong", "DNS:wrong.example"));
  }

  // Makes a self-signed P-256 certificate valid for one day with an unencrypted key (-nodes),
  // written as name.key and name.pem in the keys folder; being self-signed, the pem can also serve
  // as the trusted CA file.
  bool MakeCertificate(const std::string& name, const std::string& subjectAltName) {
    return RunQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-keyout", name + ".key", "-out", name + ".pem", "-days", "1", "-subj",
                       "/CN=vesk test", "-addext", "subjectAltName=" + subjectAltName},
                      keys_.Path());
  }

  // Every fetch writes into the "tls/" folder; after the request is idle, one more Poll runs
  // before the published status is read.
  int32_t Fetch(const std::string& url) {
    EXPECT_TRUE(state_.Start(url, "tls/", false, 0, nullptr, false, "", false));
    EXPECT_TRUE(PollUntilIdle(state_));
    state_.Poll();
    return state_.published.status;
  }

  TempGameFolder site_{"vesk-https-site"};
  TempGameFolder keys_{"vesk-https-keys"};
  TempGameFolder game_{"vesk-https-game"};
  FakeDownloadHost host_;
  DownloadState state_{host_};
};

TEST_F(shell_download_https, CertificatesAndNamesAreChecked) {
  {
    TlsFileServer server(site_.Path(), keys_.PathOf("right.pem"), keys_.PathOf("right.key"));
    // With no trusted CA file set, the self-signed certificate is refused.
    EXPECT_EQ(Fetch(server.Url("/hello.txt")), kDownloadStatusFailed);
    state_.settings.trustedCaFile = keys_.PathOf("right.pem");
    EXPECT_EQ(Fetch(server.Url("/hello.txt")), kDownloadStatusDone);
    const std::vector<uint8_t> bytes = game_.ReadFile("tls/hello.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "over TLS");
  }
  TlsFileServer wrongName(site_.Path(), keys_.PathOf("wrong.pem"), keys_.PathOf("wrong.key"));
  state_.settings.trustedCaFile = keys_.PathOf("wrong.pem");
  host_.testPlay = true;
  EXPECT_EQ(Fetch(wrongName.Url("/hello.txt")), kDownloadStatusFailed);
  // With testPlay set, the refusal yields exactly one log line and no report.
  ASSERT_EQ(host_.logs.size(), 1u);
  EXPECT_NE(host_.logs[0].find("certificate refused"), std::string::npos) << host_.logs[0];
  EXPECT_TRUE(host_.reports.empty());
}

}  // namespace
