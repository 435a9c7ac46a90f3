// The archive reader over archives written by the packer: a golden archive,
// every compression form in every way of opening, lookups, listings, and
// damaged archives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "builder/byte_writer.h"
#include "builder/temp_game_folder.h"
#include "data/archive/archive_base64.h"
#include "data/archive/archive_huffman_decoder.h"
#include "data/archive/archive_key.h"
#include "data/archive/archive_reader.h"
#include "data/archive/archive_search.h"
#include "data/archive/archive_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the characters without a terminating zero.
Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The golden archive of one file "a.txt" holding "hi", key string "KEY1".
Bytes GoldenArchive() {
  // Builds the expected packer output by hand: a plain header block, keyed in place, appended
  // after a fixed 66-byte start.
  ByteWriter block;
  block.U16(1);
  block.U16(0);
  block.Zeros(8);
  block.Bytes(Bytes{0x02, 0x00, 0x6f, 0x01, 0x41, 0x2e, 0x54, 0x58, 0x54, 0, 0, 0, 0x61, 0x2e, 0x74, 0x78, 0x74, 0, 0, 0});
  for (uint64_t v : {0ull, 0x10ull, 0ull, 0ull, 0ull, 0ull, 0ull, ~0ull, ~0ull}) block.U64(v);
  for (uint64_t v : {12ull, 0x20ull, 0ull, 0ull, 0ull, 0ull, 2ull, ~0ull, ~0ull}) block.U64(v);
  for (uint64_t v : {0ull, ~0ull, 1ull, 72ull}) block.U64(v);
  Bytes plain = block.Take();
  // The plain block must be exactly 208 bytes before the key is applied, since the fixed start was
  // written for that size.
  EXPECT_EQ(plain.size(), 208u);
  // The key from "KEY1" is applied over the whole block from offset 0, so the archive holds only
  // the keyed form.
  ArchiveApplyKey(plain.data(), plain.size(), 0, ArchiveMakeKey("KEY1"));
  ByteWriter out;
  out.Bytes(Bytes{0x44, 0x58, 0x08, 0x00, 0xd0, 0x00, 0x00, 0x00});
  out.U64(64);
  out.U64(66);
  out.U64(32);
  out.U64(176);
  out.Bytes(Bytes{0xe9, 0xfd, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xff});
  out.Zeros(15);
  out.Bytes(Bytes{0xe5, 0xf5});
  out.Bytes(plain);
  return out.Take();
}

// One value for each branch of Open below.
enum class OpenMode { kStreamed, kWithMemory, kImage, kImageKeepKeys };

// Members are destroyed in reverse order, so the archive goes before the image bytes that the
// image modes opened it from, and the folder goes last.
struct OpenArchive {
  TempGameFolder folder{"vesk-archive"};
  Bytes image;
  Archive archive;
};

// Opens bytes in one of the four ways; false on failure.
bool Open(OpenArchive& open, const Bytes& bytes, OpenMode mode, const char* key) {
  // The file is written in every mode, so the image modes can still pass its path, and an error
  // then names game.vesk.
  std::string path = open.folder.PathOf("game.vesk");
  open.folder.WriteFile("game.vesk", bytes);
  open.image = bytes;
  switch (mode) {
    case OpenMode::kStreamed:
      return ArchiveOpenFromFile(open.archive, path, key) == 0;
    case OpenMode::kWithMemory:
      return ArchiveOpenFromFileWithMemory(open.archive, path, key, false) == 0;
    case OpenMode::kImage:
      return ArchiveOpenFromMemory(open.archive, open.image.data(), open.image.size(), true, false, key, path) == 0;
    case OpenMode::kImageKeepKeys:
      // The two image modes pass the two flags in opposite settings; MemoryImageServicesAndBase64
      // finds keys removed from the image in kImage.
      return ArchiveOpenFromMemory(open.archive, open.image.data(), open.image.size(), false, true, key, path) == 0;
  }
  // Reached only for a value outside the enum.
  return false;
}

