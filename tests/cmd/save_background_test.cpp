// The end-of-frame flush hands its files to the background writer: the
// frame goes on while a file is written, the newest state wins, every
// reader in the process waits for the bytes handed over, a file being
// written is never seen half-done, a failure is reported as the flush
// reports it, and the program's end writes what was handed over.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"
#include "interpreter/variable_ids.h"
#include "platform/fs/file_write_queue.h"
#include "platform/fs/folder_listing.h"
#include "platform/fs/plain_file.h"
#include "platform/process_launch.h"
#include "runtime/shell_calls.h"
#include "saves/save_cache.h"
#include "saves/save_files.h"
#include "saves/save_paths.h"
#include "support/save_game_fixture.h"

namespace {

namespace fs = std::filesystem;

// Holds every file write until the test opens it. A write that is never
// let through goes on after a long while, so a writer that runs on the
// caller's own thread ends the test with a failure instead of a hang.
struct WriteGate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  bool heldTooLong = false;
  int writes = 0;
};
WriteGate* gGate = nullptr;
constexpr auto kLongestHold = std::chrono::seconds(5);

ssize_t GatedWrite(int fd, const void* data, size_t size) {
  {
    std::unique_lock<std::mutex> lock(gGate->mutex);
    ++gGate->writes;
    gGate->changed.notify_all();
    if (!gGate->changed.wait_for(lock, kLongestHold, [] { return gGate->open; })) gGate->heldTooLong = true;
  }
  return ::write(fd, data, size);
}

// Holds the writes of save files only (their temporary files are named
// after them); every other file is written at once.
ssize_t GatedSaveWrite(int fd, const void* data, size_t size) {
  char target[4096] = {};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
  if (length > 0 && std::string_view(target, static_cast<size_t>(length)).find(".sav") != std::string_view::npos) {
    return GatedWrite(fd, data, size);
  }
  return ::write(fd, data, size);
}

// The file's bytes straight from the disk, past the runtime's file layer
// (which would wait for the writer).
std::vector<uint8_t> BytesOnDisk(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class save_background : public SaveGameTest {
 protected:
  void SetUp() override {
    SaveGameTest::SetUp();
    gGate = &gate;
  }
  void TearDown() override {
    Open();
    WaitForPendingSaveWrites();
    PlatformSetFileWriteFunction(nullptr);
    gGate = nullptr;
    SaveGameTest::TearDown();
  }
  void Close() { PlatformSetFileWriteFunction(GatedWrite); }
  void Open() {
    std::lock_guard<std::mutex> lock(gate.mutex);
    gate.open = true;
    gate.changed.notify_all();
  }
  // Returns once the writer holds a write at the gate.
  void WaitForHeldWrite() {
    std::unique_lock<std::mutex> lock(gate.mutex);
    gate.changed.wait_for(lock, kLongestHold, [this] { return gate.writes > 0; });
  }
  void CloseAgain() {
    std::lock_guard<std::mutex> lock(gate.mutex);
    gate.open = false;
    gate.writes = 0;
  }
  // Opens the gate from another thread a little later, while this one
  // goes on to read.
  std::thread OpenSoon() {
    return std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      Open();
    });
  }

  WriteGate gate;
};

TEST_F(save_background, AFileBeingWrittenIsNeverSeenHalfDoneAndReadersWaitForIt) {
  const std::vector<uint8_t> old = WriteSlot(1, 7);
  Close();
  WriteSaveVariable(1, kSavedNumber, 8, kSavePrefix);
  WriteSaveVariable(3, kSavedNumber, 9, kSavePrefix);
  // The frame ends while the file is still being written.
  FlushPendingSaves();
  WaitForHeldWrite();
  EXPECT_EQ(BytesOnDisk(SlotPath(1)), old);
  EXPECT_FALSE(fs::exists(SlotPath(3)));
  // The next frame reads the file from the disk: it waits for the write.
  gSaveCache = SaveCache();
  std::thread opener = OpenSoon();
  EXPECT_EQ(ReadSaveVariable(1, kSavedNumber, kSavePrefix), 8);
  opener.join();
  EXPECT_TRUE(fs::exists(SlotPath(3)));
  EXPECT_NE(BytesOnDisk(SlotPath(1)), old);

  // So do the save command and a listing of the saves' folder (a save
  // screen's list).
  for (bool listing : {false, true}) {
    SCOPED_TRACE(listing ? "listing" : "save command");
    CloseAgain();
    const int32_t slot = listing ? 5 : 4;
    WriteSaveVariable(slot, kSavedNumber, 10, kSavePrefix);
    FlushPendingSaves();
    WaitForHeldWrite();
    std::thread later = OpenSoon();
    if (listing) {
      std::vector<std::string> names;
      for (const PlatformFolderEntry& entry : PlatformListFolder(folder.PathOf("Save"))) names.push_back(entry.name);
      EXPECT_NE(std::find(names.begin(), names.end(), "SaveData05.sav"), names.end());
    } else {
      // The save command writes the same file after the flush's write.
      EXPECT_TRUE(SaveGame(4, kSavePrefix));
      EXPECT_EQ(gate.writes, 2);
    }
    later.join();
  }
  EXPECT_FALSE(gate.heldTooLong);
  EXPECT_TRUE(capture.reports.empty());
}

