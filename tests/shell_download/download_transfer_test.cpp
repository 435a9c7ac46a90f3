// Requests against a loopback server, with the record on a recording host:
// files and folders, texts, POST bodies and headers, failures that stay
// silent and those that are reported, one request at a time, the published
// figures, the body limit, and bad input from the game and from the server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builder/loopback_http_server.h"
#include "builder/temp_game_folder.h"
#include "runtime/downloads/download_state.h"
#include "support/fake_download_host.h"

namespace fs = std::filesystem;

namespace {

// Compared verbatim with the report message, with no "[L]" prefix, so this text reaches Report
// without going through the fake's Localize.
constexpr std::string_view kReadOnlyMessage =
    "[ダウンロード] ファイルがダウンロードできませんでした。以下のファイルが読み取り専用になっていないかご確認下さい。";

class shell_download : public ::testing::Test {
 protected:
  void SetUp() override {
    // A port of 0 means the loopback server is not listening, and every test here needs it.
    ASSERT_NE(server_.Port(), 0);
    host_.gameFolder = folder_.Path() + "/";
    // The worker's pauses go to the recording seam instead of being slept;
    // KnownLengthGivesTheTotalAndTheRemainingTime reads them back.
    state_.settings.seams = sleeps_.Seams();
  }

  // Starts a GET and polls it to its end; the final status.
  int32_t Fetch(const std::string& url, const std::string& target, bool textOnly = false, int32_t variable = 0) {
    // Every Fetch reuses wait_, so the WaitHolds checks after it see the latest request's wait.
    EXPECT_TRUE(state_.Start(url, target, textOnly, variable, &wait_, false, "", false));
    EXPECT_TRUE(PollUntilIdle(state_));
    // One more Poll before reading published.status, as the refusal cases also do with running
    // already false.
    state_.Poll();
    return state_.published.status;
  }

  std::string Text(const std::string& relative) const {
    // The bytes become a string unchanged, so a NUL in the file is kept and counted.
    const std::vector<uint8_t> bytes = folder_.ReadFile(relative);
    return std::string(bytes.begin(), bytes.end());
  }

  // Every entry of the game folder, for "nothing stray was left".
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder_.Path())) {
      // Names are relative to the game folder and include folders, e.g. "sp" as well as the file
      // inside it.
      names.push_back(fs::relative(entry.path(), folder_.Path()).string());
    }
    // Sorting removes the dependence on directory iteration order, so the result can be compared
    // with a literal vector.
    std::sort(names.begin(), names.end());
    return names;
  }

  TempGameFolder folder_{"vesk-download"};
  LoopbackHttpServer server_;
  FakeDownloadHost host_;
  RecordedSleeps sleeps_;
  // Start writes a wait handle here; a refused Start leaves a zeroed handle at 0.
  int32_t wait_ = 0;
  // Declared after host_, which it is built with, so it is constructed after the host and
  // destroyed before it.
  DownloadState state_{host_};
};

