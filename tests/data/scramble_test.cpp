// The C library generator, the scrambler and its check, the read recipe's
// check pass, the ".broken" rename and the save header writer, against
// vectors computed by hand from the formulas.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "builder/archive_layer_switch.h"
#include "builder/archive_writer.h"
#include "builder/scrambled_file_writer.h"
#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "data/crt_random.h"
#include "data/descrambler.h"
#include "data/files/archive_layer.h"
#include "data/files/archive_settings.h"
#include "data/files/archive_stream_table.h"
#include "data/runtime_services.h"
#include "data/save_scramble_header.h"
#include "data/scrambled_file_reader.h"
#include "kit/file/kit_file_path.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Captures what a failed check would report and the exit code it asks for.
class CapturedExit {
 public:
  CapturedExit() {
    SetExitProgramHandler([this](int code) { exitCodes.push_back(code); });
    SetRuntimeErrorHandler([this](bool flush, std::string_view line1, std::string_view,
                                  std::string_view) {
      reports.emplace_back(line1);
      flushed = flush;
    });
  }
  ~CapturedExit() {
    SetExitProgramHandler(nullptr);
    SetRuntimeErrorHandler(nullptr);
  }
  std::vector<int> exitCodes;
  std::vector<std::string> reports;
  bool flushed = false;
};

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

TEST(data_scramble, GeneratorMatchesTheWindowsLibrary) {
  CrtSeedRandom(1);
  EXPECT_EQ(CrtRandom(), 41);
  EXPECT_EQ(CrtRandom(), 18467);
  EXPECT_EQ(CrtRandom(), 6334);
  EXPECT_EQ(CrtRandom(), 26500);
  EXPECT_EQ(CrtRandom(), 19169);
}

TEST(data_scramble, GeneratorStartsAtOneOnEveryThread) {
  CrtSeedRandom(12345);
  int fromThread = 0;
  std::thread([&] { fromThread = CrtRandom(); }).join();
  EXPECT_EQ(fromThread, 41);
}

TEST(data_scramble, ThreePassesOverZerosAndBack) {
  Bytes bytes(16, 0);
  const uint8_t seeds[3] = {1, 2, 3};
  ASSERT_TRUE(DescrambleDataFile(bytes.data(), 0, 16, 3, seeds, 0, nullptr, "x"));
  EXPECT_EQ(bytes, (Bytes{0x00, 0x04, 0x06, 0x06, 0x01, 0x02, 0x06, 0x07, 0x01, 0x05, 0x07, 0x06,
                          0x06, 0x04, 0x04, 0x02}));
  DescrambleDataFile(bytes.data(), 0, 16, 3, seeds, 0, nullptr, "x");
  EXPECT_EQ(bytes, Bytes(16, 0));
}

TEST(data_scramble, SumsAndZeroSeeds) {
  CapturedExit capture;
  Bytes bytes = {10, 20, 250, 7};
  const uint8_t zeros[3] = {0, 0, 0};
  uint8_t wrong = 99;
  // All seeds 0: nothing XORed, nothing compared, even a wrong check passes.
  EXPECT_TRUE(DescrambleDataFile(bytes.data(), 0, 4, 3, zeros, 3, &wrong, "x"));
  EXPECT_EQ(bytes, (Bytes{10, 20, 250, 7}));
  // A lone zero seed among others still runs its pass.
  const uint8_t someZero[3] = {0, 5, 0};
  Bytes scrambled = bytes;
  DescrambleDataFile(scrambled.data(), 0, 4, 3, someZero, 0, nullptr, "x");
  EXPECT_NE(scrambled, bytes);
  // Sum before the passes; start >= end sums to 0.
  uint8_t check = 1;
  const uint8_t seeds[3] = {1, 2, 3};
  Bytes copy = bytes;
  DescrambleDataFile(copy.data(), 0, 4, 3, seeds, -3, &check, "x");
  EXPECT_EQ(check, static_cast<uint8_t>(10 + 20 + 250 + 7));
  check = 1;
  DescrambleDataFile(copy.data(), 3, 3, 3, seeds, -3, &check, "x");
  EXPECT_EQ(check, 0);
  // A check-only call sums the bytes as they are.
  check = static_cast<uint8_t>(10 + 20 + 250 + 7);
  EXPECT_TRUE(DescrambleDataFile(bytes.data(), 0, 4, 0, nullptr, 3, &check, "x"));
  EXPECT_TRUE(capture.exitCodes.empty());
}

