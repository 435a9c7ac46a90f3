#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "builder/temp_game_folder.h"
#include "platform/fs/folder_listing.h"
#include "platform/fs/path_resolver.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(platform_resolver, MixedCaseAndBackslashAtEveryLevel) {
  TempGameFolder game;
  game.WriteFile("Data/BasicData/Game.dat", "game");
  const std::string base = game.Path() + "/";
  for (const char* spelling : {"Data/BasicData/Game.dat", "DATA\\basicdata\\GAME.DAT", "data/BASICDATA\\game.dat",
                               "dAtA//BasicData/./gAmE.dAt"}) {
    std::string out;
    ASSERT_TRUE(PlatformResolveExisting(base + spelling, out)) << spelling;
    EXPECT_EQ(ReadAll(out), "game") << spelling;
  }
  std::string out;
  EXPECT_TRUE(PlatformResolveExisting(base + "DATA/BASICDATA/GAME.DAT", out));
  EXPECT_EQ(out, base + "Data/BasicData/Game.dat");
  EXPECT_TRUE(PlatformFolderExists(base + "data\\basicdata\\"));
  EXPECT_FALSE(PlatformFolderExists(base + "data/basicdata/game.dat"));
}

TEST(platform_resolver, MissingPathKeepsResolvedFolders) {
  TempGameFolder game;
  game.MakeFolder("Save");
  std::string out;
  EXPECT_FALSE(PlatformResolveExisting(game.Path() + "/SAVE/New/x.sav", out));
  EXPECT_EQ(out, game.Path() + "/Save/New/x.sav");
  EXPECT_FALSE(PlatformResolveExisting(game.Path() + "\\save\\y.sav", out));
  EXPECT_EQ(out, game.Path() + "/Save/y.sav");
}

TEST(platform_resolver, ExactSpellingWinsElseFirstInByteOrder) {
  TempGameFolder game;
  game.WriteFile("a.txt", "lower");
  game.WriteFile("A.TXT", "upper");
  game.WriteFile("A.txt", "mixed");
  std::string out;
  ASSERT_TRUE(PlatformResolveExisting(game.Path() + "/a.txt", out));
  EXPECT_EQ(ReadAll(out), "lower");
  ASSERT_TRUE(PlatformResolveExisting(game.Path() + "/A.txt", out));
  EXPECT_EQ(ReadAll(out), "mixed");
  // No exact spelling: "A.TXT" < "A.txt" < "a.txt" in byte order.
  ASSERT_TRUE(PlatformResolveExisting(game.Path() + "/a.TXT", out));
  EXPECT_EQ(ReadAll(out), "upper");
}

TEST(platform_resolver, NameCreatedAfterFirstLookupIsFound) {
  TempGameFolder game;
  game.WriteFile("Pic/one.png", "1");
  EXPECT_FALSE(PlatformPathExists(game.Path() + "/pic/TWO.PNG"));
  game.WriteFile("Pic/two.png", "2");
  // Found without anyone telling the resolver: the listing was read in the
  // same tick the folder changed, so a miss reads it again.
  EXPECT_TRUE(PlatformPathExists(game.Path() + "/pic/TWO.PNG"));
  game.WriteFile("Pic/Three.png", "3");
  PlatformForgetFolder(game.Path() + "/pic");
  EXPECT_TRUE(PlatformPathExists(game.Path() + "/PIC/three.PNG"));
}

TEST(platform_resolver, CachedListingIsReadOncePerFolder) {
  TempGameFolder game;
  game.WriteFile("Data/x.dat", "x");
  std::string out;
  ASSERT_TRUE(PlatformResolveExisting(game.Path() + "/DATA/X.DAT", out));
  long reads = PlatformFolderReadCountForTest();
  ASSERT_TRUE(PlatformResolveExisting(game.Path() + "/DATA/X.DAT", out));
  EXPECT_EQ(PlatformFolderReadCountForTest(), reads);
}

