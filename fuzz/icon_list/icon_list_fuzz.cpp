// Random bytes as the icon list file and as folder listings: every line is
// read inside the text, every number stays what four bytes can hold, and
// nothing but whole lines of four bytes or more becomes an entry.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "builder/icon_list_writer.h"
#include "builder/seed_corpus_writer.h"
#include "fuzz_entry.h"
#include "presentation/text/icon_list.h"

namespace {

constexpr int kLargestFourByteNumber = 9999;
constexpr int kSmallestFourByteNumber = -999;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "icon list: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<IconListEntry> entries = ParseIconList(bytes);
  Check(entries.size() <= size / 4 + 1, "more entries than lines of four bytes");
  for (const IconListEntry& entry : entries) {
    Check(entry.number >= kSmallestFourByteNumber && entry.number <= kLargestFourByteNumber,
          "a number longer than four bytes");
    Check(entry.path.find('\r') == std::string::npos && entry.path.find('\n') == std::string::npos,
          "a line break inside a name");
  }
  // The same bytes as file names of a folder, split at zero bytes.
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      names.emplace_back(bytes.substr(start, i - start));
      start = i + 1;
    }
  }
  for (const IconListEntry& entry : FindIconFiles(names)) {
    Check(entry.number >= kSmallestFourByteNumber && entry.number <= kLargestFourByteNumber,
          "a file number longer than four bytes");
  }
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  using namespace std::string_view_literals;
  WriteSeed(dir, "crlf-duplicate", WriteIconList({"icon001.png", "icon002.png", "icon001.png"}, true));
  WriteSeed(dir, "lf", WriteIconList({"icon1234.png", "icon9999.png"}, false));
  WriteSeedText(dir, "short-lines", "ab\r\n\r\nicon\r\nicon7\r\n\n\n");
  WriteSeedText(dir, "signs", "icon-001.png\r\nicon+12.png\r\nicon 7.png\r\nicon--1.png");
  WriteSeedText(dir, "limits", "icon99999.png\r\nicon00001.png\r\niconx.png\r\n");
  WriteSeedText(dir, "file-names", "icon005.png\0ICON007.PNG\0icon0012.png\0icon.png\0icon12345.png"sv);
  WriteSeedText(dir, "no-end", "icon003");
}