// The database golden file: its three junk bytes after the parsed end are
// outside the check.
const Bytes kDatabaseGolden = {0x05, 0x00, 0xb2, 0x00, 0x00, 0x00, 0x55, 0x00, 0x00, 0x00, 0xc1, 0x06,
                               0x03, 0x05, 0x03, 0x04, 0x05, 0x04, 0x04, 0xef, 0x05, 0x06, 0x01, 0xd4,
                               0x00, 0x01, 0x00, 0x05, 0x05, 0x00, 0x00, 0x05, 0x01, 0x06, 0x06, 0x05,
                               0x01, 0x04, 0x03, 0x61, 0x05, 0xc0, 0x7b, 0x7a, 0x7d};

TEST(data_scramble, CheckPassCoversOnlyTheParsedBytes) {
  CapturedExit capture;
  DataStream stream;
  stream.LoadBytes(kDatabaseGolden);
  ScrambleHeader header;
  ASSERT_EQ(OpenScrambledBytes(stream, ScrambledFileKind::kDatabase, header, "db.dat"),
            ScrambledOpenResult::kOpened);
  EXPECT_EQ(stream.utf8, 1);
  EXPECT_EQ(stream.ReadByte(), 0xC1);
  stream.Skip(42 - 11);  // the reader stops at offset 42
  EXPECT_TRUE(CheckScrambledFile(stream, header, "db.dat"));
  EXPECT_TRUE(capture.exitCodes.empty());
  // Had the junk been counted, the check would fail.
  stream.Skip(3);
  EXPECT_FALSE(CheckScrambledFile(stream, header, "db.dat"));
  EXPECT_EQ(capture.exitCodes, std::vector<int>{1});
}

TEST(data_scramble, PlainFormWithSeedsIsStillChecked) {
  CapturedExit capture;
  ScrambledFileOptions options;
  options.seeds[0] = 7;
  options.scrambled = false;
  Bytes file = WriteScrambledFile({1, 2, 3}, options);
  DataStream stream;
  ScrambleHeader header;
  file[2] ^= 0xFF;  // a wrong check byte
  stream.LoadBytes(file);
  ASSERT_EQ(OpenScrambledBytes(stream, ScrambledFileKind::kDatabase, header, "p.dat"),
            ScrambledOpenResult::kOpened);
  EXPECT_TRUE(header.plainForm);
  stream.Skip(3);
  EXPECT_EQ(stream.buffer[10], 1);  // not descrambled
  EXPECT_FALSE(CheckScrambledFile(stream, header, "p.dat"));
  // With all seeds 0 the same wrong check passes.
  options.seeds[0] = 0;
  file = WriteScrambledFile({1, 2, 3}, options);
  file[2] ^= 0xFF;
  stream.LoadBytes(file);
  OpenScrambledBytes(stream, ScrambledFileKind::kDatabase, header, "p.dat");
  stream.Skip(3);
  EXPECT_TRUE(CheckScrambledFile(stream, header, "p.dat"));
  EXPECT_EQ(capture.exitCodes, std::vector<int>{1});
}

TEST(data_scramble, GameDatIsNeverChecked) {
  CapturedExit capture;
  ScrambledFileOptions options;
  options.kind = ScrambledFileKind::kGameDat;
  options.seeds[0] = 1;
  Bytes file = WriteScrambledFile({9, 9, 9}, options);
  file[2] = 0x77;  // byte 2 is not read
  DataStream stream;
  stream.LoadBytes(file);
  ScrambleHeader header;
  OpenScrambledBytes(stream, ScrambledFileKind::kGameDat, header, "Game.dat");
  EXPECT_EQ(stream.ReadByte(), 9);
  EXPECT_TRUE(CheckScrambledFile(stream, header, "Game.dat"));
  EXPECT_TRUE(capture.exitCodes.empty());
}

