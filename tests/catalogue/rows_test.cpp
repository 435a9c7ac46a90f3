// The content of the message table: its rows, keys, repeated keys, the
// English texts other code depends on, and the rules every English text
// follows so that it can stand in for its key as a format.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "catalogue/message_catalogue_rows.h"

namespace {

constexpr std::string_view kFirstUnusedKey = "圧縮の初期化を失敗しました。";
constexpr std::string_view kLastUnusedKey =
    "コモンイベントファイル \"%s\"が破損しています。\r\nコモンイベント %d "
    "番まで復旧できました。\r\n\r\n破損ファイルは\"%s.bak\"にファイル名変更されました。"
    "\r\n\r\n手動で再起動して下さい。";
constexpr std::string_view kProxyLabel = "Proxy アドレス[例:proxy.example.com]";

// The rows up to the last key no operation passes; rows added after it for
// messages of this port alone are not part of the counts.
std::span<const MessageCatalogueRow> CountedRows() {
  const auto rows = MessageCatalogueRows();
  std::size_t end = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].key == kLastUnusedKey) {
      end = i + 1;
    }
  }
  return rows.first(end);
}

std::size_t FirstRowOf(std::string_view key) {
  const auto rows = MessageCatalogueRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].key == key) {
      return i;
    }
  }
  return rows.size();
}

// The English text the English map keeps: that of the key's last row.
std::string_view HeldEnglish(std::string_view key) {
  std::string_view held;
  for (const MessageCatalogueRow& row : MessageCatalogueRows()) {
    if (row.key == key) {
      held = row.english;
    }
  }
  return held;
}

std::vector<std::string_view> DistinctKeys(std::span<const MessageCatalogueRow> rows) {
  std::vector<std::string_view> keys;
  std::set<std::string_view> seen;
  for (const MessageCatalogueRow& row : rows) {
    if (seen.insert(row.key).second) {
      keys.push_back(row.key);
    }
  }
  return keys;
}

// Decodes UTF-8; false when the text is not valid UTF-8 (overlong forms,
// surrogates, code points above U+10FFFF and cut sequences included).
bool DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1Fu;
      least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0Fu;
      least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07u;
      least = 0x10000;
    } else {
      return false;
    }
    if (i + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) {
        return false;
      }
      code = (code << 6) | (next & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    out.push_back(code);
    i += length;
  }
  return true;
}

std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> points;
  DecodeUtf8(text, points);
  return points;
}

bool IsHalfWidthKatakana(char32_t c) { return c >= 0xFF61 && c <= 0xFF9F; }

bool IsJapaneseScript(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || IsHalfWidthKatakana(c) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF);
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string MapWindowsConversions(std::string_view text) {
  std::string out(text);
  for (std::size_t at = out.find("%I64d"); at != std::string::npos; at = out.find("%I64d", at)) {
    out.replace(at, 5, "%lld");
  }
  return out;
}

struct Conversion {
  std::string text;
  std::string label;  // the ASCII letters written right before it: "Ev" of "Ev%d"
};

// The conversions of a format in order, each whole (flags, width, precision,
// length and letter); a "%" that starts none stands as the literal "%".
std::vector<Conversion> ConversionsWithLabels(std::string_view format) {
  const std::string text = MapWindowsConversions(format);
  std::vector<Conversion> conversions;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '%') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < text.size() && std::string_view("-+ #0").find(text[j]) != std::string_view::npos) {
      ++j;
    }
    while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == '*')) {
      ++j;
    }
    if (j < text.size() && text[j] == '.') {
      ++j;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
        ++j;
      }
    }
    for (std::string_view length : {"hh", "ll", "h", "l", "L", "z", "j", "t"}) {
      if (text.compare(j, length.size(), length) == 0) {
        j += length.size();
        break;
      }
    }
    std::size_t labelStart = i;
    while (labelStart > 0 && IsLetter(text[labelStart - 1])) {
      --labelStart;
    }
    const std::string label = text.substr(labelStart, i - labelStart);
    if (j < text.size() && std::string_view("diouxXeEfgGcsp%").find(text[j]) != std::string_view::npos) {
      conversions.push_back({text.substr(i, j + 1 - i), label});
      i = j + 1;
    } else {
      conversions.push_back({"%", label});
      ++i;
    }
  }
  return conversions;
}