// Reads a whole file through a stream in pieces of the given size.
std::optional<Bytes> ReadAll(Archive& archive, std::string_view path, size_t piece = 4096) {
  ArchiveStream stream;
  // Returns nullopt when the name is not found, and also when any read reports a negative count.
  if (ArchiveStreamOpen(stream, archive, path, false) != 0) return std::nullopt;
  Bytes out;
  Bytes buffer(piece);
  // Reads until a call returns 0; at that point the stream must have set atEnd.
  for (;;) {
    int64_t n = ArchiveStreamRead(stream, buffer.data(), buffer.size());
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  }
  EXPECT_TRUE(stream.atEnd);
  ArchiveStreamClose(stream);
  return out;
}

std::vector<std::string> List(Archive& archive, std::string_view searchPath) {
  std::vector<std::string> names;
  ArchiveSearch search;
  ArchiveSearchResult result;
  for (int r = ArchiveFindFirst(archive, searchPath, search, result); r == 0; r = ArchiveFindNext(search, result)) {
    // Folders get a trailing slash, so a test can tell them apart, including the "./" and "../"
    // entries the search returns.
    names.push_back(result.name + (result.isFolder ? "/" : ""));
  }
  return names;
}

Bytes Pattern(size_t size, uint32_t seed, bool runs) {
  std::mt19937 rng(seed);
  Bytes out(size);
  for (size_t i = 0; i < size; ++i) {
    // With runs, bytes repeat in stretches of 97 and cycle 0 to 4, which compresses well; without
    // runs they are letters 'a' to 'p' from the seeded generator, the same for the same seed.
    out[i] = runs ? static_cast<uint8_t>((i / 97) % 5) : static_cast<uint8_t>(rng() % 16 + 'a');
  }
  return out;
}

// Six files in one form: a deep folder path, a 70,000-byte run pattern, an empty file and a
// one-byte file.
std::vector<ArchiveSourceFile> SampleTree(ArchiveForm form) {
  std::vector<ArchiveSourceFile> files;
  auto add = [&](std::string path, Bytes bytes) {
    ArchiveSourceFile f;
    f.path = std::move(path);
    f.bytes = std::move(bytes);
    f.form = form;
    files.push_back(std::move(f));
  };
  add("Data/BasicData/Game.dat", Pattern(5000, 1, false));
  add("Data/Map/Map001.mps", Pattern(70000, 2, true));
  add("Data/Map/deep/er/still/x.bin", Pattern(3000, 3, false));
  add("readme.txt", Text("hello archive"));
  add("empty.bin", {});
  add("one.bin", {0x42});
  return files;
}

}  // namespace

TEST(data_archive_reader, GoldenArchiveBytesAndRead) {
  ArchiveWriterOptions options;
  options.keyString = "KEY1";
  // With these options the packer's output must equal GoldenArchive byte for byte.
  options.rawHeaderBlock = true;
  options.zeroTimes = true;
  ArchiveSourceFile file;
  file.path = "a.txt";
  file.bytes = Text("hi");
  ArchivePackResult packed = PackArchive({file}, options);
  ASSERT_TRUE(packed.ok) << packed.error;
  Bytes golden = GoldenArchive();
  // 64 bytes of fixed fields, then two more bytes, then the 208-byte block, make 274.
  ASSERT_EQ(golden.size(), 274u);
  // Bytes 66 to 81 are the first 16 bytes of the keyed block, so this pins ArchiveApplyKey's
  // output apart from the packer.
  EXPECT_EQ(Bytes(golden.begin() + 66, golden.begin() + 82),
            (Bytes{0x60, 0x6d, 0xe3, 0x40, 0x85, 0xa9, 0x09, 0x61, 0x6d, 0xe3, 0x40, 0x85, 0xab, 0x09, 0x0e, 0x6c}));
  EXPECT_EQ(packed.bytes, golden);

  for (OpenMode mode : {OpenMode::kStreamed, OpenMode::kWithMemory, OpenMode::kImage, OpenMode::kImageKeepKeys}) {
    OpenArchive open;
    ASSERT_TRUE(Open(open, golden, mode, "KEY1")) << open.archive.error;
    // Differing case and a leading slash all find the same single entry.
    for (const char* name : {"a.txt", "A.TXT", "a.Txt", "/a.txt"}) EXPECT_EQ(ReadAll(open.archive, name), Text("hi")) << name;
    EXPECT_FALSE(ReadAll(open.archive, "b.txt"));
    ArchiveClose(open.archive);
  }
  // No key string set: the default one keys the archive.
  options.keyString = kArchiveDefaultKeyString;
  ArchivePackResult byDefault = PackArchive({file}, options);
  ASSERT_TRUE(byDefault.ok);
  OpenArchive plain;
  // A null key string when opening must match an archive packed with the default key string.
  ASSERT_TRUE(Open(plain, byDefault.bytes, OpenMode::kStreamed, nullptr)) << plain.archive.error;
  EXPECT_EQ(ReadAll(plain.archive, "a.txt"), Text("hi"));
  // With another key string the header block is noise and the open fails.
  OpenArchive wrong;
  // The golden archive was keyed with "KEY1", so "KEY2" must make the open fail.
  EXPECT_FALSE(Open(wrong, golden, OpenMode::kStreamed, "KEY2"));
}

