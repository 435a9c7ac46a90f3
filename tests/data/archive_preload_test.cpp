/*
 * Checks that preloading pins an archive and can load it into memory, and that a preloaded archive
 * is read without key work. SetUp closes whatever the layer still holds and restores every archive
 * setting. It then packs a two-file archive, with one LZ-Huffman file and one stored file, into
 * Data.vesk inside a temporary game folder that becomes the current folder. Read opens a path
 * through the layer, reads up to 4096 bytes, closes the path and returns the text, or "<missing>"
 * when the open fails. The tests cover use counts, release order, the keyed-read counter and
 * pinning of an archive already opened streamed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "builder/temp_game_folder.h"
#include "data/archive/archive_key_strings.h"
#include "data/files/archive_layer.h"
#include "data/files/archive_settings.h"
#include "kit/file/kit_file_path.h"

namespace {

class data_archive_preload : public ::testing::Test {
 protected:
  void SetUp() override {
    // Closing the layer first means an archive left open by an earlier test cannot change what
    // ArchiveFindOpenArchive or the counters report here.
    ArchiveLayerTerminate();
    // Every setting of the layer as a game starts with it, whatever an
    // earlier test left.
    ArchiveSetEnabled(true);
    ArchiveSetExtension(kArchiveDefaultExtension);
    ArchiveSetPriority(0);
    ArchiveSetKeyString(std::string_view(kArchiveKeyString));
    // The game folder becomes current, so the relative "Data/..." paths that Read passes resolve
    // against the folder where Data.vesk is written.
    KitSetCurrentFolder(game_.Path());
    std::vector<ArchiveSourceFile> files(2);
    files[0].path = "BasicData/Game.dat";
    // 3000 bytes fit in one call of Read's 4096-byte buffer, so the whole file comes back in a
    // single read.
    files[0].bytes = std::vector<uint8_t>(3000, 'g');
    files[0].form = ArchiveForm::kLzHuffman;
    files[1].path = "BasicData/Plain.dat";
    files[1].bytes = {'p', 'l', 'a', 'i', 'n'};
    files[1].form = ArchiveForm::kStored;
    ArchivePackResult packed = PackArchive(files, ArchiveWriterOptions{});
    ASSERT_TRUE(packed.ok) << packed.error;
    game_.WriteFile("Data.vesk", packed.bytes);
    archive_ = game_.PathOf("Data.vesk");
  }
  void TearDown() override { ArchiveLayerTerminate(); }

  std::string Read(std::string_view path) {
    ArchivePathHandle file = ArchivePathOpen(path);
    if (file == kKitNoStream) return "<missing>";
    // ArchivePathRead is asked for items of size 1, so its return is a byte count, and resize
    // trims the zero padding down to exactly what was read.
    std::string text(4096, '\0');
    text.resize(ArchivePathRead(text.data(), 1, text.size(), file));
    ArchivePathClose(file);
    return text;
  }

  TempGameFolder game_{"vesk-preload"};
  std::string archive_;
};

TEST_F(data_archive_preload, TwoPreloadsNeedTwoReleases) {
  ASSERT_EQ(ArchivePreload(archive_), 0);
  // Each preload counts as one use, so the archive needs two releases, as the checks below show.
  ASSERT_EQ(ArchivePreload(archive_), 0);
  int index = ArchiveFindOpenArchive(archive_);
  ASSERT_GE(index, 0);
  EXPECT_TRUE(ArchiveIsInMemoryForTest(index));
  EXPECT_EQ(ArchiveUseCountForTest(index), 2);
  // The count drops from 2 to 1; the archive stays open at the same index.
  ArchiveRelease(archive_);
  EXPECT_EQ(ArchiveFindOpenArchive(archive_), index);
  ArchiveRelease(archive_);
  EXPECT_EQ(ArchiveFindOpenArchive(archive_), -1);
  // A further release changes nothing.
  EXPECT_EQ(ArchiveRelease(archive_), 0);
}

TEST_F(data_archive_preload, PreloadedArchiveServesReadsWithoutKeyWork) {
  ASSERT_EQ(ArchivePreload(archive_), 0);
  // Counters are reset after the preload, so only the two reads below are counted.
  ArchiveResetLayerCountersForTest();
  EXPECT_EQ(Read("Data/BasicData/Game.dat"), std::string(3000, 'g'));
  EXPECT_EQ(Read("Data/BasicData/Plain.dat"), "plain");
  // A preloaded image serves both the LZ-Huffman and the stored file with zero keyed reads.
  EXPECT_EQ(ArchiveLayerCountersForTest().keyedReads, 0);
  ArchiveRelease(archive_);
}

TEST_F(data_archive_preload, StreamedArchiveRemovesKeysAsItReads) {
  ArchiveResetLayerCountersForTest();
  EXPECT_EQ(Read("Data/BasicData/Plain.dat"), "plain");
  // Without a preload the archive is opened streamed, and even the five stored bytes need keyed
  // reads.
  EXPECT_GT(ArchiveLayerCountersForTest().keyedReads, 0);
}

TEST_F(data_archive_preload, ArchiveAlreadyOpenStreamedIsOnlyPinned) {
  EXPECT_EQ(Read("Data/BasicData/Plain.dat"), "plain");
  int index = ArchiveFindOpenArchive(archive_);
  ASSERT_GE(index, 0);
  // Opening through a read leaves the use count at 0, so nothing pins the archive yet.
  EXPECT_EQ(ArchiveUseCountForTest(index), 0);
  // Preloading an archive that is already open keeps its index and leaves it streamed; it only
  // raises the use count from 0 to 1.
  ASSERT_EQ(ArchivePreload(archive_), 0);
  EXPECT_EQ(ArchiveFindOpenArchive(archive_), index);
  EXPECT_FALSE(ArchiveIsInMemoryForTest(index));
  EXPECT_EQ(ArchiveUseCountForTest(index), 1);
  // Pinned: closing unused archives keeps it.
  ArchiveCloseUnused(false);
  EXPECT_EQ(ArchiveFindOpenArchive(archive_), index);
  ArchiveRelease(archive_);
  // Releasing the only pin brings the count back to 0, and the archive is closed.
  EXPECT_EQ(ArchiveFindOpenArchive(archive_), -1);
}

TEST_F(data_archive_preload, MissingOrDamagedArchiveCannotBePreloaded) {
  EXPECT_EQ(ArchivePreload(game_.PathOf("None.vesk")), -1);
  // The text begins like an archive but holds no valid header.
  game_.WriteFile("Bad.vesk", "DX not really an archive");
  EXPECT_EQ(ArchivePreload(game_.PathOf("Bad.vesk")), -1);
  // Neither failed preload leaves an archive open behind it.
  EXPECT_EQ(ArchiveOpenArchiveCountForTest(), 0);
}

}  // namespace
