// The scrambled-file writer against hand-made golden files, and the read
// recipe getting the plain bodies back from them.
#include <gtest/gtest.h>

#include <vector>

#include "builder/byte_writer.h"
#include "builder/data_string_writer.h"
#include "builder/scrambled_file_writer.h"
#include "data/data_stream.h"
#include "data/runtime_services.h"
#include "data/scrambled_file_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One hand-made case: the writer inputs (kind and three seeds), the plain body, how much of the
// body the read-back test parses, and the exact bytes WriteScrambledFile must produce for it.
struct Golden {
  const char* name;
  ScrambledFileKind kind;
  uint8_t seeds[3];
  Bytes body;
  // kWholeBody means the whole body is read back. DataBase.dat uses 32, which is the byte length
  // up to and including its second 0xC1, so its three trailing text bytes are never read.
  size_t parsedEnd;
  Bytes file;
};

// Counts are 32-bit little-endian ints written ahead of what they count. The body is 4 + 1 + 4 + 6
// + 4 + 16 + 1 = 36 bytes, and the reader parses all of it.
Bytes GameDatBody() {
  ByteWriter w;
  w.I32(1);  // one setting byte
  w.U8(32);
  w.I32(1);  // one string
  WriteDataString(w, "T");
  w.I32(45);  // A
  w.Zeros(16);  // B, c, D, E
  w.U8(0xC2);  // end marker
  return w.Take();
}

// The body is 1 + 6 * 4 + 6 for "a" + 1 = 32 bytes up to the second 0xC1, then 3 text bytes, for
// 35 in all.
Bytes DatabaseBody() {
  ByteWriter w;
  w.U8(0xC1);
  w.I32(1);  // T
  w.I32(2);  // F
  w.I32(1000);  // field kinds
  w.I32(2000);
  w.I32(1);  // D
  w.I32(7);
  WriteDataString(w, "a");
  w.U8(0xC1);
  w.Text("xyz");  // junk the reader never parses
  return w.Take();
}

// The body is 4 + 1 + 8 for "Map" (length, letters, NUL) + 4 * 4 + 4 + 1 = 34 bytes.
Bytes MapBody() {
  ByteWriter w;
  w.I32(0);
  w.U8('e');
  WriteDataString(w, "Map");
  w.I32(0);  // tileset
  w.I32(1);  // width
  w.I32(1);  // height
  w.I32(0);  // events
  w.I32(-1);
  w.U8(0);
  return w.Take();
}

// The list is rebuilt on each call. Each file vector is the exact output expected from the
// scrambled form.
std::vector<Golden> Goldens() {
  return {
      {"Game.dat", ScrambledFileKind::kGameDat, {1, 2, 3}, GameDatBody(), kWholeBody,
       {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x02, 0x55, 0x01, 0x04, 0x06, 0x06, 0x21, 0x03,
        0x06, 0x07, 0x01, 0x07, 0x07, 0x06, 0x06, 0x50, 0x04, 0x2f, 0x02, 0x02, 0x05, 0x01, 0x07, 0x03,
        0x06, 0x00, 0x03, 0x06, 0x04, 0x04, 0x03, 0x04, 0x01, 0x05, 0x04, 0x02, 0x07, 0xc3}},
      {"DataBase.dat", ScrambledFileKind::kDatabase, {5, 0, 0}, DatabaseBody(), 32,
       {0x05, 0x00, 0xb2, 0x00, 0x00, 0x00, 0x55, 0x00, 0x00, 0x00, 0xc1, 0x06, 0x03, 0x05, 0x03,
        0x04, 0x05, 0x04, 0x04, 0xef, 0x05, 0x06, 0x01, 0xd4, 0x00, 0x01, 0x00, 0x05, 0x05, 0x00,
        0x00, 0x05, 0x01, 0x06, 0x06, 0x05, 0x01, 0x04, 0x03, 0x61, 0x05, 0xc0, 0x7b, 0x7a, 0x7d}},
      {"Map.mps", ScrambledFileKind::kMap, {9, 8, 7}, MapBody(), kWholeBody,
       {0x09, 0x00, 0x85, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x55, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x05, 0x65, 0x03, 0x07, 0x01,
        0x00, 0x4c, 0x61, 0x76, 0x00, 0x04, 0x07, 0x00, 0x07, 0x07, 0x07, 0x07, 0x04, 0x00,
        0x00, 0x05, 0x07, 0x01, 0x05, 0x04, 0x00, 0xfb, 0xfa, 0xf9, 0xff, 0x05}},
  };
}

// utf8 is always set, so the read-back test can expect stream.utf8 == 1. The scrambled flag is
// chosen by the caller, so one golden covers both forms.
ScrambledFileOptions OptionsOf(const Golden& g, bool scrambled) {
  ScrambledFileOptions options;
  options.kind = g.kind;
  for (int k = 0; k < 3; ++k) options.seeds[k] = g.seeds[k];
  options.scrambled = scrambled;
  options.utf8 = true;
  options.parsedEnd = g.parsedEnd;
  return options;
}

// Only the scrambled output is held against stored bytes. The plain form is checked only by
// reading it back.
TEST(builder_scrambled_writer, WritesTheGoldenFiles) {
  for (const Golden& g : Goldens()) {
    EXPECT_EQ(WriteScrambledFile(g.body, OptionsOf(g, true)), g.file) << g.name;
  }
}

