// vesk-pack: packing a generated folder, reading it back through the
// runtime's reader, extracting it, and each option's mark in the header.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "builder/temp_game_folder.h"
#include "data/archive/archive_format.h"
#include "data/archive/archive_key_strings.h"
#include "data/archive/archive_reader.h"
#include "data/archive/archive_stream.h"
#include "vesk_pack/vesk_pack.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Outcome of one in-process run of the tool: its exit code and everything it wrote to each stream,
// so tests can check messages without starting a process.
struct PackRun {
  int code = 0;
  std::string out;
  std::string err;
};

PackRun Pack(std::vector<std::string> args) {
  std::ostringstream out;
  std::ostringstream err;
  PackRun r;
  r.code = RunVeskPack(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// An unopened stream yields an empty range, so a missing file reads as an empty vector; the first
// test relies on that to notice an archive that was never written.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A game-like tree: nested folders, mixed-case names, an empty file, text,
// random and run-heavy files.
void MakeGameTree(const TempGameFolder& root, const std::string& name) {
  // A fixed seed makes the random file identical on every run. Random bytes also barely compress,
  // unlike the run-heavy file.
  std::mt19937 rng(11);
  Bytes random(40000);
  for (auto& b : random) b = static_cast<uint8_t>(rng());
  Bytes runs;
  for (int i = 0; i < 20000; ++i) {
    // v switches every 300 steps between i % 7 (0 to 6) and 100000. Each value is written
    // little-endian as 4 bytes, so the file is 20000 × 4 = 80000 bytes, the size the listing check
    // looks for.
    int32_t v = (i / 300) % 2 ? 100000 : i % 7;
    for (int k = 0; k < 4; ++k) runs.push_back(static_cast<uint8_t>(v >> (8 * k)));
  }
  root.WriteFile(name + "/BasicData/Game.dat", random);
  root.WriteFile(name + "/MapData/Map001.mps", runs);
  // CRLF endings must come back byte for byte. "a note\r\n" is 8 bytes and "second line\r\n" is
  // 13, giving the 21 the listing check expects.
  root.WriteFile(name + "/MapData/deep/Er/note.TXT", "a note\r\nsecond line\r\n");
  root.WriteFile(name + "/Picture/Title.png", Bytes(3000, 0x7f));
  // "表" is 0x95 0x5C in code page 932: its second byte is a backslash.
  root.WriteFile(name + "/Picture/\xE8\xA1\xA8\xE7\xB4\x99.png", "cover");
  // An empty file and an empty folder both have to survive a round trip, since Snapshot records
  // folders as well as files.
  root.WriteFile(name + "/empty.dat", Bytes{});
  root.WriteFile(name + "/readme.txt", std::string(5000, 'r'));
  root.MakeFolder(name + "/EmptyFolder");
}

// Every regular file below a folder, by relative path.
std::map<std::string, Bytes> Snapshot(const std::string& folder) {
  std::map<std::string, Bytes> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    std::string rel = fs::relative(e.path(), folder).generic_string();
    // Folders are keyed with a trailing "/" and no bytes. Comparing two maps therefore also
    // compares the folder structure, including empty folders.
    files[rel + (e.is_directory() ? "/" : "")] = e.is_directory() ? Bytes{} : ReadFile(e.path().string());
  }
  return files;
}

}  // namespace

