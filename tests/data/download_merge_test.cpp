/*
 * Checks the merge of downloaded files from Data/_NetDownloadData into the data folder. SetUp
 * points gExeFolder, gDataFolder and gPathPrefix at a fresh temporary game folder and makes it the
 * current folder; tests then call ApplyDownloadedFiles, or MoveFolderTree directly where its
 * result matters. The cases cover matching names without regard to case, making new folders,
 * leaving dot-prefixed entries behind, stopping at the first entry that cannot move, and refused
 * paths.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "builder/temp_game_folder.h"
#include "data/files/download_merge.h"
#include "data/files/start_paths.h"
#include "kit/file/kit_file_path.h"

namespace fs = std::filesystem;

namespace {

// Reads a file of the game folder back as a string of its raw bytes.
std::string Text(const TempGameFolder& game, std::string_view path) {
  std::vector<uint8_t> bytes = game.ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// The error-code form keeps fs::exists from throwing; an error counts as missing.
bool Exists(const TempGameFolder& game, std::string_view path) {
  std::error_code ec;
  return fs::exists(game.PathOf(path), ec);
}

class data_download_merge : public ::testing::Test {
 protected:
  void SetUp() override {
    gExeFolder = game_.Path() + "/";
    gDataFolder = "Data/";
    gPathPrefix = gExeFolder + gDataFolder;
    KitSetCurrentFolder(game_.Path());
  }
  TempGameFolder game_{"vesk-merge"};
};

// Staged names match existing ones regardless of case, so the new contents land in MAP/A.MPS and
// the emptied staging folder is removed.
TEST_F(data_download_merge, StagedFilesReplaceDataFilesOfAnyCase) {
  game_.WriteFile("Data/MAP/A.MPS", "old map");
  game_.WriteFile("Data/b.png", "old b");
  game_.WriteFile("Data/_NetDownloadData/Map/a.mps", "new map");
  game_.WriteFile("Data/_NetDownloadData/b.png", "new b");
  ApplyDownloadedFiles();
  EXPECT_EQ(Text(game_, "Data/MAP/A.MPS"), "new map");
  EXPECT_FALSE(Exists(game_, "Data/Map")) << "no second folder beside MAP";
  EXPECT_FALSE(Exists(game_, "Data/MAP/a.mps")) << "no second file beside A.MPS";
  EXPECT_EQ(Text(game_, "Data/b.png"), "new b");
  EXPECT_FALSE(Exists(game_, "Data/_NetDownloadData"));
}

// Names starting with a dot are not moved at any depth, so they and the staging folder stay.
TEST_F(data_download_merge, NewFoldersAreMadeAndHiddenEntriesStay) {
  game_.WriteFile("Data/_NetDownloadData/Pictures/New/p.png", "p");
  game_.WriteFile("Data/_NetDownloadData/.hidden", "h");
  game_.WriteFile("Data/_NetDownloadData/Sub/.keep", "k");
  ApplyDownloadedFiles();
  EXPECT_EQ(Text(game_, "Data/Pictures/New/p.png"), "p");
  EXPECT_EQ(Text(game_, "Data/_NetDownloadData/.hidden"), "h");
  EXPECT_EQ(Text(game_, "Data/_NetDownloadData/Sub/.keep"), "k");
  EXPECT_FALSE(Exists(game_, "Data/.hidden"));
}

TEST_F(data_download_merge, FailingEntryStopsTheMergeKeepingEarlierOnes) {
  // Listing order: "a.txt", "b", "c.txt". "b" cannot be moved: the data
  // folder has a file where the staged folder would go.
  game_.WriteFile("Data/_NetDownloadData/a.txt", "a");
  game_.WriteFile("Data/_NetDownloadData/b/x.txt", "x");
  game_.WriteFile("Data/_NetDownloadData/c.txt", "c");
  game_.WriteFile("Data/B", "a file in the way");
  // Entries are moved in listing order, and the first failure stops the walk: a.txt is already
  // moved, and c.txt is never tried.
  EXPECT_FALSE(MoveFolderTree(game_.PathOf("Data/_NetDownloadData"), game_.PathOf("Data")));
  EXPECT_EQ(Text(game_, "Data/a.txt"), "a");
  EXPECT_FALSE(Exists(game_, "Data/_NetDownloadData/a.txt"));
  EXPECT_TRUE(Exists(game_, "Data/_NetDownloadData/c.txt"));
  EXPECT_FALSE(Exists(game_, "Data/c.txt"));
}

TEST_F(data_download_merge, RefusedMoves) {
  game_.WriteFile("Data/_NetDownloadData/a.txt", "a");
  EXPECT_FALSE(MoveFolderTree("", game_.PathOf("Data")));
  EXPECT_FALSE(MoveFolderTree(game_.PathOf("Data/_NetDownloadData"), ""));
  EXPECT_FALSE(MoveFolderTree(game_.PathOf("None"), game_.PathOf("Data")));
  // A source and a target naming one folder in different case are refused.
  EXPECT_FALSE(MoveFolderTree(game_.PathOf("Data"), game_.PathOf("DATA/")));
  // A target inside the source would never end.
  EXPECT_FALSE(MoveFolderTree(game_.PathOf("Data"), game_.PathOf("data/_NetDownloadData/deeper")));
  EXPECT_FALSE(MoveFolderTree(game_.PathOf("Data/_NetDownloadData"), game_.PathOf(std::string(5000, 'x'))));
  // None of the refused calls moved anything.
  EXPECT_TRUE(Exists(game_, "Data/_NetDownloadData/a.txt"));
}

TEST_F(data_download_merge, NoStagingFolderDoesNothing) {
  game_.WriteFile("Data/a.txt", "a");
  ApplyDownloadedFiles();
  EXPECT_EQ(Text(game_, "Data/a.txt"), "a");
}

}  // namespace