TEST(builder_scrambled_writer, ReadRecipeGetsTheBodiesBack) {
  int exits = 0;
  // The handler counts every call made to it, and the test expects none. It is cleared again after
  // the loop so later tests see no handler.
  SetExitProgramHandler([&](int) { ++exits; });
  for (const Golden& g : Goldens()) {
    for (bool scrambled : {true, false}) {
      DataStream stream;
      stream.LoadBytes(WriteScrambledFile(g.body, OptionsOf(g, scrambled)));
      ScrambleHeader header;
      // This is an ASSERT so that reads never run against a stream that did not open.
      ASSERT_EQ(OpenScrambledBytes(stream, g.kind, header, g.name), ScrambledOpenResult::kOpened);
      EXPECT_EQ(header.plainForm, !scrambled) << g.name;
      EXPECT_EQ(stream.utf8, 1);
      // For example, Game.dat reads all 36 bytes, while DataBase.dat reads only 32 of its 35.
      const size_t parsed = g.parsedEnd == kWholeBody ? g.body.size() : g.parsedEnd;
      Bytes body(parsed);
      stream.ReadBytes(body.data(), static_cast<int32_t>(parsed));
      EXPECT_EQ(body, Bytes(g.body.begin(), g.body.begin() + static_cast<long>(parsed))) << g.name;
      // For DataBase.dat the check runs with the three junk bytes still unread.
      EXPECT_TRUE(CheckScrambledFile(stream, header, g.name)) << g.name;
    }
  }
  SetExitProgramHandler(nullptr);
  EXPECT_EQ(exits, 0);
}

TEST(builder_scrambled_writer, GameDatWithLettersButASeedInSlotEightIsScrambled) {
  Bytes file = {0x01, 'V', 0x00, 0x00, 'E', 'S', 0x00, 'K', 0x02, 0x00, 0x04, 0x06};
  DataStream stream;
  stream.LoadBytes(file);
  ScrambleHeader header;
  ASSERT_EQ(OpenScrambledBytes(stream, ScrambledFileKind::kGameDat, header, "Game.dat"),
            ScrambledOpenResult::kOpened);
  EXPECT_FALSE(header.plainForm);
  // The second seed is file byte 8, which is 0x02.
  EXPECT_EQ(header.seeds[1], 0x02);
  // Byte 11 was 0x06 on disk, and 0x06 ^ 0x04 = 0x02.
  EXPECT_EQ(stream.buffer[11], 0x06 ^ 0x04);  // descrambled by pass 1
  // A scrambled Game.dat whose second seed is "M" keeps its other letter
  // slots 0, so it never reads as plain.
  ScrambledFileOptions options;
  options.kind = ScrambledFileKind::kGameDat;
  options.seeds[1] = 'M';
  // Every option except kind and the second seed is left at its default. The first byte read back
  // must be the body's 1.
  stream.LoadBytes(WriteScrambledFile({1, 2}, options));
  // The result is not asserted here; the two expectations below carry the check.
  OpenScrambledBytes(stream, ScrambledFileKind::kGameDat, header, "Game.dat");
  EXPECT_FALSE(header.plainForm);
  EXPECT_EQ(stream.ReadByte(), 1);
}

TEST(builder_scrambled_writer, PlainFormCarriesTheLetters) {
  ScrambledFileOptions options;
  options.kind = ScrambledFileKind::kCommonEvents;
  options.scrambled = false;
  options.utf8 = false;
  // With scrambling off, a one-byte body still yields an 11-byte file.
  const Bytes file = WriteScrambledFile({7}, options);
  EXPECT_EQ(file, (Bytes{0, 'V', 7, 0, 'E', 'S', 0, 'K', 'C', 0, 7}));
}

TEST(builder_scrambled_writer, SaveVariantIsTheSaveHeaderWriter) {
  // A 6-byte body gives a 26-byte file.
  const Bytes file = WriteScrambledSave({0x19, 0x01, 0x02, 0x03, 0x04, 0x19}, 1700000000);
  EXPECT_EQ(file, (Bytes{0xf2, 0x79, 0x3c, 0x40, 0x16, 0x6b, 0x55, 0x35, 0x00, 0x88, 0x75, 0x57, 0x5d,
                         0x39, 0x4a, 0x23, 0x58, 0x0a, 0x02, 0x1c, 0x19, 0x05, 0x07, 0x05, 0x03, 0x1d}));
  DataStream stream;
  stream.LoadBytes(file);
  ScrambleHeader header;
  OpenScrambledBytes(stream, ScrambledFileKind::kSave, header, "s.sav");
  EXPECT_TRUE(header.utf8);
  Bytes body(6);
  stream.ReadBytes(body.data(), 6);
  EXPECT_EQ(body, (Bytes{0x19, 0x01, 0x02, 0x03, 0x04, 0x19}));
  EXPECT_TRUE(CheckScrambledFile(stream, header, "s.sav"));
}

TEST(builder_scrambled_writer, StringWriters) {
  ByteWriter w;
  WriteDataString(w, "ab");
  WriteSaveShortString(w, "c");
  WriteSaveString(w, "");
  // The 16 bytes split as 7 + 4 + 5. "ab" gets a 4-byte length of 3 that counts its NUL. "c" gets
  // a 2-byte length of 2, then 'c' and a NUL. "" still gets a 4-byte length of 1 and its NUL.
  EXPECT_EQ(w.Data(), (Bytes{3, 0, 0, 0, 'a', 'b', 0, 2, 0, 'c', 0, 1, 0, 0, 0, 0}));
}

}  // namespace
