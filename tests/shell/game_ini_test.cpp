/*
 * Exercises reading and writing Game.ini in a temporary game folder that gExeFolder is pointed at.
 * WriteGameIni formats the settings globals plus its start and frame-skip arguments into fixed
 * bytes and replaces the file. When the folder refuses a temporary file or the rename, it falls
 * back to writing in place and must leave the old bytes intact on failure. A failure shows one
 * message box; the next box comes only after a successful write or RearmGameIniWriteError.
 * ReadGameIni searches the first kGameIniReadLimit bytes for keys and yields defaults for any key
 * that is missing. Platform hooks for write, temporary file, sync and rename are swapped to
 * simulate refused folders, full disks and I/O errors, and TearDown resets them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/game_ini_writer.h"
#include "builder/message_box_recorder.h"
#include "builder/temp_game_folder.h"
#include "catalogue/message_catalogue.h"
#include "data/files/start_paths.h"
#include "platform/fs/plain_file.h"
#include "runtime/game_ini.h"

namespace {

struct Settings {
  // -7 is never a value the reader gives, so any out parameter it failed to set shows up in a
  // comparison.
  int32_t start = -7, soft = -7, window = -7, sound = -7, frameSkip = -7;
};

// Matches the values the reader yields when no file exists (see NoFileGivesEveryDefault), so each
// test starts from a fresh run's state.
void RestoreDefaults() {
  gSoftMode = 0;
  gWindowMode = 1;
  gSoundMode = 3;
  gFrameSkipMode = 0;
  gProxy.clear();
  gProxyPort.clear();
  gScreenShotEnabled = 1;
  gF12Reset = 1;
  gDisplayNumber = 0;
  gOldDirectX = 0;
  gClipboardEnabled = 1;
  gMainTextToClipboard = 0;
  gSelectedTextToClipboard = 0;
}

class shell_game_ini : public ::testing::Test {
 protected:
  void SetUp() override {
    RestoreDefaults();
    savedExeFolder_ = gExeFolder;
    // Redirects the runtime's folder prefix, trailing slash included, to the temporary folder;
    // TearDown puts the real one back.
    gExeFolder = folder_.Path() + "/";
    // Language 0 selects the Japanese texts that the golden bytes and the box assertions hold.
    gMessageLanguage = 0;
    // Clears the once-a-run box latch so this test's first failure shows its box.
    RearmGameIniWriteError();
  }
  void TearDown() override {
    RestoreDefaults();
    gExeFolder = savedExeFolder_;
    gMessageLanguage = 1;
    // nullptr puts each platform call back to its real behaviour, as the half-way test relies on
    // before its second write.
    PlatformSetFileWriteFunction(nullptr);
    PlatformSetTemporaryFileFunction(nullptr);
    PlatformSetFileSyncFunction(nullptr);
    PlatformSetRenameFunction(nullptr);
    RearmGameIniWriteError();
  }
  // Stores the bytes as Game.ini and reads them, expecting the reader to report 1 for a file that
  // is present.
  Settings Read(std::string_view bytes) {
    folder_.WriteFile(kGameIniName, bytes);
    Settings s;
    EXPECT_EQ(ReadGameIni(s.start, s.soft, s.window, s.sound, s.frameSkip), 1);
    return s;
  }
  std::string FileText() {
    const std::vector<uint8_t> bytes = folder_.ReadFile(kGameIniName);
    return std::string(bytes.begin(), bytes.end());
  }
  // Lists the folder so tests can show that no temporary file was left behind.
  std::vector<std::string> FolderNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  TempGameFolder folder_{"vesk-game-ini"};
  std::string savedExeFolder_;
};

// The exact bytes of a default write with start 1 and frame skip 0. The header ends in CR CR LF
// and every other line in CR LF, and the sound line carries a Japanese comment. The first test
// pins the length at 300.
constexpr std::string_view kGolden =
    "[DEFAULT]\r\r\nStart=1\r\nSoftModeFlag=0\r\nWindowModeFlag=1\r\nSEandBGM=3  # 0:SE\xef\xbd\xa5"
    "BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\r\nFrameSkip=0\r\nProxy=\r\nProxyPort=\r\nScreenShotFlag=1\r\n"
    "F12_Reset=1\r\nDisplay_Number=0\r\nOld_DirectX_Use=0\r\nClipBoard_Use=1\r\nMainText_to_ClipBoard=0\r\n"
    "SelectedText_to_ClipBoard_F2=0\r\n";

TEST_F(shell_game_ini, TheDefaultsAreWrittenAsTheGoldenBytes) {
  ASSERT_EQ(kGolden.size(), 300u);
  EXPECT_TRUE(WriteGameIni(1, 0));
  EXPECT_EQ(FileText(), kGolden);
  EXPECT_EQ(GameIniBytes(1, 0), kGolden) << "the builder formats with the runtime's formatter";
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"Game.ini"}) << "no temporary file stays";
}

TEST_F(shell_game_ini, AnUnknownLanguageStillWritesTheJapaneseFile) {
  gMessageLanguage = 7;
  // An unknown language makes message lookups return the placeholder, yet the file is still
  // written with the Japanese comment.
  ASSERT_STREQ(LocalizeMessage("書き込みエラー"), "<ERROR STRING>");
  EXPECT_TRUE(WriteGameIni(1, 0));
  EXPECT_EQ(FileText(), kGolden);
}

TEST_F(shell_game_ini, EnglishModeWritesTheEnglishComment) {
  gMessageLanguage = 1;
  EXPECT_TRUE(WriteGameIni(0, 0));
  EXPECT_NE(FileText().find("SEandBGM=3  # 0:No Sound 1:Only SE 2:Only BGM 3:SE+BGM ON\r\n"), std::string::npos);
}

TEST_F(shell_game_ini, WrittenSettingsReadBackExactly) {
  gProxy = "proxy.example.com";
  gProxyPort = "8080";
  gSoftMode = 1;
  // A negative window mode must round-trip with its sign.
  gWindowMode = -1;
  gSoundMode = 2;
  gDisplayNumber = 2;
  gClipboardEnabled = 0;
  gSelectedTextToClipboard = 1;
  // The two arguments become Start and FrameSkip in the file, and are read back as s.start 0 and
  // s.frameSkip 2.
  ASSERT_TRUE(WriteGameIni(0, 2));
  // Resetting the globals first shows the values come from the file, not from what was left in
  // memory.
  RestoreDefaults();
  Settings s;
  ReadGameIni(s.start, s.soft, s.window, s.sound, s.frameSkip);
  EXPECT_EQ(s.start, 0);
  EXPECT_EQ(s.soft, 1);
  EXPECT_EQ(s.window, -1);
  EXPECT_EQ(s.sound, 2);
  EXPECT_EQ(s.frameSkip, 2);
  EXPECT_EQ(gProxy, "proxy.example.com");
  EXPECT_EQ(gProxyPort, "8080");
  EXPECT_EQ(gDisplayNumber, 2);
  EXPECT_EQ(gClipboardEnabled, 0);
  EXPECT_EQ(gSelectedTextToClipboard, 1);
}

TEST_F(shell_game_ini, NoFileGivesEveryDefault) {
  // Stale globals are set so the test shows that a missing file resets them instead of leaving
  // them as they were.
  gProxy = "stale";
  gScreenShotEnabled = 0;
  Settings s;
  ReadGameIni(s.start, s.soft, s.window, s.sound, s.frameSkip);
  EXPECT_EQ(s.start, 0);
  EXPECT_EQ(s.soft, 0);
  EXPECT_EQ(s.window, 1);
  EXPECT_EQ(s.sound, 3);
  EXPECT_EQ(s.frameSkip, 0);
  EXPECT_EQ(gProxy, "");
  EXPECT_EQ(gScreenShotEnabled, 1);
  EXPECT_EQ(gF12Reset, 1);
  EXPECT_EQ(gClipboardEnabled, 1);
}

TEST_F(shell_game_ini, TheReaderSearchesKeysAnywhere) {
  struct Case {
    const char* name;
    std::string bytes;
    Settings expected;
    std::string proxy = "";
    int32_t display = 0;
  };
  // The explicit length 21 keeps the embedded NUL and the text after it. A C string would end at
  // the NUL.
  const std::string hidden = std::string("Start=0\0FrameSkip=2\r\n", 21);
  // kGameIniReadLimit newlines push FrameSkip past the read window, so the reader must not see it.
  std::string late(kGameIniReadLimit, '\n');
  late += "FrameSkip=2\r\n";
  // In 'one character read', FrameSkip=12 and Display_Number=10 both give 1, since one digit is
  // taken. A key inside a comment line is the first occurrence, so its 2 wins. A tab before the
  // digit gives 0. Only Start reads a whole signed number and saturates, at 2147483647.
  const Case cases[] = {
      {"no header, keys in any order", "FrameSkip=1\r\nSEandBGM=0\r\nStart=1\r\n", {1, 0, 1, 0, 1}},
      {"spaces inside keys and around =", "Frame Skip = 2 # comment\r\nWindow ModeFlag = 0\r\n", {0, 0, 0, 3, 2}},
      {"one character read", "FrameSkip=12\r\nDisplay_Number=10\r\n", {0, 0, 1, 3, 1}, "", 1},
      {"signs", "SoftModeFlag=-1\r\nWindowModeFlag=-1\r\n", {0, 0, -1, 3, 0}},
      {"the first occurrence counts", "FrameSkip=2\r\nFrameSkip=1\r\n", {0, 0, 1, 3, 2}},
      {"a key in a comment counts", "; FrameSkip=2 was the old value\r\nFrameSkip=1\r\n", {0, 0, 1, 3, 2}},
      {"a comment glued to a digit", "SEandBGM=1#note\r\n", {0, 0, 1, 1, 0}},
      {"a bare LF keeps the last character", "Proxy=host.example\nProxyPort=81\n", {0, 0, 1, 3, 0}, "host.example"},
      {"a CR LF loses only the CR", "Proxy=NO\r\nProxyPort=81\r\n", {0, 0, 1, 3, 0}, "NO"},
      {"NO with a bare LF stays NO", "Proxy=NO\nProxyPort=\n", {0, 0, 1, 3, 0}, "NO"},
      {"an empty proxy", "Proxy=\nProxyPort=8080\r\n", {0, 0, 1, 3, 0}, ""},
      {"a proxy at the end without LF", "Proxy=abc", {0, 0, 1, 3, 0}, "abc"},
      {"start saturates", "Start=99999999999\r\n", {2147483647, 0, 1, 3, 0}},
      {"start takes its whole line", "Start=  -12x\r\n", {-12, 0, 1, 3, 0}},
      {"a key at the very end", "FrameSkip=", {0, 0, 1, 3, 0}},
      {"a NUL hides the rest", hidden, {0, 0, 1, 3, 0}},
      {"only the first 5,000 bytes", late, {0, 0, 1, 3, 0}},
      {"tabs stay", "FrameSkip=\t2\r\n", {0, 0, 1, 3, 0}},
  };
  for (const Case& c : cases) {
    const Settings s = Read(c.bytes);
    EXPECT_EQ(s.start, c.expected.start) << c.name;
    EXPECT_EQ(s.soft, c.expected.soft) << c.name;
    EXPECT_EQ(s.window, c.expected.window) << c.name;
    EXPECT_EQ(s.sound, c.expected.sound) << c.name;
    EXPECT_EQ(s.frameSkip, c.expected.frameSkip) << c.name;
    EXPECT_EQ(gProxy, c.proxy) << c.name;
    EXPECT_EQ(gDisplayNumber, c.display) << c.name;
  }
}

TEST_F(shell_game_ini, HandMadeFilesReadLikeWrittenOnes) {
  HandMadeGameIni ini;
  // Covers four header and line-ending combinations. Spaces around = are on exactly when lines end
  // in CR LF, and comments exactly when there is a header.
  ini.entries = {{"SEandBGM", "1"}, {"Proxy", "p.example"}, {"FrameSkip", "2"}, {"Start", "1"}};
  for (bool header : {true, false}) {
    for (bool bare : {true, false}) {
      ini.header = header;
      ini.bareLineFeeds = bare;
      ini.spacesAroundEquals = !bare;
      ini.comments = header;
      const Settings s = Read(HandMadeGameIniBytes(ini));
      EXPECT_EQ(s.sound, 1);
      EXPECT_EQ(s.frameSkip, 2);
      EXPECT_EQ(s.start, 1);
      // A comment after the value is part of the proxy line.
      if (!ini.comments) {
        EXPECT_EQ(gProxy, "p.example");
      }
    }
  }
}

// A run writes three times (start-up twice, shutdown once); where none can
// be written, the player sees the box once.
TEST_F(shell_game_ini, AnUnwritableFolderShowsTheBoxOnceARunAndFails) {
  // A regular file where the folder should be makes every path under it impossible to open or
  // create.
  folder_.WriteFile("not-a-folder", "x");
  gExeFolder = folder_.PathOf("not-a-folder") + "/";
  MessageBoxRecorder boxes;
  EXPECT_FALSE(WriteGameIni(1, 0));
  EXPECT_FALSE(WriteGameIni(0, 0));
  EXPECT_FALSE(WriteGameIni(0, 2));
  ASSERT_EQ(boxes.boxes.size(), 1u) << "one box a run";
  EXPECT_EQ(boxes.boxes[0].text, "Game.iniに書き込めませんでした。\r\nアクセス権限などをご確認下さい。");
  EXPECT_EQ(boxes.boxes[0].caption, "書き込みエラー");
  EXPECT_EQ(boxes.boxes[0].buttons, PlatformMessageButtons::kOk);
  EXPECT_EQ(boxes.boxes[0].ownerWindowId, 0u);
  // A write that works in between makes the next failure news again.
  gExeFolder = folder_.Path() + "/";
  EXPECT_TRUE(WriteGameIni(0, 0));
  gExeFolder = folder_.PathOf("not-a-folder") + "/";
  EXPECT_FALSE(WriteGameIni(0, 0));
  EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(shell_game_ini, AReadOnlyGameIniIsLeftAlone) {
  const std::string old = "[DEFAULT]\r\nFrameSkip=2\r\n";
  folder_.WriteFile(kGameIniName, old);
  // A read-only Game.ini in a writable folder must not be replaced by a rename. The old text stays
  // and no temporary file is left.
  ASSERT_EQ(::chmod(folder_.PathOf(kGameIniName).c_str(), 0444), 0);
  MessageBoxRecorder boxes;
  EXPECT_FALSE(WriteGameIni(1, 0));
  EXPECT_FALSE(WriteGameIni(0, 0));
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(FileText(), old);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"Game.ini"});
  ::chmod(folder_.PathOf(kGameIniName).c_str(), 0644);
}

// A game folder the player may not create files in (installed for every
// user, a read-only share) refuses the temporary file of a replacement.
int RefuseNewFiles(char* /*pattern*/) {
  // Shaped like the temporary-file hook; fails with EACCES and creates nothing.
  errno = EACCES;
  return -1;
}