TEST_F(shell_download, GetIntoFilesAndFolders) {
  server_.SetRoute("/a/pic.png", LoopbackRoute::Text("PNGDATA", "image/png"));
  struct Case {
    std::string url;
    std::string target;
    std::string written;
  };
  // A target without a trailing separator is the file name; one ending in "/" or "\\" is a folder,
  // and the file takes the URL's last segment without its query, e.g. "/a/pic.png?v=2&x=y" into
  // "q/" gives "q/pic.png". Backslashes become "/" and "dl//named.bin" lands at "dl/named.bin".
  const std::vector<Case> cases = {
      {server_.Url("/a/pic.png"), "plain.png", "plain.png"},
      {server_.Url("/a/pic.png"), "Data/Picture/", "Data/Picture/pic.png"},
      {server_.Url("/a/pic.png"), "New\\Deep\\", "New/Deep/pic.png"},
      {server_.Url("/a/pic.png?v=2&x=y"), "q/", "q/pic.png"},
      {server_.Url("/a/pic.png"), "dl//named.bin", "dl/named.bin"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fetch(c.url, c.target), kDownloadStatusDone) << c.target;
    EXPECT_EQ(Text(c.written), "PNGDATA") << c.target;
    // Either no wait was handed out or it is already released once the request is idle.
    EXPECT_EQ(wait_ != 0 && state_.WaitHolds(wait_), false);
  }
  // Folders a game names in another letter case are the existing ones.
  folder_.WriteFile("Data/Picture/pic.png", "old");
  // "data\\PICTURE\\" matches the existing "Data/Picture" and overwrites "old" there instead of
  // creating a "data" folder.
  EXPECT_EQ(Fetch(server_.Url("/a/pic.png"), "data\\PICTURE\\"), kDownloadStatusDone);
  EXPECT_EQ(Text("Data/Picture/pic.png"), "PNGDATA");
  EXPECT_FALSE(fs::exists(folder_.PathOf("data")));
  EXPECT_TRUE(host_.reports.empty());
  // Index 3 is the fourth case's request; the query reaches the server as written.
  EXPECT_EQ(server_.Requests()[3].target, "/a/pic.png?v=2&x=y");
  // No name containing ".tmp" may remain after the five fetches and the overwrite.
  for (const std::string& name : Entries()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(shell_download, AServedFolderAnswersPathsWithoutARoute) {
  // A second temporary folder holds the served site, apart from the game folder.
  TempGameFolder site("vesk-download-site");
  site.WriteFile("web/hello.txt", "from the folder");
  server_.ServeFolder(site.PathOf("web") + "/");
  EXPECT_EQ(Fetch(server_.Url("/hello.txt"), "h.txt"), kDownloadStatusDone);
  EXPECT_EQ(Text("h.txt"), "from the folder");
  // The encoded ".." does not reach the parent of "web"; the fetch fails like a missing file.
  EXPECT_EQ(Fetch(server_.Url("/%2e%2e/web/hello.txt"), "up.txt"), kDownloadStatusFailed);
  EXPECT_EQ(Fetch(server_.Url("/missing.txt"), "m.txt"), kDownloadStatusFailed);
}

TEST_F(shell_download, TextIntoAVariable) {
  // Ten bytes with a NUL after "hello"; the length argument keeps the tail in the string.
  server_.SetRoute("/t.txt", LoopbackRoute::Text(std::string("hello\0tail", 10)));
  state_.eventContext = {7, 3, 12};
  // Text only, into variable 3000005, with conversion asked for by the last argument.
  EXPECT_TRUE(state_.Start(server_.Url("/t.txt"), "", true, 3000005, &wait_, false, "", true));
  // The wait holds straight after Start and is released once polling finds the request idle.
  EXPECT_TRUE(state_.WaitHolds(wait_));
  ASSERT_TRUE(PollUntilIdle(state_));
  EXPECT_FALSE(state_.WaitHolds(wait_));
  ASSERT_EQ(host_.deliveries.size(), 1u);
  const RecordedDelivery& delivered = host_.deliveries[0];
  EXPECT_EQ(delivered.variableId, 3000005);
  // Delivery stops at the NUL, so only "hello" reaches the variable.
  EXPECT_EQ(delivered.bytes, "hello");
  EXPECT_TRUE(delivered.convert);
  // eventContext {7, 3, 12} lands as mapEventId, commonEventId and mapNumber, in that order.
  EXPECT_EQ(delivered.context.mapEventId, 7);
  EXPECT_EQ(delivered.context.commonEventId, 3);
  EXPECT_EQ(delivered.context.mapNumber, 12);
  // Text only writes nothing.
  EXPECT_EQ(Entries(), std::vector<std::string>{});

  // A file and its text at once; no variable, no delivery.
  EXPECT_EQ(Fetch(server_.Url("/t.txt"), "both.txt", false, 3000006), kDownloadStatusDone);
  // The file keeps all 10 bytes, NUL and tail included, while variable 3000006 gets the second
  // delivery.
  EXPECT_EQ(folder_.ReadFile("both.txt").size(), 10u);
  EXPECT_EQ(host_.deliveries.size(), 2u);
  // With variable 0 the delivery count stays at 2.
  EXPECT_EQ(Fetch(server_.Url("/t.txt"), "none.txt", false, 0), kDownloadStatusDone);
  EXPECT_EQ(host_.deliveries.size(), 2u);
}

TEST_F(shell_download, PostBodiesAndHeaders) {
  server_.SetRoute("/post", LoopbackRoute::Text("ok"));
  server_.SetRoute("/get", LoopbackRoute::Text("ok"));
  // With no markers the body is sent as given under the form content type; nullptr asks for no
  // wait.
  ASSERT_TRUE(state_.Start(server_.Url("/post"), "", true, 0, nullptr, true, "a=1&b=%E3", false));
  ASSERT_TRUE(PollUntilIdle(state_));
  // Text before <<CONTENT>> is dropped, the text between the markers becomes the Content-Type and
  // the rest is the body: "x" goes, "text/plain" is the type, "raw body" is sent.
  ASSERT_TRUE(state_.Start(server_.Url("/post"), "", true, 0, nullptr, true,
                           "x<<CONTENT>>text/plain<<CONTENT_END>>raw body", false));
  ASSERT_TRUE(PollUntilIdle(state_));
  // A GET between the POSTs, so it is request 2 of the list.
  EXPECT_EQ(Fetch(server_.Url("/get"), "g.txt"), kDownloadStatusDone);
  ASSERT_TRUE(state_.Start(server_.Url("/post"), "", true, 0, nullptr, true, "<<CONTENT>><<CONTENT_END>>e", false));
  ASSERT_TRUE(PollUntilIdle(state_));

  const std::vector<LoopbackRequest> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].body, "a=1&b=%E3");
  EXPECT_EQ(requests[1].Header("Content-Type"), "text/plain");
  EXPECT_EQ(requests[1].body, "raw body");
  EXPECT_EQ(requests[2].method, "GET");
  EXPECT_EQ(requests[2].Header("Accept"), "*/*");
  // Checks shared by all four requests, whatever their method.
  for (const LoopbackRequest& request : requests) {
    EXPECT_EQ(request.version, "HTTP/1.1");
    EXPECT_EQ(request.Header("User-Agent"), "VESK RPG EDITOR");
    EXPECT_FALSE(request.HasHeader("Expect"));
    EXPECT_FALSE(request.HasHeader("Accept-Encoding"));
    EXPECT_FALSE(request.absoluteForm);
  }
  // Only the GET carries Accept; the POST does not.
  EXPECT_FALSE(requests[0].HasHeader("Accept"));
  // An empty type is sent as an empty header.
  EXPECT_TRUE(requests[3].HasHeader("Content-Type"));
  EXPECT_EQ(requests[3].Header("Content-Type"), "");
  EXPECT_EQ(requests[3].body, "e");
}