TEST(data_scramble, TooShortForItsHeaderIsDamaged) {
  DataStream stream;
  stream.LoadBytes({1, 2, 3});
  ScrambleHeader header;
  EXPECT_EQ(OpenScrambledBytes(stream, ScrambledFileKind::kMap, header, "m"),
            ScrambledOpenResult::kDamaged);
  EXPECT_TRUE(stream.Damaged());
}

// A file whose check fails, on disk.
class data_scramble_broken_file : public ::testing::Test {
 protected:
  TempGameFolder folder{"vesk-scramble"};
  CapturedExit capture;
  std::string path = folder.PathOf("DataBase.dat");
  void FailCheck(const std::string& fileName) {
    Bytes bytes = {1, 2, 3};
    uint8_t check = 0;
    EXPECT_FALSE(DescrambleDataFile(bytes.data(), 0, 3, 0, nullptr, 3, &check, fileName));
  }
};

TEST_F(data_scramble_broken_file, RenamedReportedAndEnded) {
  folder.WriteFile("DataBase.dat", "data");
  FailCheck(path);
  EXPECT_FALSE(Exists(path));
  EXPECT_TRUE(Exists(path + ".broken"));
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_NE(capture.reports[0].find(path + " "), std::string::npos);  // the old name
  EXPECT_EQ(capture.reports[0].find(".broken"), std::string::npos);
  EXPECT_TRUE(capture.flushed);
  EXPECT_EQ(capture.exitCodes, std::vector<int>{1});
}

TEST_F(data_scramble_broken_file, TakenBrokenNameIsKept) {
  folder.WriteFile("DataBase.dat", "data");
  folder.WriteFile("DataBase.dat.broken", "older");
  FailCheck(path);
  EXPECT_EQ(folder.ReadFile("DataBase.dat.broken"), (Bytes{'o', 'l', 'd', 'e', 'r'}));
  EXPECT_EQ(folder.ReadFile("DataBase.dat.brokenx"), (Bytes{'d', 'a', 't', 'a'}));
}

TEST_F(data_scramble_broken_file, AttemptsAreBounded) {
  folder.WriteFile("DataBase.dat", "data");
  std::string name = "DataBase.dat.broken";
  for (int i = 0; i < kBrokenRenameAttempts; ++i, name += 'x') folder.WriteFile(name, "taken");
  FailCheck(path);
  EXPECT_TRUE(Exists(path));
  EXPECT_FALSE(Exists(folder.PathOf(name)));
  EXPECT_EQ(capture.reports.size(), 1u);
  EXPECT_EQ(capture.exitCodes, std::vector<int>{1});
}

TEST_F(data_scramble_broken_file, RenameThatAlwaysFailsStillReportsAndEnds) {
  // Every new name is longer than a folder entry may be, so each rename
  // fails whoever runs the test (a read-only folder would not stop root).
  const std::string name(250, 'd');
  folder.WriteFile(name, "data");
  FailCheck(folder.PathOf(name));
  EXPECT_TRUE(Exists(folder.PathOf(name)));
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_NE(capture.reports[0].find(name), std::string::npos);
  EXPECT_EQ(capture.exitCodes, std::vector<int>{1});
}

TEST_F(data_scramble_broken_file, ReadOnlyFolderStillReportsAndEnds) {
  folder.WriteFile("ro/DataBase.dat", "data");
  ASSERT_EQ(::chmod(folder.PathOf("ro").c_str(), 0555), 0);
  if (::access(folder.PathOf("ro").c_str(), W_OK) == 0) GTEST_SKIP() << "running as root";
  FailCheck(folder.PathOf("ro/DataBase.dat"));
  EXPECT_TRUE(Exists(folder.PathOf("ro/DataBase.dat")));
  EXPECT_EQ(capture.exitCodes, std::vector<int>{1});
}