TEST(data_archive_reader, EveryFormReadsBackInEveryOpenMode) {
  // 5 forms, 2 key settings, 2 block settings, 2 spans and 4 open modes make 160 opens.
  for (ArchiveForm form : {ArchiveForm::kAuto, ArchiveForm::kStored, ArchiveForm::kLz, ArchiveForm::kHuffman,
                           ArchiveForm::kLzHuffman}) {
    for (bool noKey : {false, true}) {
      for (bool raw : {false, true}) {
        for (uint8_t span : {uint8_t{255}, uint8_t{1}}) {
          ArchiveWriterOptions options;
          options.noKey = noKey;
          options.rawHeaderBlock = raw;
          options.span = span;
          std::vector<ArchiveSourceFile> files = SampleTree(form);
          ArchivePackResult packed = PackArchive(files, options);
          ASSERT_TRUE(packed.ok) << packed.error;
          for (OpenMode mode :
               {OpenMode::kStreamed, OpenMode::kWithMemory, OpenMode::kImage, OpenMode::kImageKeepKeys}) {
            SCOPED_TRACE(::testing::Message() << "form " << static_cast<int>(form) << " noKey " << noKey << " raw "
                                              << raw << " span " << int{span} << " mode " << static_cast<int>(mode));
            OpenArchive open;
            ASSERT_TRUE(Open(open, packed.bytes, mode, kArchiveKeyString)) << open.archive.error;
            for (const ArchiveSourceFile& f : files) {
              // A piece size of 777 divides none of the file sizes, for example 5000 = 6 × 777 +
              // 338, so the last read of each file is short.
              EXPECT_EQ(ReadAll(open.archive, f.path, 777), f.bytes) << f.path;
            }
          }
        }
      }
    }
  }
}

TEST(data_archive_reader, SeeksClampAndClearTheEndFlag) {
  for (ArchiveForm form : {ArchiveForm::kStored, ArchiveForm::kLzHuffman}) {
    std::vector<ArchiveSourceFile> files = SampleTree(form);
    ArchivePackResult packed = PackArchive(files, ArchiveWriterOptions{});
    ASSERT_TRUE(packed.ok);
    OpenArchive open;
    ASSERT_TRUE(Open(open, packed.bytes, OpenMode::kStreamed, kArchiveKeyString));
    const Bytes& content = files[0].bytes;  // 5,000 bytes
    ArchiveStream a;
    ArchiveStream b;  // a second stream of the same archive keeps its own place
    // Backslashes and upper case must find the same entry as the second stream's spelling.
    ASSERT_EQ(ArchiveStreamOpen(a, open.archive, "Data\\BasicData\\GAME.DAT", false), 0);
    ASSERT_EQ(ArchiveStreamOpen(b, open.archive, "data/basicdata/game.dat", false), 0);
    uint8_t buf[16];
    // 10 bytes before the end of the 5000-byte file is position 4990.
    EXPECT_EQ(ArchiveStreamSeek(a, -10, kArchiveSeekEnd), 4990);
    EXPECT_EQ(ArchiveStreamRead(a, buf, sizeof buf), 10);
    EXPECT_TRUE(std::equal(buf, buf + 10, content.end() - 10));
    EXPECT_EQ(ArchiveStreamRead(a, buf, sizeof buf), 0);
    EXPECT_TRUE(a.atEnd);
    // A seek past the end clamps to 5000 and clears the end flag that the empty read set.
    EXPECT_EQ(ArchiveStreamSeek(a, 100000, kArchiveSeekStart), 5000);
    EXPECT_FALSE(a.atEnd);
    // 5000 − 6000 = −1000 clamps to 0.
    EXPECT_EQ(ArchiveStreamSeek(a, -6000, kArchiveSeekCurrent), 0);
    // Even the most negative offset must clamp to 0.
    EXPECT_EQ(ArchiveStreamSeek(a, INT64_MIN, kArchiveSeekEnd), 0);
    EXPECT_EQ(ArchiveStreamSeek(a, 1234, kArchiveSeekStart), 1234);
    // Stream b was never moved, so it still reads from byte 0 despite all of a's seeks.
    EXPECT_EQ(ArchiveStreamRead(b, buf, 5), 5);
    EXPECT_TRUE(std::equal(buf, buf + 5, content.begin()));
    EXPECT_EQ(ArchiveStreamRead(a, buf, 3), 3);
    EXPECT_TRUE(std::equal(buf, buf + 3, content.begin() + 1234));
    ArchiveStreamClose(a);
    ArchiveStreamClose(b);
  }
}