TEST(tools_vesk_pack, PacksBesideTheFolderAndTheReaderReadsItBack) {
  TempGameFolder root("vesk-pack");
  MakeGameTree(root, "Data");
  // Given only a folder, the tool writes the archive beside it. The byte-for-byte repack at the
  // end depends on this run being repeatable.
  PackRun run = Pack({"--time", "0", root.PathOf("Data")});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("MapData/Map001.mps 80000 "), std::string::npos) << run.out;
  // The seven files are Game.dat, Map001.mps, note.TXT, Title.png, the code-page-932 name,
  // empty.dat and readme.txt. EmptyFolder is not counted.
  EXPECT_NE(run.out.find("total: 7 files"), std::string::npos) << run.out;
  const std::string archivePath = root.PathOf("Data.vesk");
  Bytes first = ReadFile(archivePath);
  ASSERT_FALSE(first.empty());

  Archive archive;
  ASSERT_EQ(ArchiveOpenFromFile(archive, archivePath, kArchiveKeyString), 0) << archive.error;
  for (const auto& [path, bytes] : Snapshot(root.PathOf("Data"))) {
    // Folder keys end in "/" and have no stream to open.
    if (path.back() == '/') continue;
    ArchiveStream stream;
    ASSERT_EQ(ArchiveStreamOpen(stream, archive, path, false), 0) << path;
    // One byte more than expected, so a stream that yields too much shows up as a mismatch instead
    // of being cut off.
    Bytes read(bytes.size() + 1);
    int64_t n = ArchiveStreamRead(stream, read.data(), read.size());
    // A negative result (a read error) becomes zero bytes, so the comparison fails rather than the
    // resize running wild.
    read.resize(static_cast<size_t>(n < 0 ? 0 : n));
    EXPECT_EQ(read, bytes) << path;
  }
  ArchiveClose(archive);

  // The same folder packs to the same bytes.
  ASSERT_EQ(Pack({"--time", "0", root.PathOf("Data") + "/"}).code, 0);
  EXPECT_EQ(ReadFile(archivePath), first);
}

TEST(tools_vesk_pack, ExtractGivesBackTheFolderInEveryForm) {
  // Each compression form, key and header choice is covered, plus span 1 so split Huffman coding
  // is used, and code page 932 so the cover file's name is converted both ways.
  const std::vector<std::vector<std::string>> optionSets = {
      {}, {"--store"}, {"--no-key"}, {"--raw-header"}, {"--span", "1"}, {"--code-page", "932"}, {"--store", "--no-key", "--raw-header"}};
  for (const auto& options : optionSets) {
    // A fresh folder per option set, so one round's output cannot satisfy the next round's checks.
    TempGameFolder root("vesk-pack");
    MakeGameTree(root, "Data");
    std::vector<std::string> args = options;
    args.push_back(root.PathOf("Data"));
    args.push_back(root.PathOf("out.vesk"));
    PackRun packed = Pack(args);
    ASSERT_EQ(packed.code, 0) << packed.err;
    PackRun extracted = Pack({"--extract", root.PathOf("out.vesk"), root.PathOf("Back")});
    ASSERT_EQ(extracted.code, 0) << extracted.err;
    EXPECT_EQ(Snapshot(root.PathOf("Back")), Snapshot(root.PathOf("Data")));
    PackRun listed = Pack({"--list", root.PathOf("out.vesk")});
    ASSERT_EQ(listed.code, 0) << listed.err;
    EXPECT_NE(listed.out.find("MapData/deep/Er/note.TXT 21 "), std::string::npos) << listed.out;
  }
}

TEST(tools_vesk_pack, OptionsChangeTheHeader) {
  TempGameFolder root("vesk-pack");
  root.WriteFile("G/a.txt", std::string(3000, 'a'));
  // Each call repacks into the same g.vesk and parses only its fixed-size header, so options are
  // judged purely by the header fields.
  auto header = [&](std::vector<std::string> options) {
    options.push_back(root.PathOf("G"));
    options.push_back(root.PathOf("g.vesk"));
    PackRun r = Pack(options);
    EXPECT_EQ(r.code, 0) << r.err;
    Bytes b = ReadFile(root.PathOf("g.vesk"));
    b.resize(kArchiveHeaderSize);
    return ArchiveParseHeader(b.data());
  };
  ArchiveHeader plain = header({});
  EXPECT_EQ(plain.flags, 0u);
  EXPECT_EQ(plain.codePage, 65001u);
  EXPECT_EQ(plain.huffmanSpan, 255);
  EXPECT_EQ(header({"--no-key"}).flags, kArchiveFlagNoKey);
  EXPECT_EQ(header({"--raw-header"}).flags, kArchiveFlagRawHeaderBlock);
  // The generation sits above bit 16: 300 gives 300 << 16 = 19660800 in the flags.
  EXPECT_EQ(header({"--generation", "300"}).flags, 300u << 16);
  EXPECT_EQ(header({"--generation", "314"}).flags, 314u << 16);
  EXPECT_EQ(header({"--span", "4"}).huffmanSpan, 4);
  EXPECT_EQ(header({"--code-page", "932"}).codePage, 932u);
  // Invalid values and unknown options must fail with exit code 1 before anything is packed.
  EXPECT_EQ(Pack({"--generation", "5", root.PathOf("G")}).code, 1);
  EXPECT_EQ(Pack({"--span", "0", root.PathOf("G")}).code, 1);
  EXPECT_EQ(Pack({"--bogus", root.PathOf("G")}).code, 1);
}

