// The delete of the string operation removes every occurrence of the source
// found outside stored text commands, searching again from the start after
// each removal. The one-pass removal must give exactly what that repeated
// search gives: on named cases (occurrences brought together by a removal,
// commands that hide an occurrence, long patterns that are searched inside
// commands too) and on random texts with well-formed, malformed and cut-off
// commands.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "data/text_search.h"

namespace {

// Removal as the operation is defined: find from the start, remove, again.
std::string RemoveByRepeatedSearch(std::string text, std::string_view pattern) {
  for (int at = FindOutsideEscapes(text, pattern); at >= 0; at = FindOutsideEscapes(text, pattern)) {
    text.erase(static_cast<size_t>(at), pattern.size());
  }
  return text;
}

TEST(cmd_string_delete, NamedCases) {
  const struct {
    const char* name;
    std::string text, pattern, result;
  } cases[] = {
      {"every occurrence", "abcb", "b", "ac"},
      {"brought together by a removal", "aabb", "ab", ""},
      {"nested three deep", "aaabbbx", "ab", "x"},
      {"overlapping", "aaaa", "aa", ""},
      {"empty pattern", "abc", "", "abc"},
      {"commas", "a,b,,c,", ",", "abc"},
      {"hidden in a command", std::string("x\x01\x04" "ab" "Zab", 8), "ab", std::string("x\x01\x04" "ab" "Z", 6)},
      {"a command between the halves", std::string("a\x01\x02" "b", 4), "ab", std::string("a\x01\x02" "b", 4)},
      {"long patterns are found inside commands", std::string("\x01\x06" "abcd" "Zabcd", 11), "abcd",
       std::string("\x01\x06Z", 3)},
      {"a pattern that is a command", std::string("a\x01\x02\x01" "b\x01\x02\x01", 8), std::string("\x01\x02\x01", 3),
       "ab"},
      {"a malformed command is two bytes", std::string("\x01\x01" "ab" "ab", 6), "ab", std::string("\x01\x01", 2)},
      {"a command cut off by the end", std::string("ab\x01\x09" "ab", 6), "ab", std::string("\x01\x09" "ab", 4)},
      {"a command byte inside the pattern", std::string("xa\x01\x02" "y", 5), std::string("a\x01", 2),
       std::string("x\x02" "y", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RemoveEveryOutsideEscapes(c.text, c.pattern), c.result);
    EXPECT_EQ(RemoveByRepeatedSearch(c.text, c.pattern), c.result);
  }
}

// Random texts from a small alphabet with commands of every shape, and
// random patterns of one to five bytes from the same alphabet.
TEST(cmd_string_delete, RandomTextsGiveWhatTheRepeatedSearchGives) {
  std::mt19937 rng(20261213);
  const auto draw = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::string plain = "ab,";
  const auto piece = [&]() -> std::string {
    switch (draw(0, 9)) {
      case 0: {
        // A well-formed command: 0x01, its length L, L - 1 more bytes.
        const int length = draw(2, 5);
        std::string command = {'\x01', static_cast<char>(length)};
        for (int i = 1; i < length; ++i) command += plain[static_cast<size_t>(draw(0, 2))];
        return command;
      }
      case 1: return std::string{'\x01', static_cast<char>(draw(-3, 1))};
      case 2: return std::string(1, '\x01');
      default: return std::string(1, plain[static_cast<size_t>(draw(0, 2))]);
    }
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int pieces = draw(0, 40);
    for (int i = 0; i < pieces; ++i) text += piece();
    std::string pattern;
    const int length = draw(1, 5);
    for (int i = 0; i < length; ++i) {
      pattern += draw(0, 6) == 0 ? '\x01' : plain[static_cast<size_t>(draw(0, 2))];
    }
    ASSERT_EQ(RemoveEveryOutsideEscapes(text, pattern), RemoveByRepeatedSearch(text, pattern))
        << "round " << round << ", text of " << text.size() << " bytes, pattern of " << pattern.size();
  }
}

}  // namespace
