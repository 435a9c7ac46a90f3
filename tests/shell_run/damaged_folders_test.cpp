// Damaged game folders made by the builder: every data file missing,
// truncated or overwritten with random bytes, the data folder or the
// archive of the wrong kind, a Game.ini of random bytes. Each run ends
// cleanly (exit 0 after its frames, or 1 after a box that names the file)
// with no crash, hang or sanitizer report.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "builder/common_event_writer.h"
#include "support/game_folders.h"
#include "support/player_child.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 20;

const std::vector<std::string> kDataFiles = {
    "BasicData/Game.dat",           "BasicData/SysDataBase.dat", "BasicData/SysDataBase.project",
    "BasicData/DataBase.dat",       "BasicData/DataBase.project", "BasicData/CDataBase.dat",
    "BasicData/CDataBase.project",  "BasicData/CommonEvent.dat", "BasicData/TileSetData.dat",
    "MapData/Map000.mps"};

// kFolder puts a folder where the file was; kUnreadable takes every
// permission away (which stops reads only when the tests do not run as
// root).
enum class Damage { kMissing, kEmpty, kHeaderOnly, kHalf, kLastByteGone, kRandom, kFolder, kUnreadable };

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

void Apply(const TempGameFolder& folder, const std::string& file, Damage damage) {
  const std::string relative = "Data/" + file;
  std::vector<uint8_t> bytes = folder.ReadFile(relative);
  switch (damage) {
    case Damage::kMissing:
      fs::remove(folder.PathOf(relative));
      return;
    case Damage::kEmpty:
      bytes.clear();
      break;
    case Damage::kHeaderOnly:
      bytes.resize(std::min<size_t>(bytes.size(), 12));
      break;
    case Damage::kHalf:
      bytes.resize(bytes.size() / 2);
      break;
    case Damage::kLastByteGone:
      if (!bytes.empty()) bytes.pop_back();
      break;
    case Damage::kRandom:
      bytes = RandomBytes(bytes.size(), static_cast<uint32_t>(file.size() * 131));
      break;
    case Damage::kFolder:
      fs::remove(folder.PathOf(relative));
      folder.MakeFolder(relative);
      return;
    case Damage::kUnreadable:
      fs::permissions(folder.PathOf(relative), fs::perms::none);
      return;
  }
  folder.WriteFile(relative, bytes);
}

// A clean end: exit 0 or 1, nothing from the sanitizers, and a stop comes
// with a box or a report in the error log.
void ExpectCleanEnd(const PlayerChildResult& run, const TempGameFolder& folder, const std::string& what) {
  ASSERT_TRUE(run.exited) << what << " signal " << run.signal << "\n" << run.standardError;
  EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << what << " exit " << run.exitCode;
  EXPECT_FALSE(run.SanitizerReported()) << what << "\n" << run.standardError;
  if (run.exitCode == 1) {
    EXPECT_TRUE(!run.boxes.empty() || fs::exists(folder.PathOf("Game_ErrorLog.txt")) ||
                !run.standardError.empty())
        << what << ": stopped without saying why";
  }
}

// Confirm is held from the first frame, so every runtime error report a
// damaged file raises ends after its polls instead of waiting for a player.
PlayerChildOptions ShortRun(const TempGameFolder& folder) {
  folder.WriteFile("hold-confirm.txt", "0 key-down Z\n");
  PlayerChildOptions options;
  options.environment = {{"VESK_FRAMES", std::to_string(kFrames)},
                         {"LC_ALL", "C"},
                         {"VESK_INPUT_SCRIPT", folder.PathOf("hold-confirm.txt")}};
  options.timeoutSeconds = 30;
  return options;
}