TEST_F(shell_game_ini, AFolderThatRefusesNewFilesStillKeepsTheSettings) {
  PlatformSetTemporaryFileFunction(RefuseNewFiles);
  // Game.ini writable: written in place, the longer old text cut off.
  folder_.WriteFile(kGameIniName, "[DEFAULT]\r\nFrameSkip=1\r\n" + std::string(3000, '#'));
  MessageBoxRecorder boxes;
  gProxy = "proxy.example";
  // Both writes go in place. The second, shorter output must cut off the 3000-byte '#' tail, which
  // is checked byte for byte against GameIniBytes(0, 2).
  EXPECT_TRUE(WriteGameIni(1, 0));
  EXPECT_TRUE(WriteGameIni(0, 2));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(FileText(), GameIniBytes(0, 2));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"Game.ini"});
  const std::string written = FileText();
  gProxy.clear();
  Settings s;
  ReadGameIni(s.start, s.soft, s.window, s.sound, s.frameSkip);
  EXPECT_EQ(s.frameSkip, 2);
  EXPECT_EQ(gProxy, "proxy.example");

  // Read-only as well, or missing: nothing can be written; one box.
  ASSERT_EQ(::chmod(folder_.PathOf(kGameIniName).c_str(), 0444), 0);
  EXPECT_FALSE(WriteGameIni(1, 0));
  EXPECT_FALSE(WriteGameIni(0, 0));
  EXPECT_EQ(FileText(), written);
  ASSERT_EQ(::chmod(folder_.PathOf(kGameIniName).c_str(), 0644), 0);
  // With Game.ini removed and no temporary file allowed, nothing can be created. The box count
  // stays 1 because no write has succeeded since the first failure.
  std::filesystem::remove(folder_.PathOf(kGameIniName));
  EXPECT_FALSE(WriteGameIni(0, 1));
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_TRUE(FolderNames().empty());
}