std::vector<std::string> Conversions(std::string_view format) {
  std::vector<std::string> texts;
  for (const Conversion& conversion : ConversionsWithLabels(format)) {
    texts.push_back(conversion.text);
  }
  return texts;
}

// Where a labelled conversion ("Ev%d", "Type%d") appears once in the key and
// once in the English text, it takes the same argument in both: an English
// text that reorders its words must not reorder the arguments.
std::vector<std::string> MisplacedLabels(std::string_view key, std::string_view english) {
  const auto keyConversions = ConversionsWithLabels(key);
  const auto englishConversions = ConversionsWithLabels(english);
  auto only = [](const std::vector<Conversion>& conversions, const std::string& whole) {
    std::size_t found = conversions.size();
    for (std::size_t i = 0; i < conversions.size(); ++i) {
      if (conversions[i].label + conversions[i].text == whole) {
        if (found != conversions.size()) {
          return conversions.size();
        }
        found = i;
      }
    }
    return found;
  };
  std::vector<std::string> misplaced;
  for (const Conversion& conversion : keyConversions) {
    if (conversion.label.empty()) {
      continue;
    }
    const std::string whole = conversion.label + conversion.text;
    const std::size_t inKey = only(keyConversions, whole);
    const std::size_t inEnglish = only(englishConversions, whole);
    if (inKey != keyConversions.size() && inEnglish != englishConversions.size() &&
        inKey != inEnglish) {
      misplaced.push_back(whole);
    }
  }
  return misplaced;
}

bool IsPrintableAscii(char c) { return c >= 0x20 && c <= 0x7E; }

// "<TITLE>", "<%s>", "<TRI-???>": ASCII text between angle brackets.
std::vector<std::string> AngleTokens(std::string_view text) {
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') {
      continue;
    }
    std::size_t j = i + 1;
    while (j < text.size() && IsPrintableAscii(text[j]) && text[j] != '<' && text[j] != '>') {
      ++j;
    }
    if (j < text.size() && text[j] == '>' && j > i + 1) {
      tokens.emplace_back(text.substr(i, j + 1 - i));
    }
  }
  return tokens;
}

// A backslash and the ASCII that follows it up to a blank, a comma or the
// next backslash: "\v[", "\?db", "\f+[", each of "\i,\iS".
std::vector<std::string> TextCodes(std::string_view text) {
  std::vector<std::string> codes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      continue;
    }
    std::size_t j = i + 1;
    while (j < text.size() && text[j] > 0x20 && text[j] <= 0x7E && text[j] != ',' &&
           text[j] != '\\') {
      ++j;
    }
    if (j > i + 1) {
      codes.emplace_back(text.substr(i, j - i));
    }
  }
  return codes;
}

bool IsStemChar(char c) {
  return IsLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '%';
}

// Names with an extension: "Game.ini", "BasicData\MapTree.dat", "%s.bak".
std::vector<std::string> FileNames(std::string_view text) {
  std::vector<std::string> names;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '.' || i == 0 || !IsStemChar(text[i - 1]) || i + 2 >= text.size() ||
        !IsLetter(text[i + 1]) || !IsLetter(text[i + 2])) {
      ++i;
      continue;
    }
    std::size_t start = i;
    while (start > 0 && (IsStemChar(text[start - 1]) || text[start - 1] == '\\' ||
                         text[start - 1] == '/')) {
      --start;
    }
    while (start < i && !IsStemChar(text[start])) {
      ++start;
    }
    std::size_t end = i + 1;
    while (true) {
      while (end < text.size() && IsLetter(text[end])) {
        ++end;
      }
      if (end + 2 < text.size() && text[end] == '.' && IsLetter(text[end + 1]) &&
          IsLetter(text[end + 2])) {
        ++end;
        continue;
      }
      break;
    }
    names.emplace_back(text.substr(start, end - start));
    i = end;
  }
  return names;
}

