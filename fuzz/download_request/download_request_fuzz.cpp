// The preparation of a download request from the game's strings: the file
// name from the URL, the target path, the POST markers, the URL's bytes on
// the wire, the localhost and refused-host tests and the report line. Any
// name taken from a URL stays one plain name, and the target path never
// leaves the game folder once the game's path test accepted the target.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "builder/seed_corpus_writer.h"
#include "data/files/game_paths.h"
#include "fuzz_entry.h"
#include "platform/http/http_url.h"
#include "runtime/downloads/download_names.h"

namespace {

// The URL, target and POST text of a command line, split at 0x00 bytes.
std::vector<std::string_view> Fields(std::string_view input) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (size_t i = 0; i <= input.size() && fields.size() < 2; ++i) {
    if (i == input.size() || input[i] == '\0') {
      fields.push_back(input.substr(start, i - start));
      start = i + 1;
    }
  }
  fields.push_back(start <= input.size() ? input.substr(start) : std::string_view());
  while (fields.size() < 3) fields.emplace_back();
  return fields;
}

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> fields = Fields(input);
  const std::string_view url = fields[0];
  const std::string_view target = fields[1];
  const std::string_view postText = fields[2];

  const auto name = DownloadFileNameFromUrl(url);
  if (name && (name->empty() || name->find('/') != std::string::npos)) Fail("a file name that holds a separator");
  // A request uses the name with a folder target only when it stays there.
  if (IsPathInsideGameFolder(target) && name &&
      (!DownloadTargetIsFolder(target) || DownloadFileNameStaysInFolder(*name))) {
    std::string path = DownloadTargetPath("/game/", target, *name);
    std::replace(path.begin(), path.end(), '\\', '/');
    path += '/';
    if (path.rfind("/game/", 0) != 0 || path.find("/../") != std::string::npos) Fail("a target outside");
  }
  const DownloadPostBody post = SplitDownloadPostText(postText);
  if (post.contentType.find_first_of("\r\n") != std::string::npos) Fail("a line break in the content type");
  if (post.body.size() > postText.size()) Fail("a body longer than the text");
  const std::string encoded = PlatformHttpEncodeUrl(url);
  for (const char c : encoded) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) Fail("an unencoded byte on the wire");
  }
  IsLocalhostUrl(url);
  IsRefusedDownloadHost(url);
  if (DownloadUrlReportLine(url).size() > 6 + kReportedUrlBytes) Fail("a report line past its cut");
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  // The strings of download command lines: URL, target and POST text,
  // joined by zero bytes.
  const std::vector<std::vector<std::string_view>> lines = {
      {"http://127.0.0.1:8080/a/b.png?x=1", "Data/Picture/", ""},
      {"https://localhost:1/dir/", "dl\\", "a=1&b=2"},
      {"http://h/..", "../x.txt", "<<CONTENT>>text/plain<<CONTENT_END>>body"},
      {"http://h/c:x", "a//b.txt", "x<<CONTENT_END>><<CONTENT>>"},
      {"http://official.vesk.invalid/a b\x82\xA0\x01", "C:\\x", "<<CONTENT>><<CONTENT_END>>"},
      {"abc"},
      {"/"},
  };
  int n = 0;
  for (const auto& line : lines) {
    std::string seed;
    for (size_t i = 0; i < line.size(); ++i) {
      if (i > 0) seed += '\0';
      seed += line[i];
    }
    WriteSeedText(dir, "seed" + std::to_string(n++), seed);
  }
}