TEST_F(save_background, ManyWritesInAFrameAndOverFramesEndWithTheLastState) {
  Close();
  constexpr int32_t kFrames = 6;
  constexpr int32_t kWritesPerFrame = 10;
  for (int32_t frame = 1; frame <= kFrames; ++frame) {
    for (int32_t i = 0; i < kWritesPerFrame; ++i) {
      WriteSaveVariable(1, kSavedNumber + i, frame * 100 + i, kSavePrefix);
      WriteSaveStringVariable(2, kSavedString, "frame " + std::to_string(frame), kSavePrefix);
    }
    FlushPendingSaves();
    if (frame == 1) WaitForHeldWrite();
  }
  Open();
  WaitForPendingSaveWrites();
  // The first file held at the gate, then each file once more with the
  // newest state: the frames in between were never written.
  EXPECT_EQ(gate.writes, 3);
  EXPECT_FALSE(gate.heldTooLong);
  gSaveCache = SaveCache();
  for (int32_t i = 0; i < kWritesPerFrame; ++i) {
    EXPECT_EQ(ReadSaveVariable(1, kSavedNumber + i, kSavePrefix), kFrames * 100 + i);
  }
  EXPECT_EQ(ReadSaveStringVariable(2, kSavedString, kSavePrefix), "frame " + std::to_string(kFrames));
  EXPECT_TRUE(capture.reports.empty());
}

// The flush's failure is reported on the main thread with the flush's own
// lines, once, by the next flush (or wait); the record keeps the value and
// reads system value 24 as a record that was never written.
TEST_F(save_background, AnUnwritableFolderIsReportedAsTheFlushReportsIt) {
  folder.WriteFile("Blocked", "a file");
  struct Report {
    bool flush;
    std::string line1, line2, line3;
  };
  std::vector<Report> reports;
  SetRuntimeErrorHandler([&reports](bool flush, std::string_view l1, std::string_view l2, std::string_view l3) {
    reports.push_back(Report{flush, std::string(l1), std::string(l2), std::string(l3)});
  });
  const std::string prefix = "Blocked/SaveData";
  const int32_t restored = SystemValueIds.first + 24;
  struct Case {
    const char* name;
    bool byWait;
  };
  for (const Case& c : {Case{"next flush", false}, Case{"wait", true}}) {
    SCOPED_TRACE(c.name);
    reports.clear();
    gSaveCache = SaveCache();
    WriteSaveVariable(2, kSavedNumber, 8, prefix);
    reports.clear();  // the access test's own report
    FlushPendingSaves();
    if (c.byWait) {
      WaitForPendingSaveWrites();
    } else {
      PlatformWaitForFileWrites();
      FlushPendingSaves();
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].flush);
    EXPECT_EQ(reports[0].line1,
              LocalizeMessage("エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください"));
    EXPECT_EQ(reports[0].line2, MakeSavePath(2, prefix).path);
    EXPECT_EQ(reports[0].line3, LocalizeMessage("セーブデータへの変数の書き込み(フレーム終了時処理)"));
    // Reported once; not retried; the record keeps what was written.
    FlushPendingSaves();
    WaitForPendingSaveWrites();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(ReadSaveVariable(2, kSavedNumber, prefix), 8);
    EXPECT_EQ(ReadSaveVariable(2, restored, prefix), 0);
  }
  SetRuntimeErrorHandler(nullptr);
}

// A program that ends (std::exit) right after a frame's flush leaves that
// frame's state on the disk.
TEST_F(save_background, TheProgramsEndWritesWhatTheLastFrameHandedOver) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int32_t i = 0; i < 10; ++i) WriteSaveVariable(2, kSavedNumber + i, 1000 + i, kSavePrefix);
    FlushPendingSaves();
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadSaveVariable(2, kSavedNumber + 9, kSavePrefix), 1009);
}

// A restart puts a new process in place of this one, which ends every
// thread with it: what the last frame handed over is on the disk first.
class ExecRecorder : public PlatformProcessLauncher {
 public:
  explicit ExecRecorder(std::string watched) : watched_(std::move(watched)) {}
  bool Spawn(const std::vector<std::string>&) override { return true; }
  bool Exec(const std::string&, const std::vector<std::string>&) override {
    ++execs;
    savePresent = fs::exists(watched_);
    return false;
  }
  int execs = 0;
  bool savePresent = false;

 private:
  std::string watched_;
};

TEST_F(save_background, ARestartLeavesTheHandedOverSavesOnTheDisk) {
  ExecRecorder launcher(SlotPath(2));
  PlatformSetProcessLauncher(&launcher);
  PlatformSetFileWriteFunction(GatedSaveWrite);
  WriteSaveVariable(2, kSavedNumber, 77, kSavePrefix);
  // The restart flushes the frame's writes itself; the disk lets the save
  // through only a while later.
  std::thread opener([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Open();
  });
  RestartProgram();
  opener.join();
  PlatformSetProcessLauncher(nullptr);
  ASSERT_EQ(launcher.execs, 1);
  EXPECT_TRUE(launcher.savePresent);
  EXPECT_FALSE(gate.heldTooLong);
}

// A new save gets the permissions the process's umask gives, as a file
// the game creates itself would; the writer reads the umask without
// changing it, since other threads create files meanwhile.
TEST_F(save_background, ANewSaveGetsTheUmasksPermissions) {
  const mode_t before = ::umask(027);
  WriteSaveVariable(2, kSavedNumber, 1, kSavePrefix);
  FlushPendingSaves();
  WaitForPendingSaveWrites();
  ::umask(before);
  struct stat info {};
  ASSERT_EQ(::stat(SlotPath(2).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