TEST(data_archive_reader, KeysDependOnTheFolderAndSizeZeroIsNeverKeyed) {
  ArchiveWriterOptions options;
  options.form = ArchiveForm::kStored;
  std::vector<ArchiveSourceFile> files(3);
  files[0].path = "same.bin";
  files[0].bytes = Text("identical contents");
  files[1].path = "SUB/same.bin";
  files[1].bytes = files[0].bytes;
  files[2].path = "zero.bin";
  ArchivePackResult packed = PackArchive(files, options);
  ASSERT_TRUE(packed.ok);
  OpenArchive open;
  ASSERT_TRUE(Open(open, packed.bytes, OpenMode::kStreamed, kArchiveKeyString));
  auto rootRef = ArchiveFindFileEntry(open.archive, "same.bin");
  auto subRef = ArchiveFindFileEntry(open.archive, "sub/same.bin");
  ASSERT_TRUE(rootRef && subRef);
  const size_t n = files[0].bytes.size();
  auto stored = [&](const ArchiveEntryRef& ref) {
    // The data start plus the entry's data position locates the file's stored bytes in the packed
    // archive.
    size_t at = static_cast<size_t>(open.archive.header.dataStart + ref.entry.dataPosition);
    return Bytes(packed.bytes.begin() + static_cast<ptrdiff_t>(at), packed.bytes.begin() + static_cast<ptrdiff_t>(at + n));
  };
  // The same contents are stored differently in the root and in SUB, so the key depends on the
  // folder.
  EXPECT_NE(stored(*rootRef), stored(*subRef));
  EXPECT_NE(stored(*rootRef), files[0].bytes);
  // The zero-size file reads back as empty bytes.
  EXPECT_EQ(ReadAll(open.archive, "zero.bin"), Bytes{});
  EXPECT_EQ(ReadAll(open.archive, "SUB/same.bin"), files[0].bytes);
}

TEST(data_archive_reader, HuffmanOverTheEndsOnly) {
  // Span 1: 2,048 decoded bytes and the 2,952-byte middle. Span 0: the ends
  // are empty, so the Huffman stream decodes to nothing and all 5,000 bytes
  // follow it as they are.
  struct Case {
    uint8_t span;
    int64_t decodedEnds;
    uint64_t middle;
  };
  for (const Case& c : {Case{1, 2048, 2952}, Case{0, 0, 5000}}) {
    SCOPED_TRACE(::testing::Message() << "span " << int{c.span});
    ArchiveWriterOptions options;
    options.span = c.span;
    ArchiveSourceFile file;
    file.path = "big.bin";
    file.bytes = Pattern(5000, 9, false);
    file.form = ArchiveForm::kHuffman;
    ArchivePackResult packed = PackArchive({file}, options);
    ASSERT_TRUE(packed.ok);
    OpenArchive open;
    ASSERT_TRUE(Open(open, packed.bytes, OpenMode::kWithMemory, kArchiveKeyString));
    auto ref = ArchiveFindFileEntry(open.archive, "big.bin");
    ASSERT_TRUE(ref);
    ArchiveStorage storage;
    // The storage description is derived from the entry and the span alone.
    ASSERT_TRUE(ArchiveDescribeStorage(ref->entry, c.span, storage));
    EXPECT_TRUE(storage.huffmanEndsOnly);
    // The stored length is the Huffman stream followed by the middle bytes, which are kept as they
    // are.
    EXPECT_EQ(storage.storedLength, ref->entry.huffmanSize + c.middle);
    size_t start = static_cast<size_t>(open.archive.header.dataStart + ref->entry.dataPosition);
    // The decoded size comes from the Huffman stream's own bytes in the open image.
    EXPECT_EQ(ArchiveHuffmanDecodedSize(open.archive.image + start, static_cast<size_t>(ref->entry.huffmanSize)),
              c.decodedEnds);
    EXPECT_EQ(packed.files[0].form, "huffman-ends");
    EXPECT_EQ(ReadAll(open.archive, "big.bin"), file.bytes);
  }
}

