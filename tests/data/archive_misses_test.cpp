// A file found missing within a frame is not searched for again in that
// frame: the archive walk and the folder listings run once, however often
// an event asks; a file made through the platform layer in the same frame
// is found at once, and outside frames every open searches.
#include <gtest/gtest.h>

#include <string>

#include "builder/archive_layer_switch.h"
#include "builder/temp_game_folder.h"
#include "data/files/archive_layer.h"
#include "data/files/start_paths.h"
#include "kit/kit_handles.h"
#include "platform/fs/plain_file.h"

namespace {

class data_archive_misses : public ::testing::Test {
 protected:
  void SetUp() override {
    SwitchOnArchiveLayer(game_.Path());
    gExeFolder = game_.Path() + "/";
    gPathPrefix = gExeFolder + gDataFolder;
    game_.WriteFile("Data/Picture/there.png", "x");
  }
  void TearDown() override {
    ArchiveEndFrame();
    ArchiveLayerTerminate();
  }

  // Opens the path (closing what opened); the archive candidates its walk
  // tried.
  long WalkOf(const std::string& path, bool& found) {
    ArchiveResetLayerCountersForTest();
    const ArchivePathHandle handle = ArchivePathOpen(path);
    found = handle != kKitNoStream;
    if (found) ArchivePathClose(handle);
    return ArchiveLayerCountersForTest().walkAttempts;
  }

  TempGameFolder game_{"vesk-archive-misses"};
};

TEST_F(data_archive_misses, AMissingFileIsSearchedOnceAFrame) {
  const std::string missing = gPathPrefix + "Picture/rule.png";
  const std::string there = gPathPrefix + "Picture/there.png";
  bool found = true;
  // Outside a frame every open walks.
  EXPECT_GT(WalkOf(missing, found), 0);
  EXPECT_FALSE(found);
  EXPECT_GT(WalkOf(missing, found), 0);

  ArchiveBeginFrame();
  EXPECT_GT(WalkOf(missing, found), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(WalkOf(missing, found), 0);
    EXPECT_FALSE(found);
  }
  // Files that exist are opened as always.
  EXPECT_GT(WalkOf(there, found), 0);
  EXPECT_TRUE(found);
  // The game writes the file in the same frame: found at once.
  ASSERT_TRUE(PlatformReplaceFile(missing, "rule"));
  WalkOf(missing, found);
  EXPECT_TRUE(found);
  ArchiveEndFrame();

  // The next frame searches again.
  const std::string other = gPathPrefix + "Picture/other.png";
  ArchiveBeginFrame();
  EXPECT_GT(WalkOf(other, found), 0);
  EXPECT_EQ(WalkOf(other, found), 0);
  ArchiveEndFrame();
  ArchiveBeginFrame();
  EXPECT_GT(WalkOf(other, found), 0);
  EXPECT_FALSE(found);
}

}  // namespace
