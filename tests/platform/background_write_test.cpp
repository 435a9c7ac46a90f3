// The background writer of often-replaced files: the newest bytes of a path
// win, a lookup of any game path waits for the queued writes, a slow write
// is seen whole by the next reader, and a failed write is told once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "builder/temp_game_folder.h"
#include "platform/fs/background_write.h"
#include "platform/fs/path_resolver.h"
#include "platform/fs/plain_file.h"

namespace {

std::atomic<int> gSlowWrites{0};

// A disk that takes its time: every write waits before it is made.
ssize_t SlowWrite(int fd, const void* data, size_t size) {
  ++gSlowWrites;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return ::write(fd, data, size);
}

TEST(platform_background_write, TheNewestBytesOfAPathAreWrittenAndSeenByTheNextLookup) {
  TempGameFolder folder("vesk-background-write");
  const std::string path = folder.PathOf("Save/SaveData01.sav");
  folder.WriteFile("Save/SaveData01.sav", std::string("old"));
  gSlowWrites = 0;
  PlatformSetFileWriteFunction(SlowWrite);
  // The first write is on its way (slowly) when the next ones come: those
  // two are folded into one write of the newest bytes.
  PlatformReplaceFileInBackground(path, "first");
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  PlatformReplaceFileInBackground(path, "second");
  PlatformReplaceFileInBackground(path, "third");
  // A reader looks the file up while the writer still works: it waits.
  EXPECT_EQ(PlatformReadFileStart(path, 100), "third");
  EXPECT_LE(gSlowWrites.load(), 2);
  PlatformSetFileWriteFunction(nullptr);
  EXPECT_TRUE(PlatformTakeBackgroundWriteFailure().path.empty());
}

TEST(platform_background_write, AFailedWriteIsToldOnceAndLeavesTheOldFile) {
  TempGameFolder folder("vesk-background-write");
  folder.WriteFile("Save/SaveData01.sav", std::string("old"));
  // A folder that does not exist takes no temporary file.
  const std::string missing = folder.PathOf("Nowhere/SaveData01.sav");
  PlatformReplaceFileInBackground(missing, "new");
  PlatformWaitForBackgroundWrites();
  EXPECT_EQ(PlatformTakeBackgroundWriteFailure().path, missing);
  EXPECT_TRUE(PlatformTakeBackgroundWriteFailure().path.empty());
  EXPECT_EQ(PlatformReadFileStart(folder.PathOf("Save/SaveData01.sav"), 100), "old");
}

}  // namespace
