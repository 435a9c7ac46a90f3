// Code-page conversions: the locale table, each code page, the replacement
// rules, stored texts with commands, the UTF-8 test, and two threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "builder/byte_writer.h"
#include "builder/data_string_writer.h"
#include "data/data_encoding.h"
#include "data/data_stream.h"
#include "data/text_conversion.h"
#include "platform/text/code_page_conversion.h"

namespace {

class EncodingGuard {
 public:
  explicit EncodingGuard(int encoding) { gDataEncoding = encoding; }
  ~EncodingGuard() { gDataEncoding = kDefaultDataEncoding; }
};

TEST(data_textconv, LocaleTable) {
  EXPECT_EQ(gDataEncoding.load(), 1);
  EXPECT_EQ(CodePageOfLocale(gLocaleNames[0]), 932);
  EXPECT_EQ(CodePageOfLocale(gLocaleNames[2]), 949);
  EXPECT_EQ(CodePageOfLocale(gLocaleNames[3]), 950);
  EXPECT_EQ(CodePageOfLocale(gLocaleNames[4]), 936);
  EXPECT_EQ(CodePageOfLocale(gLocaleNames[6]), 1252);
  EXPECT_EQ(CodePageOfLocale(""), 0);
  EXPECT_EQ(CodePageOfLocale("1252"), 1252);  // no ".": read whole
  EXPECT_EQ(CodePageOfLocale("x.949abc"), 949);
  EXPECT_EQ(CodePageOfLocale("x.abc"), 0);
  EncodingGuard guard(42);  // out of range: entry 1
  EXPECT_STREQ(DataLocaleName(), "jpn_jpn.932");
}

TEST(data_textconv, DataStreamStrings) {
  ByteWriter w;
  w.I32(3);
  w.Bytes("\x82\xA0\x00", 3);
  DataStream stream;
  stream.LoadBytes(w.Data());
  EXPECT_EQ(stream.ReadString(), "あ");
  ByteWriter u;
  u.I32(4);
  u.Bytes("\xE3\x81\x82\x00", 4);
  stream.LoadBytes(u.Data());
  stream.utf8 = 1;
  EXPECT_EQ(stream.ReadString(), "あ");
  // Encodings 7-9 (the ANSI code page) read as 932.
  for (int encoding : {7, 8, 9}) {
    EncodingGuard guard(encoding);
    stream.LoadBytes(w.Data());
    stream.utf8 = 0;
    EXPECT_EQ(stream.ReadString(), "あ") << encoding;
  }
}

TEST(data_textconv, CodePageSamples) {
  struct Case {
    const char* locale;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"jpn_jpn.932", "\x82\xA0\x5C\x83\x41", "あ\\ア"},  // 0x5C stays a backslash
      {"jpn_jpn.932", "\xB1", "ｱ"},                        // half-width katakana
      {"KOR_KOR.949", "\xB0\xA1", "가"},
      {"cht_hkg.950", "\xA4\x40", "一"},
      {"chs_chn.936", "\xB0\xA1", "啊"},
      {"ENU_USA.1252", "caf\xE9 \x80", "café €"},
      {"", "\x82\xA0", "あ"},
  };
  for (const Case& c : cases) {
    size_t length = 99;
    EXPECT_EQ(ConvertCodePageToUtf8(c.bytes, c.locale, &length), c.utf8) << c.locale;
    EXPECT_EQ(length, c.utf8.size());
    EXPECT_EQ(ConvertUtf8ToCodePage(c.utf8, c.locale), c.bytes) << c.locale;
  }
  size_t length = 99;
  EXPECT_EQ(ConvertCodePageToUtf8("", "jpn_jpn.932", &length), "");
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(ConvertCodePageToUtf8(std::string("a\0\x82\xA0", 4), "jpn_jpn.932"), "a");
}