std::uint64_t Fnv1a64(std::uint64_t hash, std::string_view bytes) {
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

TEST(catalogue_rows, RowAndKeyCountsUpToTheLastUnusedKey) {
  const auto rows = CountedRows();
  ASSERT_EQ(rows.size(), 749u);
  EXPECT_EQ(DistinctKeys(rows).size(), 728u);

  const std::size_t firstUnused = FirstRowOf(kFirstUnusedKey);
  ASSERT_LT(firstUnused, rows.size());
  EXPECT_EQ(DistinctKeys(rows.first(firstUnused)).size(), 377u);
  EXPECT_EQ(DistinctKeys(rows.subspan(firstUnused)).size(), 351u);
  // No key passed by an operation stands among the unused rows, nor the
  // other way round.
  std::set<std::string_view> passed;
  for (const auto& row : rows.first(firstUnused)) {
    passed.insert(row.key);
  }
  for (const auto& row : rows.subspan(firstUnused)) {
    EXPECT_EQ(passed.count(row.key), 0u) << row.key;
  }
}

TEST(catalogue_rows, RepeatedKeysAndTheirRowCounts) {
  std::map<std::string_view, std::vector<std::string_view>> textsByKey;
  for (const MessageCatalogueRow& row : CountedRows()) {
    textsByKey[row.key].push_back(row.english);
  }
  std::map<std::string_view, std::size_t> repeated;
  std::size_t repeatedRows = 0;
  for (const auto& [key, texts] : textsByKey) {
    if (texts.size() > 1) {
      repeated[key] = texts.size();
      repeatedRows += texts.size();
    }
  }
  const std::map<std::string_view, std::size_t> expected = {
      {"エラー", 3},
      {"ファイル読み込みエラー", 4},
      {"書き込みエラー", 2},
      {"読み込みエラー", 2},
      {"左Shift", 2},
      {"右Shift", 2},
      {"左Ctrl", 2},
      {"右Ctrl", 2},
      {"左Alt", 2},
      {"右Alt", 2},
      {"DB操作：データ番号がマイナスです！ => データ %d", 2},
      {"「このイベント」のID番号のイベントが見つかりません。", 2},
      {"←", 2},
      {"↑", 2},
      {"→", 2},
      {"↓", 2},
      {"ｺﾓﾝ%d/", 2},
      {"%d行]", 2},
  };
  EXPECT_EQ(repeated, expected);
  EXPECT_EQ(repeatedRows, 39u);

  // Six keys have two texts, the earlier first; the other twelve repeat one.
  const std::map<std::string_view, std::vector<std::string_view>> twoTexts = {
      {"←", {"Left", "←"}},         {"↑", {"Up", "↑"}},
      {"→", {"Right", "→"}},        {"↓", {"Down", "↓"}},
      {"ｺﾓﾝ%d/", {"Common %d/", "Common%d/"}}, {"%d行]", {"%d Line]", "%dline]"}},
  };
  for (const auto& [key, count] : expected) {
    const auto& texts = textsByKey[key];
    const auto two = twoTexts.find(key);
    if (two != twoTexts.end()) {
      EXPECT_EQ(texts, two->second) << key;
    } else {
      EXPECT_THAT(texts, testing::Each(texts.front())) << key;
    }
  }
}

TEST(catalogue_rows, KeyGoldenAndDiagnosticCounts) {
  std::vector<std::string_view> keys = DistinctKeys(CountedRows());
  std::erase(keys, kProxyLabel);
  ASSERT_EQ(keys.size(), 727u);
  std::sort(keys.begin(), keys.end());  // bytewise: char_traits<char> compares as unsigned
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  std::size_t bytes = 0;
  for (std::string_view key : keys) {
    hash = Fnv1a64(hash, key);
    hash = Fnv1a64(hash, std::string_view("\0", 1));
    bytes += key.size() + 1;
  }
  EXPECT_EQ(bytes, 40521u);
  EXPECT_EQ(hash, 0xfbba93cd38dd1d7aULL) << std::hex << hash;

  // Counts that point at a slip when the hash differs.
  std::size_t halfWidth = 0, ideographicSpace = 0, endBlank = 0, endIdeographic = 0,
              startBlank = 0, startIdeographic = 0, withBackslash = 0, backslashes = 0,
              withCr = 0, withLf = 0, withQuote = 0;
  for (std::string_view key : keys) {
    const auto points = CodePoints(key);
    halfWidth += std::any_of(points.begin(), points.end(), IsHalfWidthKatakana);
    ideographicSpace += std::count(points.begin(), points.end(), U'\u3000') > 0;
    endBlank += !points.empty() && points.back() == U' ';
    endIdeographic += !points.empty() && points.back() == U'\u3000';
    startBlank += !points.empty() && points.front() == U' ';
    startIdeographic += !points.empty() && points.front() == U'\u3000';
    const auto slashes = static_cast<std::size_t>(std::count(key.begin(), key.end(), '\\'));
    withBackslash += slashes > 0;
    backslashes += slashes;
    withCr += key.find('\r') != std::string_view::npos;
    withLf += key.find('\n') != std::string_view::npos;
    withQuote += key.find('"') != std::string_view::npos;
  }
  EXPECT_EQ(halfWidth, 142u);
  EXPECT_EQ(ideographicSpace, 25u);
  EXPECT_EQ(endBlank, 10u);
  EXPECT_EQ(endIdeographic, 1u);
  EXPECT_EQ(startBlank, 4u);
  EXPECT_EQ(startIdeographic, 3u);
  EXPECT_EQ(withBackslash, 34u);
  EXPECT_EQ(backslashes, 37u);
  EXPECT_EQ(withCr, 29u);
  EXPECT_EQ(withLf, 49u);
  EXPECT_EQ(withQuote, 2u);
}

TEST(catalogue_rows, BackslashesAreCharactersOfTheKey) {
  // Written as plain escapes these would turn into other bytes.
  for (std::string_view key : {"エラー：\\v[の「]」が見つかりません", "エラー：\\?dbの「]」が見つかりません",
                               "エラー：\\fの「]」が見つかりません", "エラー：\\bx[の「]」が見つかりません",
                               "BasicData\\MapTree.datのファイルが破損しています/Start"}) {
    EXPECT_LT(FirstRowOf(key), MessageCatalogueRows().size()) << key;
  }
}

TEST(catalogue_rows, FixedEnglishTexts) {
  std::vector<std::pair<std::string, std::string>> fixed = {
      {"なし", "No"},
      {"新規ゲーム名", "New Game Name"},
      {"×NoData", "X NoData"},
      {"×LoopError", "X LoopError"},
      {"左Shift", "Left Shift"},
      {"右Shift", "Right Shift"},
      {"左Ctrl", "Left Ctrl"},
      {"右Ctrl", "Right Ctrl"},
      {"左Alt", "Left Alt"},
      {"右Alt", "Right Alt"},
      {"<TITLE><TITLE_PLUS>　 <SOFT>　 F4:画面変更 / F8:情報変更",
       "<TITLE><TITLE_PLUS>   <SOFT>   F4:Change Display / F8:Change Info"},
      {"Meiryo", "MS Gothic"},
      {"★", "*"},
      {"■", "@"},
      {"■ ", "/"},
      {"□ ", "|"},
      {"Delay Reset", "Reset Delay"},
      {"# ValWatch=>  %d = %s", "# ValWatch=> %d=%s"},
      {"# 開始 ﾋﾟｸﾁｬ番号監視 %d", "# Start monitoring Pic %d"},
      {"# 終了 ﾋﾟｸﾁｬ番号監視 %d", "# End monitoring  Pic %d"},
      {"# 開始 変数監視=> %d", "# Start monitoring Val=> %d"},
      {"# 停止 変数監視=> %d", "# End monitoring Val=> %d"},
      {"■ファイル %s (分割 %d,%d)が見つかりません\n", "File Read Error"},
      {"ｺﾓﾝ%d/", "Common%d/"},
      {"%d行]", "%dline]"},
      {"[DEFAULT]\r\nStart=%d\nSoftModeFlag=%d\nWindowModeFlag=%d\nSEandBGM=%d  # "
       "0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\nFrameSkip=%d\nProxy=%s\nProxyPort=%s\n"
       "ScreenShotFlag=%d\nF12_Reset=%d\nDisplay_Number=%d\nOld_DirectX_Use=%d\nClipBoard_Use=%d\n"
       "MainText_to_ClipBoard=%d\nSelectedText_to_ClipBoard_F2=%d\n",
       "[DEFAULT]\r\nStart=%d\nSoftModeFlag=%d\nWindowModeFlag=%d\nSEandBGM=%d  # "
       "0:No Sound 1:Only SE 2:Only BGM 3:SE+BGM ON\nFrameSkip=%d\nProxy=%s\nProxyPort=%s\n"
       "ScreenShotFlag=%d\nF12_Reset=%d\nDisplay_Number=%d\nOld_DirectX_Use=%d\nClipBoard_Use=%d\n"
       "MainText_to_ClipBoard=%d\nSelectedText_to_ClipBoard_F2=%d\n"},
  };
  for (int i = 1; i <= 20; ++i) {
    fixed.emplace_back("ボタン" + std::to_string(i), "Button " + std::to_string(i));
  }
  for (const auto& [key, english] : fixed) {
    EXPECT_EQ(HeldEnglish(key), english) << key;
  }
}

TEST(catalogue_rows, OnlyTheSixteenPassedKeysGiveThemselves) {
  const auto rows = CountedRows();
  const auto passedRows = rows.first(FirstRowOf(kFirstUnusedKey));
  std::set<std::string_view> identities;
  for (std::string_view key : DistinctKeys(passedRows)) {
    if (HeldEnglish(key) == key) {
      identities.insert(key);
    }
  }
  const std::set<std::string_view> expected = {
      "←", "↑", "→", "↓", ";", ":", ",", "公式サイトのURLには接続できません",
      "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を%dに)",
      "[ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。",
      "# PictureWatch=> %d <%s>", "New", "Move", "Delete", "Effect", "D"};
  EXPECT_EQ(identities, expected);
}

TEST(catalogue_rows, EveryEnglishTextCanStandInForItsKey) {
  const std::set<std::string_view> japaneseIdentities = {
      "公式サイトのURLには接続できません",
      "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を%dに)",
      "[ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"};
  for (const MessageCatalogueRow& row : CountedRows()) {
    SCOPED_TRACE(std::string(row.key) + " => " + std::string(row.english));
    EXPECT_FALSE(row.english.empty());
    if (row.english != "File Read Error") {
      EXPECT_EQ(Conversions(row.english), Conversions(row.key));
      EXPECT_THAT(MisplacedLabels(row.key, row.english), testing::IsEmpty());
    }
    for (const std::string& token : AngleTokens(row.key)) {
      EXPECT_NE(row.english.find(token), std::string_view::npos) << token;
    }
    for (const std::string& code : TextCodes(row.key)) {
      EXPECT_NE(row.english.find(code), std::string_view::npos) << code;
    }
    for (const std::string& name : FileNames(row.key)) {
      EXPECT_NE(row.english.find(name), std::string_view::npos) << name;
    }
    if (japaneseIdentities.count(row.key) == 0) {
      const auto points = CodePoints(row.english);
      EXPECT_FALSE(std::any_of(points.begin(), points.end(), IsJapaneseScript));
    }
  }
}

TEST(catalogue_rows, TheTextScannersFindWhatTheRulesName) {
  EXPECT_EQ(Conversions("%5d(%s) %.2i %.2f %2d %I64d.%I64dms [%] 100%"),
            (std::vector<std::string>{"%5d", "%s", "%.2i", "%.2f", "%2d", "%lld", "%lld", "%",
                                      "%"}));
  EXPECT_EQ(MisplacedLabels("Ev%dのｾﾙﾌ%d", "Self %d of Ev%d"), std::vector<std::string>{"Ev%d"});
  EXPECT_THAT(MisplacedLabels("Ev%d Common%d", "Ev%d Common%d"), testing::IsEmpty());
  EXPECT_EQ(AngleTokens("<TITLE><TITLE_PLUS>　 <CUT～処理と他の<～> <%s>"),
            (std::vector<std::string>{"<TITLE>", "<TITLE_PLUS>", "<%s>"}));
  EXPECT_EQ(TextCodes("【エラー】\\i,\\iS,\\img,\\imgSで \\f+[の"),
            (std::vector<std::string>{"\\i", "\\iS", "\\img", "\\imgS", "\\f+["}));
  EXPECT_EQ(FileNames("BasicData\\MapTree.datの Game.iniに \"%s.bak\" (..) Ver2.00 .brokenファイル"),
            (std::vector<std::string>{"BasicData\\MapTree.dat", "Game.ini", "%s.bak"}));
}

TEST(catalogue_rows, EveryTextIsValidUtf8) {
  std::vector<char32_t> points;
  for (const MessageCatalogueRow& row : MessageCatalogueRows()) {
    EXPECT_TRUE(DecodeUtf8(row.key, points)) << row.key;
    EXPECT_TRUE(DecodeUtf8(row.english, points)) << row.english;
  }
  EXPECT_FALSE(DecodeUtf8("\xC0\xAF", points));  // overlong "/"
  EXPECT_FALSE(DecodeUtf8("\xE3\x81", points));  // cut short
}

}  // namespace
