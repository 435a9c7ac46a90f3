// Any bytes as the debug text: the debug window's tail and its conversion
// for drawing, the debug log's text and the bound on the text's size. The
// first byte picks the data's code page, the tail's UTF-8 cut and the bound;
// the rest is the text.
#include <string>

#include "builder/seed_corpus_writer.h"
#include "data/data_encoding.h"
#include "data/text_conversion.h"
#include "fuzz_entry.h"
#include "shell/tools/debug_text_tail.h"

namespace {

constexpr int kCp932Encoding = 1;
// The tail cut as in a game whose debug text is UTF-8.
constexpr uint8_t kUtf8Bit = 0x80;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const char* locale = gLocaleNames[control % kDataEncodingCount];
  const bool utf8 = (control & kUtf8Bit) != 0;
  const std::string tail = DebugTextTail(text, utf8);
  if (tail.size() > kDebugTailBytes) __builtin_trap();
  ConvertCodePageToUtf8(tail, locale);
  const std::string log = DebugLogText(text);
  if (log.size() > text.size()) __builtin_trap();
  std::string bounded = text;
  const size_t limit = control >> 4;
  TrimDebugText(bounded, limit, limit / 2);
  if (text.size() > limit && bounded.size() > limit / 2 && bounded.find('\n') != std::string::npos &&
      bounded.size() > text.size()) {
    __builtin_trap();
  }
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  const std::string japanese = "【ピクチャ表示】ファイル読み込みエラー\r\n -->[MapEv 1/2行]\r\n";
  const std::string seeds[] = {
      std::string(1, static_cast<char>(kCp932Encoding)) + ConvertUtf8ToCodePage(japanese, gLocaleNames[kCp932Encoding]),
      std::string(1, static_cast<char>(kUtf8Bit)) + japanese + std::string(2100, 'a') + "あい",
      std::string(1, static_cast<char>(0x31)) + "C:\x01\x02\x01path\x01\x02\x01\x01\x02\r\n",
      std::string(1, static_cast<char>(0x52)) + "a\r\r\r\nb\r\rc\r\n\r\n" + std::string(40, '\r'),
      std::string(1, static_cast<char>(0x13)) + std::string("ab\0cd\r\n", 7),
  };
  int n = 0;
  for (const std::string& seed : seeds) WriteSeedText(dir, "seed" + std::to_string(n++), seed);
}
