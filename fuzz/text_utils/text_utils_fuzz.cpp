// Any bytes through the text utilities. The first byte picks the pattern
// length and the width limit; the rest is the text.
#include <string>

#include "builder/seed_corpus_writer.h"
#include "data/text_format.h"
#include "data/text_search.h"
#include "data/text_width.h"
#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  // The pattern is the text's own first control % 6 bytes, capped at the text's size, so an empty
  // text gives an empty pattern; control 0x11 gives 17 % 6 = 5 bytes.
  const size_t patternLength = std::min<size_t>(control % 6, text.size());
  const std::string_view pattern = text.substr(0, patternLength);
  // Each search restarts one past the last hit, so even a hit at the start itself moves forward;
  // the walk ends on a negative result or once start passes the text's end.
  for (int start = 0; start >= 0 && start <= static_cast<int>(text.size());) {
    const int found = FindOutsideEscapes(text, pattern, start);
    if (found < 0) break;
    start = found + 1;
  }
  UnescapeText(text);
  MeasureUtf8Width(text);
  // The width limit is control >> 2 (0 to 63) and the flag is the low bit; control 0x22 gives
  // width 8 with the flag off.
  CutTextToWidth(text, control >> 2, (control & 1) != 0);
  CutTextToWidth(text, 0xFFFFFFFFu, true);
  UrlEncode(text);
  EncodeBase64(text);
  ReplaceAll(text, pattern, "xy");
  return 0;
}

// Each seed's first byte is the control byte; "\x05" gives a 5-byte pattern and width 1 with the
// flag on.
void VeskWriteSeedCorpus(const std::string& dir) {
  const std::string seeds[] = {
      std::string("\x05") + "A\x01\x03\x0C" "AA",
      std::string("\x11") + "\x01\x02\x09漢字,かんじ]です",
      std::string("\x09") + "\x01\x02\x17" "face.png]ok\x01\x02\x01",
      std::string("\x22") + "abcdefｱあ😀\r\n",
      std::string("\x03") + std::string("\x01\x00\x01\x01\x01\x80\x01\xFF", 8),
      std::string("\x02") + "a b&c=d/\xC3\xA9",
  };
  int n = 0;
  for (const std::string& seed : seeds) WriteSeedText(dir, "seed" + std::to_string(n++), seed);
}