// A folder that other programs keep changing (as /tmp is) is read once: the
// names made and removed in it are taken from what the system reports, and
// a lookup still sees every change at once.
TEST(platform_resolver, BusyFolderIsReadOnceAndKeptCurrent) {
  const int probe = inotify_init1(IN_CLOEXEC);
  if (probe < 0) GTEST_SKIP() << "the system reports no folder changes here";
  close(probe);
  TempGameFolder game;
  game.WriteFile("Busy/keep.png", "k");
  game.WriteFile("Busy/gone.png", "g");
  const std::string busy = game.Path() + "/busy";
  EXPECT_TRUE(PlatformPathExists(busy + "/KEEP.PNG"));
  const long reads = PlatformFolderReadCountForTest();
  for (int i = 0; i < 20; ++i) {
    // Written and removed behind the resolver's back, with no forget.
    const std::string name = "other" + std::to_string(i) + ".tmp";
    game.WriteFile("Busy/" + name, "x");
    EXPECT_TRUE(PlatformPathExists(busy + "/" + name)) << name;
    std::remove((game.Path() + "/Busy/" + name).c_str());
    EXPECT_FALSE(PlatformPathExists(busy + "/" + name)) << name;
    EXPECT_TRUE(PlatformPathExists(busy + "/Keep.png"));
  }
  std::rename((game.Path() + "/Busy/gone.png").c_str(), (game.Path() + "/Busy/Moved.png").c_str());
  EXPECT_FALSE(PlatformPathExists(busy + "/GONE.PNG"));
  EXPECT_TRUE(PlatformPathExists(busy + "/moved.png"));
  EXPECT_EQ(PlatformFolderReadCountForTest(), reads);
}

// A forked child (the restart, a benchmark's runs) neither trusts nor takes
// its parent's reports: each process sees the names the other made.
TEST(platform_resolver, ForkedChildAndParentEachSeeNewNames) {
  TempGameFolder game;
  game.WriteFile("Busy/keep.png", "k");
  const std::string busy = game.Path() + "/busy";
  ASSERT_TRUE(PlatformPathExists(busy + "/KEEP.PNG"));
  const pid_t pid = fork();
  if (pid == 0) {
    game.WriteFile("Busy/Child.png", "c");
    const bool seen = PlatformPathExists(busy + "/child.PNG") && PlatformPathExists(busy + "/keep.png");
    _exit(seen ? 0 : 1);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(PlatformPathExists(busy + "/CHILD.png"));
}

// More changes than the system keeps reports of between two lookups (its
// queue overflows), and a watched folder removed and made again or renamed
// away: every lookup afterwards still sees the folder as it is.
TEST(platform_resolver, WatchedFolderSurvivesLostReportsAndReplacement) {
  TempGameFolder game;
  game.WriteFile("Busy/keep.png", "k");
  const std::string busy = game.Path() + "/Busy";
  ASSERT_TRUE(PlatformPathExists(game.Path() + "/busy/KEEP.PNG"));
  for (int i = 0; i < 8300; ++i) {
    const std::string name = busy + "/f" + std::to_string(i);
    const int fd = open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
    unlink(name.c_str());
  }
  game.WriteFile("Busy/Late.png", "l");
  EXPECT_TRUE(PlatformPathExists(game.Path() + "/busy/LATE.PNG"));
  EXPECT_FALSE(PlatformPathExists(game.Path() + "/busy/F8299"));

  std::filesystem::remove_all(busy);
  game.WriteFile("Busy/Again.png", "a");
  EXPECT_TRUE(PlatformPathExists(game.Path() + "/busy/again.PNG"));
  EXPECT_FALSE(PlatformPathExists(game.Path() + "/busy/keep.PNG"));

  std::filesystem::rename(busy, game.Path() + "/Old");
  game.WriteFile("Busy/Third.png", "t");
  EXPECT_TRUE(PlatformPathExists(game.Path() + "/busy/THIRD.png"));
  EXPECT_FALSE(PlatformPathExists(game.Path() + "/busy/Again.png"));
  EXPECT_TRUE(PlatformPathExists(game.Path() + "/old/Again.png"));
}

// The inode numbers of every folder this process watches for changes, as
// the system lists them for its watch descriptors; `closeOnExec` false when
// one of those descriptors would stay open across an exec.
std::set<unsigned long> WatchedInodes(bool* closeOnExec) {
  std::set<unsigned long> inodes;
  *closeOnExec = true;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ignored)) {
    if (std::filesystem::read_symlink(entry.path(), ignored).string() != "anon_inode:inotify") continue;
    const int fd = std::stoi(entry.path().filename().string());
    if ((fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0) *closeOnExec = false;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string line;
    while (std::getline(info, line)) {
      const size_t at = line.find(" ino:");
      if (line.rfind("inotify ", 0) != 0 || at == std::string::npos) continue;
      inodes.insert(std::stoul(line.substr(at + 5), nullptr, 16));
    }
  }
  return inodes;
}

