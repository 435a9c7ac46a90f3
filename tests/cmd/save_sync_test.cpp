// What reaches the disk before a write returns: a save the player makes is
// synced (file and folder), so it survives a power cut; the end-of-frame
// flush of saved variables only renames a complete file into place, so a
// frame that writes variables costs no more than a file write.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/fs/plain_file.h"
#include "saves/save_cache.h"
#include "saves/save_files.h"
#include "support/save_game_fixture.h"

namespace {

std::atomic<int> gSyncs{0};

int CountedSync(int) {
  ++gSyncs;
  return 0;
}

class save_sync : public SaveGameTest {
 protected:
  void SetUp() override {
    SaveGameTest::SetUp();
    gSyncs = 0;
    PlatformSetFileSyncFunction(CountedSync);
  }
  void TearDown() override {
    PlatformSetFileSyncFunction(nullptr);
    SaveGameTest::TearDown();
  }
};

TEST_F(save_sync, TheFrameFlushRenamesWithoutSyncingAndASaveSyncs) {
  // Any number of writes into two saves in one frame: two files written,
  // none of them synced.
  for (int32_t i = 0; i < 20; ++i) {
    WriteSaveVariable(1, kSavedNumber + i, i, kSavePrefix);
    WriteSaveVariable(2, kSavedNumber + i, -i, kSavePrefix);
  }
  FlushPendingSaves();
  EXPECT_EQ(gSyncs, 0);
  gSaveCache = SaveCache();
  EXPECT_EQ(ReadSaveVariable(1, kSavedNumber + 19, kSavePrefix), 19);
  EXPECT_EQ(ReadSaveVariable(2, kSavedNumber + 19, kSavePrefix), -19);

  // The save command syncs the file and then its folder, also over a file
  // the flush wrote.
  ASSERT_TRUE(SaveGame(3, kSavePrefix));
  EXPECT_EQ(gSyncs, 2);
  ASSERT_TRUE(SaveGame(1, kSavePrefix));
  EXPECT_EQ(gSyncs, 4);
}

}  // namespace