// A full disk or quota: the first write stores part of its bytes, the next
// one fails; once the failure is reported, writes pass again.
enum class FullDisk { kArmed, kFailing, kPassing };
// kArmed writes half and moves to kFailing. kFailing fails once with ENOSPC and moves to kPassing,
// where writes pass whole.
FullDisk gFullDisk = FullDisk::kPassing;
ssize_t FullDiskMidway(int fd, const void* data, size_t size) {
  switch (gFullDisk) {
    case FullDisk::kArmed:
      gFullDisk = FullDisk::kFailing;
      // A short write of size/2 bytes, so the caller has to come back for the rest and meets the
      // failure.
      return ::write(fd, data, size / 2);
    case FullDisk::kFailing:
      gFullDisk = FullDisk::kPassing;
      errno = ENOSPC;
      return -1;
    case FullDisk::kPassing:
      break;
  }
  return ::write(fd, data, size);
}

// A sync that reports the error the kernel met writing the file out.
bool gSyncFails = false;
// Stands in for fsync and fails with EIO while gSyncFails is set.
int SyncThatMayFail(int fd) {
  if (gSyncFails) {
    errno = EIO;
    return -1;
  }
  return ::fsync(fd);
}

TEST_F(shell_game_ini, AFailedWriteInPlaceLeavesTheOldFile) {
  PlatformSetTemporaryFileFunction(RefuseNewFiles);
  PlatformSetFileWriteFunction(FullDiskMidway);
  PlatformSetFileSyncFunction(SyncThatMayFail);
  const std::string shorter = "FrameSkip=1\r\n";
  const std::string longer = "[DEFAULT]\r\nFrameSkip=1\r\n" + std::string(3000, '#');
  struct Case {
    const char* what;
    std::string old;
    bool writeFails, syncFails;
  };
  // Each case expects one box, the old bytes unchanged and no extra file. A failed in-place write
  // must restore the old text, whether the old text was shorter or longer than the new one.
  const Case cases[] = {
      {"write fails, old text shorter", shorter, true, false},
      {"write fails, old text longer", longer, true, false},
      {"sync fails", longer, false, true},
      // Far too large for a settings file: its bytes are not taken in to
      // be put back, so it is not written at all.
      {"old file over 1 MiB", std::string((1 << 20) + 1, '#'), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.WriteFile(kGameIniName, c.old);
    gFullDisk = c.writeFails ? FullDisk::kArmed : FullDisk::kPassing;
    gSyncFails = c.syncFails;
    // Rearmed for each case so every failure shows its own box.
    RearmGameIniWriteError();
    MessageBoxRecorder boxes;
    EXPECT_FALSE(WriteGameIni(0, 2));
    // Cleared right after the write so the next case starts with a working sync.
    gSyncFails = false;
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(FileText() == c.old) << "Game.ini holds " << FileText().size() << " bytes";
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"Game.ini"});
  }
  // Once the disk has room again, the file is written.
  folder_.WriteFile(kGameIniName, longer);
  EXPECT_TRUE(WriteGameIni(0, 2));
  EXPECT_EQ(FileText(), GameIniBytes(0, 2));
}