TEST(tools_vesk_pack, RefusesWhatCannotBePacked) {
  TempGameFolder root("vesk-pack");
  root.WriteFile("G/Sub/File.txt", "1");
  root.WriteFile("G/Sub/FILE.txt", "2");
  // Two names in one folder that differ only in letter case cannot both be stored. The error has
  // to name both of them.
  PackRun clash = Pack({root.PathOf("G")});
  EXPECT_EQ(clash.code, 1);
  EXPECT_NE(clash.err.find("Sub/File.txt"), std::string::npos) << clash.err;
  EXPECT_NE(clash.err.find("Sub/FILE.txt"), std::string::npos) << clash.err;

  root.WriteFile("H/caf\xC3\xA9\xE2\x82\xAC.txt", "euro");  // "€" has no code page 932 form
  PackRun lossy = Pack({"--code-page", "932", root.PathOf("H")});
  EXPECT_EQ(lossy.code, 1);
  EXPECT_NE(lossy.err.find("caf"), std::string::npos) << lossy.err;

  root.WriteFile("L/real.txt", "x");
  fs::create_symlink(root.PathOf("L/real.txt"), root.PathOf("L/link.txt"));
  // A link is not fatal: the pack succeeds, and the warning on the error stream names it.
  PackRun linked = Pack({root.PathOf("L")});
  EXPECT_EQ(linked.code, 0) << linked.err;
  EXPECT_NE(linked.err.find("link.txt"), std::string::npos) << linked.err;

  if (::geteuid() != 0) {  // root reads any file
    root.WriteFile("U/locked.txt", "x");
    ::chmod(root.PathOf("U/locked.txt").c_str(), 0);
    PackRun unreadable = Pack({root.PathOf("U")});
    EXPECT_EQ(unreadable.code, 1);
    EXPECT_NE(unreadable.err.find("locked.txt"), std::string::npos) << unreadable.err;
  }

  // Text that is not an archive, a missing archive and a missing folder each give exit code 1.
  root.WriteFile("bad.vesk", "not an archive at all, just text");
  PackRun bad = Pack({"--list", root.PathOf("bad.vesk")});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("bad.vesk"), std::string::npos) << bad.err;
  EXPECT_EQ(Pack({"--list", root.PathOf("missing.vesk")}).code, 1);
  EXPECT_EQ(Pack({root.PathOf("missing-folder")}).code, 1);
}

TEST(tools_vesk_pack, ExtractRefusesEntriesThatWouldLeaveTheFolder) {
  // Names no packer writes, put into an archive by hand: one holding a "/"
  // and a file named "..".
  for (const std::string& hostile : {std::string("a/b.txt"), std::string("..")}) {
    SCOPED_TRACE(hostile);
    // Each placeholder has the same length as its hostile name ("aXb.txt" and "a/b.txt" are 7
    // bytes, "zz" and ".." are 2). Overwriting it in place therefore leaves every offset in the
    // tables valid.
    const std::string placeholder = hostile == ".." ? "zz" : "aXb.txt";
    ArchiveSourceFile file;
    file.path = placeholder;
    file.bytes = {'x'};
    ArchiveWriterOptions options;
    // No key and a raw header block leave the name table as plain bytes, so the placeholder can be
    // found and replaced as text.
    options.noKey = true;
    options.rawHeaderBlock = true;
    ArchivePackResult packed = PackArchive({file}, options);
    ASSERT_TRUE(packed.ok) << packed.error;
    // The stored (not upper-cased) copy of the name is the one listed.
    std::string bytes(packed.bytes.begin(), packed.bytes.end());
    size_t at = bytes.rfind(placeholder);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, hostile.size(), hostile);
    TempGameFolder root("vesk-pack");
    root.WriteFile("hostile.vesk", bytes);
    // Extraction goes into a nested folder, so the checks below can see whether anything was
    // written above it or into a subfolder taken from the hostile name.
    PackRun run = Pack({"--extract", root.PathOf("hostile.vesk"), root.PathOf("Out/In")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("would leave the folder"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(root.PathOf("Out/b.txt")));
    EXPECT_FALSE(fs::exists(root.PathOf("Out/In/a")));
  }
}