TEST(shell_damaged_folders, EveryDataFileDamagedEveryWay) {
  const std::vector<Damage> damages = {Damage::kMissing, Damage::kEmpty,        Damage::kHeaderOnly,
                                       Damage::kHalf,    Damage::kLastByteGone, Damage::kRandom,
                                       Damage::kFolder,  Damage::kUnreadable};
  for (const std::string& file : kDataFiles) {
    for (Damage damage : damages) {
      TempGameFolder folder("vesk-damaged");
      BuildStartupGame(folder, {}, GameFolderForm::kScrambled);
      Apply(folder, file, damage);
      const std::string what = file + " damage " + std::to_string(static_cast<int>(damage));
      const PlayerChildResult run = RunPlayerInChild(folder.Path(), ShortRun(folder));
      ExpectCleanEnd(run, folder, what);
      // A CommonEvent.dat whose version or end byte its reader does not
      // know ends the program with a box naming it.
      if (file == "BasicData/CommonEvent.dat" && (damage == Damage::kLastByteGone || damage == Damage::kRandom)) {
        EXPECT_EQ(run.exitCode, 1) << what;
        ASSERT_FALSE(run.boxes.empty()) << what;
        EXPECT_NE(run.boxes.back().text.find("CommonEvent.dat"), std::string::npos)
            << what << ": " << run.boxes.back().text;
      }
      // A database file that cannot be read names itself in its box.
      if ((damage == Damage::kMissing || damage == Damage::kFolder) && file.find("DataBase") != std::string::npos) {
        ASSERT_FALSE(run.boxes.empty()) << what;
        EXPECT_NE(run.boxes[0].text.find(fs::path(file).filename().string()), std::string::npos)
            << what << ": " << run.boxes[0].text;
        EXPECT_EQ(run.exitCode, 1) << what;
      }
    }
  }
}

struct FolderCase {
  const char* name;
  std::function<void(const TempGameFolder&)> make;
  int exitCode;
  std::string boxStart;  // empty: no box
};

// Test names in the listings say which case runs.
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class WrongKinds : public ::testing::TestWithParam<FolderCase> {};