TEST_F(shell_download, FailuresEndSilently) {
  // keep.txt must survive each failed fetch unchanged.
  folder_.WriteFile("keep.txt", "old");
  server_.SetRoute("/404", LoopbackRoute::Status(404));
  server_.SetRoute("/500", LoopbackRoute::Status(500));
  for (const char* path : {"/404", "/500"}) {
    EXPECT_EQ(Fetch(server_.Url(path), "keep.txt"), kDownloadStatusFailed) << path;
    EXPECT_FALSE(state_.WaitHolds(wait_));
    EXPECT_EQ(Text("keep.txt"), "old");
  }
  // The fake drops consecutive repeats, so each request shows -1 while it runs and then its final
  // status: -1, 404 for the first and -1, 500 for the second.
  EXPECT_EQ(host_.httpStatuses, (std::vector<int32_t>{-1, 404, -1, 500}));
  EXPECT_TRUE(host_.reports.empty());
  EXPECT_TRUE(host_.deliveries.empty());
  EXPECT_TRUE(host_.logs.empty());  // only test play logs

  // In test play the reason goes to the log.
  host_.testPlay = true;
  EXPECT_EQ(Fetch(server_.Url("/404"), "keep.txt"), kDownloadStatusFailed);
  ASSERT_EQ(host_.logs.size(), 1u);
  // The log line gives the HTTP status and the URL asked for.
  EXPECT_EQ(host_.logs[0], "download failed (HTTP 404): " + server_.Url("/404"));
  // The failed fetches left no temporary or partial file beside keep.txt.
  EXPECT_EQ(Entries(), std::vector<std::string>{"keep.txt"});
}

