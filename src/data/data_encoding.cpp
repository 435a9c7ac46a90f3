#include "data/data_encoding.h"

const char* const gLocaleNames[kDataEncodingCount] = {
    "jpn_jpn.932", "jpn_jpn.932", "KOR_KOR.949", "cht_hkg.950", "chs_chn.936",
    "ENU_USA.1252", "DEU_DEU.1252", "", "", "",
};

std::atomic<int> gDataEncoding{kDefaultDataEncoding};

const char* DataLocaleName() {
  const int encoding = gDataEncoding.load();
  if (encoding < 0 || encoding >= kDataEncodingCount) return gLocaleNames[kDefaultDataEncoding];
  return gLocaleNames[encoding];
}

int CodePageOfLocale(std::string_view localeName) {
  const size_t dot = localeName.find('.');
  std::string_view digits = dot == std::string_view::npos ? localeName : localeName.substr(dot + 1);
  int codePage = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    // No code page has more than five digits; stop before the value could
    // overflow on a hostile name.
    if (codePage > 100000) return 0;
    codePage = codePage * 10 + (c - '0');
  }
  return codePage;
}