TEST(data_textconv, ReplacementRules) {
  // Undecodable double-byte input becomes "・", one per character or stray byte.
  EXPECT_EQ(ConvertCodePageToUtf8("a\x82", "jpn_jpn.932"), "a・");
  EXPECT_EQ(ConvertCodePageToUtf8("\xFF" "b", "KOR_KOR.949"), "・b");
  EXPECT_EQ(ConvertCodePageToUtf8("\x85\x40z", "jpn_jpn.932"), "・z");  // unassigned pair
  // The five bytes 1252 leaves unassigned pass as C1 controls.
  EXPECT_EQ(ConvertCodePageToUtf8("\x81\x8D\x8F\x90\x9D", "ENU_USA.1252"),
            "\u0081\u008D\u008F\u0090\u009D");
  EXPECT_EQ(ConvertUtf8ToCodePage("\u0081\u008D\u008F\u0090\u009D", "ENU_USA.1252"),
            "\x81\x8D\x8F\x90\x9D");
  // Characters the code page lacks become "?".
  EXPECT_EQ(ConvertUtf8ToCodePage("a가b", "jpn_jpn.932"), "a?b");
  EXPECT_EQ(ConvertUtf8ToCodePage("😀", "ENU_USA.1252"), "?");
  bool lossy = false;
  PlatformUtf8ToCodePage("あ", 1252, &lossy);
  EXPECT_TRUE(lossy);
  // glibc's CP949 reports its last pair undecodable after consuming it: one
  // "・" for it, and nothing read past the end (a fuzzer's find).
  EXPECT_EQ(ConvertCodePageToUtf8("\x40\x80\xA0\x82\xA2\xE8", "KOR_KOR.949"),
            ConvertCodePageToUtf8("\x40\x80\xA0\x82", "KOR_KOR.949") + "・");
  EXPECT_EQ(ConvertCodePageToUtf8(std::string("\x40\x80\xa0\x82\xa2\xe8\x00\x00\x04\x5c\xfd\x04\xa0\xa2", 14),
                                  "KOR_KOR.949"),
            ConvertCodePageToUtf8("\x40\x80\xA0\x82\xA2\xE8", "KOR_KOR.949"));
  // Invalid UTF-8 becomes U+FFFD.
  EXPECT_EQ(ConvertUtf8ToWide("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(ConvertUtf8ToWide("\xE3\x81"), u"\uFFFD");
  EXPECT_EQ(ConvertUtf8ToWide("\xC0\x80"), u"\uFFFD\uFFFD");
}

// The single bytes 932 maps outside its JIS tables read and write as
// Windows maps them, so a game's text keeps them through a load and a save.
TEST(data_textconv, JapaneseSingleBytesSurviveBothWays) {
  struct Case {
    char byte;
    char16_t unit;
  };
  const Case cases[] = {{'\x80', u'\u0080'}, {'\xA0', u'\uF8F0'}, {'\xFD', u'\uF8F1'},
                        {'\xFE', u'\uF8F2'}, {'\xFF', u'\uF8F3'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<uint8_t>(c.byte)));
    const std::string bytes(1, c.byte);
    EXPECT_EQ(PlatformCodePageToUtf16(bytes, 932), std::u16string(1, c.unit));
    bool lossy = true;
    EXPECT_EQ(PlatformUtf16ToCodePage(std::u16string(1, c.unit), 932, &lossy), bytes);
    EXPECT_FALSE(lossy);
    // Between double-byte characters, through UTF-8 and back.
    const std::string text = "\x82\xA0" + bytes + "a\x83\x41" + bytes;
    EXPECT_EQ(ConvertUtf8ToCodePage(ConvertCodePageToUtf8(text, "jpn_jpn.932"), "jpn_jpn.932"), text);
  }
  // Other code pages keep their own rules for those units.
  EXPECT_EQ(PlatformUtf16ToCodePage(u"\uF8F0", 1252), "?");
}

TEST(data_textconv, WideConversions) {
  EXPECT_EQ(ConvertUtf8ToWide("aあ😀"), u"aあ😀");
  EXPECT_EQ(ConvertWideToUtf8(u"aあ😀"), "aあ😀");
  EXPECT_EQ(ConvertWideToUtf8(std::u16string(u"\xD800x")), "\uFFFDx");  // a lone surrogate
  EXPECT_EQ(ConvertWideToCodePage(u"\uFEFFあ", "jpn_jpn.932"), "\x82\xA0");
  EXPECT_EQ(ConvertWideToCodePage(u"\uFFFEa", "jpn_jpn.932"), "a");
  // A lone mark is kept (and has no form in 932).
  EXPECT_EQ(ConvertWideToCodePage(u"\uFEFF", "jpn_jpn.932"), "?");
}

TEST(data_textconv, StoredTextsKeepTheirCommands) {
  const std::string sjis = "\x82\xA0\x01\x04\x05\x82\xA0\x82\xA2";  // あ, command, い
  EXPECT_EQ(ConvertDataTextToUtf8(sjis, "jpn_jpn.932"), "あ\x01\x04\x05\x82\xA0い");
  // A length of 16 or more: the whole text is one run.
  const std::string longCommand = "\x82\xA0\x01\x10\x82\xA2";
  EXPECT_EQ(ConvertDataTextToUtf8(longCommand, "jpn_jpn.932"),
            ConvertCodePageToUtf8(longCommand, "jpn_jpn.932"));
  // A command cut by the end of the text, and a 0x01 with no length byte.
  EXPECT_EQ(ConvertDataTextToUtf8("\x82\xA0\x01\x0A", "jpn_jpn.932"), "あ\x01\x0A");
  EXPECT_EQ(ConvertDataTextToUtf8("a\x01", "jpn_jpn.932"), "a\x01");
  EXPECT_EQ(ConvertDataTextToUtf8("\x82\xA0", "jpn_jpn.932"), "あ");
}

TEST(data_textconv, Utf8Validity) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {{"", true},           {"\xE3\x81\x82", true}, {"\xE3\x81", false},
                        {"\xC3\x28", false},  {"\xC0\x80", true},     {"\xED\xA0\x80", true},
                        {"\xF7\xBF\xBF\xBF", true}, {"\x80", false},  {"\xF8\x80", false},
                        {std::string("a\0\xFF", 3), true}};
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(data_textconv, TwoThreadsAtOnce) {
  bool japaneseOk = true;
  bool koreanOk = true;
  std::thread a([&] {
    for (int i = 0; i < 2000; ++i) {
      japaneseOk = japaneseOk && ConvertCodePageToUtf8("\x82\xA0\x82\xA2", "jpn_jpn.932") == "あい" &&
                   ConvertUtf8ToCodePage("あい", "jpn_jpn.932") == "\x82\xA0\x82\xA2";
    }
  });
  std::thread b([&] {
    for (int i = 0; i < 2000; ++i) {
      koreanOk = koreanOk && ConvertCodePageToUtf8("\xB0\xA1", "KOR_KOR.949") == "가" &&
                 ConvertUtf8ToCodePage("가", "KOR_KOR.949") == "\xB0\xA1";
    }
  });
  a.join();
  b.join();
  EXPECT_TRUE(japaneseOk);
  EXPECT_TRUE(koreanOk);
}

}  // namespace
