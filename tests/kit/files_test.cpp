/*
 * Checks the file layer against a temporary game folder, reading both plain files and a packed
 * ".vesk" archive that appears as a folder. Each case starts with an empty handle table and the
 * archive layer switched on for that folder. Reads go through numbered handles from KitOpenFile,
 * and listings through KitFindFirst, KitFindNext and KitFindClose. The main case compares the two
 * sources byte for byte and name for name. Later cases cover seeking, stale and wrong-kind
 * handles, closing through the source a file was opened from, building absolute paths, converting
 * file times under different TZ values, and matching wildcards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "builder/archive_layer_switch.h"
#include "builder/archive_writer.h"
#include "builder/temp_game_folder.h"
#include "data/files/archive_layer.h"
#include "kit/file/kit_file.h"
#include "kit/file/kit_file_path.h"
#include "kit/file/kit_file_time.h"
#include "kit/file/kit_raw_file.h"
#include "kit/kit_handles.h"

namespace {

// Reads a whole file through a kit handle and returns "<missing>" when the open gives handle 0.
// The size is asked for separately by path, and a negative size is clamped so the buffer starts
// empty.
std::string ReadAll(std::string_view path) {
  int handle = KitOpenFile(path, 0);
  if (handle == 0) return "<missing>";
  std::string text(static_cast<size_t>(std::max<int64_t>(KitGetFileSize(path), 0)), '\0');
  // Shrinks the buffer to the bytes actually read, so a short read leaves no trailing zero bytes.
  text.resize(KitReadFile(text.data(), text.size(), handle));
  KitDeleteHandle(handle);
  return text;
}

// Lists the names a pattern finds, in search order. A -1 from KitFindFirst means no match and
// gives an empty list. The "." and ".." entries are dropped so a folder listing can equal an
// archive listing.
std::vector<std::string> Names(std::string_view pattern) {
  std::vector<std::string> names;
  KitFindRecord record;
  int search = KitFindFirst(pattern, &record);
  if (search == -1) return names;
  do {
    if (record.name != "." && record.name != "..") names.push_back(record.name);
  } while (KitFindNext(search, &record) == 0);
  EXPECT_EQ(KitFindClose(search), 0);
  return names;
}

class kit_files : public ::testing::Test {
 protected:
  void SetUp() override {
    // No handle of an earlier test (a movie image holds its files open),
    // so every file open is one of this test's.
    KitHandles().Clear();
    // Every path in these tests resolves under the temporary folder, where an archive written as
    // "Packed.vesk" reads back as the folder "Packed".
    SwitchOnArchiveLayer(game_.Path());
  }
  void TearDown() override {
    // Ending the archive layer and clearing the file source keeps the next test from reading
    // through this test's folder.
    ArchiveLayerTerminate();
    KitSetFileSource(nullptr);
  }
  TempGameFolder game_{"vesk-kitfiles"};
};

TEST_F(kit_files, ArchiveAndPlainFolderGiveTheSameBytesAndNames) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"Pic/b.png", "bee"}, {"Pic/A.png", std::string(70000, 'a')}, {"Pic/Sub/c.png", "sea"}, {"Pic/d.txt", ""},
      {"Pic/_u.png", "underscore"}};
  std::vector<ArchiveSourceFile> sources;
  for (const auto& [path, text] : files) {
    game_.WriteFile("Plain/" + path, text);
    ArchiveSourceFile source;
    source.path = path;
    source.bytes.assign(text.begin(), text.end());
    sources.push_back(source);
  }
  // The same five files are packed with default writer options. A failed pack stops the test and
  // prints its error text.
  ArchivePackResult packed = PackArchive(sources, ArchiveWriterOptions{});
  ASSERT_TRUE(packed.ok) << packed.error;
  game_.WriteFile("Packed.vesk", packed.bytes);

  for (const auto& [path, text] : files) {
    EXPECT_EQ(ReadAll("Packed/" + path), text) << path;
    EXPECT_EQ(ReadAll("Plain/" + path), text) << path;
    // The size query is given a backslash path and still finds the same entry as the slash path
    // used for reading.
    EXPECT_EQ(KitGetFileSize("Packed\\" + path), static_cast<int64_t>(text.size()));
  }
  // Both orders compare upper-cased names: "_" follows the letters.
  EXPECT_EQ(Names("Packed/Pic/*"), Names("Plain/Pic/*"));
  // Upper-cased, "_U.PNG" sorts after "A.PNG" and "B.PNG" because "_" comes after "Z". Compared as
  // typed, "_u.png" would fall between "A.png" and "b.png".
  EXPECT_EQ(Names("Packed/Pic/*.png"), (std::vector<std::string>{"A.png", "b.png", "_u.png"}));
  // Both the folder name and the extension differ in case from the files on disk, and they still
  // match.
  EXPECT_EQ(Names("Plain/pic/*.PNG"), (std::vector<std::string>{"A.png", "b.png", "_u.png"}));

  KitFindRecord record;
  int search = KitFindFirst("Plain/Pic/Sub*", &record);
  ASSERT_NE(search, -1);
  // A pattern that ends in a wildcard after "Sub" finds the folder itself, flagged with isFolder
  // 1. A pattern with no wildcard finds the one file it names, along with its size and modified
  // date.
  EXPECT_EQ(record.name, "Sub");
  EXPECT_EQ(record.isFolder, 1);
  KitFindClose(search);
  search = KitFindFirst("Plain/Pic/A.png", &record);
  ASSERT_NE(search, -1);
  EXPECT_EQ(record.size, 70000);
  EXPECT_GE(record.lastWriteTime.year, 2020);
  KitFindClose(search);
}

TEST_F(kit_files, SeekTellAndEndThroughHandles) {
  game_.WriteFile("a.bin", "0123456789");
  int file = KitOpenFile("a.bin");
  ASSERT_GT(file, 0);
  // Seeks to offset 4 with origin 0. The 16-byte read then returns the 6 bytes left, after which
  // tell reports 10 and the end check returns -1.
  EXPECT_EQ(KitSeekFile(file, 4, 0), 0);
  char buffer[16] = {};
  EXPECT_EQ(KitReadFile(buffer, 16, file), 6u);
  EXPECT_EQ(std::string(buffer, 6), "456789");
  EXPECT_EQ(KitTellFile(file), 10);
  EXPECT_EQ(KitFileAtEnd(file), -1);
  // A resulting negative position and an unknown origin value both fail with -1.
  EXPECT_EQ(KitSeekFile(file, -1, 0), -1);
  EXPECT_EQ(KitSeekFile(file, 0, 7), -1);
  KitDeleteHandle(file);
}

TEST_F(kit_files, MissingFilesAndHandleRules) {
  // A missing file opens as 0 and has size -1. A folder also opens as 0, and a search in a missing
  // folder or with no match returns -1.
  EXPECT_EQ(KitOpenFile("none.txt"), 0);
  EXPECT_EQ(KitGetFileSize("none.txt"), -1);
  game_.MakeFolder("Folder");
  EXPECT_EQ(KitOpenFile("Folder"), 0) << "a folder is no file";
  KitFindRecord record;
  EXPECT_EQ(KitFindFirst("none/*", &record), -1);
  EXPECT_EQ(KitFindFirst("*.none", &record), -1);

  game_.WriteFile("a.txt", "a");
  std::set<int> seen;
  // Five open and delete cycles must give five different numbers, so a freed handle number is not
  // handed out again.
  for (int i = 0; i < 5; ++i) {
    int file = KitOpenFile("a.txt");
    ASSERT_GT(file, 0);
    EXPECT_TRUE(seen.insert(file).second) << "handle " << file << " reused";
    KitDeleteHandle(file);
  }
  int stale = *seen.begin();
  char c = 0;
  // A stale handle, -1 and 0 all read 0 bytes. Deleting -1 or an already-deleted number does
  // nothing.
  EXPECT_EQ(KitReadFile(&c, 1, stale), 0u);
  EXPECT_EQ(KitReadFile(&c, 1, -1), 0u);
  EXPECT_EQ(KitReadFile(&c, 1, 0), 0u);
  EXPECT_EQ(KitTellFile(-1), -1);
  EXPECT_EQ(KitFindNext(-1, &record), -1);
  EXPECT_EQ(KitFindClose(-1), -1);
  KitDeleteHandle(-1);
  KitDeleteHandle(stale);
  // A search handle is no file and a file handle no search.
  int search = KitFindFirst("*.txt", &record);
  ASSERT_NE(search, -1);
  EXPECT_EQ(KitReadFile(&c, 1, search), 0u);
  int file = KitOpenFile("a.txt");
  // A file handle is rejected by the search calls but still reads its one byte. After the file and
  // the search are both closed, no raw file remains open.
  EXPECT_EQ(KitFindNext(file, &record), -1);
  EXPECT_EQ(KitFindClose(file), -1);
  EXPECT_EQ(KitReadFile(&c, 1, file), 1u);
  KitDeleteHandle(file);
  EXPECT_EQ(KitFindClose(search), 0);
  EXPECT_EQ(KitOpenRawFileCountForTest(), 0);
}

TEST_F(kit_files, FilesCloseThroughTheSourceTheyCameFrom) {
  game_.WriteFile("a.txt", "abc");
  int file = KitOpenFile("a.txt");
  ASSERT_GT(file, 0);
  // The file counts as open in the archive layer. After the source is cleared, the handle still
  // reads, and deleting it closes the file through the layer it came from, bringing the count back
  // to 0.
  EXPECT_EQ(ArchiveOpenFileCountForTest(), 1);
  KitSetFileSource(nullptr);
  char buffer[3] = {};
  EXPECT_EQ(KitReadFile(buffer, 3, file), 3u);
  KitDeleteHandle(file);
  EXPECT_EQ(ArchiveOpenFileCountForTest(), 0);
}

TEST_F(kit_files, AbsolutePaths) {
  // Relative paths are joined to the current folder and backslashes become slashes. "." and ".."
  // are resolved, with ".." stopping at the root. A trailing slash is kept, a leading double
  // backslash collapses to one slash, and the empty path gives the current folder with a slash.
  KitSetCurrentFolder("/game/here");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a.txt", "/game/here/a.txt"},           {"Data\\BasicData\\Game.dat", "/game/here/Data/BasicData/Game.dat"},
      {"./x//y/../z", "/game/here/x/z"},        {"/abs/./p", "/abs/p"},
      {"../../../../etc", "/etc"},              {"dir/", "/game/here/dir/"},
      {"\\\\server\\share", "/server/share"},   {"", "/game/here/"},
  };
  for (const auto& [in, out] : cases) {
    std::string absolute;
    EXPECT_EQ(KitMakeAbsolutePath(in, absolute), 0) << in;
    EXPECT_EQ(absolute, out) << in;
  }
  std::string absolute = "x";
  // A path that is too long fails with -1 and empties the output. The limit falls between a
  // 3072-character result, which succeeds, and a 3073-character one, which fails.
  EXPECT_EQ(KitMakeAbsolutePath(std::string(3100, 'a'), absolute), -1);
  EXPECT_TRUE(absolute.empty());
  EXPECT_EQ(KitMakeAbsolutePath("/" + std::string(3071, 'a'), absolute), 0);
  EXPECT_EQ(KitMakeAbsolutePath("/" + std::string(3072, 'a'), absolute), -1);
}

TEST_F(kit_files, FileTimesToLocalDates) {
  const char* oldTz = std::getenv("TZ");
  std::string saved = oldTz ? oldTz : "";
  setenv("TZ", "UTC", 1);
  // Under UTC the first count reads as midnight. Adding 123456789 ticks gives second 12, so the
  // fraction is dropped. Taking 10000000 ticks from the 1970 value steps back one second into
  // 1969. Under Asia/Tokyo the same first count reads 9 hours later.
  EXPECT_EQ(KitFileTimeToDate(132223104000000000ull), (KitDate{2020, 1, 1, 0, 0, 0}));
  EXPECT_EQ(KitFileTimeToDate(132223104123456789ull), (KitDate{2020, 1, 1, 0, 0, 12}));
  EXPECT_EQ(KitFileTimeToDate(116444736000000000ull), (KitDate{1970, 1, 1, 0, 0, 0}));
  EXPECT_EQ(KitFileTimeToDate(116444735990000000ull), (KitDate{1969, 12, 31, 23, 59, 59}));
  setenv("TZ", "Asia/Tokyo", 1);
  EXPECT_EQ(KitFileTimeToDate(132223104000000000ull), (KitDate{2020, 1, 1, 9, 0, 0}));
  KitFileTimeToDate(~0ull);  // far past any calendar: no crash
  if (oldTz) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
}

TEST_F(kit_files, Wildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // Matching ignores case, and "*.*" accepts a name with no dot. "?" needs exactly one character,
  // so it matches the multibyte "あ" but never the empty gap in "ac". The empty pattern matches
  // only the empty name.
  const std::vector<Case> cases = {
      {"*", "anything", true},    {"*.*", "noext", true},     {"*.png", "A.PNG", true},
      {"*.png", "a.b.png", true}, {"a?c", "abc", true},       {"a?c", "ac", false},
      {"?", "あ", true},          {"*x*y", "axxbyy", true},   {"*.png", "a.pn", false},
      {"", "", true},             {"a*", "b", false},         {"**a", "ba", true},
  };
  for (const Case& c : cases) EXPECT_EQ(KitMatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
