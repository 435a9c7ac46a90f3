// Text codes: the scanner, the command bytes of every display code, the
// substitution codes against a small fake of the game's values, the upgrade
// of the older command form, the strip and the backslash swap, and texts
// that end inside a code or a command.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "builder/database_writer.h"
#include "builder/startup_game_builder.h"
#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/records/common_event_def.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "interpreter/variable_reports.h"
#include "interpreter/variable_store.h"
#include "map/map_state.h"
#include "presentation/text/text_code.h"
#include "presentation/text/text_code_conversions.h"
#include "presentation/text/text_code_expansion.h"
#include "presentation/text/text_code_values.h"
#include "presentation/text/text_command_encoding.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"

namespace {

std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (const int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

struct Report {
  std::string line1, line2, line3;
  bool operator==(const Report&) const = default;
};

void PrintTo(const Report& r, std::ostream* out) { *out << r.line1 << " | " << r.line2 << " | " << r.line3; }

// Numbers and strings by ID, database names, and a log of what was asked.
class FakeValues final : public TextCodeValues {
 public:
  std::map<int32_t, int32_t> numbers;
  std::map<int32_t, std::string> strings;
  std::map<std::pair<int, int>, std::string> dataNames;
  std::vector<std::string> log;

  int32_t GetNumber(int32_t id) override {
    log.push_back("n" + std::to_string(id));
    const auto it = numbers.find(id);
    return it == numbers.end() ? 0 : it->second;
  }
  std::string GetString(int32_t id) override {
    log.push_back("s" + std::to_string(id));
    const auto it = strings.find(id);
    return it == strings.end() ? "<<ERROR>>" : it->second;
  }
  void SetNumber(int32_t id, int32_t value) override {
    log.push_back("set" + std::to_string(id) + "=" + std::to_string(value));
    numbers[id] = value;
  }
  void SetMapOverride(int32_t mapNumber) override { log.push_back("map" + std::to_string(mapNumber)); }
  std::string GetTypeName(TextCodeDatabase database, int32_t type) override {
    return "type" + std::to_string(static_cast<int>(database)) + ":" + std::to_string(type);
  }
  std::string GetDataName(TextCodeDatabase database, int32_t type, int32_t data) override {
    const auto it = dataNames.find({type, data});
    if (it != dataNames.end()) return it->second;
    return "data" + std::to_string(static_cast<int>(database)) + ":" + std::to_string(type) + ":" +
           std::to_string(data);
  }
  std::string GetPictureText(int32_t number) override { return "pic" + std::to_string(number); }
  std::string ErrorLocation() override { return "@here"; }
};

class presentation_textcodes : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTextCodeValues(&values);
    SetRuntimeErrorHandler([this](bool flush, std::string_view a, std::string_view b, std::string_view c) {
      EXPECT_TRUE(flush);
      reports.push_back({std::string(a), std::string(b), std::string(c)});
    });
    savedWidth = gScreenWidth;
    savedTestPlay = gTestPlay;
    gScreenWidth = 640;
    gTestPlay = 0;
    // The reports are checked in the program's own language.
    savedLanguage = gMessageLanguage;
    gMessageLanguage = 0;
  }
  void TearDown() override {
    SetTextCodeValues(nullptr);
    SetRuntimeErrorHandler(nullptr);
    gScreenWidth = savedWidth;
    gTestPlay = savedTestPlay;
    gMessageLanguage = savedLanguage;
  }
  std::string Expand(const std::string& text, bool substitutionOnly = false) {
    return ExpandTextCodes(text, 7, 10, 3, substitutionOnly);
  }

  FakeValues values;
  std::vector<Report> reports;
  int32_t savedWidth = 0;
  int32_t savedTestPlay = 0;
  int savedLanguage = 0;
};

