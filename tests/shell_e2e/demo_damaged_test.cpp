// The demo game with one file damaged at a time, as a player whose copy of
// the game went bad meets it: the real player, headless, must end by
// itself with its own report naming what broke (a message box on standard
// error or a report in Game_ErrorLog.txt), or, where the game goes on
// without a report (a sound it cannot decode), with a line in the kit's
// log naming the file; never a crash, a hang, a sanitizer finding or an
// end without a word. Each case is its own test so they run side by side.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "builder/common_event_writer.h"
#include "builder/temp_game_folder.h"
#include "support/subprocess_run.h"
#include "vesk_test_paths.h"

namespace {

enum class Damage { kTruncated, kRandom, kHeaderOnly };

// What the player makes of it.
enum class Outcome {
  // A report names the file, or its data where the runtime's message names
  // no file (random bytes that pass a database's header are read as data,
  // and the report of what then fails names the database).
  kNamed,
  // The game goes on without a report (a sound that cannot be decoded
  // plays nothing, a database or tileset file of a version its reader does
  // not know is not read) and the kit's log, on in test play, names the
  // file.
  kKitLog,
};

struct DamagedFile {
  const char* name;  // the test's name
  const char* path;  // in the game folder
  Damage damage;
  Outcome outcome;
  // What the report must hold: the file's name, or where the runtime's own
  // message does not name it, the words that tell which data it is. For a
  // kit-log case: how the line that names the file begins.
  const char* named = "";
  int exitCode = 0;
};

void PrintTo(const DamagedFile& file, std::ostream* out) { *out << file.path; }

constexpr int kFrames = 60;
constexpr const char* kTestPlayToken = "Test_Of_Main";
constexpr const char* kKitLogName = "vesk-log.txt";
constexpr unsigned kTimeoutSeconds = 90;
constexpr size_t kScrambleHeaderBytes = 10;

// The demo as the tool writes it, written once for all the cases (which
// run side by side): the first to come writes it into the build's folder
// under a lock, and every case copies it. A newer tool writes it anew.
std::string PristineDemo() {
  const std::string folder = VESK_DAMAGED_DEMO_FOLDER;
  const int lock = open((folder + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
  EXPECT_GE(lock, 0);
  flock(lock, LOCK_EX);
  std::error_code ec;
  const std::string stamp =
      std::to_string(std::filesystem::last_write_time(VESK_DEMO_GAME, ec).time_since_epoch().count());
  if (ReadWholeFile(folder + "/.written") != stamp) {
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    const SubprocessResult written = RunSubprocess(VESK_DEMO_GAME, {folder}, folder, {}, 60);
    EXPECT_EQ(written.exitCode, 0) << written.standardError;
    if (written.exitCode == 0) std::ofstream(folder + "/.written") << stamp;
  }
  flock(lock, LOCK_UN);
  close(lock);
  return folder;
}

// The demo game as scripts/demo.sh writes it, damaged as the case says:
// truncated to half its size, or the same size of random bytes from a fixed
// seed (so a failure can be repeated), or cut right after its 10-byte
// header.
void WriteDamagedDemo(const TempGameFolder& folder, const DamagedFile& file) {
  std::error_code ec;
  std::filesystem::copy(PristineDemo(), folder.Path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                        ec);
  ASSERT_FALSE(ec) << ec.message();
  std::vector<uint8_t> bytes = folder.ReadFile(file.path);
  ASSERT_FALSE(bytes.empty()) << file.path;
  if (file.damage == Damage::kTruncated) {
    bytes.resize(bytes.size() / 2);
  } else if (file.damage == Damage::kHeaderOnly) {
    bytes.resize(kScrambleHeaderBytes);
  } else {
    std::mt19937 random(static_cast<uint32_t>(bytes.size()));
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  }
  folder.WriteFile(file.path, bytes);
}

class e2e_demo_damaged : public testing::TestWithParam<DamagedFile> {};

TEST_P(e2e_demo_damaged, EndsWithItsOwnReport) {
  const DamagedFile& file = GetParam();
  TempGameFolder folder("vesk-e2e-damaged");
  WriteDamagedDemo(folder, file);
  // The kit keeps its log in test play only.
  const std::vector<std::string> arguments =
      file.outcome == Outcome::kKitLog ? std::vector<std::string>{kTestPlayToken} : std::vector<std::string>{};
  std::vector<std::pair<std::string, std::string>> environment = HeadlessPlayerEnvironment(kFrames, "", "");
  // The headless mixer runs (and so loads sounds) when it has somewhere to
  // put what it mixes.
  if (file.outcome == Outcome::kKitLog) environment.emplace_back("VESK_AUDIO_CAPTURE", folder.PathOf("mix.wav"));
  const SubprocessResult run = RunSubprocess(VESK_PLAYER, arguments, folder.Path(), environment, kTimeoutSeconds);
  const std::string log = ReadWholeFile(folder.PathOf("Game_ErrorLog.txt"));
  const std::string report = run.standardError + log;
  ASSERT_TRUE(run.exited) << "killed after " << kTimeoutSeconds << " s or by a signal\n" << run.standardError;
  EXPECT_FALSE(SanitizerReported(run.standardError)) << run.standardError;
  // 0: the game ended (its last frame, or the report closed); 1: a data
  // file that start-up cannot do without.
  EXPECT_EQ(run.exitCode, file.exitCode) << run.standardError;
  // No case may pass without a word: the report must name something.
  ASSERT_TRUE(std::string_view(file.named) != "") << "the case names nothing";
  switch (file.outcome) {
    case Outcome::kNamed:
      EXPECT_NE(report.find(file.named), std::string::npos) << "no report names " << file.named << ":\n" << report;
      break;
    case Outcome::kKitLog: {
      EXPECT_EQ(log, "");
      const std::string kitLog = ReadWholeFile(folder.PathOf(kKitLogName));
      const std::string name = std::filesystem::path(file.path).filename().string();
      // One line about the file, naming it.
      bool named = false;
      std::istringstream lines(kitLog);
      for (std::string line; std::getline(lines, line);) {
        named = named || (line.find(file.named) != std::string::npos && line.find(name) != std::string::npos);
      }
      EXPECT_TRUE(named) << "no line of the kit's log names " << name << ":\n" << kitLog;
      break;
    }
  }
}

std::string CaseName(const testing::TestParamInfo<DamagedFile>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Files, e2e_demo_damaged,
    testing::Values(
        // Start-up's own files: a box naming the file, and the program ends.
        DamagedFile{"GameDatTruncated", "Data/BasicData/Game.dat", Damage::kTruncated, Outcome::kNamed, "Game.dat"},
        DamagedFile{"GameDatRandom", "Data/BasicData/Game.dat", Damage::kRandom, Outcome::kNamed, "Game.dat"},
        DamagedFile{"CommonEventsTruncated", "Data/BasicData/CommonEvent.dat", Damage::kTruncated, Outcome::kNamed,
                    "CommonEvent.dat", 1},
        DamagedFile{"CommonEventsRandom", "Data/BasicData/CommonEvent.dat", Damage::kRandom, Outcome::kNamed,
                    "CommonEvent.dat", 1},
        DamagedFile{"UserDbTruncated", "Data/BasicData/DataBase.dat", Damage::kTruncated, Outcome::kNamed,
                    "BasicData/DataBase"},
        DamagedFile{"VariableDbTruncated", "Data/BasicData/CDataBase.dat", Damage::kTruncated, Outcome::kNamed,
                    "BasicData/CDataBase"},
        DamagedFile{"SystemDbTruncated", "Data/BasicData/SysDataBase.dat", Damage::kTruncated, Outcome::kNamed,
                    "BasicData/SysDataBase"},
        DamagedFile{"SystemDbRandom", "Data/BasicData/SysDataBase.dat", Damage::kRandom, Outcome::kNamed,
                    "システムDB"},
        DamagedFile{"TilesetsTruncated", "Data/BasicData/TileSetData.dat", Damage::kTruncated, Outcome::kNamed,
                    "タイルセットデータ"},
        DamagedFile{"TilesetsHeaderOnly", "Data/BasicData/TileSetData.dat", Damage::kHeaderOnly, Outcome::kNamed,
                    "タイルセットデータ"},
        // The map: the map-move error names it and the game ends.
        DamagedFile{"MapTruncated", "Data/MapData/Map000.mps", Damage::kTruncated, Outcome::kNamed, "Map000.mps"},
        DamagedFile{"MapRandom", "Data/MapData/Map000.mps", Damage::kRandom, Outcome::kNamed, "Map000.mps"},
        // Media: the error report names the file; the report is closed.
        DamagedFile{"PictureTruncated", "Data/Picture/title.png", Damage::kTruncated, Outcome::kNamed, "title.png"},
        DamagedFile{"CharacterSheetRandom", "Data/CharaChip/Hero.png", Damage::kRandom, Outcome::kNamed,
                    "Hero.png"},
        // Sounds: the game plays on; the kit's log names the file (the
        // title's BGM, which the title plays in the frames of the run).
        DamagedFile{"TuneRandom", "Data/Sound/town.ogg", Damage::kRandom, Outcome::kKitLog, "kit: sound \""},
        // Cut in half: its pages up to the cut decode and play, the rest of
        // the stream is missing.
        DamagedFile{"TuneTruncated", "Data/Sound/town.ogg", Damage::kTruncated, Outcome::kKitLog, "kit: sound \""},
        // Random bytes in a database file: its version byte is not one the
        // reader knows, the database stays empty and the game goes on.
        DamagedFile{"UserDbRandom", "Data/BasicData/DataBase.dat", Damage::kRandom, Outcome::kKitLog,
                    "data: database file \""},
        DamagedFile{"VariableDbRandom", "Data/BasicData/CDataBase.dat", Damage::kRandom, Outcome::kKitLog,
                    "data: database file \""},
        // Random bytes in the tileset file: the tilesets stay as they were.
        DamagedFile{"TilesetsRandom", "Data/BasicData/TileSetData.dat", Damage::kRandom, Outcome::kKitLog,
                    "data: tileset file \""}),
    CaseName);

// The peak resident memory of a headless run of the player in folder, in
// KiB, from the player's own figure; the run's result in run.
long PeakOfRun(const TempGameFolder& folder, SubprocessResult& run) {
  const std::string report = folder.PathOf(".peak-kb");
  run = RunSubprocess(VESK_PEAK_MEMORY_RUN, {report, VESK_PLAYER}, folder.Path(),
                      HeadlessPlayerEnvironment(kFrames, "", ""), kTimeoutSeconds);
  return std::atol(ReadWholeFile(report).c_str());
}

// A common-event file of several MB whose count its bytes could hold while
// its second record is damaged: the damaged-file box comes, and the run
// takes no more memory than the file's size calls for, not the records it
// declares.
TEST(e2e_demo_damaged_memory, AHugeCommonEventCountEndsWithTheBoxInMemoryOfTheFilesSize) {
  constexpr size_t kFileBytes = size_t{4} << 20;
  constexpr long kAllowanceKb = 64 * 1024;
  TempGameFolder folder("vesk-e2e-damaged-memory");
  std::error_code ec;
  std::filesystem::copy(PristineDemo(), folder.Path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                        ec);
  ASSERT_FALSE(ec) << ec.message();
  SubprocessResult undamaged;
  const long undamagedKb = PeakOfRun(folder, undamaged);
  ASSERT_EQ(undamaged.exitCode, 0) << undamaged.standardError;
  ASSERT_GT(undamagedKb, 0);

  CommonEventEntry good;
  good.record.name = "Good";
  CommonEventEntry damaged;
  damaged.form.recordMark = 0;
  CommonEventFileContent content;
  content.events = {good, damaged};
  // The smallest record takes 29 bytes: a count the file's bytes could hold.
  content.count = static_cast<int32_t>(kFileBytes / 32);
  ScrambledFileOptions plain;
  plain.scrambled = false;
  std::vector<uint8_t> bytes = WriteCommonEventFile(content, plain);
  bytes.resize(kFileBytes, 0);
  folder.WriteFile("Data/BasicData/CommonEvent.dat", bytes);
  SubprocessResult run;
  const long damagedKb = PeakOfRun(folder, run);
  ASSERT_TRUE(run.exited) << run.standardError;
  EXPECT_FALSE(SanitizerReported(run.standardError)) << run.standardError;
  EXPECT_EQ(run.exitCode, 1) << run.standardError;
  EXPECT_NE(run.standardError.find("CommonEvent.dat"), std::string::npos) << run.standardError;
  ASSERT_GT(damagedKb, 0);
  EXPECT_LT(damagedKb, undamagedKb + kAllowanceKb) << "undamaged run: " << undamagedKb << " KiB";
}

}  // namespace
