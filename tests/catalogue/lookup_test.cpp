// The two message lookups: following the language, misses, the ring of
// results, lookups at program load, two threads at once, and a build that
// fails part-way.
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/message_catalogue.h"
#include "catalogue/message_catalogue_build_hook.h"
#include "catalogue/message_catalogue_rows.h"

namespace {

constexpr std::string_view kErrorString = "<ERROR STRING>";

// Made while the program loads, before main and before anything has set the
// language: the map state's default name is looked up this way.
struct LoadTimeLookup {
  std::string name = LocalizeMessage("なし");
};
LoadTimeLookup gLoadTimeLookup;

std::string ToUtf8(const char16_t* text) {
  std::string out;
  for (std::size_t i = 0; text[i] != 0; ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] != 0) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

class catalogue_lookup : public testing::Test {
 protected:
  void SetUp() override { gMessageLanguage = 1; }
  void TearDown() override {
    SetMessageCatalogueBuildHook(nullptr);
    gMessageLanguage = 1;
  }
};

TEST_F(catalogue_lookup, LookupAtProgramLoadGivesEnglish) {
  EXPECT_EQ(gLoadTimeLookup.name, "No");
}

TEST_F(catalogue_lookup, EachLookupFollowsTheLanguageAtItsOwnNextCall) {
  // A fresh thread makes the first lookups of its own run.
  std::thread([] {
    EXPECT_STREQ(LocalizeMessage("Meiryo"), "MS Gothic");
    const char16_t* english = LocalizeMessageW("Meiryo");
    EXPECT_EQ(std::u16string_view(english), u"MS Gothic");

    gMessageLanguage = 0;
    EXPECT_STREQ(LocalizeMessage("Meiryo"), "Meiryo");
    // The wide catalogue has not been called since: its text is still there.
    EXPECT_EQ(std::u16string_view(english), u"MS Gothic");
    EXPECT_EQ(std::u16string_view(LocalizeMessageW("Meiryo")), u"Meiryo");
    EXPECT_EQ(ToUtf8(LocalizeMessageW("ボタン3")), "ボタン3");
  }).join();
}

TEST_F(catalogue_lookup, TextsByLanguage) {
  const std::vector<std::tuple<int, std::string_view, std::string_view>> cases = {
      {1, "←", "←"},
      {1, "ｺﾓﾝ%d/", "Common%d/"},
      {1, "%d行]", "%dline]"},
      {0, "Meiryo", "Meiryo"},
      {0, "■ ", "■ "},
      {1, "Meiryo", "MS Gothic"},
      {1, "■", "@"},
      {1, "■ ", "/"},
      {1, "行 ", "index "},
      {0, "行 ", "行 "},
      {1, "ボタン3", "Button 3"},
      {1, "左Shift", "Left Shift"},
      {1, "公式サイトのURLには接続できません", "公式サイトのURLには接続できません"},
      {0, "公式サイトのURLには接続できません", "公式サイトのURLには接続できません"},
      {1, "New", "New"},
      {0, "D", "D"},
      {1, "エラー", "Error"},
      // Keys that no operation passes still give their text.
      {1, "確認", "Confirm"},
      {0, "確認", "確認"},
      {1, "エラー：\\?dbの「:」が見つかりません", "Error: \":\" of \\?db not found"},
      // Not keys, however close to one.
      {0, "行", kErrorString},
      {1, "行", kErrorString},
      {0, "", kErrorString},
      {1, "", kErrorString},
      {0, "Meiryo ", kErrorString},
      {1, "Meiryo ", kErrorString},
      {1, "コモン%d/", kErrorString},
      {1, "\xFF\xFE\x80", kErrorString},
      {1, std::string_view("なし\0", 4), kErrorString},
  };
  for (const auto& [language, key, expected] : cases) {
    SCOPED_TRACE(testing::Message() << "language " << language << " key \"" << key << "\"");
    gMessageLanguage = language;
    EXPECT_EQ(std::string_view(LocalizeMessage(key)), expected);
    EXPECT_EQ(ToUtf8(LocalizeMessageW(key)), expected);
  }
}

TEST_F(catalogue_lookup, OtherLanguagesGiveErrorStringUntilRestored) {
  for (int language : {2, -1}) {
    gMessageLanguage = language;
    for (const MessageCatalogueRow& row : MessageCatalogueRows()) {
      ASSERT_STREQ(LocalizeMessage(row.key), "<ERROR STRING>") << row.key;
      ASSERT_EQ(std::u16string_view(LocalizeMessageW(row.key)), u"<ERROR STRING>") << row.key;
    }
  }
  gMessageLanguage = 0;
  EXPECT_STREQ(LocalizeMessage("なし"), "なし");
  EXPECT_EQ(ToUtf8(LocalizeMessageW("なし")), "なし");
  gMessageLanguage = 1;
  EXPECT_STREQ(LocalizeMessage("なし"), "No");
  EXPECT_EQ(std::u16string_view(LocalizeMessageW("なし")), u"No");
}

TEST_F(catalogue_lookup, RingKeepsAResultThroughTwentyNineHitsAndMissesDoNotCount) {
  // Short texts keep each slot's buffer in place, so the 30th hit after a
  // result lands on that result's own address.
  const char* first = LocalizeMessage("Meiryo");
  ASSERT_STREQ(first, "MS Gothic");
  EXPECT_STREQ(LocalizeMessage("missing key"), "<ERROR STRING>");
  const char* second = LocalizeMessage("ボタン1");
  EXPECT_STREQ(second, "Button 1");
  for (int i = 0; i < 28; ++i) {
    if (i % 5 == 0) {
      LocalizeMessage("");  // a miss between hits
    }
    EXPECT_STREQ(LocalizeMessage("★"), "*");
  }
  EXPECT_STREQ(first, "MS Gothic");  // 29 hits later
  EXPECT_STREQ(second, "Button 1");
  const char* thirtieth = LocalizeMessage("ボタン3");
  EXPECT_EQ(thirtieth, first);  // the 30th hit rewrites the first result's slot
  EXPECT_STREQ(first, "Button 3");
  EXPECT_STREQ(second, "Button 1");
  EXPECT_EQ(LocalizeMessage("ボタン4"), second);  // and the miss took no slot
}

TEST_F(catalogue_lookup, SameKeyTwiceGivesTwoSlotsButOneWideText) {
  const char* a = LocalizeMessage("なし");
  const char* b = LocalizeMessage("なし");
  EXPECT_NE(a, b);
  EXPECT_STREQ(a, "No");
  EXPECT_STREQ(b, "No");

  const char16_t* wideA = LocalizeMessageW("Meiryo");
  const char16_t* wideB = LocalizeMessageW("Meiryo");
  EXPECT_EQ(wideA, wideB);
  EXPECT_EQ(std::u16string_view(wideA), u"MS Gothic");
}

TEST_F(catalogue_lookup, CatalogueIsBuiltOncePerLanguageChange) {
  static std::atomic<int> rowsSet;
  rowsSet = 0;
  LocalizeMessage("なし");  // built for 1 before the count starts
  LocalizeMessageW("なし");
  SetMessageCatalogueBuildHook([](std::size_t) { ++rowsSet; });

  LocalizeMessage("なし");
  gMessageLanguage = 1;  // the value it already has
  LocalizeMessage("Meiryo");
  LocalizeMessageW("Meiryo");
  EXPECT_EQ(rowsSet, 0);

  gMessageLanguage = 0;
  LocalizeMessage("なし");
  LocalizeMessage("Meiryo");
  EXPECT_EQ(static_cast<std::size_t>(rowsSet), kMessageCatalogueRowCount);
  LocalizeMessageW("なし");
  LocalizeMessageW("Meiryo");
  EXPECT_EQ(static_cast<std::size_t>(rowsSet), 2 * kMessageCatalogueRowCount);
}

TEST_F(catalogue_lookup, TestPlayLineFormatTakesLongLong) {
  const char* key =
      "FPS[描画%d=%I64d.%I64dms<%s>/内部%d]ﾏｳｽX%d Y%d/ｽﾌﾟﾗｲﾄ%d枚 [(%d.%dk)Ev処理]=%s";
  for (const auto& [language, expected] :
       std::vector<std::pair<int, std::string_view>>{{1, "Screen60=12.3ms<NoSkip>"},
                                                     {0, "描画60=12.3ms<NoSkip>"}}) {
    gMessageLanguage = language;
    const char* format = LocalizeMessage(key);
    EXPECT_EQ(std::strstr(format, "%I64d"), nullptr);
    EXPECT_EQ(ToUtf8(LocalizeMessageW(key)), format);
    char text[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format, 60, 12LL, 3LL, "NoSkip", 60, 1, 2, 3, 4, 5, "x");
#pragma GCC diagnostic pop
    EXPECT_NE(std::string_view(text).find(expected), std::string_view::npos) << text;
  }
}

TEST_F(catalogue_lookup, TwoThreadsKeepTheirOwnResults) {
  // Each thread holds every result for 29 further lookups of its own and
  // checks it is still its own text; the other thread must never have
  // written into it.
  auto run = [](std::vector<std::pair<std::string_view, std::string_view>> keys,
                std::atomic<int>& failures) {
    constexpr std::size_t kHeld = 30;
    std::vector<std::pair<const char*, std::string_view>> held(kHeld);
    for (std::size_t i = 0; i < 100000; ++i) {
      const auto& [key, expected] = keys[i % keys.size()];
      const char* result = LocalizeMessage(key);
      // The result of 29 lookups ago has now seen 29 further lookups.
      const auto& previous = held[(i + 1) % kHeld];
      if (previous.first != nullptr && std::string_view(previous.first) != previous.second) {
        ++failures;
      }
      if (std::string_view(result) != expected) {
        ++failures;
      }
      held[i % kHeld] = {result, expected};
    }
  };
  std::atomic<int> failuresA{0};
  std::atomic<int> failuresB{0};
  std::thread a(run,
                std::vector<std::pair<std::string_view, std::string_view>>{
                    {"ボタン1", "Button 1"}, {"ボタン2", "Button 2"}, {"左Shift", "Left Shift"},
                    {"■ID: %d / X:%d Y:%d [%s] サイズ=X:%d Y:%d / %s%s",
                     "*ID: %d / X:%d Y:%d [%s] Size=X:%d Y:%d / %s%s"}},
                std::ref(failuresA));
  std::thread b(run,
                std::vector<std::pair<std::string_view, std::string_view>>{
                    {"テンキー0", "Numpad 0"}, {"Meiryo", "MS Gothic"}, {"右Alt", "Right Alt"},
                    {"リプレイデータが終了しました", "Replay Completed"}},
                std::ref(failuresB));
  a.join();
  b.join();
  EXPECT_EQ(failuresA, 0);
  EXPECT_EQ(failuresB, 0);
}

TEST_F(catalogue_lookup, FailedRebuildKeepsThePreviousCatalogueAndIsRetried) {
  const char16_t* english = LocalizeMessageW("Meiryo");
  EXPECT_STREQ(LocalizeMessage("Meiryo"), "MS Gothic");

  SetMessageCatalogueBuildHook([](std::size_t row) {
    if (row == 100) {
      throw std::runtime_error("build fault");
    }
  });
  gMessageLanguage = 0;
  EXPECT_THROW(LocalizeMessageW("Meiryo"), std::runtime_error);
  EXPECT_THROW(LocalizeMessage("Meiryo"), std::runtime_error);
  EXPECT_EQ(std::u16string_view(english), u"MS Gothic");

  // Back to the language it was built for: no build is needed, and every key
  // is still there, the text at the same place.
  gMessageLanguage = 1;
  EXPECT_EQ(LocalizeMessageW("Meiryo"), english);
  EXPECT_STREQ(LocalizeMessage("なし"), "No");
  EXPECT_STREQ(LocalizeMessage("確認"), "Confirm");

  // The next call after the fault is gone builds the new language.
  gMessageLanguage = 0;
  SetMessageCatalogueBuildHook(nullptr);
  EXPECT_EQ(std::u16string_view(LocalizeMessageW("Meiryo")), u"Meiryo");
  EXPECT_STREQ(LocalizeMessage("Meiryo"), "Meiryo");
  EXPECT_STREQ(LocalizeMessage("確認"), "確認");
}

}  // namespace
