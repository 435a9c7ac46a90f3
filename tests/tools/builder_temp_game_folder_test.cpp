// TempGameFolder: unique folders, files in new subfolders, removal on
// destruction (read-only folders included) and VESK_KEEP_TEMP.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "builder/temp_game_folder.h"

namespace fs = std::filesystem;

TEST(builder_temp_game_folder, WritesFilesAndRemovesEverythingAfterwards) {
  // Cleared so that a value inherited from the environment cannot keep the folders, which would
  // make the final existence check fail.
  unsetenv("VESK_KEEP_TEMP");
  std::string path;
  {
    TempGameFolder game("vesk-builder");
    TempGameFolder other("vesk-builder");
    path = game.Path();
    // Two folders with the same prefix must get distinct paths.
    EXPECT_NE(path, other.Path());
    EXPECT_EQ(path.back() == '/', false);
    EXPECT_TRUE(fs::is_directory(path));

    game.WriteFile("Data/BasicData/Game.dat", std::vector<uint8_t>{1, 2, 3});
    game.WriteFile("Game.ini", "[DEFAULT]\r\n");
    EXPECT_EQ(game.ReadFile("Data/BasicData/Game.dat"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(game.ReadFile("Game.ini").size(), 11u);
    // A file that does not exist reads as an empty vector.
    EXPECT_TRUE(game.ReadFile("absent").empty());
    EXPECT_EQ(game.PathOf("Game.ini"), path + "/Game.ini");

    // A folder a test made read-only must not survive the clean-up.
    game.MakeFolder("Locked/Inner");
    game.WriteFile("Locked/Inner/file", "x");
    // 0500 leaves both folders without write permission, so their entries cannot be unlinked as
    // they stand. The closing check shows the destructor still removed them.
    ASSERT_EQ(chmod(game.PathOf("Locked/Inner").c_str(), 0500), 0);
    ASSERT_EQ(chmod(game.PathOf("Locked").c_str(), 0500), 0);
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(builder_temp_game_folder, KeepTempLeavesTheFolder) {
  std::string path;
  // The variable is set before the folder is built and cleared right after the scope, so later
  // tests are unaffected. The kept folder is then removed by hand.
  setenv("VESK_KEEP_TEMP", "1", 1);
  {
    TempGameFolder game("vesk-builder-keep");
    path = game.Path();
    game.WriteFile("kept.txt", "kept");
  }
  unsetenv("VESK_KEEP_TEMP");
  EXPECT_TRUE(fs::exists(path + "/kept.txt"));
  fs::remove_all(path);
}