TEST_F(presentation_textcodes, DisplayCodesWriteTheirCommandBytes) {
  struct Case {
    std::string written;
    std::string bytes;
  };
  const Case cases[] = {
      {"\\c[12]", Bytes({1, 6, 2, 0x0E, 0x0E, 0x1A, 1})},
      {"\\c[9999]", Bytes({1, 6, 2, 0x10, 0x2A, 0x1D, 1})},
      {"\\font[2]", Bytes({1, 4, 0x11, 0x10, 1})},
      {"\\f[1]", Bytes({1, 5, 3, 0x0E, 0x10, 1})},
      {"\\f[22]", Bytes({1, 5, 3, 0x0E, 0x24, 1})},
      {"\\f[5000]", Bytes({1, 5, 3, 0x1D, 0x35, 1})},
      {"\\m[0]", Bytes({1, 5, 4, 0x0E, 0x0F, 1})},
      {"\\m[5000]", Bytes({1, 5, 4, 0x18, 0x0E, 1})},
      {"\\-[5]", Bytes({1, 3, 7, 0x7D})},
      {"\\-[-150]", Bytes({1, 3, 7, 0x14})},
      {"\\-[150]", Bytes({1, 3, 7, 0xDC})},
      {"\\sp[0]", Bytes({1, 6, 0x0C, 0x1D, 0x4D, 0x4D, 1})},
      {"\\sp[-3]", Bytes({1, 6, 0x0C, 0x1D, 0x4D, 0x4D, 1})},
      {"\\sp[120]", Bytes({1, 6, 0x0C, 0x0E, 0x0F, 0x46, 1})},
      {"\\sp[70000]", Bytes({1, 6, 0x0C, 0x1C, 0x37, 0x2E, 1})},
      {"\\\\", Bytes({1, 2, 1})},
      {"\\q", Bytes({1, 2, 1}) + "q"},
      {"\\img[f.png]", Bytes({1, 2, 0x17}) + "f.png]"},
      {"\\space[0]", Bytes({1, 4, 0x12, 0x1D, 0x36})},
      {"\\space[-1500]", Bytes({1, 4, 0x12, 0x0E, 0x0E})},
      {"\\space[5000]", Bytes({1, 4, 0x12, 0x2D, 0x1E})},
      {"\\i[5]", Bytes({1, 5, 0x16, 0x0E, 0x0E, 0x13})},
      {"\\i[10000]", Bytes({1, 5, 0x16, 0x10, 0x2A, 0x1D})},
      {"\\iS[3]", Bytes({1, 5, 0x1F, 0x0E, 0x0E, 0x11})},
      {"\\mx[-10]", Bytes({1, 5, 0x18, 0x5B, 0x4C, 1})},
      {"\\my[0]", Bytes({1, 5, 0x19, 0x5C, 0x16, 1})},
      {"\\ax[100]", Bytes({1, 5, 0x1D, 0x5D, 0x3A, 1})},
      {"\\ax[6000]", Bytes({1, 5, 0x1D, 0xAA, 0x1E, 1})},
      {"\\ay[-6000]", Bytes({1, 5, 0x1E, 0x0E, 0x0E, 1})},
      {"\\cE[-5]", Bytes({1, 5, 0x21, 0x0E, 0x0E, 0x0E})},
      {"\\cE[3]", Bytes({1, 5, 0x21, 0x0E, 0x0E, 0x12})},
      {"\\wE[0]", Bytes({1, 5, 0x23, 0x0E, 0x0F, 1})},
      {"\\wE[9]", Bytes({1, 5, 0x23, 0x0E, 0x13, 1})},
      {"\\cS[9999]", Bytes({1, 5, 0x24, 0x10, 0x2A, 0x1E})},
      {"\\isize[50]", Bytes({1, 5, 0x25, 0x0E, 0x0E, 0x40})},
      {"\\isize[1000]", Bytes({1, 5, 0x25, 0x0E, 0x1D, 0x35})},
      {"\\bx[20]", Bytes({1, 5, 0x26, 0x5C, 0x2A, 1})},
      {"\\f+[-4]", Bytes({1, 5, 0x27, 0x5C, 0x12, 1})},
      {"\\E\\N\\r[\\<\\>", Bytes({1, 2, 5, 1, 2, 6, 1, 2, 9, 1, 2, 0x0B, 1, 2, 0x20})},
      {"\\.\\!\\^", Bytes({1, 2, 0x0E, 1, 2, 0x0F, 1, 2, 0x10})},
      {"<L><C><R>", Bytes({1, 2, 0x13, 1, 2, 0x14, 1, 2, 0x15})},
      {"\\A+\\A-\\sh+\\sh-\\imgS[", Bytes({1, 2, 0x1A, 1, 2, 0x1B, 1, 2, 0x28, 1, 2, 0x29, 1, 2, 0x22})},
      // A carriage return disappears; a line feed stays.
      {"a\r\nb", "a\nb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Expand(c.written), c.bytes) << c.written;
  }
  EXPECT_TRUE(reports.empty());
}

// The demo game's greeting, as the message command hands it on.
TEST_F(presentation_textcodes, DemoGreeting) {
  values.numbers[2'000'001] = 3;
  EXPECT_EQ(Expand(kDemoGreeting), Bytes({1, 2, 0x17}) +
                                  "<DIV/X2/Y2/1>Face/demo_faces.png]" + Bytes({1, 6, 2, 0x0E, 0x0E, 0x10, 1}) +
                                  "Vesk" + Bytes({1, 6, 2, 0x0E, 0x0E, 0x0E, 1}) + ": welcome, " +
                                  Bytes({1, 2, 9}) + "旅人,たびびと]! You carry 3 " +
                                  Bytes({1, 5, 0x16, 0x0E, 0x0E, 0x0F}) + "." + Bytes({1, 2, 0x0F}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(presentation_textcodes, DisplayCodeReports) {
  // Above 9999: the range report, colour 9999, and the bracket stays.
  EXPECT_EQ(Expand("\\c[10000]"), Bytes({1, 6, 2, 0x10, 0x2A, 0x1D, 1}) + "[10000]");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (Report{"エラー：\\cの[]内は9999以下までしか受け付けません", "指定色 > 10000", "@here"}));

  // The slot is reported and written clamped to 0..3.
  reports.clear();
  EXPECT_EQ(Expand("\\font[7]"), Bytes({1, 4, 0x11, 0x11, 1}));
  EXPECT_EQ(Expand("\\font[-14]"), Bytes({1, 4, 0x11, 0x0E, 1}));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], (Report{"エラー：\\fontの[ ]内の値が0～3の範囲を超えています", "", ""}));

  // Letter spacing out of range reports only in test play.
  reports.clear();
  Expand("\\-[-150]");
  EXPECT_TRUE(reports.empty());
  gTestPlay = 1;
  EXPECT_EQ(Expand("\\-[-150]"), Bytes({1, 3, 7, 0x14}));
  Expand("\\-[100]");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (Report{"エラー：\\-の数値が-100～100の範囲を超えています", "-150", "@here"}));
}