// A folder that takes the temporary file but refuses to rename it over
// Game.ini: a sticky folder and a Game.ini of another user (EPERM), a
// Game.ini mounted in its place (EBUSY). A writable Game.ini is then
// written in place; a rename that fails for another reason is a failure.
int gRenameError = 0;
// Stands in for rename and always fails with whatever gRenameError holds.
int RefuseRename(const char* /*from*/, const char* /*to*/) {
  errno = gRenameError;
  return -1;
}

TEST_F(shell_game_ini, AFolderThatRefusesTheRenameStillKeepsTheSettings) {
  PlatformSetRenameFunction(RefuseRename);
  const std::string old = "[DEFAULT]\r\nFrameSkip=1\r\n" + std::string(3000, '#');
  const struct {
    int error;
    bool written;
  } cases[] = {{EPERM, true}, {EBUSY, true}, {EACCES, true}, {EIO, false}};
  // EPERM, EBUSY and EACCES from the rename fall back to an in-place write with no box. EIO counts
  // as a failure and leaves the old file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    folder_.WriteFile(kGameIniName, old);
    gRenameError = c.error;
    RearmGameIniWriteError();
    MessageBoxRecorder boxes;
    EXPECT_EQ(WriteGameIni(0, 2), c.written);
    EXPECT_EQ(boxes.boxes.size(), c.written ? 0u : 1u);
    EXPECT_TRUE(FileText() == (c.written ? GameIniBytes(0, 2) : old));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"Game.ini"}) << "the temporary file is removed";
  }
}

