// The Game.ini format in both languages: the settings file written in English
// keeps every key, value and line break of the Japanese one.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/message_catalogue.h"

namespace {

// The Japanese key of the settings file; the looked-up text in either language must keep its
// fourteen conversions in the order of the arguments given below.
constexpr std::string_view kGameIniFormat =
    "[DEFAULT]\r\nStart=%d\nSoftModeFlag=%d\nWindowModeFlag=%d\nSEandBGM=%d  # "
    "0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\nFrameSkip=%d\nProxy=%s\nProxyPort=%s\n"
    "ScreenShotFlag=%d\nF12_Reset=%d\nDisplay_Number=%d\nOld_DirectX_Use=%d\nClipBoard_Use=%d\n"
    "MainText_to_ClipBoard=%d\nSelectedText_to_ClipBoard_F2=%d\n";

// Formats the settings text for one language. The result is copied into a std::string before
// returning. The language is then set back to 1, the value the other tests start from.
std::string FormatGameIni(int language) {
  gMessageLanguage = language;
  const char* format = LocalizeMessage(kGameIniFormat);
  char text[1024];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(text, sizeof text, format, 1, 0, 1, 3, 2, "proxy.example.com", "8080", 1, 0, 2,
                0, 1, 1, 0);
#pragma GCC diagnostic pop
  gMessageLanguage = 1;
  return text;
}

// Splits only on '\n', so the "\r" stays at the end of the first line. A text ending in a break
// gives a last, empty element.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  lines.push_back(text.substr(from));
  return lines;
}

TEST(catalogue_game_ini, LanguagesDifferOnlyInTheSoundComment) {
  const std::string japanese = FormatGameIni(0);
  const std::string english = FormatGameIni(1);
  const auto japaneseLines = SplitLines(japanese);
  const auto englishLines = SplitLines(english);
  ASSERT_EQ(japaneseLines.size(), englishLines.size());
  ASSERT_EQ(japaneseLines.size(), 16u);  // 15 lines and the empty rest after the last break
  EXPECT_EQ(japaneseLines[0], "[DEFAULT]\r");
  EXPECT_EQ(japaneseLines[6], "Proxy=proxy.example.com");
  EXPECT_EQ(japaneseLines[14], "SelectedText_to_ClipBoard_F2=0");
  for (std::size_t i = 0; i < japaneseLines.size(); ++i) {
    if (i == 4) {
      continue;
    }
    EXPECT_EQ(japaneseLines[i], englishLines[i]) << "line " << i;
  }
  const std::string_view valuePart = "SEandBGM=3  # ";
  EXPECT_EQ(japaneseLines[4], std::string(valuePart) + "0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり");
  EXPECT_EQ(englishLines[4], std::string(valuePart) + "0:No Sound 1:Only SE 2:Only BGM 3:SE+BGM ON");
}

}  // namespace