TEST_F(presentation_textcodes, MissingCloseReplacesOnlyTheFirstTwoBytes) {
  struct Case {
    std::string written;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"\\space[12", Bytes({1, 4, 0x12, 0x1D, 0x42}) + "pace[12", "エラー：\\spaceの「]」が見つかりません"},
      {"\\c[3", Bytes({1, 6, 2, 0x0E, 0x0E, 0x11, 1}) + "[3", "エラー：\\cの「]」が見つかりません"},
      {"\\font[1", Bytes({1, 4, 0x11, 0x0F, 1}) + "ont[1", "エラー：\\fontの「]」が見つかりません"},
      {"\\f[30", Bytes({1, 5, 3, 0x0E, 0x2C, 1}) + "[30", "エラー：\\fの「]」が見つかりません"},
      {"\\m[", Bytes({1, 5, 4, 0x0E, 0x0F, 1}) + "[", "エラー：\\mの「]」が見つかりません"},
      {"\\-[", Bytes({1, 3, 7, 0x78}) + "[", "エラー：\\-の「]」が見つかりません"},
      {"\\sp[", Bytes({1, 6, 0x0C, 0x1D, 0x4D, 0x4D, 1}) + "p[", "エラー：\\spの「]」が見つかりません"},
      {"\\i[2", Bytes({1, 5, 0x16, 0x0E, 0x0E, 0x10}) + "[2", "エラー：\\iの「]」が見つかりません"},
      {"\\iS[2", Bytes({1, 5, 0x1F, 0x0E, 0x0E, 0x10}) + "S[2", "エラー：\\iの「]」が見つかりません"},
      {"\\mx[", Bytes({1, 5, 0x18, 0x5C, 0x16, 1}) + "x[", "エラー：\\mxの「]」が見つかりません"},
      {"\\my[", Bytes({1, 5, 0x19, 0x5C, 0x16, 1}) + "y[", "エラー：\\myの「]」が見つかりません"},
      {"\\ax[", Bytes({1, 5, 0x1D, 0x5C, 0x16, 1}) + "x[", "エラー：\\axの「]」が見つかりません"},
      {"\\ay[", Bytes({1, 5, 0x1E, 0x5C, 0x16, 1}) + "y[", "エラー：\\ayの「]」が見つかりません"},
      {"\\cE[", Bytes({1, 5, 0x21, 0x0E, 0x0E, 0x0F}) + "E[", "エラー：\\cE[の「]」が見つかりません"},
      {"\\wE[", Bytes({1, 5, 0x23, 0x0E, 0x0F, 1}) + "E[", "エラー：\\wE[の「]」が見つかりません"},
      {"\\cS[", Bytes({1, 5, 0x24, 0x0E, 0x0E, 0x0F}) + "S[", "エラー：\\cS[の「]」が見つかりません"},
      {"\\isize[", Bytes({1, 5, 0x25, 0x0E, 0x0E, 0x0E}) + "size[", "エラー：\\isize[の「]」が見つかりません"},
      {"\\bx[", Bytes({1, 5, 0x26, 0x5C, 0x16, 1}) + "x[", "エラー：\\bx[の「]」が見つかりません"},
      {"\\f+[", Bytes({1, 5, 0x27, 0x5C, 0x16, 1}) + "+[", "エラー：\\f+[の「]」が見つかりません"},
      {"\\v[4", "0[4", "エラー：\\v[の「]」が見つかりません"},
      {"\\v3[4", "0" "3[4", "エラー：\\v?の「]」が見つかりません"},
      {"\\s[1", "<<ERROR>>[1", "エラー：\\sの「]」が見つかりません"},
      {"\\self[1", "0elf[1", "エラー：\\selfの「]」が見つかりません"},
      {"\\cself[1", "0self[1", "エラー：\\cselfの「]」が見つかりません"},
      {"\\sys[1", "0ys[1", "エラー：\\sysの「]」が見つかりません"},
      {"\\sysS[1", "<<ERROR>>ysS[1", "エラー：\\sysSの「]」が見つかりません"},
      {"\\pic[1", "pic1ic[1", "エラー：\\pic[の「]」が見つかりません"},
      // A database code without its "]" stays as written.
      {"\\udb[1:2", "\\udb[1:2", "エラー：\\?dbの「]」が見つかりません"},
  };
  for (const Case& c : cases) {
    reports.clear();
    EXPECT_EQ(Expand(c.written), c.bytes) << c.written;
    ASSERT_EQ(reports.size(), 1u) << c.written;
    EXPECT_EQ(reports[0], (Report{c.message, "@here", ""})) << c.written;
  }
  // The number is still read from after the prefix.
  values.numbers[2'000'004] = 44;
  EXPECT_EQ(Expand("\\v[4"), "44[4");
}