TEST_F(shell_game_ini, AFileSpeltInAnotherCaseIsTheSettingsFile) {
  // Games made on Windows may ship the file under any letter case.
  folder_.WriteFile("GAME.INI", "FrameSkip=2\r\n");
  // Only GAME.INI exists. The reader must find it, and the writer must rewrite it instead of
  // creating a second Game.ini beside it.
  Settings s;
  ReadGameIni(s.start, s.soft, s.window, s.sound, s.frameSkip);
  EXPECT_EQ(s.frameSkip, 2);
  EXPECT_TRUE(WriteGameIni(0, 1));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"GAME.INI"}) << "rewritten under its own name";
  ReadGameIni(s.start, s.soft, s.window, s.sound, s.frameSkip);
  EXPECT_EQ(s.frameSkip, 1);
}

TEST_F(shell_game_ini, ALinkInThePlaceOfTheFileIsWrittenThrough) {
  folder_.WriteFile("shared.ini", "FrameSkip=2\r\n");
  // Game.ini is a relative link to shared.ini. The write has to reach the link's target and keep
  // the link itself in place.
  std::filesystem::create_symlink("shared.ini", folder_.PathOf(kGameIniName));
  EXPECT_TRUE(WriteGameIni(0, 1));
  EXPECT_TRUE(std::filesystem::is_symlink(folder_.PathOf(kGameIniName)));
  const std::vector<uint8_t> shared = folder_.ReadFile("shared.ini");
  EXPECT_EQ(std::string(shared.begin(), shared.end()), GameIniBytes(0, 1));
}

