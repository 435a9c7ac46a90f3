// CSV export and import of one type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/csv_fixture.h"
#include "builder/database_writer.h"
#include "builder/reader_capture.h"
#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "data/data_stream.h"
#include "data/database/database.h"
#include "data/database/database_csv.h"
#include "data/files/start_paths.h"
#include "data/runtime_services.h"

namespace {

// Builds a Data entry from its number cells and string cells. The type's field kinds decide which
// column each one fills. In MakeDb, Entry({7, -3}, {"a,b"}) reads back as 7, "a,b", -3 across the
// columns n, s and m.
DatabaseDataEntry Entry(std::vector<int32_t> numbers, std::vector<std::string> strings) {
  DatabaseDataEntry entry;
  entry.numbers = std::move(numbers);
  entry.strings = std::move(strings);
  return entry;
}

// Fields: number, string, number; five Data of zeros and "".
Database MakeDb() {
  // The kinds 1000, 2000 and 1001 make the columns number, string, number. Each entry therefore
  // holds two numbers in column order and one string. The five Data let later checks show that
  // rows past Data 4 store nothing.
  Database db;
  db.kind = kUserDbKind;
  std::vector<DatabaseDataEntry> rows(5, Entry({0, 0}, {""}));
  db.contents.push_back(MakeDatabaseContent({1000, 2000, 1001}, rows));
  db.types.push_back(MakeDatabaseType("T", {"n", "s", "m"}, {"0", "1", "2", "3", "4"}));
  return db;
}

// Each test runs with gExeFolder pointed at a fresh temporary folder, so CSV names resolve there.
// gMessageLanguage is set to 0, which is the language the expected error lines are written in.
// TearDown puts the folder back and sets the language to 1.
class data_database_csv : public ::testing::Test {
 protected:
  void SetUp() override {
    savedExe = gExeFolder;
    gExeFolder = folder.Path() + "/";
    gMessageLanguage = 0;
  }
  void TearDown() override {
    gExeFolder = savedExe;
    gMessageLanguage = 1;
  }
  // Parses into type 0 with ParseCsvType's argument order (type, first Data, count, store). By
  // default it takes up to ten rows from Data 0 and stores them, and it returns the number of rows
  // taken.
  int Parse(Database& db, const std::string& text, int count = 10, bool store = true, int first = 0) {
    return ParseCsvType(db, text, 0, first, count, store);
  }
  TempGameFolder folder{"vesk-db-csv"};
  // Collects the reports raised while a test runs; the round trip checks that it stays empty.
  ReaderCapture capture;
  std::string savedExe;
};

TEST_F(data_database_csv, ExportWritesTheRowsAndImportReadsThemBack) {
  Database db = MakeDb();
  db.contents[0].entries[0] = Entry({7, -3}, {"a,b"});
  db.contents[0].entries[1] = Entry({1, 2}, {"a\"b"});
  std::string text;
  // Writes rows 0 and 1 of type 0. The output starts with the UTF-8 mark and a header of quoted
  // field names. Numbers are written bare, strings are quoted with inner quotes doubled, and every
  // cell, the last included, is followed by a comma.
  WriteCsvRows(db, text, 0, 0, 2);
  EXPECT_EQ(text, "\xEF\xBB\xBF\"n\",\"s\",\"m\",\r\n7,\"a,b\",-3,\r\n1,\"a\"\"b\",2,\r\n");
  EXPECT_EQ(std::string("7,\"a,b\",-3,\r\n").size(), 13u);  // eleven characters and CR LF

  folder.MakeFolder("Csv");
  // The name is taken relative to gExeFolder, so the Csv folder has to exist first.
  ASSERT_TRUE(db.ExportCsv("Csv/T.csv", 0, 0, 2));
  // An existing name in another case is replaced, not doubled.
  ASSERT_TRUE(db.ExportCsv("csv/t.CSV", 0, 0, 1));
  // Only the single row of the second export is left, so the file was rewritten whole rather than
  // appended to.
  const std::vector<uint8_t> written = folder.ReadFile("Csv/T.csv");
  EXPECT_EQ(std::string(written.begin(), written.end()), "\xEF\xBB\xBF\"n\",\"s\",\"m\",\r\n7,\"a,b\",-3,\r\n");

  Database target = MakeDb();
  // The file is rewritten with both rows before being imported into a fresh database.
  ASSERT_TRUE(db.ExportCsv("Csv/T.csv", 0, 0, 2));
  // With first Data 2, the two rows after the header land in Data 2 and 3, and the call returns 2.
  EXPECT_EQ(target.ImportCsv("Csv/T.csv", 0, 2, 10, true), 2);
  EXPECT_EQ(target.ReadInt(0, 2, 0), 7);
  EXPECT_EQ(target.ReadString(0, 2, 1), "a,b");
  EXPECT_EQ(target.ReadInt(0, 2, 2), -3);
  EXPECT_EQ(target.ReadString(0, 3, 1), "a\"b");
  // The mark at the start of the file sets gDataStream.utf8 to 1.
  EXPECT_EQ(gDataStream.utf8, 1);
  EXPECT_TRUE(capture.reports.empty());
}

// Each case parses one row into Data 0, which starts as (8, "old", 9). The "short row" case keeps
// m at 9, so a cell the row lacks leaves the old value. A newline inside quotes is stored as CR LF
// and CRs inside quotes are dropped. Numbers skip leading spaces, stop at the first non-digit and
// clamp to the int32 range.
TEST_F(data_database_csv, CellRules) {
  struct Case {
    const char* name;
    std::string row;
    int32_t n;
    std::string s;
    int32_t m;
  };
  const std::vector<Case> cases = {
      {"empty cell", "1,,3,", 1, "", 3},
      {"short row", "1,\"x\"", 1, "x", 9},
      {"doubled quote", "4,\"x\"\"y\",5,", 4, "x\"y", 5},
      {"line break in quotes", "4,\"x\ny\",5,", 4, "x\r\ny", 5},
      {"cr dropped inside quotes", "4,\"x\r\ry\",5", 4, "xy", 5},
      {"unquoted text", "  12x,plain,-7", 12, "plain", -7},
      {"saturating number", "99999999999,a,-99999999999", INT32_MAX, "a", INT32_MIN},
      {"text after closing quote dropped", "1,\"a\"zz,2", 1, "a", 2},
      {"cells past the fields ignored", "1,a,2,3,4,5", 1, "a", 2},
      {"run holding a comma and a quote", std::string("1,\"a\x01\x04\x09,\"b\",2,"), 1,
       std::string("a\x01\x04\x09,\"b"), 2},
      {"length byte 0x80 is ordinary", std::string("1,\"a\x01\x80\",2,"), 1, std::string("a\x01\x80"), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db = MakeDb();
    db.contents[0].entries[0] = Entry({8, 9}, {"old"});
    // The count of 1 stops parsing after the single data row that follows the header "h".
    EXPECT_EQ(Parse(db, MakeCsvText("h", {c.row}), 1), 1);
    EXPECT_EQ(db.ReadInt(0, 0, 0), c.n);
    EXPECT_EQ(db.ReadString(0, 0, 1), c.s);
    EXPECT_EQ(db.ReadInt(0, 0, 2), c.m);
  }
}

// Counts and encodings, including the difference between the storing pass and the counting pass,
// which runs with store set to false.
TEST_F(data_database_csv, RowsEncodingsAndCounts) {
  Database db = MakeDb();
  // An empty line takes one Data number and stores nothing.
  EXPECT_EQ(Parse(db, MakeCsvText("h", {"1,a,1,", "", "3,c,3,"})), 3);
  EXPECT_EQ(db.ReadInt(0, 0, 0), 1);
  // The empty line used up Data 1 and left it at 0, so "3,c,3," landed in Data 2.
  EXPECT_EQ(db.ReadInt(0, 1, 0), 0);
  EXPECT_EQ(db.ReadInt(0, 2, 0), 3);
  // Valid UTF-8 without a mark; the code page otherwise.
  CsvFixtureOptions noMark;
  noMark.byteOrderMark = false;
  noMark.lineEnd = "\n";
  // Without a mark, text that decodes as valid UTF-8 is read as UTF-8 and sets the utf8 flag.
  EXPECT_EQ(Parse(db, MakeCsvText("h", {"1,\"あ\",1,"}, noMark)), 1);
  EXPECT_EQ(db.ReadString(0, 0, 1), "あ");
  EXPECT_EQ(gDataStream.utf8, 1);
  // The same text in the code page decodes to the same string and clears the utf8 flag to 0.
  EXPECT_EQ(Parse(db, MakeCodePageCsvText("h", {"1,\"いう\",1,"})), 1);
  EXPECT_EQ(db.ReadString(0, 0, 1), "いう");
  EXPECT_EQ(gDataStream.utf8, 0);
  // Count 2 of 5 rows.
  Database counted = MakeDb();
  // With a count of 2, parsing stops after two of the five rows, so Data 2 keeps its 0.
  EXPECT_EQ(Parse(counted, MakeCsvText("h", {"1,a,1", "2,b,2", "3,c,3", "4,d,4", "5,e,5"}), 2), 2);
  EXPECT_EQ(counted.ReadInt(0, 1, 0), 2);
  EXPECT_EQ(counted.ReadInt(0, 2, 0), 0);
  EXPECT_EQ(Parse(counted, MakeCsvText("h", {"1"}), 0), 1);  // at least one row
  // Three rows, the last a single unquoted cell without a line break: 3
  // when storing (the cell is kept), 2 when counting.
  CsvFixtureOptions noFinal;
  // Drops the line break after the last row to check how a final line without one is counted.
  noFinal.finalLineBreak = false;
  const std::string three = MakeCsvText("h", {"1,a,1", "2,b,2", "6"}, noFinal);
  Database stored = MakeDb();
  EXPECT_EQ(Parse(stored, three), 3);
  EXPECT_EQ(stored.ReadInt(0, 2, 0), 6);
  // The counting pass does not count the final bare cell "6", so it reports 2 where storing
  // reported 3.
  EXPECT_EQ(Parse(stored, three, 10, false), 2);
  // A final quoted cell without a line break is counted, so this gives 1.
  EXPECT_EQ(Parse(stored, MakeCsvText("h", {"\"q\""}, noFinal), 10, false), 1);
  // The counting pass stores nothing.
  Database untouched = MakeDb();
  // The line break inside the quoted cell does not start a new row, so two rows are counted, and
  // Data 0 stays 0 because nothing is stored.
  EXPECT_EQ(Parse(untouched, MakeCsvText("h", {"5,\"x,\ny\",5", "1"}), 10, false), 2);
  EXPECT_EQ(untouched.ReadInt(0, 0, 0), 0);
  // No line feed at all: nothing is parsed.
  EXPECT_EQ(Parse(untouched, "1,2,3"), 1);
  // Cells stored from the first Data number on; a row past the type stores nothing.
  EXPECT_EQ(Parse(untouched, MakeCsvText("h", {"1,a,1", "2,b,2"}), 10, true, 4), 2);
  // Starting from Data 4, the first row fills Data 4. The second row would go to Data 5, past the
  // type, and CountData staying 5 shows no Data was added for it.
  EXPECT_EQ(untouched.ReadInt(0, 4, 0), 1);
  EXPECT_EQ(untouched.CountData(0), 5);
}

TEST_F(data_database_csv, RunsAndWideTypes) {
  Database db = MakeDb();
  // A string holding a control-byte run that contains a quote and a comma.
  const std::string run = std::string("x\x01\x05\x03\"\x22,y");
  db.contents[0].entries[0] = Entry({1, 2}, {run});
  std::string text;
  WriteCsvRows(db, text, 0, 0, 1);
  // The run is written inside the quotes exactly as it is, with the quote in it not doubled.
  EXPECT_NE(text.find("\"" + run + "\","), std::string::npos);  // the run unchanged
  Database back = MakeDb();
  // Parsing the written row gives back the identical bytes, so the run survives a round trip.
  EXPECT_EQ(Parse(back, text, 1), 1);
  EXPECT_EQ(back.ReadString(0, 0, 1), run);

  // 150 fields: the column tables follow the type.
  Database wide;
  std::vector<int32_t> kinds;
  // Kinds 1000 to 1149 make all 150 fields number columns.
  for (int f = 0; f < 150; ++f) kinds.push_back(1000 + f);
  wide.contents.push_back(MakeDatabaseContent(kinds, {Entry(std::vector<int32_t>(150, 0), {})}));
  std::string row;
  for (int f = 0; f < 150; ++f) row += std::to_string(f) + ",";
  EXPECT_EQ(Parse(wide, MakeCsvText("h", {row}), 1), 1);
  // The last of the 150 cells reaches field 149, so per-column handling covers every field.
  EXPECT_EQ(wide.ReadInt(0, 0, 149), 149);
  std::string wideText;
  WriteCsvRows(wide, wideText, 0, 0, 1);
  EXPECT_NE(wideText.find(",149,\r\n"), std::string::npos);
  // With no type definition, the header is made of empty quoted names.
  EXPECT_NE(wideText.find("\"\",\"\","), std::string::npos);  // no definition: empty names
}

TEST_F(data_database_csv, MissingFileIsReportedByBothPasses) {
  Database db = MakeDb();
  std::vector<std::string> lines;
  // The handler checks that each report asks for a flush and keeps its first two lines.
  SetRuntimeErrorHandler([&](bool flush, std::string_view a, std::string_view b, std::string_view) {
    EXPECT_TRUE(flush);
    lines.emplace_back(a);
    lines.emplace_back(b);
  });
  // The counting pass and the storing pass each return 0 and each report the missing file once,
  // giving four lines in all.
  EXPECT_EQ(db.ImportCsv("none.csv", 0, 0, 3, false), 0);
  EXPECT_EQ(db.ImportCsv("none.csv", 0, 0, 3, true), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"読み込みエラー", "データファイル none.csv がありません", "読み込みエラー",
                                             "データファイル none.csv がありません"}));
  // Names that could leave the game folder are neither read nor written.
  folder.WriteFile("inside.csv", std::vector<uint8_t>{'h', '\n', '1', '\n'});
  lines.clear();
  // The file exists, but an absolute name that starts with gExeFolder is refused. The call returns
  // 0 with one two-line report.
  EXPECT_EQ(db.ImportCsv(gExeFolder + "inside.csv", 0, 0, 3, true), 0);
  EXPECT_EQ(lines.size(), 2u);
  // Export refuses both a parent-relative name and an absolute one.
  EXPECT_FALSE(db.ExportCsv("../outside.csv", 0, 0, 1));
  EXPECT_FALSE(db.ExportCsv(gExeFolder + "inside.csv", 0, 0, 1));
  // The file still holds its four original bytes, so neither export touched it.
  EXPECT_EQ(folder.ReadFile("inside.csv").size(), 4u);
  // Clears the handler so later tests report through the default path.
  SetRuntimeErrorHandler(nullptr);
  // A missing type exports the mark, "\r\n" and one empty row per Data.
  std::string text;
  // Type 3 does not exist. The output is the mark, an empty header line and one empty line for
  // each of the two Data asked for.
  WriteCsvRows(db, text, 3, 0, 2);
  EXPECT_EQ(text, "\xEF\xBB\xBF\r\n\r\n\r\n");
}

}  // namespace