TEST_F(presentation_textcodes, SubstitutionCodes) {
  values.numbers[2'000'003] = -5;
  values.numbers[2'200'007] = 27;
  values.strings[15'001'005] = "five";
  values.numbers[15'001'004] = 4;
  values.numbers[1'000'072] = 72;
  values.numbers[9'000'011] = 11;
  values.strings[9'900'002] = "sys";
  values.strings[3'000'001] = "\\v[2]";
  EXPECT_EQ(Expand("\\v[3]"), "-5");
  EXPECT_EQ(Expand("\\v2[7]"), "27");
  EXPECT_EQ(Expand("\\cself[5]|\\cself[4]"), "five|4");
  EXPECT_EQ(Expand("\\sys[11]\\sysS[2]"), "11sys");
  EXPECT_EQ(Expand("\\pic[4]"), "pic4");
  // A string variable's codes are not expanded again.
  EXPECT_EQ(Expand("\\s[1]"), "\\v[2]");

  // "\self" sets the map override just before its read.
  values.log.clear();
  EXPECT_EQ(Expand("\\self[2]"), "72");
  EXPECT_EQ(values.log, (std::vector<std::string>{"map3", "n1000072"}));

  // Codes run from the last to the first.
  values.log.clear();
  EXPECT_EQ(Expand("\\v[1]\\v[2]\\v[3]"), "00-5");
  EXPECT_EQ(values.log, (std::vector<std::string>{"n2000003", "n2000002", "n2000001"}));

  // A later replacement longer than its code leaves the earlier code intact.
  values.strings[3'000'009] = "a much longer text";
  EXPECT_EQ(Expand("<\\v[3]|\\s[9]>"), "<-5|a much longer text>");

  // Substitution only keeps display codes and "\pic[" as written.
  EXPECT_EQ(Expand("\\c[2]\\v[3]\\pic[1]\\\\v[3]\r", true), "\\c[2]-5\\pic[1]\\\\v[3]\r");
  EXPECT_TRUE(reports.empty());
}