TEST_F(data_scramble_broken_file, ArchiveMemberIsNotRenamed) {
  // A name that is no plain file (served from an archive).
  FailCheck(folder.PathOf("Data/BasicData/DataBase.dat"));
  EXPECT_FALSE(Exists(folder.PathOf("Data/BasicData/DataBase.dat.broken")));
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_NE(capture.reports[0].find("Data/BasicData/DataBase.dat"), std::string::npos);
  EXPECT_EQ(capture.exitCodes, std::vector<int>{1});
}

TEST_F(data_scramble_broken_file, PlainFileBehindTheArchiveIsNotRenamed) {
  // The archive is read first; the plain file of the same path is not the
  // one whose bytes failed the check.
  ArchiveSourceFile member;
  member.path = "BasicData/DataBase.dat";
  member.bytes = {'a', 'r', 'c'};
  const ArchivePackResult packed = PackArchive({member}, ArchiveWriterOptions{});
  ASSERT_TRUE(packed.ok) << packed.error;
  folder.WriteFile("Data.vesk", packed.bytes);
  folder.WriteFile("Data/BasicData/DataBase.dat", "plain");
  const std::string previousFolder = KitGetCurrentFolder();
  SwitchOnArchiveLayer(folder.Path());

  const std::string memberPath = folder.PathOf("Data/BasicData/DataBase.dat");
  FailCheck(memberPath);

  ArchiveLayerTerminate();
  ArchiveSetEnabled(false);
  ArchiveSelectStreamTable(nullptr);
  KitSetCurrentFolder(previousFolder);
  EXPECT_EQ(folder.ReadFile("Data/BasicData/DataBase.dat"), (Bytes{'p', 'l', 'a', 'i', 'n'}));
  EXPECT_FALSE(Exists(memberPath + ".broken"));
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_EQ(capture.exitCodes, std::vector<int>{1});
}

TEST(data_scramble, DefaultReportAppendsTheErrorLog) {
  TempGameFolder folder("vesk-errorlog");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  ReportRuntimeError(false, "a\nb", "c");
  std::filesystem::current_path(previous);
  // Each line ends as a text-mode "\r\n" did: CR CR LF; "\n" inside is CR LF.
  const std::string expected = "a\r\nb\r\r\nc\r\r\n\r\r\n--------------------\r\r\n";
  EXPECT_EQ(folder.ReadFile("Game_ErrorLog.txt"), Bytes(expected.begin(), expected.end()));
}

TEST(data_scramble, SaveHeaderGolden) {
  struct Case {
    uint32_t time;
    Bytes expected;
  };
  const Case cases[] = {
      {1700000000, {0xf2, 0x79, 0x3c, 0x40, 0x16, 0x6b, 0x55, 0x35, 0x00, 0x88, 0x75, 0x57, 0x5d,
                    0x39, 0x4a, 0x23, 0x58, 0x0a, 0x02, 0x1c, 0x19, 0x05, 0x07, 0x05, 0x03, 0x1d}},
      // The first three draws are all 0: they are drawn again.
      {33217487, {0x4c, 0x2b, 0x3c, 0xa6, 0x28, 0x51, 0x55, 0x0d, 0x00, 0x7f, 0x6b, 0x11, 0x51,
                  0x57, 0x1b, 0x1b, 0x17, 0x4f, 0x71, 0x7c, 0x19, 0x00, 0x07, 0x04, 0x04, 0x1d}},
  };
  for (const Case& c : cases) {
    Bytes buffer(20, 0);
    buffer.insert(buffer.end(), {0x19, 0x01, 0x02, 0x03, 0x04, 0x19});
    WriteSaveScrambleHeader(buffer.data(), 26, c.time, "Save/SaveData01.sav");
    EXPECT_EQ(buffer, c.expected) << c.time;
  }
}

TEST(data_scramble, SaveHeaderUsesTheClock) {
  SetCurrentTimeSource([] { return 1700000000u; });
  Bytes buffer(20, 0);
  buffer.insert(buffer.end(), {0x19, 0x01, 0x02, 0x03, 0x04, 0x19});
  WriteSaveScrambleHeader(buffer, 26, "s");
  SetCurrentTimeSource(nullptr);
  EXPECT_EQ(buffer[0], 0xf2);
  EXPECT_EQ(buffer[2], 0x3c);
}

}  // namespace
