/*
 * Covers the path helpers: keeping relative paths inside the game folder, creating the folders of
 * a save path, recognising movie extensions, converting chip numbers with their error report, and
 * resolving path kinds and the executable's folder. The tests use only the public functions and
 * fresh temporary folders. The chip test sets the error handler, place source and message
 * language, and clears the handler and place source again when it ends. The path-kind test sets
 * gExeFolder and clears it again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "data/files/chip_number.h"
#include "data/files/folder_creation.h"
#include "data/files/game_paths.h"
#include "data/files/start_paths.h"
#include "data/runtime_services.h"

namespace fs = std::filesystem;

namespace {

// Uses the error-code overload, so a failure yields an empty string instead of throwing.
std::string CurrentFolder() {
  std::error_code ec;
  return fs::current_path(ec).string();
}

// Every folder below root, relative to it, sorted.
std::vector<std::string> FoldersBelow(const std::string& root) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory()) out.push_back(fs::relative(entry.path(), root).string());
  }
  // Sorting makes the comparison independent of the order recursive_directory_iterator visits
  // entries in.
  std::sort(out.begin(), out.end());
  return out;
}

// Forward and back slashes, names merely starting with dots, doubled separators and a lone "." are
// accepted. Any ".." component, a component ending in a dot, "." between backslashes, a drive
// letter, '%', and a leading slash or backslash are rejected.
TEST(data_paths, GameFolderConfinement) {
  for (const char* path : {"Save/a.sav", "..abc", "a//b", "x", "Save\\Sub\\b.sav", "a/.b", "."}) {
    EXPECT_TRUE(IsPathInsideGameFolder(path)) << path;
  }
  for (const char* path : {"a/../b", "..\\x", "../x", "C:x", "%APPDATA%x", "//x", "\\\\x", "a./b", "/x", "\\x",
                           "..", "a/..", "a\\.\\b"}) {
    EXPECT_FALSE(IsPathInsideGameFolder(path)) << path;
  }
  // The string_view carries the zero byte, so the check must see the whole "..\0x" and not stop at
  // the zero.
  EXPECT_FALSE(IsPathInsideGameFolder(std::string_view("..\0x", 4))) << "a zero byte would cut it to \"..\"";
}

// Each case runs in a fresh folder, and the result is the file-name part. Leading ".." and "/"
// parts are dropped, so "../../up/x.sav" creates only "up". A drive path creates nothing and
// returns "". A trailing slash creates the folder and returns "". The working directory is never
// changed.
TEST(data_paths, CreateFolderPathCases) {
  const std::string before = CurrentFolder();
  struct Case {
    const char* path;
    const char* result;
    std::vector<std::string> folders;
  };
  const std::vector<Case> cases = {
      {"Save/Sub/x.sav", "x.sav", {"Save", "Save/Sub"}},
      {"x.sav", "x.sav", {}},
      {"Save\\x.sav", "x.sav", {"Save"}},
      {"D:\\x.sav", "", {}},
      {"dir/", "", {"dir"}},
      {"../../up/x.sav", "x.sav", {"up"}},
      {"/abs/x", "x", {"abs"}},
  };
  for (const Case& c : cases) {
    TempGameFolder game;
    EXPECT_EQ(CreateFolderPath(c.path, game.Path() + "/"), c.result) << c.path;
    EXPECT_EQ(FoldersBelow(game.Path()), c.folders) << c.path;
    EXPECT_EQ(CurrentFolder(), before) << c.path;
  }
}

// "save" and "SAVE" reuse the existing "Save" instead of creating a second folder. A base path
// ending in "//" works as well.
TEST(data_paths, CreateFolderPathReusesAFolderOfAnotherCase) {
  TempGameFolder game;
  game.MakeFolder("Save");
  EXPECT_EQ(CreateFolderPath("save/y.sav", game.Path() + "//"), "y.sav");
  EXPECT_EQ(CreateFolderPath("SAVE/new/z.sav", game.Path() + "/"), "z.sav");
  EXPECT_EQ(FoldersBelow(game.Path()), (std::vector<std::string>{"Save", "Save/new"}));
}

// The extension match ignores case for mp4, ogv, avi and mpg. A trailing space, a missing dot, or
// a movie extension that is not last all fail.
TEST(data_paths, MovieFiles) {
  for (const char* name : {"op.MP4", "op.Ogv", ".avi", "a.mpg", "Movie/x.AVI"}) EXPECT_TRUE(IsMovieFile(name)) << name;
  for (const char* name : {"op.mp3", "avi", "op.avi.png", "", "opmp4", "op.mp4 "}) EXPECT_FALSE(IsMovieFile(name)) << name;
}

// Chips 0 to 7 keep their number, and from 8 up the index is chip + 24, so INT_MAX wraps to
// INT_MIN + 23. Chips -11 to -34 give -chip - 3: -11 gives 8 and -34 gives 31. Chips -10, -35 and
// -1 return 0, and each makes one three-line report ending with the place string.
TEST(data_paths, ChipNumbers) {
  std::vector<std::string> reports;
  SetRuntimeErrorHandler([&](bool, std::string_view line1, std::string_view line2, std::string_view line3) {
    reports.push_back(std::string(line1) + "|" + std::string(line2) + "|" + std::string(line3));
  });
  SetChipNumberErrorPlaceSource([] { return std::string("place"); });
  gMessageLanguage = 0;
  const std::vector<std::pair<int, int>> good = {{0, 0},   {7, 7},   {8, 32},  {100, 124},
                                                 {-11, 8}, {-18, 15}, {-34, 31}, {INT_MAX, INT_MIN + 23}};
  for (auto [chip, index] : good) EXPECT_EQ(ConvertChipNumber(chip), index) << chip;
  EXPECT_TRUE(reports.empty());
  for (int chip : {-10, -35, -1}) EXPECT_EQ(ConvertChipNumber(chip), 0) << chip;
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0], "チップ番号変換に失敗しました、開発者に連絡してください|変換しようとしたチップ番号 [-10]|place");
  EXPECT_EQ(reports[2], "チップ番号変換に失敗しました、開発者に連絡してください|変換しようとしたチップ番号 [-1]|place");
  SetRuntimeErrorHandler(nullptr);
  SetChipNumberErrorPlaceSource(nullptr);
}

// Kinds 0 and 2 return the name, kind 1 returns gExeFolder, and kinds 3 and -1 return "". Once
// gExeFolder is cleared, GetExeFolder finds a folder itself, an absolute path ending in '/'.
TEST(data_paths, PathKindsAndGameFolder) {
  gExeFolder = "/games/demo/";
  EXPECT_EQ(GetPathByKind(0, "Save/a.sav"), "Save/a.sav");
  EXPECT_EQ(GetPathByKind(1, "Save/a.sav"), "/games/demo/");
  EXPECT_EQ(GetPathByKind(2, "Save/a.sav"), "Save/a.sav");
  EXPECT_EQ(GetPathByKind(3, "Save/a.sav"), "");
  EXPECT_EQ(GetPathByKind(-1, "x"), "");
  EXPECT_EQ(GetExeFolder(), "/games/demo/");
  EXPECT_EQ(GetExeFolderW(), u"/games/demo/");
  gExeFolder.clear();
  std::string found = GetExeFolder();
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front(), '/');
  EXPECT_EQ(found.back(), '/');
}

}  // namespace