TEST_P(WrongKinds, EndWithTheExpectedBox) {
  const FolderCase& c = GetParam();
  TempGameFolder folder("vesk-damaged");
  c.make(folder);
  const PlayerChildResult run = RunPlayerInChild(folder.Path(), ShortRun(folder));
  ExpectCleanEnd(run, folder, c.name);
  EXPECT_EQ(run.exitCode, c.exitCode);
  if (c.boxStart.empty()) {
    EXPECT_TRUE(run.boxes.empty()) << run.boxes.front().text;
  } else {
    ASSERT_FALSE(run.boxes.empty());
    EXPECT_EQ(run.boxes[0].text.rfind(c.boxStart, 0), 0u) << run.boxes[0].text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    shell_damaged_folders, WrongKinds,
    ::testing::Values(
        // The data check takes any entry named Data for the folder (as
        // the original's existence test does); Game.dat then is not found.
        FolderCase{"DataIsAFile", [](const TempGameFolder& f) { f.WriteFile("Data", "a file"); }, 1,
                   "Basic information data"},
        FolderCase{"ArchiveIsAFolder",
                   [](const TempGameFolder& f) { f.MakeFolder("Data.vesk/BasicData"); }, 1,
                   "The following game data"},
        FolderCase{"ArchiveOfRandomBytes",
                   [](const TempGameFolder& f) { f.WriteFile("Data.vesk", RandomBytes(4096, 7)); }, 1,
                   "The following game data"},
        FolderCase{"GameIniOfRandomBytes",
                   [](const TempGameFolder& f) {
                     BuildStartupGame(f, {}, GameFolderForm::kPlain);
                     f.WriteFile("Game.ini", RandomBytes(3000, 11));
                   },
                   0, ""},
        // No stored screen size and a tile size byte of 0: the screen the
        // file gives would be 0 x 0; the reader keeps it at its smallest.
        FolderCase{"ScreenWithoutSize",
                   [](const TempGameFolder& f) {
                     StartupGameOptions game;
                     game.screenSizeStored = 0;
                     game.chipSize = 0;
                     BuildStartupGame(f, game, GameFolderForm::kPlain);
                   },
                   0, ""},
        FolderCase{"ArchiveBesideTruncated",
                   [](const TempGameFolder& f) {
                     BuildStartupGame(f, {}, GameFolderForm::kArchive);
                     std::vector<uint8_t> bytes = f.ReadFile("Data.vesk");
                     bytes.resize(bytes.size() / 2);
                     f.WriteFile("Data.vesk", bytes);
                   },
                   1, "Basic information data"}),
    [](const ::testing::TestParamInfo<FolderCase>& run) { return run.param.name; });

// Common-event files the reader refuses, with or without a box of its own
// on the way (the level warning): start-up ends with the box naming the
// file, exactly once.
TEST(shell_damaged_folders, RefusedCommonEventsAreNamedOnce) {
  struct Case {
    const char* name;
    uint8_t version;
    uint8_t endByte;
    std::optional<uint8_t> lastMark;
  };
  const Case cases[] = {
      {"UnknownVersion", 77, 143, std::nullopt},
      {"UnknownEndByte", 201, 77, std::nullopt},
      {"StrayLevelMarkThenUnknownEndByte", 201, 77, uint8_t{0x77}},
  };
  for (const Case& c : cases) {
    TempGameFolder folder("vesk-damaged");
    BuildStartupGame(folder, {}, GameFolderForm::kPlain);
    CommonEventFileContent content;
    content.version = c.version;
    content.endByte = c.endByte;
    CommonEventEntry entry;
    entry.record.name = "Only";
    entry.form.marks[4] = c.lastMark;
    content.events = {entry};
    ScrambledFileOptions options;
    options.scrambled = false;
    folder.WriteFile("Data/BasicData/CommonEvent.dat", WriteCommonEventFile(content, options));
    const PlayerChildResult run = RunPlayerInChild(folder.Path(), ShortRun(folder));
    ExpectCleanEnd(run, folder, c.name);
    EXPECT_EQ(run.exitCode, 1) << c.name;
    size_t naming = 0;
    for (const PlatformMessageBoxRequest& box : run.boxes) {
      if (box.text.find("CommonEvent.dat") != std::string::npos) ++naming;
    }
    EXPECT_EQ(naming, 1u) << c.name;
    ASSERT_FALSE(run.boxes.empty()) << c.name;
    EXPECT_NE(run.boxes.back().text.find("CommonEvent.dat"), std::string::npos) << c.name;
  }
}

// Tokens start-up does not know are ignored: single-dash ones anywhere,
// before the game folder and after it, however many and however long; "-f"
// takes the next token even past empty arguments. (A second plain word or an
// "-f" without a name is a usage error, tested with the command line.)
TEST(shell_damaged_folders, CommandLineTakesAnyTokens) {
  TempGameFolder folder("vesk-damaged");
  BuildStartupGame(folder, {}, GameFolderForm::kPlain);
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> sixty;
  for (int i = 0; i < 60; ++i) sixty.push_back("-t" + std::to_string(i));
  lines.push_back(sixty);
  std::vector<std::string> afterFolder = {"."};
  for (int i = 0; i < 60; ++i) afterFolder.push_back("-t" + std::to_string(i));
  lines.push_back(afterFolder);
  lines.push_back({"-" + std::string(10000, 'x')});
  lines.push_back({folder.Path(), "-" + std::string(10000, 'x')});
  lines.push_back({"-f", "Data", "-f", "Data"});
  lines.push_back({"", "", "-f", "Data"});
  for (const auto& arguments : lines) {
    PlayerChildOptions options = ShortRun(folder);
    options.arguments = arguments;
    const PlayerChildResult run = RunPlayerInChild(folder.Path(), options);
    ExpectCleanEnd(run, folder, "tokens " + std::to_string(arguments.size()));
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
  }
}

}  // namespace
