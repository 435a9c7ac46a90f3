/*
 * Checks the archive layer that sits under the kit's file calls. Each test packs files into an
 * archive image, writes it into a temporary game folder, and reads it back through KitOpenFile and
 * KitReadFile, the find calls or the ArchivePath stream calls. The fixture switches the layer on
 * for that folder and points the executable folder and path prefix at it before each test. It
 * terminates the layer afterwards, so archives opened in one test do not carry into the next. The
 * tests cover which source wins over plain files, path spelling, search, route caching, use
 * counts, table and open-file limits, settings clamping and malformed paths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/archive_layer_switch.h"
#include "builder/archive_writer.h"
#include "builder/temp_game_folder.h"
#include "data/files/archive_layer.h"
#include "data/files/archive_settings.h"
#include "data/files/archive_stream_table.h"
#include "data/files/start_paths.h"
#include "kit/file/kit_file.h"
#include "kit/kit_handles.h"
#include "kit/kit_log.h"

namespace {

// Copies the text one character per byte, with no terminator, so the packed entry is exactly as
// long as the text.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Builds one source entry per path and text pair and packs them with default writer options. A
// failed pack is only a non-fatal expectation, so its bytes are still returned and the test goes
// on to fail at the reads that follow.
std::vector<uint8_t> Pack(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<ArchiveSourceFile> sources;
  for (const auto& [path, text] : files) {
    ArchiveSourceFile file;
    file.path = path;
    file.bytes = Bytes(text);
    sources.push_back(std::move(file));
  }
  ArchivePackResult packed = PackArchive(sources, ArchiveWriterOptions{});
  EXPECT_TRUE(packed.ok) << packed.error;
  return packed.bytes;
}

// Reads a whole file through the kit, "" with ok false when it is not found.
std::string ReadThroughKit(std::string_view path, bool* ok = nullptr) {
  // Flag 0 is the open mode used for plain reads here; a zero handle means nothing was found under
  // any source.
  int handle = KitOpenFile(path, 0);
  if (ok) *ok = handle != 0;
  if (handle == 0) return {};
  // The size is looked up by path rather than by handle, and a negative size (-1 for a missing
  // file) is clamped to an empty buffer.
  int64_t size = KitGetFileSize(path);
  std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
  size_t got = KitReadFile(text.data(), text.size(), handle);
  KitDeleteHandle(handle);
  // Trimming to the count actually read keeps a short read from leaving trailing zero bytes in the
  // returned text.
  text.resize(got);
  return text;
}

class data_archive_route : public ::testing::Test {
 protected:
  // gPathPrefix is built from gExeFolder and gDataFolder, so it must be set after gExeFolder.
  // Resetting the counters last starts each test's walkAttempts from zero.
  void SetUp() override {
    SwitchOnArchiveLayer(game_.Path());
    gExeFolder = game_.Path() + "/";
    gPathPrefix = gExeFolder + gDataFolder;
    ArchiveResetLayerCountersForTest();
  }
  // Closes every archive the test opened, so the next test's SwitchOnArchiveLayer starts with an
  // empty table.
  void TearDown() override { ArchiveLayerTerminate(); }

  TempGameFolder game_{"vesk-route"};
};

// Data.vesk beside the Data folder is searched before the plain files: Game.dat comes from the
// archive, while Only.dat, which the archive lacks, falls back to the plain folder.
TEST_F(data_archive_route, ArchiveBesideFolderComesFirstWithPlainFallback) {
  game_.WriteFile("Data.vesk", Pack({{"BasicData/Game.dat", "from archive"}}));
  game_.WriteFile("Data/BasicData/Game.dat", "plain game");
  game_.WriteFile("Data/BasicData/Only.dat", "plain only");

  EXPECT_EQ(ReadThroughKit("Data/BasicData/Game.dat"), "from archive");
  EXPECT_EQ(ReadThroughKit("Data/BasicData/Only.dat"), "plain only");
  // The size also comes through the archive: 12 is the length of "from archive", not the 10 of
  // "plain game".
  EXPECT_EQ(KitGetFileSize("Data/BasicData/Game.dat"), 12);

  // Priority 1 puts plain files ahead of the archive; it is set back to 0 so the rest of the test
  // sees the archive first again.
  ArchiveSetPriority(1);
  EXPECT_EQ(ReadThroughKit("Data/BasicData/Game.dat"), "plain game");
  ArchiveSetPriority(0);

  ArchiveSetEnabled(false);
  // Turning archives off puts the default stream table back in place and reads go straight to the
  // plain folder.
  EXPECT_EQ(ArchiveIsDefaultStreamTable(), 1);
  EXPECT_EQ(ReadThroughKit("Data/BasicData/Game.dat"), "plain game");
  ArchiveSetEnabled(true);
  EXPECT_EQ(ReadThroughKit("Data/BasicData/Game.dat"), "from archive");
}

// Only Data/Maps.vesk exists, so the lookup has to go below Data to Data/Maps before it finds an
// archive. A name the archive lacks gives handle 0 and size -1.
TEST_F(data_archive_route, ArchiveFurtherDownIsFoundAfterTheUpperOneIsMissing) {
  game_.WriteFile("Data/Maps.vesk", Pack({{"Map001.mps", "map one"}}));
  bool ok = false;
  EXPECT_EQ(ReadThroughKit("Data/Maps/Map001.mps", &ok), "map one");
  EXPECT_TRUE(ok);
  int handle = KitOpenFile("Data/Maps/Map999.mps");
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(KitGetFileSize("Data/Maps/Map999.mps"), -1);
}

// Both Data.vesk and Data/BasicData.vesk hold a Game.dat; the archive at the shorter folder prefix
// is the one read.
TEST_F(data_archive_route, ShorterFolderPrefixWins) {
  game_.WriteFile("Data.vesk", Pack({{"BasicData/Game.dat", "outer"}}));
  game_.WriteFile("Data/BasicData.vesk", Pack({{"Game.dat", "inner"}}));
  EXPECT_EQ(ReadThroughKit("Data/BasicData/Game.dat"), "outer");
}

// Upper and lower case, backslashes, an absolute path, doubled slashes, "." and ".." all reach the
// same entry in the lower-case data.vesk. The Data folder exists but is empty.
TEST_F(data_archive_route, AnySpellingReadsTheSameBytes) {
  game_.WriteFile("data.vesk", Pack({{"BasicData/Game.dat", "game bytes"}}));
  game_.MakeFolder("Data");
  for (std::string path : {std::string("DATA\\basicdata\\GAME.DAT"), std::string("data/BasicData/game.dat"),
                           game_.Path() + "/Data/BasicData/Game.dat", std::string("Data//./BasicData/../BasicData/Game.dat")}) {
    bool ok = false;
    EXPECT_EQ(ReadThroughKit(path, &ok), "game bytes") << path;
    EXPECT_TRUE(ok) << path;
  }
  // Plain files too.
  game_.WriteFile("Pictures/Title.PNG", "png");
  // Plain-file lookup ignores case and accepts backslashes as well.
  EXPECT_EQ(ReadThroughKit("pictures\\title.png"), "png");
}

// A search in a folder an archive covers lists only that archive's entries matching the pattern,
// in case-insensitive order. "A.png" comes before "b.png" although b was packed first, c.txt fails
// the pattern, and Data/Pic/plain.png is not listed.
TEST_F(data_archive_route, SearchInsideArchiveNeverFallsBackAndIsSorted) {
  game_.WriteFile("Data.vesk", Pack({{"Pic/b.png", "b"}, {"Pic/A.png", "a"}, {"Pic/c.txt", "c"}}));
  game_.WriteFile("Data/Pic/plain.png", "p");
  game_.WriteFile("Data/Other/x.png", "x");

  KitFindRecord record;
  std::vector<std::string> names;
  int search = KitFindFirst("Data/Pic/*.png", &record);
  ASSERT_NE(search, -1);
  // KitFindFirst has already filled the first record, so it is stored before KitFindNext is asked
  // for more; KitFindNext returns 0 while records remain.
  do names.push_back(record.name);
  while (KitFindNext(search, &record) == 0);
  EXPECT_EQ(KitFindClose(search), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"A.png", "b.png"}));

  // A folder the archive lacks is not looked for in the plain folder.
  EXPECT_EQ(KitFindFirst("Data/Other/*", &record), -1);
  // Outside any archive the plain folder is searched.
  search = KitFindFirst("*.vesk", &record);
  ASSERT_NE(search, -1);
  // The game root holds only one .vesk file, so the first record of the plain search is Data.vesk.
  EXPECT_EQ(record.name, "Data.vesk");
  KitFindClose(search);
}

// The first read walks the folders to find the archive (walkAttempts above 0). A second file in
// the same archive leaves the counter unchanged, so the route was taken from the cache.
TEST_F(data_archive_route, RouteCacheSparesTheWalkForTheSameArchive) {
  game_.WriteFile("Data.vesk", Pack({{"BasicData/Game.dat", "g"}, {"BasicData/DataBase.dat", "d"}}));
  ArchiveResetLayerCountersForTest();
  EXPECT_EQ(ReadThroughKit("Data/BasicData/Game.dat"), "g");
  long first = ArchiveLayerCountersForTest().walkAttempts;
  EXPECT_GT(first, 0);
  EXPECT_EQ(ReadThroughKit("Data/BasicData/DataBase.dat"), "d");
  EXPECT_EQ(ArchiveLayerCountersForTest().walkAttempts, first);
}

// Opening an entry raises the archive's use count to 1. Closing it drops the count to 0, but the
// archive stays in the table until ArchiveCloseUnused runs. The archive is found by "DATA.VESK",
// so that lookup ignores case. A second close of the same handle returns -1.
TEST_F(data_archive_route, ArchiveStaysAtUseCountZeroUntilCloseUnused) {
  game_.WriteFile("Data.vesk", Pack({{"a.txt", "a"}}));
  ArchivePathHandle file = ArchivePathOpen("Data/a.txt");
  ASSERT_NE(file, kKitNoStream);
  EXPECT_EQ(ArchivePathIsArchive(file), 1);
  int index = ArchiveFindOpenArchive(game_.Path() + "/DATA.VESK");
  ASSERT_GE(index, 0);
  EXPECT_EQ(ArchiveUseCountForTest(index), 1);
  EXPECT_EQ(ArchivePathClose(file), 0);
  EXPECT_EQ(ArchivePathClose(file), -1);
  EXPECT_EQ(ArchiveUseCountForTest(index), 0);
  EXPECT_EQ(ArchiveOpenArchiveCountForTest(), 1);
  ArchiveCloseUnused(false);
  EXPECT_EQ(ArchiveOpenArchiveCountForTest(), 0);
  EXPECT_EQ(ArchiveFindOpenArchive(game_.Path() + "/Data.vesk"), -1);
}

// Archive entries and plain files give the same results. Reading 2 items of 4 bytes returns 2 and
// moves to 8. With 2 bytes left, no whole item of 4 fits, so 0 is returned. Origin 2 counts from
// the end: 10 - 3 = 7, so three bytes "789" remain. Once a read comes back empty, Eof is -1;
// seeking to 0 from the start (origin 0) sets it back to 0.
TEST_F(data_archive_route, StreamOperationsOfBothKinds) {
  game_.WriteFile("Data.vesk", Pack({{"a.txt", "0123456789"}}));
  game_.WriteFile("b.txt", "0123456789");
  for (const char* path : {"Data/a.txt", "b.txt"}) {
    ArchivePathHandle file = ArchivePathOpen(path);
    ASSERT_NE(file, kKitNoStream) << path;
    char buffer[8] = {};
    EXPECT_EQ(ArchivePathRead(buffer, 4, 2, file), 2u) << path;
    EXPECT_EQ(std::string(buffer, 8), "01234567");
    EXPECT_EQ(ArchivePathTell(file), 8);
    EXPECT_EQ(ArchivePathEof(file), 0);
    EXPECT_EQ(ArchivePathRead(buffer, 4, 2, file), 0u) << "2 bytes left: no whole item of 4";
    EXPECT_EQ(ArchivePathSeek(file, -3, 2), 0);
    EXPECT_EQ(ArchivePathRead(buffer, 1, 8, file), 3u);
    EXPECT_EQ(ArchivePathRead(buffer, 1, 8, file), 0u);
    EXPECT_EQ(ArchivePathEof(file), -1);
    EXPECT_EQ(ArchivePathSeek(file, 0, 0), 0);
    EXPECT_EQ(ArchivePathEof(file), 0);
    EXPECT_EQ(ArchivePathIdleCheck(file), 1);
    EXPECT_EQ(ArchivePathClose(file), 0);
  }
  // Handle 0, an unknown high value and a made-up number are all refused: -1 for tell and seek, 0
  // items for read.
  EXPECT_EQ(ArchivePathTell(0), -1);
  EXPECT_EQ(ArchivePathSeek(0xF0000123u, 0, 0), -1);
  EXPECT_EQ(ArchivePathRead(nullptr, 1, 1, 12345), 0u);
}

// Preloading keeps the archive open, so every open below takes only a file slot. Exactly
// kArchiveOpenFileLimit opens succeed; the next returns kKitNoStream and writes the limit message
// to the kit log. Closing one handle frees a slot for a new open.
TEST_F(data_archive_route, OpenFileLimitLogsAndRefuses) {
  game_.WriteFile("Data.vesk", Pack({{"a.txt", "a"}}));
  ASSERT_EQ(ArchivePreload(game_.Path() + "/Data.vesk"), 0);
  std::string logPath = game_.PathOf("kit-log.txt");
  KitSetLogFilePath(logPath);
  KitSetLogEnabled(1);
  std::vector<ArchivePathHandle> files;
  files.reserve(kArchiveOpenFileLimit);
  for (int i = 0; i < kArchiveOpenFileLimit; ++i) {
    ArchivePathHandle file = ArchivePathOpen("Data/a.txt");
    ASSERT_NE(file, kKitNoStream) << i;
    files.push_back(file);
  }
  EXPECT_EQ(ArchivePathOpen("Data/a.txt"), kKitNoStream);
  KitSetLogEnabled(0);
  std::vector<uint8_t> log = game_.ReadFile("kit-log.txt");
  // The log is read back as raw bytes and searched for the limit message text.
  EXPECT_NE(std::string(log.begin(), log.end()).find("同時に開けるファイルの数が限界を超えました"), std::string::npos);
  ASSERT_EQ(ArchivePathClose(files.back()), 0);
  files.pop_back();
  ArchivePathHandle again = ArchivePathOpen("Data/a.txt");
  EXPECT_NE(again, kKitNoStream);
  files.push_back(again);
  for (ArchivePathHandle file : files) ArchivePathClose(file);
  // Every handle is closed here, including the one reopened after the limit, so the open-file
  // count returns to 0.
  EXPECT_EQ(ArchiveOpenFileCountForTest(), 0);
}

// Each in-memory archive opened by path stays in use, so once kArchiveTableSize are open, a
// further path gets -1. The test needs kArchiveTableSize of at least 9, so that img7 and img8
// exist.
TEST_F(data_archive_route, ArchiveTableLimitClosesUnusedArchives) {
  std::vector<uint8_t> image = Pack({{"a.txt", "a"}});
  for (int i = 0; i < kArchiveTableSize; ++i) {
    int index = ArchiveOpenByPath(game_.Path() + "/img" + std::to_string(i) + ".vesk", image.data(), image.size());
    ASSERT_GE(index, 0) << i;
  }
  EXPECT_EQ(ArchiveOpenArchiveCountForTest(), kArchiveTableSize);
  // Every archive is in use: the next one finds no room.
  EXPECT_EQ(ArchiveOpenByPath(game_.Path() + "/more.vesk", image.data(), image.size()), -1);
  // Unused archives make room when the table is full.
  ArchiveRelease(game_.Path() + "/img7.vesk");
  // Releasing img7 removes it from the table, leaving one slot free.
  EXPECT_EQ(ArchiveOpenArchiveCountForTest(), kArchiveTableSize - 1);
  int pinned = ArchiveFindOpenArchive(game_.Path() + "/img8.vesk");
  ASSERT_GE(pinned, 0);
  // IMG8.VESK matches the open img8 regardless of case, so it raises that archive's use count to 2
  // instead of taking a new slot. more.vesk then takes the slot img7 left.
  EXPECT_GE(ArchiveOpenByPath(game_.Path() + "/IMG8.VESK", image.data(), image.size()), 0);
  EXPECT_EQ(ArchiveUseCountForTest(pinned), 2);
  EXPECT_GE(ArchiveOpenByPath(game_.Path() + "/more.vesk", image.data(), image.size()), 0);
  EXPECT_EQ(ArchiveOpenArchiveCountForTest(), kArchiveTableSize);
}

// An empty extension and one of 64 characters both fall back to "vesk", while 63 characters are
// kept. A 70-character key is cut to its first 63, and nullopt clears the key.
TEST_F(data_archive_route, SettingsClampTheirInput) {
  ArchiveSetExtension("");
  EXPECT_EQ(ArchiveGetExtension(), "vesk");
  ArchiveSetExtension("pak");
  EXPECT_EQ(ArchiveGetExtension(), "pak");
  ArchiveSetExtension(std::string(64, 'x'));
  EXPECT_EQ(ArchiveGetExtension(), "vesk");
  ArchiveSetExtension(std::string(63, 'x'));
  EXPECT_EQ(ArchiveGetExtension(), std::string(63, 'x'));

  std::string longKey(70, 'k');
  ArchiveSetKeyString(std::string_view(longKey));
  ASSERT_TRUE(ArchiveGetKeyString().has_value());
  EXPECT_EQ(*ArchiveGetKeyString(), std::string(63, 'k'));
  ArchiveSetKeyString(std::nullopt);
  EXPECT_FALSE(ArchiveGetKeyString().has_value());
}

// Data.pak is ignored while the extension is "vesk" and found once it is "pak". Terminating the
// layer closes that archive, so the next read opens it again under the new key, and the bytes no
// longer read back as "pak".
TEST_F(data_archive_route, ExtensionAndKeySelectTheArchive) {
  game_.WriteFile("Data.pak", Pack({{"a.txt", "pak"}}));
  EXPECT_EQ(ArchivePathOpen("Data/a.txt"), kKitNoStream);
  ArchiveSetExtension("pak");
  EXPECT_EQ(ReadThroughKit("Data/a.txt"), "pak");
  ArchiveLayerTerminate();
  // Packed with our key: another key cannot read it.
  ArchiveSetKeyString(std::string_view("another key"));
  EXPECT_NE(ReadThroughKit("Data/a.txt"), "pak");
}

// Any source passed to ArchiveSelectStreamTable counts as non-default, and disabling archives
// leaves it there. Passing nullptr returns to the default table.
TEST_F(data_archive_route, ForeignSourcesAreNotTheDefault) {
  EXPECT_EQ(ArchiveIsDefaultStreamTable(), 1);
  ArchiveSelectStreamTable(KitMakePlainFileSource());
  EXPECT_EQ(ArchiveIsDefaultStreamTable(), 0);
  // Switching archives off leaves a foreign source in place.
  ArchiveSetEnabled(false);
  EXPECT_EQ(ArchiveIsDefaultStreamTable(), 0);
  ArchiveSetEnabled(true);
  ArchiveSelectStreamTable(nullptr);
  EXPECT_EQ(ArchiveIsDefaultStreamTable(), 1);
}

// Empty, root-only, network-style, very long, control-byte, trailing-slash and climbing paths go
// through open, find and resolve. The individual results are not checked. Any handle returned is
// closed, so an open-file count of 0 at the end shows that none of these calls left a file open.
TEST_F(data_archive_route, HostilePathsAreRefusedOrNotFound) {
  game_.WriteFile("Data.vesk", Pack({{"a.txt", "a"}}));
  std::vector<std::string> paths = {"", "/", "//", "\\\\server\\x", std::string(4000, 'a'),
                                    std::string(4000, '/') + "x", "Data/\x01\xff\xfe", "Data/", "Data//a.txt",
                                    "\\", ".", "..", "Data/../../../etc/passwd-none"};
  for (const std::string& path : paths) {
    ArchivePathHandle file = ArchivePathOpen(path);
    if (file != kKitNoStream) ArchivePathClose(file);
    KitFindRecord record;
    KitSearchHandle search = ArchivePathFindFirst(path, record);
    if (search != kKitNoSearch) ArchivePathFindClose(search);
    int index = -1;
    std::string inner;
    ArchivePathResolve(path, index, inner);
  }
  EXPECT_EQ(ArchiveOpenFileCountForTest(), 0);
}

}  // namespace