TEST_F(presentation_textcodes, BracketsAreFoundInTheTextAsExpandedSoFar) {
  // The outer code's "]" comes from the inner code's result.
  values.strings[3'000'001] = "5]";
  values.numbers[2'000'005] = 55;
  EXPECT_EQ(Expand("\\v[\\s[1]"), "55");
  // The inner code took the only "]", so the outer one has none.
  values.numbers[2'000'002] = 7;
  EXPECT_EQ(Expand("\\v[1\\v[2]"), "0[17");
  ASSERT_EQ(reports.size(), 1u);
  // The first "]" may lie beyond a later code, which is then consumed whole.
  reports.clear();
  EXPECT_EQ(Expand("\\c[3<L>]x"), Bytes({1, 6, 2, 0x0E, 0x0E, 0x11, 1}) + "x");
  EXPECT_TRUE(reports.empty());
  // A payload byte that happens to be "]" (5060 is 79 x 64 + 4) closes
  // nothing: the command stays whole and the code before it has no "]".
  EXPECT_EQ(Expand("\\f[20\\mx[60]"), Bytes({1, 5, 3, 0x0E, 0x22, 1}) + "[20" + Bytes({1, 5, 0x18, 0x5D, 0x12, 1}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1, "エラー：\\fの「]」が見つかりません");
  // The same for commands a string brings in.
  values.strings[3'000'002] = Bytes({1, 5, 0x18, 0x5D, 0x12, 1});
  EXPECT_EQ(Expand("\\v[7\\s[2]]"), "0");
}

TEST_F(presentation_textcodes, DatabaseCodes) {
  values.dataNames[{2, 3}] = "Hero \\v[1]";
  values.numbers[2'000'001] = 9;
  values.strings[1'002'000'304] = "<<ERROR>>";
  values.numbers[1'002'000'304] = 123;
  values.strings[1'102'000'304] = "text \\v[1]";
  // Two numbers: the data name, expanded again by a second pass.
  EXPECT_EQ(Expand("\\udb[2:3]"), "Hero 9");
  // Three numbers: a number cell answers "<<ERROR>>" as a string.
  values.log.clear();
  EXPECT_EQ(Expand("\\udb[2:3:4]"), "123");
  EXPECT_EQ(values.log, (std::vector<std::string>{"s1002000304", "n1002000304"}));
  EXPECT_EQ(Expand("\\cdb[2:3:4]"), "text 9");
  // One number: the type name, not expanded again.
  EXPECT_EQ(Expand("\\sdb[5]"), "type2:5");
  // A second pass only: the codes the second pass puts in stay.
  values.dataNames[{1, 1}] = "\\udb[1:2]";
  values.dataNames[{1, 2}] = "\\v[1]";
  EXPECT_EQ(Expand("\\udb[1:1]"), "\\v[1]");
  // The second pass skips the commands the first one wrote whole, even
  // after a data name that ends in a character cut short: the move-right
  // command (its first digit 0x5C, a backslash) stays as it was written.
  values.dataNames[{4, 5}] = "name\xE3";
  EXPECT_EQ(Expand("\\cdb[4:5]\\mx["), "name\xE3" + Bytes({1, 5, 0x18, 0x5C, 0x16, 1}) + "x[");
  // Cell IDs wrap as 32-bit arithmetic does.
  values.log.clear();
  Expand("\\udb[3000:0:0]");
  EXPECT_EQ(values.log.front(), "s-294967296");
}

TEST_F(presentation_textcodes, FirstLineNumberAndWrap) {
  EXPECT_EQ(ExpandTextCodes("@12\nabc", -1, -1, 0, false, false, nullptr, nullptr, true), "abc");
  EXPECT_EQ(values.numbers[9'000'000], 12);
  values.numbers[9'000'000] = 5;
  EXPECT_EQ(ExpandTextCodes("@12", -1, -1, 0, false, false, nullptr, nullptr, true), "");
  EXPECT_EQ(values.numbers[9'000'000], 5);
  // Ten bytes or more: a report, and 0 is stored.
  EXPECT_EQ(ExpandTextCodes("@1234567890\nx", -1, -1, 0, false, false, nullptr, nullptr, true), "x");
  EXPECT_EQ(values.numbers[9'000'000], 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (Report{"＠後に数字だけでなく、文字が入っている可能性があります", "", ""}));
  // Without the flag the line stays; the wrap texts are expanded too.
  const std::string prefix = "\\v[1]<";
  const std::string suffix = ">\\E";
  values.numbers[2'000'001] = 8;
  EXPECT_EQ(ExpandTextCodes("@3\nx", -1, -1, 0, false, true, &prefix, &suffix, false),
            "8<@3\nx>" + Bytes({1, 2, 5}));
  EXPECT_EQ(ExpandTextCodes("x", -1, -1, 0, false, true, nullptr, &suffix, false), "x>" + Bytes({1, 2, 5}));
}

// The same codes against the live variable store and a builder-made User
// DB: type 2 names its Data, and field 4 of its Data is a number.
class presentation_textcodes_live : public ::testing::Test {
 protected:
  static constexpr int kSystemDbTypes = 24;
  static constexpr int kNormalVariableType = 14;
  static constexpr int kSpareSet2Type = 16;
  static constexpr int kVariableCount = 10;
  static constexpr int kCommonEvents = 11;

  void SetUp() override {
    savedLanguage = gMessageLanguage;
    gMessageLanguage = 0;
    SetRuntimeErrorHandler([this](bool, std::string_view a, std::string_view b, std::string_view c) {
      reports.push_back({std::string(a), std::string(b), std::string(c)});
    });
    SetVariableErrorLocationSource([] { return std::string("@here"); });
    gGameInfo.settingValues[kSettingValueDataVersion] = 10000;
    ResizeCommonEvents(gCommonEvents, kCommonEvents);
    gSystemDb = Database();
    gSystemDb.kind = kSystemDbKind;
    gSystemDb.contents.assign(kSystemDbTypes, MakeDatabaseContent({}, {}));
    for (const int type : {kNormalVariableType, kSpareSet2Type}) {
      gSystemDb.contents[type] = MakeDatabaseContent({}, std::vector<DatabaseDataEntry>(kVariableCount));
    }
    gUserDb = Database();
    gUserDb.kind = kUserDbKind;
    DatabaseDataEntry entry;
    entry.numbers = {0, 0, 77};
    entry.strings = {"", ""};
    for (int t = 0; t <= 2; ++t) {
      gUserDb.types.push_back(
          MakeDatabaseType("Type" + std::to_string(t), {"n", "s", "x", "y", "num"}, {"a", "b", "c", "Hero \\v[1]"}));
      gUserDb.contents.push_back(MakeDatabaseContent({1000, 2000, 1001, 2001, 1002}, {entry, entry, entry, entry}));
    }
    gMapState.mapNumber = 0;
    gVariableStore = VariableStore();
  }
  void TearDown() override {
    SetRuntimeErrorHandler(nullptr);
    SetVariableErrorLocationSource(nullptr);
    gUserDb = Database();
    gSystemDb = Database();
    ResizeCommonEvents(gCommonEvents, 1);
    gMapState.mapNumber = -1;
    gVariableStore = VariableStore();
    gMessageLanguage = savedLanguage;
  }
  // As run by map event 7 of map 3 or by common event 10.
  std::string Expand(const std::string& text, bool substitutionOnly = false) {
    return ExpandTextCodes(text, 7, 10, 3, substitutionOnly);
  }

  std::vector<Report> reports;
  int savedLanguage = 0;
};

TEST_F(presentation_textcodes_live, SubstitutionCodesReadTheStore) {
  VariableStore& store = gVariableStore;
  store.SetVariable(2'000'003, -5);
  store.SetVariable(2'000'001, 9);
  store.SetVariable(2'200'007, 27);
  store.SetStringVariable(15'001'005, nullptr, "five");
  store.SetVariable(15'001'004, 4);
  store.SetStringVariable(3'000'001, nullptr, "\\v[2]");
  store.mapOverride = 3;
  store.SetVariable(1'000'072, 72);

  EXPECT_EQ(Expand("\\v[3]"), "-5");
  EXPECT_EQ(Expand("\\v2[7]"), "27");
  EXPECT_EQ(Expand("\\cself[5]/\\cself[4]"), "five/4");
  // The override names map 3 for this one read; map 0 is current.
  EXPECT_EQ(Expand("\\self[2]"), "72");
  EXPECT_EQ(store.mapOverride, -1);
  EXPECT_EQ(Expand("\\v[0]\\self[2]"), "072");
  // The data name, and a second pass over the "\v[1]" it holds.
  EXPECT_EQ(Expand("\\udb[2:3]"), "Hero 9");
  EXPECT_EQ(Expand("\\udb[2]"), "Type2");
  // A number cell answers "<<ERROR>>" to the string read: its number.
  EXPECT_EQ(Expand("\\udb[2:3:4]"), "77");
  EXPECT_EQ(Expand("\\s[1]"), "\\v[2]");
  EXPECT_EQ(Expand("\\c[2]\\v[1]", true), "\\c[2]9");
  EXPECT_TRUE(reports.empty());

  // "@n" goes through the store into system value 0.
  EXPECT_EQ(ExpandTextCodes("@12\nabc", -1, -1, 0, false, false, nullptr, nullptr, true), "abc");
  EXPECT_EQ(gVariableStore.GetVariable(9'000'000), 12);

  // Reads the store refuses are reported by the store.
  EXPECT_EQ(Expand("\\v[1000000]"), "-1");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line2, "@here");
}

TEST_F(presentation_textcodes, FindTextCodes) {
  struct Case {
    std::string text;
    bool substitutionOnly;
    std::vector<size_t> positions;
    std::vector<TextCode> kinds;
  };
  const Case cases[] = {
      {"a\\\\v[1]", false, {1}, {kTextCodeEscapedBackslash}},
      {"a\\\\v[1]", true, {}, {}},
      // Inside one three-byte character.
      {Bytes({0xE3, 0x5C, 0x76, 0x5B, 0x31, 0x5D}), false, {}, {}},
      // Inside one two-byte character: its "<" starts no alignment code.
      {Bytes({0xC3, 0x3C, 0x4C, 0x3E}), false, {}, {}},
      // A command's payload is never looked into.
      {Bytes({1, 5, 3, 0x5C, 0x76, 1}), false, {}, {}},
      // ... not even behind a lead byte whose character is cut short: the
      // character ends where the command begins (here a move-right command
      // whose first digit is 0x5C).
      {Bytes({0xE3, 1, 5, 0x18, 0x5C, 0x16, 1}) + "\\\\", false, {7}, {kTextCodeEscapedBackslash}},
      {Bytes({0xF0, 0x80, 1, 2, 1}) + "\\E", false, {5}, {kTextCodeOutlineOn}},
      {"\\s[", true, {0}, {kTextCodeStringVariable}},
      {"\\v[", false, {}, {}},
      {"\\pic[", false, {}, {}},
      {"\\pic[1]", false, {0}, {kTextCodePictureText}},
      {"\\pic[1]", true, {}, {}},
      {"\\c[2]\\v[1]", true, {5}, {kTextCodeVariable}},
      {"\\c[2]\\v[1]", false, {0, 5}, {kTextCodeColour, kTextCodeVariable}},
      // "x" starts no code; "\cat" starts candidates none of which match.
      {"\\x\\cat\\", false, {0, 6}, {kTextCodeLoneBackslash, kTextCodeLoneBackslash}},
      {"<L><C", false, {0}, {kTextCodeAlignLeft}},
      {"\\<L>", false, {0, 1}, {kTextCodeInstantOff, kTextCodeAlignLeft}},
      {"\\sysS[1]\\sys[1]\\space[1]\\sp[1]\\sh-", false, {0, 8, 15, 24, 30},
       {kTextCodeSystemString, kTextCodeSystemValue, kTextCodeLineSpacing, kTextCodeSpeed, kTextCodeShadowOff}},
      // A 0x01 at the end ends the scan; a command longer than the text
      // covers the rest.
      {"\\E" + Bytes({1}), false, {0}, {kTextCodeOutlineOn}},
      {Bytes({1, 0x7F}) + "\\E", false, {}, {}},
      {Bytes({1, 0xFF, 0}) + "\\E", false, {}, {}},
  };
  for (const Case& c : cases) {
    TextCodeList list;
    FindTextCodes(c.text, c.substitutionOnly, list);
    EXPECT_EQ(list.positions, c.positions) << c.text;
    EXPECT_EQ(list.kinds, c.kinds) << c.text;
  }
}

// The scan reads only the bytes of its text: a view that ends right after a
// run of plain ASCII (eight bytes or a multiple) lists nothing from the bytes
// behind it, whether they would start a code or not; and a text held in a
// buffer of exactly its size is scanned without reading past it.
TEST_F(presentation_textcodes, FindTextCodesStopsAtTheEndOfItsText) {
  struct Case {
    std::string backing;
    size_t viewLength;
    std::vector<size_t> positions;
  };
  const Case cases[] = {
      {"abcdefgh\\\\", 8, {}},         {"abcdefgh\\x", 8, {}},
      {"abcdefgh\\v[1]", 8, {}},       {"abcdefghijklmnop\\c[1]", 16, {}},
      {"abcdefgh\\E\\", 10, {8}},      {"abcdefg\\\\", 8, {7}},
      {"abcdefgh\r", 8, {}},           {"abcdefgh<L>", 8, {}},
      {"\\Eabcdefgh\\N", 10, {0}},
  };
  for (const Case& c : cases) {
    const std::string_view view(c.backing.data(), c.viewLength);
    TextCodeList list;
    FindTextCodes(view, false, list);
    EXPECT_EQ(list.positions, c.positions) << c.backing;
    for (size_t position : list.positions) EXPECT_LT(position, view.size()) << c.backing;
  }
  for (const size_t size : {8u, 16u, 24u}) {
    const std::unique_ptr<char[]> exact(new char[size]);
    std::memset(exact.get(), 'a', size);
    TextCodeList list;
    FindTextCodes(std::string_view(exact.get(), size), false, list);
    FindTextCodes(std::string_view(exact.get(), size), true, list);
    EXPECT_TRUE(list.positions.empty()) << size;
  }
}

TEST(presentation_textcodes_encoding, DigitsRoundTrip) {
  for (const uint32_t value : {0u, 1u, 63u, 64u, 999u, 4095u}) {
    std::string digits;
    AppendTextCommandDigits(digits, value, 2);
    EXPECT_EQ(ReadTextCommandDigits(digits), static_cast<int32_t>(value));
  }
  for (const uint32_t value : {0u, 4096u, 60000u, 65535u, 262143u}) {
    std::string digits;
    AppendTextCommandDigits(digits, value, 3);
    EXPECT_EQ(ReadTextCommandDigits(digits), static_cast<int32_t>(value));
  }
  EXPECT_EQ(ReadTextCommandDigits(Bytes({0x11})), 3);
  const std::string colour = Bytes({1, 6, 2, 0x0E, 0x0E, 0x1A, 1, 'x'});
  const TextCommandView view = ReadTextCommand(colour, 0);
  EXPECT_EQ(view.code, 2);
  EXPECT_EQ(view.span, 7u);
  EXPECT_EQ(ReadTextCommandDigits(view.payload.substr(0, 3)), 12);
  // Cut at the end of the text.
  EXPECT_EQ(ReadTextCommand(Bytes({1, 6, 2, 0x0E}), 0).payload.size(), 1u);
  EXPECT_EQ(ReadTextCommand(Bytes({1, 6}), 0).code, 0);
  EXPECT_EQ(ReadTextCommand(Bytes({1}), 0).span, 1u);
}

TEST(presentation_textcodes_conversions, UpgradeStoredTextCodes) {
  struct Case {
    std::string stored;
    std::string upgraded;
  };
  const Case cases[] = {
      {Bytes({1, 2, 0x0E, 0x0E, 0x1A, 1}), Bytes({1, 6, 2, 0x0E, 0x0E, 0x1A, 1})},
      {Bytes({1, 1}), Bytes({1, 2, 1})},
      {Bytes({1, 3, 0x0E, 0x24, 1, 0x41}), Bytes({1, 5, 3, 0x0E, 0x24, 1, 0x41})},
      {Bytes({1, 8, 0x41}), Bytes({1, 8, 0x41})},
      {"plain \\c[1]", "plain \\c[1]"},
      // Every old form, and each command cut at the end of the text.
      {Bytes({1, 0x20, 1, 0x12, 0x1D, 0x36, 1, 0x1F, 0x0E, 0x0E, 0x11}),
       Bytes({1, 2, 0x20, 1, 4, 0x12, 0x1D, 0x36, 1, 5, 0x1F, 0x0E, 0x0E, 0x11})},
      {Bytes({1, 2, 0x0E}), Bytes({1, 6, 2, 0x0E})},
      {Bytes({'a', 1}), Bytes({'a', 1})},
      {Bytes({1, 1, 1, 1}), Bytes({1, 2, 1, 1, 2, 1})},
  };
  for (const Case& c : cases) EXPECT_EQ(UpgradeStoredTextCodes(c.stored), c.upgraded);
}

TEST(presentation_textcodes_conversions, StripAndSwap) {
  struct Case {
    std::string text;
    std::string stripped;
  };
  const Case cases[] = {
      {Bytes({1, 6, 2, 0x0E, 0x0E, 0x1A, 1}) + "ab" + Bytes({1, 2, 0x15}),
       Bytes({1, 6, 2, 0x0E, 0x0E, 0x1A, 1}) + "ab<R>"},
      {Bytes({1, 5, 3, 0x0E, 0x24, 1}) + "x", "x"},
      {Bytes({1, 2, 9}) + "漢,かん]", "\\r[漢,かん]"},
      {Bytes({1, 2, 1, 1, 2, 5, 1, 2, 6, 1, 2, 0x0B, 1, 2, 0x0E, 1, 2, 0x0F, 1, 2, 0x10, 1, 2, 0x13, 1, 2, 0x14,
              1, 2, 0x17, 1, 2, 0x1A, 1, 2, 0x1B, 1, 2, 0x20, 1, 2, 0x22, 1, 2, 0x28, 1, 2, 0x29}),
       "\\\\E\\N\\<\\.\\!\\^<L><C>\\img[\\A+\\A-\\>\\imgS[\\sh+\\sh-"},
      // Three payload bytes: all removed, codes 4, 37, 38 and 39 included.
      {Bytes({1, 5, 4, 0x0E, 0x0F, 1, 1, 5, 0x25, 0x0E, 0x0E, 0x40, 1, 5, 0x26, 0x5C, 0x2A, 1, 1, 5, 0x27, 0x5C,
              0x12, 1, 1, 5, 0x16, 0x0E, 0x0E, 0x13}),
       ""},
      // Commands it does not name stay, and the strip ends.
      {Bytes({1, 2, 8, 'a', 1, 2, 0x0C, 1, 2, 0xFF, 1, 5, 0x30, 1, 2, 3}),
       Bytes({1, 2, 8, 'a', 1, 2, 0x0C, 1, 2, 0xFF, 1, 5, 0x30, 1, 2, 3})},
      {Bytes({1, 3, 7, 0x7D, 1, 4, 0x11, 0x10, 1, 1, 4, 0x12, 0x1D, 0x36}),
       Bytes({1, 3, 7, 0x7D, 1, 4, 0x11, 0x10, 1, 1, 4, 0x12, 0x1D, 0x36})},
      // Cut at the end.
      {Bytes({'a', 1, 2}), Bytes({'a', 1, 2})},
      {Bytes({'a', 1, 5, 3, 0x0E}), "a"},
      {Bytes({1}), Bytes({1})},
  };
  for (const Case& c : cases) EXPECT_EQ(StripTextCodes(c.text), c.stripped);

  // Every code in both searched forms: the strip ends, and what it does not
  // name stays in place.
  for (int code = 0; code < 256; ++code) {
    const std::string text = Bytes({1, 2, code}) + "a" + Bytes({1, 5, code, 0x0E, 0x0E, 0x0E}) + "b";
    const std::string stripped = StripTextCodes(text);
    EXPECT_NE(stripped.find('a'), std::string::npos) << code;
    EXPECT_EQ(stripped.back(), 'b') << code;
  }

  EXPECT_EQ(SwapBackslashEscape("\\" + Bytes({1, 2, 1})), "\\\\");
  EXPECT_EQ(SwapBackslashEscape(Bytes({1, 2, 1, 1, 2, 1, 1, 2})), Bytes({'\\', '\\', 1, 2}));
}

}  // namespace
