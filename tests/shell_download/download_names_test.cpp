// The pure preparation of a request: the file name a URL gives, the target
// path, the POST body, the localhost and refused-host tests, and the URL's
// bytes on the wire.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/http/http_url.h"
#include "runtime/downloads/download_names.h"

namespace {

// The table expects a URL of at most one byte to give index.htm and a longer one with no "://" to
// give no name; otherwise the query is cut off first and the name is what follows the last '/', or
// index.htm when nothing follows.
TEST(shell_download_names, FileNameFromUrl) {
  struct Case {
    std::string url;
    // std::nullopt stands for a URL that is refused a file name.
    std::optional<std::string> name;
  };
  const std::vector<Case> cases = {
      {"http://h/a/b.png?x=1", "b.png"},
      {"http://h/dir/", "index.htm"},
      {"http://h/dir/?q=/x", "index.htm"},
      {"h", "index.htm"},
      {"/", "index.htm"},
      {"", "index.htm"},
      {"abc", std::nullopt},
      {"/abc", std::nullopt},
      // Only "/" separates; a "\" stays in the name.
      {"http://h/a\\b.png", "a\\b.png"},
      {"http://h\\a", "h\\a"},
      {"a\\b", std::nullopt},
      // The one-byte rule looks at the whole URL, the query included.
      {"?q", std::nullopt},
      {"a?", std::nullopt},
      {"/?x", std::nullopt},
      {"?", "index.htm"},
      // "." and ".." are names here; a folder target refuses them.
      {"http://h/..\\..\\x", "..\\..\\x"},
      {"http://h/a/b.png?x=1/y.png", "b.png"},
      {"http://h", "h"},
      {"http://h/..", ".."},
      {"http://localhost:8080", "localhost:8080"},
      {"http://h/c:x", "c:x"},
      {"http://h/a\x01" "b", "a\x01" "b"},
      {"http://h/" + std::string(300, 'n'), std::string(300, 'n')},
      {"http://h/..x", "..x"},
  };
  for (const Case& c : cases) {
    // Streaming the URL into the failure message shows which row failed.
    EXPECT_EQ(DownloadFileNameFromUrl(c.url), c.name) << c.url;
  }
}

// Unlike the URL split, this check treats "\" as a separator: "." or ".." as a whole name or as
// any "\"-separated segment is refused, while names that only contain dots, such as "..x" or
// "a\\..b", pass.
TEST(shell_download_names, FileNameStaysInFolder) {
  struct Case {
    std::string name;
    bool stays;
  };
  const std::vector<Case> cases = {
      {"b.png", true},  {"..x", true},          {"a\\..b", true},   {"localhost:8080", true}, {"\\", true},
      {"..", false},    {".", false},           {"a\\..", false},   {"..\\..\\x", false},      {".\\b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DownloadFileNameStaysInFolder(c.name), c.stays) << c.name;
  }
}

// The game folder "/g/" is joined with the target; a target ending in "/" or "\" is a folder that
// gets the name appended, backslashes become "/", and runs of separators collapse, so "a\\\\b//c/"
// gives "/g/a/b/c/b.png".
TEST(shell_download_names, TargetPath) {
  struct Case {
    std::string target;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"dl/", "/g/dl/b.png"},         {"dl\\", "/g/dl/b.png"},       {"a//b.txt", "/g/a/b.txt"},
      {"a/b.txt", "/g/a/b.txt"},      {"x.txt", "/g/x.txt"},         {"a\\\\b//c/", "/g/a/b/c/b.png"},
      {"Data/Picture/", "/g/Data/Picture/b.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DownloadTargetPath("/g/", c.target, "b.png"), c.path) << c.target;
  }
  // The folder is everything before the last "/"; a bare name with no "/" gives ".".
  EXPECT_EQ(DownloadFolderOf("/g/a/b.txt"), "/g/a");
  EXPECT_EQ(DownloadFolderOf("b.txt"), ".");
}

// Text without both markers in the right order is sent whole as a form body; with
// "<<CONTENT>>type<<CONTENT_END>>body", anything before the first marker is dropped, the type may
// be empty, and in the row with a line break the type ends there, so the extra header line is not
// part of it.
TEST(shell_download_names, PostMarkers) {
  struct Case {
    std::string text;
    std::string type;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"a=1&b=2", "application/x-www-form-urlencoded", "a=1&b=2"},
      {"<<CONTENT>>text/plain<<CONTENT_END>>body", "text/plain", "body"},
      {"dropped<<CONTENT>>application/json<<CONTENT_END>>{}", "application/json", "{}"},
      {"<<CONTENT>>text/plain", "application/x-www-form-urlencoded", "<<CONTENT>>text/plain"},
      {"<<CONTENT_END>>x<<CONTENT>>y", "application/x-www-form-urlencoded", "<<CONTENT_END>>x<<CONTENT>>y"},
      {"<<CONTENT>><<CONTENT_END>>b", "", "b"},
      {"<<CONTENT>>text/plain\r\nX-Injected: 1<<CONTENT_END>>b", "text/plain", "b"},
      {"", "application/x-www-form-urlencoded", ""},
  };
  for (const Case& c : cases) {
    // Each row is split independently; the result's two fields are compared on their own so a
    // failure shows which one differs.
    const DownloadPostBody post = SplitDownloadPostText(c.text);
    EXPECT_EQ(post.contentType, c.type) << c.text;
    EXPECT_EQ(post.body, c.body) << c.text;
  }
}

TEST(shell_download_names, LocalhostAndRefusedHosts) {
  for (const char* url : {"http://localhost:8080/a", "https://localhost:1/", "http://localhost/a", "https://localhost/"}) {
    EXPECT_TRUE(IsLocalhostUrl(url)) << url;
  }
  for (const char* url : {"http://LOCALHOST:1/", "http://localhost.example/", "http://127.0.0.1/", "http://localhost",
                          "ftp://localhost/", " http://localhost/"}) {
    EXPECT_FALSE(IsLocalhostUrl(url)) << url;
  }
  // The match is case-sensitive and not limited to the host: a listed name inside the query
  // refuses the URL too, while the bare parent domain does not.
  for (const char* url : {"http://official.vesk.invalid/a", "https://www.vesk.invalid/", "http://x/?download.vesk.invalid"}) {
    EXPECT_TRUE(IsRefusedDownloadHost(url)) << url;
  }
  for (const char* url : {"http://OFFICIAL.VESK.INVALID/", "http://vesk.invalid/", "http://h/a"}) {
    EXPECT_FALSE(IsRefusedDownloadHost(url)) << url;
  }
}

TEST(shell_download_names, ReportLineCutsTheUrl) {
  EXPECT_EQ(DownloadUrlReportLine("http://h/a"), "URL : http://h/a");
  const std::string longUrl = "http://h/" + std::string(400, 'a');
  // The line is "URL : " followed by at most the first 240 bytes of the URL.
  EXPECT_EQ(DownloadUrlReportLine(longUrl), "URL : " + longUrl.substr(0, 240));
  // A character that straddles the cut is left out whole.
  const std::string wide = std::string(239, 'a') + "\xE3\x81\x82" + "b";
  // The three-byte character occupies bytes 239 to 241, so a cut at 240 would split it; the whole
  // character and everything after it are dropped, leaving 239 bytes.
  EXPECT_EQ(DownloadUrlReportLine(wide), "URL : " + std::string(239, 'a'));
}

// Spaces, control bytes and bytes from 0x7F up become uppercase %XX, while "%" sequences already
// present and characters such as ~ ! ? = & pass unchanged, so encoding never doubles a percent.
TEST(shell_download_names, UrlBytesOnTheWire) {
  EXPECT_EQ(PlatformHttpEncodeUrl("http://h/a b?c=d&e"), "http://h/a%20b?c=d&e");
  EXPECT_EQ(PlatformHttpEncodeUrl("http://h/\x01\x7F\x82\xA0"), "http://h/%01%7F%82%A0");
  EXPECT_EQ(PlatformHttpEncodeUrl("http://h/%41~!"), "http://h/%41~!");
  // The string is built with an explicit length of 3 so its embedded NUL is part of the input and
  // comes out as %00.
  EXPECT_EQ(PlatformHttpEncodeUrl(std::string("a\0b", 3)), "a%00b");
}

}  // namespace
