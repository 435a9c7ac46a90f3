// Any bytes through every code-page conversion, the stored-text conversion,
// the UTF-8 test and UTF-8 <-> UTF-16.
#include <string>

#include "builder/seed_corpus_writer.h"
#include "data/data_encoding.h"
#include "data/text_conversion.h"
#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::u16string wide;
  for (size_t i = 0; i + 1 < size; i += 2) wide.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  for (const char* locale : {"jpn_jpn.932", "KOR_KOR.949", "cht_hkg.950", "chs_chn.936",
                             "ENU_USA.1252", "", "x.65001"}) {
    const std::string utf8 = ConvertCodePageToUtf8(bytes, locale);
    ConvertUtf8ToCodePage(utf8, locale);
    ConvertUtf8ToCodePage(bytes, locale);
    ConvertDataTextToUtf8(bytes, locale);
    ConvertWideToCodePage(wide, locale);
  }
  IsValidUtf8(bytes);
  const std::u16string fromUtf8 = ConvertUtf8ToWide(bytes);
  ConvertWideToUtf8(fromUtf8);
  ConvertWideToUtf8(wide);
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  const std::string seeds[] = {
      "plain ascii",
      "\x82\xA0\x82\xA2\x5C",                  // Shift-JIS with a backslash
      "\xB0\xA1\xA4\x40",                      // Korean / Chinese pairs
      "caf\xE9 \x81\x8D",                      // 1252 with unassigned bytes
      "\x82\xA0\x01\x04\x05\x82\xA0\x82\xA2",  // a stored text command
      "\x01\x10\x82",                          // a command length of 16
      "\xE3\x81\x82\xF0\x9F\x98\x80\xED\xA0\x80\xC0\x80",
      "\x82",
      "a\x01",
      // A converter that reports its last pair undecodable after taking it.
      std::string("\x40\x80\xa0\x82\xa2\xe8\x00\x00\x04\x5c\xfd\x04\xa0\xa2", 14),
  };
  int n = 0;
  for (const std::string& seed : seeds) WriteSeedText(dir, "seed" + std::to_string(n++), seed);
}