ssize_t FailHalfWay(int fd, const void* data, size_t size) {
  // The static flag toggles across calls. Odd calls write half and even calls fail with ENOSPC, so
  // the first write stops partway through the file.
  static bool wroteHalf = false;
  wroteHalf = !wroteHalf;
  if (!wroteHalf) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, data, size / 2);
}

TEST_F(shell_game_ini, AWriteThatFailsHalfWayLeavesTheOldFile) {
  const std::string old = "[DEFAULT]\r\nFrameSkip=1\r\n";
  folder_.WriteFile(kGameIniName, old);
  ::chmod(folder_.PathOf(kGameIniName).c_str(), 0640);
  // The 0640 mode set just above is unusual, so the final stat can tell that the new file copied
  // the old file's mode.
  PlatformSetFileWriteFunction(FailHalfWay);
  MessageBoxRecorder boxes;
  EXPECT_FALSE(WriteGameIni(0, 2));
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(FileText(), old);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"Game.ini"}) << "the temporary file is removed";
  PlatformSetFileWriteFunction(nullptr);
  EXPECT_TRUE(WriteGameIni(0, 2));
  struct stat st {};
  ASSERT_EQ(::stat(folder_.PathOf(kGameIniName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the new file keeps the old file's permissions";
}

}  // namespace
