// Search and plain text around embedded commands, replace-all, number and
// text encodings, display widths and cutting.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "data/text_format.h"
#include "data/text_search.h"
#include "data/text_width.h"

namespace {

using std::string;

TEST(data_textutil, FindOutsideEscapes) {
  const string text = "\x01\x03\x0C" "AA";
  EXPECT_EQ(FindOutsideEscapes(text, "A", 0), 4);
  EXPECT_EQ(FindOutsideEscapes(text, "", 0), -1);
  EXPECT_EQ(FindOutsideEscapes("\x01\x05\x0C" "ABCD" "x", "ABCD", 0), 3);  // long: plain search
  EXPECT_EQ(FindOutsideEscapes("ab\x01\x02\x01", "\x01\x02", 0), 2);  // a pattern that is a command
  EXPECT_EQ(FindOutsideEscapes("abcab", "ab", 1), 3);
  EXPECT_EQ(FindOutsideEscapes("abc", "c", 9), -1);
  // Malformed commands: the 0x01 and its length byte are stepped over.
  struct Case {
    string text;
    int expected;
  };
  const Case malformed[] = {
      {string("\x01\x00" "A", 3), 2},  // L = 0
      {"\x01\x01" "A", 2},             // L = 1
      {"\x01\x80" "A", 2},             // L negative
      {"\x01\xFF" "A", 2},             // L = -1
      {"\x01\x7F" "A", -1},            // past the end: the rest is the command
      {"A\x01", 0},
      {"\x01", -1},
  };
  for (const Case& c : malformed) EXPECT_EQ(FindOutsideEscapes(c.text, "A", 0), c.expected);
}

TEST(data_textutil, UnescapeText) {
  struct Case {
    string text;
    string plain;
  };
  const Case cases[] = {
      {"\x01\x02\x09漢字,かんじ]です", "漢字です"},
      {"\x01\x02\x01", "\\"},
      {"\x01\x02\x17" "face.png]ok", "ok"},
      {"\x01\x02\x22" "pic]ok", "ok"},
      {"a\x01\x04\x05xyb", "ab"},       // any other code: dropped
      {"\x01\x02\x09" "base only", "base only"},  // ruby without ","
      {"\x01\x02\x09" "b,r", "b"},     // ruby without "]"
      {"\x01\x02\x17" "no close", ""},
      {string("a\x01\x00" "b", 4), "ab"},  // malformed L = 0
      {"a\x01\x01" "b", "ab"},            // L = 1
      {"a\x01\xF0" "b", "ab"},            // L negative
      {"a\x01\x40\x05", "a"},             // past the end
      {"a\x01", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnescapeText(c.text), c.plain) << c.text;
}

TEST(data_textutil, ReplaceAll) {
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAll("a-b-c", "-", ""), "abc");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAllW(u"あxあ", u"あ", u"いい"), u"いいxいい");
  EXPECT_EQ(ReplaceAllW(u"abc", u"", u"x"), u"abc");
}

TEST(data_textutil, FormatsAndEncodings) {
  EXPECT_EQ(FormatInt(INT32_MIN), "-2147483648");
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(EncodeBase64("abc"), "YWJj");
  EXPECT_EQ(EncodeBase64(""), "");
  EXPECT_EQ(EncodeBase64("ab"), "YWI=");
  EXPECT_EQ(EncodeBase64("a"), "YQ==");
  EXPECT_EQ(EncodeBase64(string(100, 'x')).find('\n'), string::npos);
  EXPECT_EQ(UrlEncode("a b&c=d/é"), "a+b&c=d%2F%C3%A9");
  EXPECT_EQ(UrlEncode("*.-_~"), "*.-_%7E");
}

TEST(data_textutil, MeasureUtf8Width) {
  struct Case {
    string text;
    int width;
  };
  const Case cases[] = {
      {"ab", 2},        {"あ", 2},          {"ｱ", 1},        {"a\nb", 2},
      {"\t", 0},        {"\xEF\xBD\xA5", 2},  // U+FF65 is below the half-width range here
      {"\xEF\xBF\x9F", 1},  {"\xEF\xBF\xA0", 2}, {"é", 2}, {"😀", 2},
      {"\x80\xC1\xF5\xFF\x7F", 0},  {"\xE3\x81", 2},  // cut by the end
      {"\xEF\xBD", 2},  {string("a\0b", 3), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(MeasureUtf8Width(c.text), c.width) << c.text;
}

TEST(data_textutil, CutTextToWidth) {
  struct Case {
    string text;
    uint32_t limit;
    bool dots;
    string cut;
  };
  const Case cases[] = {
      {"abcdef", 4, true, "abcd.."},
      {"aあ", 2, true, "a"},
      {"aあb", 2, true, "a.."},
      {"abc", 0, false, ""},
      {"abc", 0, true, ".."},
      {"", 0, true, ""},
      {"abc", 3, true, "abc"},
      {"\xEF\xBD\xA1\xEF\xBE\x9F", 2, true, "\xEF\xBD\xA1\xEF\xBE\x9F"},  // U+FF61 and U+FF9F count 1
      {"a\r\nb", 2, false, "a\r\nb"},
      {"ab\xE3", 4, true, "ab\xE3"},  // a cut character is appended as far as it goes
      {"abcdef", 4, false, "abcd"},
  };
  for (const Case& c : cases) EXPECT_EQ(CutTextToWidth(c.text, c.limit, c.dots), c.cut) << c.text;
}

}  // namespace