TEST(data_archive_reader, FolderListingsAndPatterns) {
  std::vector<ArchiveSourceFile> files(5);
  files[0].path = "Pictures/A.PNG";
  files[1].path = "Pictures/A.B.PNG";
  files[2].path = "Pictures/b.png";
  files[3].path = "Pictures/Sub/c.txt";
  files[4].path = "top.txt";
  ArchivePackResult packed = PackArchive(files, ArchiveWriterOptions{});
  ASSERT_TRUE(packed.ok);
  OpenArchive open;
  ASSERT_TRUE(Open(open, packed.bytes, OpenMode::kStreamed, kArchiveKeyString));
  // The root listing ends with "./" but has no "../", since there is no parent.
  EXPECT_EQ(List(open.archive, "*"), (std::vector<std::string>{"Pictures/", "top.txt", "./"}));
  EXPECT_EQ(List(open.archive, "pictures/*"),
            (std::vector<std::string>{"A.B.PNG", "A.PNG", "b.png", "Sub/", "./", "../"}));
  // "*.PNG" leaves out A.B.PNG, which only the "**.B*" pattern below finds; a backslash works as a
  // folder separator.
  EXPECT_EQ(List(open.archive, "Pictures\\*.PNG"), (std::vector<std::string>{"A.PNG", "b.png"}));
  // "?" matches exactly one character, and letter case does not matter.
  EXPECT_EQ(List(open.archive, "Pictures/?.png"), (std::vector<std::string>{"A.PNG", "b.png"}));
  EXPECT_EQ(List(open.archive, "Pictures/**.B*"), (std::vector<std::string>{"A.B.PNG"}));
  EXPECT_EQ(List(open.archive, "Pictures/*?"), (std::vector<std::string>{}));  // "?" after "*" is literal
  EXPECT_TRUE(List(open.archive, "Missing/*").empty());
  // Lookups and searches leave the current folder alone.
  ASSERT_EQ(ArchiveChangeFolder(open.archive, "Pictures/Sub/", false), 0);
  // After the change, a relative name resolves in Pictures/Sub; c.txt was packed with no bytes.
  EXPECT_EQ(ReadAll(open.archive, "C.TXT"), Bytes{});
  EXPECT_EQ(List(open.archive, "*"), (std::vector<std::string>{"c.txt", "./", "../"}));
  // A leading slash starts the lookup from the root, while the bare name below is searched in Sub
  // and is not found.
  EXPECT_EQ(ReadAll(open.archive, "/top.txt"), Bytes{});
  EXPECT_FALSE(ReadAll(open.archive, "top.txt"));
  EXPECT_EQ(ArchiveChangeFolder(open.archive, "..", false), 0);
  EXPECT_EQ(ArchiveChangeFolder(open.archive, ".", false), 0);
  EXPECT_EQ(ArchiveChangeFolder(open.archive, "Nope", true), -1);
  // Going up from Sub leaves Pictures current, so the bare pattern finds A.PNG there.
  EXPECT_EQ(List(open.archive, "a.png"), (std::vector<std::string>{"A.PNG"}));
  EXPECT_EQ(ArchiveChangeFolder(open.archive, "/", false), 0);
  // Going above the root fails when the flag is set.
  EXPECT_EQ(ArchiveChangeFolder(open.archive, "..", true), -1);
  // A folder is not a file.
  EXPECT_FALSE(ArchiveFindFileEntry(open.archive, "Pictures"));
  EXPECT_FALSE(ArchiveFindFileEntry(open.archive, "Pictures/"));
}

