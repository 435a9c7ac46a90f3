// Proxies: Game.ini's "NO" goes direct even when the environment names a
// proxy; an empty setting follows the environment; a named proxy (with or
// without its port) is used as given. The loopback server plays the proxy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "builder/loopback_http_server.h"
#include "builder/temp_game_folder.h"
#include "runtime/downloads/download_state.h"
#include "support/fake_download_host.h"

namespace {

// Sets an environment variable for the test's length.
class ScopedEnvironment {
 public:
  // The old value is copied into a std::string at once, because the setenv or unsetenv that
  // follows can change the buffer getenv returned; a null value unsets the variable for the test.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Restores the variable as it was: the saved text when there was one, otherwise unset.
  ~ScopedEnvironment() {
    if (hadOld_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the fixture passes string
  // literals.
  const char* name_;
  bool hadOld_ = false;
  std::string old_;
};

// Proxy and origin serve different text on the same path, so the downloaded body shows which
// server answered.
class shell_download_proxy : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(proxy_.Port(), 0);
    ASSERT_NE(origin_.Port(), 0);
    host_.gameFolder = folder_.Path() + "/";
    state_.settings.seams.sleepMs = [](int) {};
    proxy_.SetRoute("/p.txt", LoopbackRoute::Text("through the proxy"));
    origin_.SetRoute("/p.txt", LoopbackRoute::Text("direct"));
  }

  // Each call downloads into p.txt, replacing the previous file, and returns what was written.
  std::string Fetch() {
    EXPECT_TRUE(state_.Start(origin_.Url("/p.txt"), "p.txt", false, 0, nullptr, false, "", false));
    EXPECT_TRUE(PollUntilIdle(state_));
    const std::vector<uint8_t> bytes = folder_.ReadFile("p.txt");
    return std::string(bytes.begin(), bytes.end());
  }

  TempGameFolder folder_{"vesk-download-proxy"};
  LoopbackHttpServer proxy_;
  LoopbackHttpServer origin_;
  // These members clear the proxy variables before any test runs and restore them after; being
  // declared before host_ and state_, they are destroyed after the download state.
  ScopedEnvironment httpProxy_{"http_proxy", nullptr};
  ScopedEnvironment allProxy_{"all_proxy", nullptr};
  ScopedEnvironment noProxy_{"no_proxy", nullptr};
  ScopedEnvironment noProxyUpper_{"NO_PROXY", nullptr};
  FakeDownloadHost host_;
  DownloadState state_{host_};
};

TEST_F(shell_download_proxy, NoGoesDirectDespiteTheEnvironment) {
  ::setenv("http_proxy", ("http://" + proxy_.Address()).c_str(), 1);
  // "NO" in Game.ini overrides the http_proxy set just above.
  host_.proxy = "NO";
  EXPECT_EQ(Fetch(), "direct");
  EXPECT_EQ(proxy_.RequestCount(), 0u);
  ASSERT_EQ(origin_.RequestCount(), 1u);
  // absoluteForm is false when the request line carried only a path, the form sent straight to an
  // origin.
  EXPECT_FALSE(origin_.Requests()[0].absoluteForm);
}

TEST_F(shell_download_proxy, EmptyFollowsTheEnvironment) {
  ::setenv("http_proxy", ("http://" + proxy_.Address()).c_str(), 1);
  host_.proxy = "";
  EXPECT_EQ(Fetch(), "through the proxy");
  EXPECT_EQ(origin_.RequestCount(), 0u);
  ASSERT_EQ(proxy_.RequestCount(), 1u);
  // A request through a proxy carries the full origin URL as its target, which the next line
  // checks.
  EXPECT_TRUE(proxy_.Requests()[0].absoluteForm);
  EXPECT_EQ(proxy_.Requests()[0].target, origin_.Url("/p.txt"));

  // Without a proxy in the environment it is direct.
  ::unsetenv("http_proxy");
  EXPECT_EQ(Fetch(), "direct");
}

TEST_F(shell_download_proxy, ANamedProxyWithOrWithoutItsPort) {
  // Host and port given separately.
  host_.proxy = "127.0.0.1";
  host_.proxyPort = std::to_string(proxy_.Port());
  EXPECT_EQ(Fetch(), "through the proxy");
  // Here the host already holds "host:port" and the port setting is empty.
  host_.proxy = proxy_.Address();
  host_.proxyPort = "";
  EXPECT_EQ(Fetch(), "through the proxy");
  EXPECT_EQ(proxy_.RequestCount(), 2u);
  EXPECT_EQ(origin_.RequestCount(), 0u);
  for (const LoopbackRequest& request : proxy_.Requests()) EXPECT_TRUE(request.absoluteForm);
}

}  // namespace
