/*
 * Tests the kit's log by pointing it at a file in a temporary game folder, switching logging on
 * and off, writing lines and reading the file back through Lines(). Lines() checks and strips the
 * millisecond prefix from every line. TearDown switches logging off and clears the path so the
 * folder is no longer written to after the test. The tests cover the enabled flag, truncation by
 * the first line of a run, the timestamp, UTF-16 conversion and the lines written when the kit
 * opens.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "builder/temp_game_folder.h"
#include "headless_fixture.h"

namespace {

class kit_log : public HeadlessKitTest {
 protected:
  void SetUp() override {
    HeadlessKitTest::SetUp();
    // Only the path is set here; logging stays off until a test enables it, which the first test
    // relies on.
    KitSetLogFilePath(folder_.PathOf("vesk-log.txt"));
  }
  void TearDown() override {
    KitSetLogEnabled(0);
    KitSetLogFilePath("");
    HeadlessKitTest::TearDown();
  }

  // The lines of the log with their "<ms>: " prefixes checked and removed.
  std::vector<std::string> Lines() {
    std::vector<uint8_t> bytes = folder_.ReadFile("vesk-log.txt");
    std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      // Counts the leading decimal digits, e.g. "1234: one" gives digits 4, the ": " at offset 4
      // matches, and substr(6) leaves "one"; a line without digits or the colon fails the
      // expectation and is kept whole.
      size_t digits = 0;
      while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
      bool prefixed = digits > 0 && line.compare(digits, 2, ": ") == 0;
      EXPECT_TRUE(prefixed) << line;
      lines.push_back(prefixed ? line.substr(digits + 2) : line);
    }
    // The last line must end in a newline too; an empty file passes.
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    return lines;
  }

  TempGameFolder folder_{"vesk-kit-log"};
};

TEST_F(kit_log, LinesAppearOnlyWhileLoggingIsOn) {
  KitLogLine("before");
  EXPECT_TRUE(folder_.ReadFile("vesk-log.txt").empty()) << "no file while logging is off";
  KitSetLogEnabled(1);
  EXPECT_EQ(KitIsLogEnabled(), 1);
  KitLogLine("one");
  KitSetLogEnabled(0);
  // Written while logging is off, so it must not appear in the expected lines.
  KitLogLine("off");
  KitSetLogEnabled(1);
  // The trailing newline must not be doubled, or getline would return an empty line that fails the
  // prefix check.
  KitLogLine("two\n");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(kit_log, TheFirstLineOfTheRunTruncatesTheFile) {
  folder_.WriteFile("vesk-log.txt", "old run\n");
  KitSetLogEnabled(1);
  KitLogLine("new run");
  KitLogLine("second");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"new run", "second"}));
}

TEST_F(kit_log, EveryLineIsPrefixedWithTheMilliseconds) {
  KitSetLogEnabled(1);
  // The stamp may be ms or ms + 1, since the clock is read before the line is written.
  KitHeadlessAdvanceClock(5000000);
  int ms = KitGetMilliseconds();
  KitLogLine("stamped");
  std::vector<uint8_t> bytes = folder_.ReadFile("vesk-log.txt");
  std::string text(bytes.begin(), bytes.end());
  // stoul reads the leading digits and stops at the ':'.
  unsigned stamp = static_cast<unsigned>(std::stoul(text));
  EXPECT_GE(stamp, static_cast<unsigned>(ms));
  EXPECT_LE(stamp, static_cast<unsigned>(ms) + 1);
}

TEST_F(kit_log, WideTextIsConvertedFromUtf16) {
  KitSetLogEnabled(1);
  KitLogLineWide(u"Main 初期化開始\n");
  KitLogLineWide(u"\U0001F600 pair");
  // A lone high surrogate has no low half and must come out as the UTF-8 replacement character
  // U+FFFD, while the pair above becomes one four-byte sequence.
  KitLogLineWide(std::u16string(1, u'\xD800') + u"lone");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Main 初期化開始", "\xF0\x9F\x98\x80 pair", "\xEF\xBF\xBDlone"}));
}

TEST_F(kit_log, InitializeNamesTheBackendAndTheSizes) {
  KitSetLogEnabled(1);
  // The expected client size 1280x960 is the 640x480 back buffer at scale 2.
  KitSetWindowScale(2.0, -1.0);
  Open();
  KitSetTextCodePage(932);
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "kit: backend headless, back buffer 640x480, client 1280x960");
  EXPECT_EQ(lines[1], "kit: text code page 932 is treated as UTF-8 (65001)");
}

}  // namespace