TEST_F(shell_download, RedirectsAreFollowedToTheFinalAnswer) {
  // A 301 with a relative location, then a 307 with an absolute one, before the final 200.
  server_.SetRoute("/old", LoopbackRoute::Redirect("/mid", 301));
  server_.SetRoute("/mid", LoopbackRoute::Redirect(server_.Url("/new.txt"), 307));
  server_.SetRoute("/new.txt", LoopbackRoute::Text("moved here"));
  EXPECT_EQ(Fetch(server_.Url("/old"), "r/"), kDownloadStatusDone);
  // The file is named after the URL asked for, not the one reached.
  EXPECT_EQ(Text("r/old"), "moved here");
  EXPECT_EQ(host_.httpStatuses.back(), 200);
}

TEST_F(shell_download, AReadOnlyTargetIsReportedAndKept) {
  server_.SetRoute("/f.txt", LoopbackRoute::Text("new"));
  folder_.WriteFile("ro.txt", "old");
  // Only read bits remain, so the owner cannot write the file.
  fs::permissions(folder_.PathOf("ro.txt"), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(Fetch(server_.Url("/f.txt"), "ro.txt"), kDownloadStatusFailed);
  ASSERT_EQ(host_.reports.size(), 1u);
  EXPECT_EQ(host_.reports[0].message, kReadOnlyMessage);  // never localised
  // The detail is the full path of the refused file; the location stays empty, unlike the refusals
  // further down.
  EXPECT_EQ(host_.reports[0].detail, folder_.PathOf("ro.txt"));
  EXPECT_EQ(host_.reports[0].location, "");
  EXPECT_EQ(Text("ro.txt"), "old");
  EXPECT_FALSE(state_.WaitHolds(wait_));

  // A folder where the file would go refuses the same way.
  folder_.MakeFolder("adir");
  // "adir" names an existing folder, so no file can replace it.
  EXPECT_EQ(Fetch(server_.Url("/f.txt"), "adir"), kDownloadStatusFailed);
  EXPECT_EQ(host_.reports.back().detail, folder_.PathOf("adir"));

  // A file where a folder must be: no temporary file can be made there.
  folder_.WriteFile("file", "x");
  // "file" is a regular file, so "file/sub" cannot be a folder to hold the temporary file.
  EXPECT_EQ(Fetch(server_.Url("/f.txt"), "file/sub/"), kDownloadStatusFailed);
  // This message does go through Localize, as its "[L]" shows, unlike kReadOnlyMessage.
  EXPECT_EQ(host_.reports.back().message, "[L]ネット接続エラー：一時ファイルが作成できませんでした");
  // The detail names the folder, without the target's trailing slash.
  EXPECT_EQ(host_.reports.back().detail, folder_.PathOf("file/sub"));
}

TEST_F(shell_download, OneRequestAtATime) {
  // Dripped at a 20 ms interval, so the first request is still running when the second Start
  // comes.
  LoopbackRoute drip;
  drip.mode = LoopbackBodyMode::kDrip;
  drip.body = std::string(40, 'd');
  drip.dripIntervalMs = 20;
  server_.SetRoute("/slow", drip);
  server_.SetRoute("/fast", LoopbackRoute::Text("fast"));
  int32_t firstWait = 0;
  ASSERT_TRUE(state_.Start(server_.Url("/slow"), "slow.txt", false, 0, &firstWait, false, "", false));
  int32_t secondWait = 0;
  // Refused while the first request runs: false, secondWait untouched and state_.url still the
  // slow URL.
  EXPECT_FALSE(state_.Start(server_.Url("/fast"), "fast.txt", false, 0, &secondWait, false, "", false));
  EXPECT_EQ(secondWait, 0);
  EXPECT_EQ(state_.url, server_.Url("/slow"));
  EXPECT_TRUE(state_.WaitHolds(firstWait));

  // While the body drips: received rises, the total is unknown, the rate
  // is at least 1, the HTTP status reads -1 and then 200.
  std::vector<int32_t> received;
  // Each poll records published.received, tracing its rise until the request ends.
  ASSERT_TRUE(PollUntil(state_, [&] {
    received.push_back(state_.published.received);
    return !state_.running;
  }));
  EXPECT_EQ(Text("slow.txt"), drip.body);
  EXPECT_EQ(host_.httpStatuses, (std::vector<int32_t>{-1, 200}));
  bool sawPartial = false;
  for (size_t i = 1; i < received.size(); ++i) {
    EXPECT_GE(received[i], received[i - 1]);
    // A value strictly between 0 and 40 proves a figure was published mid-body, not only at the
    // end.
    sawPartial = sawPartial || (received[i] > 0 && received[i] < 40);
  }
  EXPECT_TRUE(sawPartial);
  EXPECT_EQ(state_.published.total, -1);
  EXPECT_GE(state_.published.bytesPerSecond, 1);
  EXPECT_EQ(state_.published.status, kDownloadStatusDone);
  // The refused request never wrote its file.
  EXPECT_FALSE(fs::exists(folder_.PathOf("fast.txt")));
}

TEST_F(shell_download, KnownLengthGivesTheTotalAndTheRemainingTime) {
  // 5000 bytes from a plain text route; the fetch below finds total 5000, so the length reached
  // it.
  server_.SetRoute("/k.bin", LoopbackRoute::Text(std::string(5000, 'k')));
  EXPECT_EQ(Fetch(server_.Url("/k.bin"), "k.bin"), kDownloadStatusDone);
  EXPECT_EQ(state_.published.total, 5000);
  EXPECT_EQ(state_.published.received, 5000);
  // Nothing is left to receive, so zero seconds remain.
  EXPECT_EQ(state_.published.secondsRemaining, 0);
  // The pause after the headers and the throttle's pause after the body.
  EXPECT_EQ(sleeps_.Take(), (std::vector<int>{500, 900}));
}

TEST_F(shell_download, BodiesPastTheLimitFail) {
  // A small limit, so each of the three bodies below passes it.
  state_.settings.bodyLimit = 4096;
  server_.SetRoute("/big", LoopbackRoute::Text(std::string(5000, 'b')));
  LoopbackRoute endless;
  endless.mode = LoopbackBodyMode::kEndless;
  // A body that never ends can only stop at the limit.
  server_.SetRoute("/endless", endless);
  LoopbackRoute huge;
  huge.mode = LoopbackBodyMode::kLyingLength;
  // 2 × 1024³ = 2147483648, one more than the largest int32_t, while only "x" is sent.
  huge.claimedLength = int64_t{2} * 1024 * 1024 * 1024;
  huge.body = "x";
  server_.SetRoute("/huge", huge);
  for (const char* path : {"/big", "/endless", "/huge"}) {
    EXPECT_EQ(Fetch(server_.Url(path), "big.bin"), kDownloadStatusFailed) << path;
    // No partial big.bin may remain after any of the three.
    EXPECT_FALSE(fs::exists(folder_.PathOf("big.bin"))) << path;
  }
  // The default limit refuses a 2 GiB announcement before any byte.
  state_.settings.bodyLimit = kDownloadBodyLimit;
  EXPECT_EQ(Fetch(server_.Url("/huge"), "big.bin"), kDownloadStatusFailed);
  // None of the four limit failures is reported.
  EXPECT_TRUE(host_.reports.empty());
}

TEST_F(shell_download, RefusalsAreReportedAndReleaseTheWait) {
  struct Case {
    std::string url;
    std::string target;
    RecordedReport report;
  };
  // 29 characters of scheme and host plus 300 'u's make 329; the report detail keeps "URL : " and
  // the first 240.
  const std::string longUrl = "http://official.vesk.invalid/" + std::string(300, 'u');
  // "abc" has no file name at all; "/.." and "/a\\.." end in ".." after "/" or "\\", so neither
  // gives a file name either.
  const std::vector<Case> cases = {
      {longUrl, "a.txt", {"[L]公式サイトのURLには接続できません", "URL : " + longUrl.substr(0, 240), "at the event"}},
      {server_.Url("/a"), "../out.txt",
       {"[L][ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。",
        "[L]エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)", "at the event"}},
      {server_.Url("/a"), "C:x",
       {"[L][ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。",
        "[L]エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)", "at the event"}},
      {"abc", "a.txt", {"[L]URLにファイル名が指定されていません", "URL : abc", "at the event"}},
      {server_.Url("/..") , "d/", {"[L]URLにファイル名が指定されていません", "URL : " + server_.Url("/.."), "at the event"}},
      {server_.Url("/a\\.."), "d\\",
       {"[L]URLにファイル名が指定されていません", "URL : " + server_.Url("/a\\.."), "at the event"}},
  };
  // In test play each refusal is reported once.
  host_.testPlay = true;
  for (const Case& c : cases) {
    host_.reports.clear();
    int32_t wait = 0;
    // Start still returns true on a refusal; the wait is handed out but already released and no
    // worker runs.
    EXPECT_TRUE(state_.Start(c.url, c.target, false, 0, &wait, false, "", false)) << c.url;
    EXPECT_NE(wait, 0);
    EXPECT_FALSE(state_.WaitHolds(wait));
    EXPECT_FALSE(state_.running);
    ASSERT_EQ(host_.reports.size(), 1u) << c.url;
    EXPECT_EQ(host_.reports[0].message, c.report.message);
    EXPECT_EQ(host_.reports[0].detail, c.report.detail);
    EXPECT_EQ(host_.reports[0].location, c.report.location);
    // After a Poll the published status reads failed.
    state_.Poll();
    EXPECT_EQ(state_.published.status, kDownloadStatusFailed);
  }
  // Outside test play a refused target is released without a word, and
  // still nothing is fetched.
  host_.testPlay = false;
  host_.reports.clear();
  // "..x/y.txt" is refused too, because the fake rejects any "..", not only a parent step.
  for (const char* target : {"../out.txt", "C:x", "..x/y.txt"}) {
    int32_t wait = 0;
    EXPECT_TRUE(state_.Start(server_.Url("/a"), target, false, 0, &wait, false, "", false)) << target;
    EXPECT_FALSE(state_.WaitHolds(wait)) << target;
    EXPECT_FALSE(state_.running) << target;
    state_.Poll();
    EXPECT_EQ(state_.published.status, kDownloadStatusFailed) << target;
  }
  EXPECT_TRUE(host_.reports.empty());
  // Refused requests never reach the server, and the host's WaitMs is never called.
  EXPECT_EQ(server_.RequestCount(), 0u);
  EXPECT_TRUE(host_.waits.empty());
  EXPECT_EQ(Entries(), std::vector<std::string>{});
}

TEST_F(shell_download, BadUrlsFromTheGameFail) {
  server_.SetRoute("/ok.txt", LoopbackRoute::Text("ok"));
  // Url("") gives the scheme, host and port with an empty path, so URLs can be built by hand.
  const std::string base = server_.Url("");
  // Each must fail: no scheme or host, other schemes, port 1, a 100000-character path, and control
  // bytes in the path.
  const std::vector<std::string> urls = {
      "/x.txt",
      "127.0.0.1/x.txt",
      "ftp://127.0.0.1/x.txt",
      "file:///etc/passwd",
      "http://127.0.0.1:1/x.txt",
      base + "/" + std::string(100000, 'a') + "/x.txt",
      base + "/\x01\x01\x01/x.txt",
      "gopher://h/x.txt",
  };
  for (const std::string& url : urls) {
    EXPECT_EQ(Fetch(url, "x.txt"), kDownloadStatusFailed) << url.substr(0, 60);
  }
  // Spaces and code-page bytes are sent encoded and still reach the route.
  server_.SetRoute("/a%20b/%82%A0.txt", LoopbackRoute::Text("encoded"));
  // The space and the two high bytes go out as %20, %82 and %A0, matching the encoded route; the
  // saved name keeps the raw bytes.
  EXPECT_EQ(Fetch(base + "/a b/\x82\xA0.txt", "sp/"), kDownloadStatusDone);
  EXPECT_EQ(Text("sp/\x82\xA0.txt"), "encoded");
  // Only the folder and its file exist; the failures before left nothing.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"sp", "sp/\x82\xA0.txt"}));
}

TEST_F(shell_download, BadAnswersFromTheServerFail) {
  struct Case {
    std::string path;
    LoopbackRoute route;
    int32_t status;
    std::string written;
  };
  LoopbackRoute noLength = LoopbackRoute::Text("no length");
  noLength.mode = LoopbackBodyMode::kNoLength;
  LoopbackRoute shortLie = LoopbackRoute::Text("short");
  shortLie.mode = LoopbackBodyMode::kLyingLength;
  // Claims 100 bytes but sends 5, so the body ends short and the fetch fails.
  shortLie.claimedLength = 100;
  LoopbackRoute longLie = LoopbackRoute::Text("longer than told");
  longLie.mode = LoopbackBodyMode::kLyingLength;
  // Claims 6 bytes of a longer body, so only "longer" is kept.
  longLie.claimedLength = 6;
  LoopbackRoute chunked = LoopbackRoute::Text("chunked body of some length");
  chunked.mode = LoopbackBodyMode::kChunked;
  LoopbackRoute notHttp;
  notHttp.mode = LoopbackBodyMode::kRaw;
  notHttp.body = "this is not HTTP at all\r\n\r\n";
  LoopbackRoute reset;
  reset.mode = LoopbackBodyMode::kReset;
  LoopbackRoute negative = LoopbackRoute::Text("x");
  negative.mode = LoopbackBodyMode::kLyingLength;
  // A negative Content-Length fails the fetch.
  negative.claimedLength = -5;
  // "/loop" redirects to itself, "/tofile" to a file: URL and "/noplace" is a bare 302; all three
  // fail.
  const std::vector<Case> cases = {
      {"/nolength", noLength, kDownloadStatusDone, "no length"},
      {"/shortlie", shortLie, kDownloadStatusFailed, ""},
      {"/longlie", longLie, kDownloadStatusDone, "longer"},
      {"/chunked", chunked, kDownloadStatusDone, "chunked body of some length"},
      {"/nothttp", notHttp, kDownloadStatusFailed, ""},
      {"/reset", reset, kDownloadStatusFailed, ""},
      {"/negative", negative, kDownloadStatusFailed, ""},
      {"/loop", LoopbackRoute::Redirect("/loop"), kDownloadStatusFailed, ""},
      {"/tofile", LoopbackRoute::Redirect("file:///etc/passwd"), kDownloadStatusFailed, ""},
      {"/noplace", LoopbackRoute::Status(302), kDownloadStatusFailed, ""},
  };
  for (const Case& c : cases) {
    server_.SetRoute(c.path, c.route);
    // "/nolength" gives the target "snolength.bin", one file per case.
    const std::string target = "s" + c.path.substr(1) + ".bin";
    EXPECT_EQ(Fetch(server_.Url(c.path), target), c.status) << c.path;
    if (c.status == kDownloadStatusDone) {
      EXPECT_EQ(Text(target), c.written) << c.path;
    } else {
      // A failure leaves no file at its target.
      EXPECT_FALSE(fs::exists(folder_.PathOf(target))) << c.path;
    }
  }
  // None of these server failures is reported.
  EXPECT_TRUE(host_.reports.empty());
}

}  // namespace