TEST(data_archive_reader, NamesMatchWithoutRegardToAsciiCaseOnly) {
  std::vector<ArchiveSourceFile> files(2);
  files[0].path = "Ab.txt";
  files[0].bytes = Text("1");
  files[1].path = "Ab\xC3\xA9.txt";  // "é" differs in other bytes
  files[1].bytes = Text("2");
  ArchivePackResult packed = PackArchive(files, ArchiveWriterOptions{});
  ASSERT_TRUE(packed.ok);
  OpenArchive open;
  ASSERT_TRUE(Open(open, packed.bytes, OpenMode::kStreamed, kArchiveKeyString));
  EXPECT_EQ(ReadAll(open.archive, "aB.TXT"), Text("1"));
  EXPECT_EQ(ReadAll(open.archive, "AB\xC3\xA9.TXT"), Text("2"));
  // The trail bytes 0xA9 and 0x89 differ, and only ASCII letters are folded, so this name is not
  // found.
  EXPECT_FALSE(ReadAll(open.archive, "AB\xC3\x89.TXT"));  // "É" is not ASCII

  files[1].path = "AB.TXT";
  // Two names equal apart from ASCII case make packing fail, and the error names the clashing
  // path.
  ArchivePackResult clash = PackArchive(files, ArchiveWriterOptions{});
  EXPECT_FALSE(clash.ok);
  EXPECT_NE(clash.error.find("AB.TXT"), std::string::npos) << clash.error;
}

TEST(data_archive_reader, ShiftJisNamesKeepTheirTrailBytes) {
  // "表" is 0x95 0x5C in code page 932: its trail byte is a backslash.
  std::vector<ArchiveSourceFile> files(1);
  files[0].path = "\xE8\xA1\xA8/x.txt";
  files[0].bytes = Text("sjis");
  ArchiveWriterOptions options;
  options.codePage = 932;
  ArchivePackResult packed = PackArchive(files, options);
  ASSERT_TRUE(packed.ok) << packed.error;
  OpenArchive open;
  ASSERT_TRUE(Open(open, packed.bytes, OpenMode::kStreamed, kArchiveKeyString));
  // The trail byte 0x5C must stay part of the character, so only the following backslash separates
  // the folder from x.txt.
  EXPECT_EQ(ReadAll(open.archive, "\x95\x5C\\X.TXT"), Text("sjis"));
  // Listings give names back in UTF-8, as they were packed.
  EXPECT_EQ(List(open.archive, "*"), (std::vector<std::string>{"\xE8\xA1\xA8/", "./"}));
  EXPECT_EQ(List(open.archive, "\x95\x5C/*.txt"), (std::vector<std::string>{"x.txt"}));

  // A code page outside the known list reads as 932.
  Bytes unknown = packed.bytes;
  // Bytes 40 and 41 hold the code page, low byte first; 0x1092 is 4242.
  unknown[40] = 0x92;
  unknown[41] = 0x10;  // 4242
  OpenArchive other;
  ASSERT_TRUE(Open(other, unknown, OpenMode::kImage, kArchiveKeyString)) << other.archive.error;
  // The unknown code page falls back to 932, and the same lookup still works.
  EXPECT_EQ(other.archive.codePage, 932u);
  EXPECT_EQ(ReadAll(other.archive, "\x95\x5C\\X.TXT"), Text("sjis"));
}

