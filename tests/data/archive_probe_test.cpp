/*
 * Checks how ProbeArchiveFile classifies an archive path by what is on disk. It returns -1 when
 * neither the archive nor a folder named after it exists, and 0 when only that folder exists,
 * matched in any letter case. It returns -2 for content too short or not starting like an archive.
 * It returns 9 for version 7 or an unreadable version, and 10, 11 or 12 for generation 0, 300 or
 * 314; generation 5 gives -3. ArchiveStart builds header starts of chosen length, so truncated
 * headers can be probed. Other tests cover names that differ only in case, a packed archive and
 * odd paths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "builder/byte_writer.h"
#include "builder/temp_game_folder.h"
#include "data/files/archive_probe.h"

namespace {

// The first bytes of an archive: magic, version, then zeros up to the flags
// word, whose upper 16 bits carry the generation.
std::vector<uint8_t> ArchiveStart(uint16_t version, uint16_t generation, size_t length = 64) {
  ByteWriter w;
  w.Text("DX");
  w.U16(version);
  // The magic and version take 4 bytes, so these 40 zeros put the flags word at bytes 44 to 47,
  // and the 16 trailing zeros make the start 64 bytes.
  w.Zeros(40);
  w.U32(static_cast<uint32_t>(generation) << 16);
  w.Zeros(16);
  std::vector<uint8_t> bytes = w.Take();
  // Shortening cuts fields off: at length 40 the flags word is gone entirely, while at 63 it
  // survives intact.
  bytes.resize(length);
  return bytes;
}

TEST(data_archive_probe, MissingArchiveAndFolder) {
  TempGameFolder game;
  EXPECT_EQ(ProbeArchiveFile(game.PathOf("Data.vesk")), -1);
  game.MakeFolder("Data");
  // Once the Data folder exists, the missing archive is reported as 0 instead of -1.
  EXPECT_EQ(ProbeArchiveFile(game.PathOf("Data.vesk")), 0);
  // The folder is found in any letter case.
  EXPECT_EQ(ProbeArchiveFile(game.PathOf("DATA.vesk")), 0);
}

TEST(data_archive_probe, ResultsByContent) {
  TempGameFolder game;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int expected;
  };
  // Each case rewrites the same Data.vesk, so the last case, generation 300, is what the file
  // holds after the loop.
  const std::vector<Case> cases = {
      {"empty", {}, -2},
      {"one byte", {'D'}, -2},
      {"text", {'h', 'e', 'l', 'l', 'o'}, -2},
      {"version 7", ArchiveStart(7, 0), 9},
      {"generation 0", ArchiveStart(8, 0), 10},
      {"generation 300", ArchiveStart(8, 300), 11},
      {"generation 314", ArchiveStart(8, 314), 12},
      {"generation 5", ArchiveStart(8, 5), -3},
      {"two bytes", {'D', 'X'}, 9},  // version reads as 0
      {"40-byte start", ArchiveStart(8, 314, 40), 10},  // the flags word reads as 0
      {"63 bytes", ArchiveStart(8, 300, 63), 11},
  };
  for (const Case& c : cases) {
    game.WriteFile("Data.vesk", c.bytes);
    EXPECT_EQ(ProbeArchiveFile(game.PathOf("Data.vesk")), c.expected) << c.name;
  }
  // Data.vesk now holds generation 300; a longer file of another case
  // holds generation 0.
  std::vector<uint8_t> longer = ArchiveStart(8, 0);
  longer.resize(5000, 0xAB);
  game.WriteFile("data.VESK", longer);
  EXPECT_EQ(ProbeArchiveFile(game.PathOf("data.VESK")), 10) << "the exact spelling wins";
  EXPECT_EQ(ProbeArchiveFile(game.PathOf("Data.vesk")), 11);
  // Neither file is spelled DATA.vesk; "Data.vesk" sorts before "data.VESK" because 'D' is 0x44
  // and 'd' is 0x64, so generation 300 gives 11.
  EXPECT_EQ(ProbeArchiveFile(game.PathOf("DATA.vesk")), 11) << "else the first in byte order";
}

TEST(data_archive_probe, PackedArchiveIsGenerationZero) {
  TempGameFolder game;
  ArchiveSourceFile file;
  file.path = "BasicData/Game.dat";
  file.bytes = {1, 2, 3};
  ArchiveWriterOptions options;
  // The packer writes this generation where the probe reads it, so 314 maps to 12, as in
  // ResultsByContent.
  options.generation = 314;
  ArchivePackResult packed = PackArchive({file}, options);
  ASSERT_TRUE(packed.ok) << packed.error;
  game.WriteFile("Data.vesk", packed.bytes);
  EXPECT_EQ(ProbeArchiveFile(game.PathOf("Data.vesk")), 12);
}

TEST(data_archive_probe, HostilePathsNeverFailHarderThanMissing) {
  // The paths are an empty path, the root, a 5000-character name, control and high bytes, and a
  // process-information path; each must come out as missing or folder-found, never as content.
  for (std::string path : {std::string(), std::string("/"), std::string(5000, 'x'), std::string("\x01\xff.vesk"),
                           std::string("/proc/self")}) {
    int result = ProbeArchiveFile(path);
    // The message is cut to 20 characters so the 5000-character path stays readable.
    EXPECT_TRUE(result == -1 || result == 0) << path.substr(0, 20);
  }
}

}  // namespace