// On a network or FUSE file system a folder's names can change on another
// machine or behind the file system's own back, and no report comes: such a
// folder is not watched and keeps being checked by its modification time.
// /proc, whose names come and go unreported, stands for them here; the game
// folder on a local disk is watched.
TEST(platform_resolver, FolderOnFileSystemWithoutFullReportsIsNotWatched) {
  const int probe = inotify_init1(IN_CLOEXEC);
  if (probe < 0) GTEST_SKIP() << "the system reports no folder changes here";
  close(probe);
  TempGameFolder game;
  game.WriteFile("Busy/keep.png", "k");
  ASSERT_TRUE(PlatformPathExists(game.Path() + "/busy/KEEP.PNG"));
  EXPECT_FALSE(PlatformPathExists("/proc/self/No-Such-Name"));
  bool closeOnExec = false;
  const std::set<unsigned long> watched = WatchedInodes(&closeOnExec);
  // The watches end with the process image: a restart of the player opens
  // its own.
  EXPECT_TRUE(closeOnExec);
  struct stat busy {};
  struct stat proc {};
  ASSERT_EQ(stat((game.Path() + "/Busy").c_str(), &busy), 0);
  ASSERT_EQ(stat("/proc/self", &proc), 0);
  EXPECT_EQ(watched.count(busy.st_ino), 1u);
  EXPECT_EQ(watched.count(proc.st_ino), 0u);
}

TEST(platform_resolver, ListingsAreSortedIgnoringCase) {
  TempGameFolder game;
  for (const char* name : {"b.png", "A.png", "c.PNG", "a.png", "_x", "B"}) game.WriteFile(name, "x");
  game.MakeFolder("Sub");
  std::vector<std::string> names;
  for (const PlatformFolderEntry& entry : PlatformListFolder(game.Path())) {
    names.push_back(entry.name);
    EXPECT_EQ(entry.isFolder, entry.name == "Sub");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A.png", "a.png", "B", "b.png", "c.PNG", "Sub", "_x"}));
  EXPECT_EQ(PlatformListFolder(game.Path() + "/SUB").size(), 0u);
  EXPECT_TRUE(PlatformListFolder(game.Path() + "/none").empty());
}

TEST(platform_resolver, HostilePathsDoNotCrash) {
  std::vector<std::string> paths = {"", "/", "//", "\\\\server\\x", std::string(4000, 'a'),
                                    std::string(4000, '/'), "\x01\x02/\xff\xfe", "..", "./..//.", "a\\..\\..\\b"};
  for (const std::string& path : paths) {
    std::string out;
    PlatformResolveExisting(path, out);
    PlatformListFolder(path);
    PlatformForgetFolder(path);
  }
  SUCCEED();
}

}  // namespace