TEST(data_archive_reader, DamagedArchivesFailWithAClearError) {
  std::vector<ArchiveSourceFile> files = SampleTree(ArchiveForm::kAuto);
  ArchiveWriterOptions raw;
  raw.rawHeaderBlock = true;
  raw.noKey = true;
  ArchivePackResult packed = PackArchive(files, raw);
  ASSERT_TRUE(packed.ok);
  const Bytes good = packed.bytes;
  // The block position and the two table offsets are read from the archive's start, so the cases
  // below can patch fields inside the block at known places.
  const uint64_t blockAt = ArchiveLoadU64(good.data() + 16);
  const uint64_t fileTable = ArchiveLoadU64(good.data() + 24);
  const uint64_t dirTable = ArchiveLoadU64(good.data() + 32);
  auto patch64 = [](Bytes& b, uint64_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) b[static_cast<size_t>(at) + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  std::vector<Case> cases;
  // Each case copies the good archive, changes one thing and records the text the error must
  // contain.
  auto add = [&](const char* name, const char* message, auto change) {
    Bytes b = good;
    change(b);
    cases.push_back({name, std::move(b), message});
  };
  add("bad magic", "bad magic", [](Bytes& b) { b[0] = 'Q'; });
  add("version 7", "version 7", [](Bytes& b) { b[2] = 7; });
  add("too short", "shorter than its header", [](Bytes& b) { b.resize(40); });
  add("huge header block", "header block", [](Bytes& b) { b[4] = b[5] = b[6] = b[7] = 0xff; });
  add("header block past the end", "header block", [&](Bytes& b) { patch64(b, 16, b.size()); });
  add("file table outside", "entry out of range", [&](Bytes& b) { patch64(b, 24, 1u << 30); });
  add("root entry count", "entry out of range", [&](Bytes& b) { patch64(b, blockAt + dirTable + 16, 1000000); });
  add("root first entry", "entry out of range", [&](Bytes& b) { patch64(b, blockAt + dirTable + 24, ~0ull - 5); });
  add("name position", "entry out of range", [&](Bytes& b) { patch64(b, blockAt + fileTable + 72, 1u << 20); });
  add("name units", "entry out of range", [&](Bytes& b) { b[blockAt + 12] = 0xff; b[blockAt + 13] = 0xff; });
  add("file data outside", "entry out of range", [&](Bytes& b) {
    // The first root entry is the folder "Data"; the file "empty.bin" follows it.
    patch64(b, blockAt + fileTable + 2 * 72 + 40, 1ull << 40);
    patch64(b, blockAt + fileTable + 2 * 72 + 48, 5);
  });
  add("folder cycle", "entry out of range", [&](Bytes& b) {
    // Point the folder "Data" back at the root's directory entry.
    patch64(b, blockAt + fileTable + 72 + 40, 0);
  });
  add("folder link to nowhere", "entry out of range", [&](Bytes& b) { patch64(b, blockAt + fileTable + 72 + 40, 1u << 20); });
  // 0x04b0 is 1200 in the same two bytes as the code page test above.
  add("code page 1200", "code page 1200", [](Bytes& b) { b[40] = 0xb0; b[41] = 0x04; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // kImageKeepKeys is left out of these cases.
    for (OpenMode mode : {OpenMode::kStreamed, OpenMode::kWithMemory, OpenMode::kImage}) {
      OpenArchive open;
      // A failed open must leave no open flag, no file handle and no header block behind, in every
      // mode.
      EXPECT_FALSE(Open(open, c.bytes, mode, kArchiveKeyString));
      EXPECT_FALSE(open.archive.open);
      EXPECT_FALSE(open.archive.file.IsOpen());
      EXPECT_TRUE(open.archive.headerBlock.empty());
      // Each error names the archive file as well as the fault.
      EXPECT_NE(open.archive.error.find("game.vesk"), std::string::npos) << open.archive.error;
      EXPECT_NE(open.archive.error.find(c.message), std::string::npos) << open.archive.error;
    }
  }
  // Keyed files that all claim the whole data area: removing their keys from
  // a preloaded image would go over the same bytes again and again.
  std::vector<ArchiveSourceFile> three(3);
  for (size_t i = 0; i < three.size(); ++i) {
    three[i].path = std::string(1, static_cast<char>('a' + i));
    three[i].bytes = Pattern(3000, static_cast<uint32_t>(i), false);
    three[i].form = ArchiveForm::kStored;
  }
  ArchiveWriterOptions keyedRaw;
  keyedRaw.rawHeaderBlock = true;
  ArchivePackResult keyed = PackArchive(three, keyedRaw);
  ASSERT_TRUE(keyed.ok);
  Bytes shared = keyed.bytes;
  const uint64_t keyedBlockAt = ArchiveLoadU64(shared.data() + 16);
  const uint64_t keyedFileTable = ArchiveLoadU64(shared.data() + 24);
  // The header block is keyed: change a field by XOR with old ^ new.
  auto xor64 = [&](uint64_t at, uint64_t from, uint64_t to) {
    // The block holds plain ^ key, so XOR with old ^ new turns it into new ^ key, the keyed form
    // of the new value, without knowing the key.
    for (int i = 0; i < 8; ++i) shared[static_cast<size_t>(at) + static_cast<size_t>(i)] ^= static_cast<uint8_t>((from ^ to) >> (8 * i));
  };
  for (uint64_t i = 0; i < 3; ++i) {
    // (i + 1) × 72 skips the root's entry at 0.
    const uint64_t entryAt = keyedBlockAt + keyedFileTable + (i + 1) * 72;
    xor64(entryAt + 40, i * 3000, 0);
    // Each file now starts at offset 0 and claims 9000 bytes, all three files' stored bytes.
    xor64(entryAt + 48, 3000, 9000);
  }
  for (OpenMode mode : {OpenMode::kStreamed, OpenMode::kWithMemory, OpenMode::kImage}) {
    OpenArchive open;
    EXPECT_FALSE(Open(open, shared, mode, kArchiveKeyString));
    EXPECT_NE(open.archive.error.find("share their stored bytes"), std::string::npos) << open.archive.error;
  }

  OpenArchive missing;
  // A missing archive file gives -1, and the error names the file.
  EXPECT_EQ(ArchiveOpenFromFile(missing.archive, missing.folder.PathOf("none.vesk"), nullptr), -1);
  EXPECT_NE(missing.archive.error.find("none.vesk"), std::string::npos);
}

TEST(data_archive_reader, DamagedFileStreamsFailOnOpen) {
  std::vector<ArchiveSourceFile> files(1);
  files[0].path = "x.bin";
  files[0].bytes = Pattern(20000, 4, true);
  files[0].form = ArchiveForm::kLzHuffman;
  ArchiveWriterOptions options;
  options.noKey = true;
  options.rawHeaderBlock = true;
  ArchivePackResult packed = PackArchive(files, options);
  ASSERT_TRUE(packed.ok);
  Bytes bad = packed.bytes;
  // Only the file's stream is damaged; the header block is untouched, so the archive still opens,
  // and the fault shows when the stream is opened.
  for (size_t i = 64 + 40; i < 64 + 60; ++i) bad[i] ^= 0x5a;  // weights of the Huffman header
  OpenArchive open;
  ASSERT_TRUE(Open(open, bad, OpenMode::kStreamed, kArchiveKeyString));
  ArchiveStream stream;
  EXPECT_EQ(ArchiveStreamOpen(stream, open.archive, "x.bin", false), -1);
  // The stream's failure is reported in the archive's error text.
  EXPECT_NE(open.archive.error.find("stream damaged"), std::string::npos) << open.archive.error;
}

TEST(data_archive_reader, MemoryImageServicesAndBase64) {
  std::vector<ArchiveSourceFile> files = SampleTree(ArchiveForm::kStored);
  ArchivePackResult packed = PackArchive(files, ArchiveWriterOptions{});
  ASSERT_TRUE(packed.ok);
  OpenArchive open;
  ASSERT_TRUE(Open(open, packed.bytes, OpenMode::kImage, kArchiveKeyString));
  EXPECT_EQ(ArchiveCheckIdle(open.archive), 1);
  uint64_t position = 0;
  uint64_t size = 0;
  ASSERT_EQ(ArchiveGetFileInfo(open.archive, "readme.txt", &position, &size), 0);
  ASSERT_EQ(size, 13u);
  // The position from ArchiveGetFileInfo is an offset into the image that ArchiveGetFileImage
  // returns.
  const uint8_t* image = ArchiveGetFileImage(open.archive);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(Bytes(image + position, image + position + size), Text("hello archive"));  // keys removed
  EXPECT_EQ(ArchiveGetFileInfo(open.archive, "nothing", &position, &size), -1);

  EXPECT_EQ(ArchiveBase64Decode("aGk="), Text("hi"));
  // A line break inside the input is skipped.
  EXPECT_EQ(ArchiveBase64Decode("aGVsbG8g\nYXJjaGl2ZQ=="), Text("hello archive"));
  EXPECT_EQ(ArchiveBase64Decode(""), Bytes{});
  // Input without padding, a character outside the alphabet, and padding before the end are all
  // refused.
  EXPECT_FALSE(ArchiveBase64Decode("aGk"));
  EXPECT_FALSE(ArchiveBase64Decode("a*k="));
  EXPECT_FALSE(ArchiveBase64Decode("aG=k"));
}
