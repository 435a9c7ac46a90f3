// The data stream's bounded reads and strings, and the save stream's passes,
// overrun rule and strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/byte_writer.h"
#include "builder/data_string_writer.h"
#include "builder/temp_game_folder.h"
#include "data/data_encoding.h"
#include "data/data_stream.h"
#include "data/save_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Loads the bytes and sets the UTF-8 flag; tests pass 0 when a string should instead go through
// the code-page conversion picked by gDataEncoding.
DataStream StreamOf(const Bytes& bytes, int utf8 = 1) {
  DataStream stream;
  stream.LoadBytes(bytes);
  stream.utf8 = utf8;
  return stream;
}

TEST(data_stream, ValuesAreLittleEndian) {
  // Traced: FE is the byte, 34 12 reads as 0x1234, 78 56 34 12 as 0x12345678, and AA BB fill two,
  // so 1 + 2 + 4 + 2 = 9 bytes end exactly at the buffer's end.
  DataStream stream = StreamOf({0xFE, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB});
  EXPECT_EQ(stream.ReadByte(), 0xFE);
  EXPECT_EQ(stream.ReadInt16(), 0x1234);
  EXPECT_EQ(stream.ReadInt32(), 0x12345678);
  uint8_t two[2];
  stream.ReadBytes(two, 2);
  EXPECT_EQ(two[1], 0xBB);
  EXPECT_EQ(stream.position, 9);
  EXPECT_FALSE(stream.Damaged());
}

TEST(data_stream, Strings) {
  ByteWriter w;
  WriteDataString(w, "");  // count 1
  w.I32(4);
  w.Text(std::string("a\0b", 3));
  w.U8(0);  // a zero inside: cut there, position by the stored count
  w.I32(0);  // count 0 reads as ""
  w.I32(3);
  w.U8(0x82);
  w.U8(0xA0);
  w.U8(0);  // Shift-JIS when not UTF-8
  // Positions traced: the empty string is a 4-byte count and one zero byte (5), the cut string is
  // 4 + 4 (13), and the zero count is 4 alone (17). Then come 4 + 3 bytes, which are converted
  // since utf8 is 0.
  DataStream stream = StreamOf(w.Data(), 0);
  gDataEncoding = 1;
  EXPECT_EQ(stream.ReadString(), "");
  EXPECT_EQ(stream.position, 5);
  EXPECT_EQ(stream.ReadString(), "a");
  EXPECT_EQ(stream.position, 13);
  EXPECT_EQ(stream.ReadString(), "");
  EXPECT_EQ(stream.position, 17);
  EXPECT_EQ(stream.ReadString(), "あ");
  EXPECT_FALSE(stream.Damaged());
}

TEST(data_stream, ReadsPastTheEndAreDamaged) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  ByteWriter huge;
  huge.I32(1000000);  // a string count far past a 20-byte file
  huge.Zeros(16);
  ByteWriter negative;
  negative.I32(-5);
  negative.Zeros(8);
  const Case cases[] = {{"huge count", huge.Data()}, {"negative count", negative.Data()},
                        {"cut count", {1, 0}}};
  for (const Case& c : cases) {
    // Each bad string read returns empty, damages the stream and moves position to the buffer's
    // size. The cut case cannot even read a 4-byte count from its 2 bytes.
    DataStream stream = StreamOf(c.bytes);
    EXPECT_EQ(stream.ReadString(), "") << c.name;
    EXPECT_TRUE(stream.Damaged()) << c.name;
    EXPECT_EQ(stream.position, static_cast<int32_t>(c.bytes.size())) << c.name;
    EXPECT_EQ(stream.ReadInt32(), 0) << c.name;  // yields zeros from then on
  }
  DataStream stream = StreamOf({1, 2, 3});
  EXPECT_EQ(stream.ReadInt32(), 0);
  EXPECT_TRUE(stream.Damaged());
  stream = StreamOf({1, 2, 3});
  // Skip past the end clamps position to the size, 3.
  stream.Skip(4);
  EXPECT_TRUE(stream.Damaged());
  EXPECT_EQ(stream.position, 3);
  stream = StreamOf({1, 2, 3});
  uint8_t out[4] = {9, 9, 9, 9};
  // out[0], preset to 9, must come back 0, since a read past the end zeroes its output.
  stream.ReadBytes(out, 4);
  EXPECT_EQ(out[0], 0);
  EXPECT_TRUE(stream.Damaged());
}

TEST(data_stream, CheckCountBoundsAllocations) {
  DataStream stream = StreamOf(Bytes(20, 0));
  stream.Skip(4);
  // After the skip, 16 of 20 bytes remain: 4 × 4 and 16 × 1 fit exactly, while 5 × 4 = 20 fails
  // and damages the stream.
  EXPECT_TRUE(stream.CheckCount(4, 4));
  EXPECT_TRUE(stream.CheckCount(16, 1));
  EXPECT_FALSE(stream.Damaged());
  EXPECT_FALSE(stream.CheckCount(5, 4));
  EXPECT_TRUE(stream.Damaged());
  stream = StreamOf(Bytes(20, 0));
  EXPECT_FALSE(stream.CheckCount(-1, 1));
  EXPECT_TRUE(stream.Damaged());
}

TEST(data_stream, LoadFileAndTextAssembly) {
  TempGameFolder folder("vesk-stream");
  folder.WriteFile("a.csv", "x,y");
  DataStream stream;
  EXPECT_FALSE(stream.LoadFile(folder.PathOf("missing.dat")));
  EXPECT_EQ(stream.Size(), 0u);
  // The true argument appends a zero byte after the text, as the buffer check shows.
  ASSERT_TRUE(stream.LoadFile(folder.PathOf("a.csv"), true));
  EXPECT_EQ(stream.buffer, (Bytes{'x', ',', 'y', 0}));
  // Allocate starts a text buffer: Written returns every byte written since, and Release brings
  // Size back to 0.
  stream.Allocate(4);
  stream.WriteBytes("abc", 3);
  stream.WriteBytes("defg", 4);  // past the capacity: grows
  EXPECT_EQ(stream.Written(), "abcdefg");
  stream.Release();
  EXPECT_EQ(stream.Size(), 0u);
}

// The same part writer run in both passes.
void WriteParts(SaveStream& s) {
  s.WriteByte(0x19);
  s.WriteInt16(-2);
  s.WriteInt32(0x01020304);
  s.WriteShortString("short");
  s.WriteString("long text");
  s.WriteBytes("\x19", 1);
}

TEST(data_stream, SaveStreamPassesAndRoundTrip) {
  SaveStream s;
  s.buffer.clear();
  // The measuring pass only advances position. The writing pass allocates measured + 100 zero
  // bytes, and the same calls in the same order must reach the same position.
  s.BeginPass(true);
  WriteParts(s);
  const int32_t measured = s.position;
  EXPECT_TRUE(s.buffer.empty());  // the measuring pass writes nothing
  s.BeginPass(false);
  EXPECT_EQ(s.buffer, Bytes(static_cast<size_t>(measured) + 100, 0));
  WriteParts(s);
  EXPECT_EQ(s.position, measured);
  const std::string written(s.Written());

  SaveStream r;
  r.LoadBytes(Bytes(written.begin(), written.end()));
  r.utf8 = 1;
  uint8_t b = 0;
  int16_t h = 0;
  int32_t i = 0;
  std::string shortText, longText;
  ASSERT_TRUE(r.ReadByte(b));
  ASSERT_TRUE(r.ReadInt16(h));
  ASSERT_TRUE(r.ReadInt32(i));
  ASSERT_TRUE(r.ReadShortString(shortText));
  ASSERT_TRUE(r.ReadString(longText));
  EXPECT_EQ(b, 0x19);
  EXPECT_EQ(h, -2);
  EXPECT_EQ(i, 0x01020304);
  EXPECT_EQ(shortText, "short");
  EXPECT_EQ(longText, "long text");
  EXPECT_EQ(r.width, 10);
  // The last raw byte ends exactly at size and succeeds; only the next read fails, sets overrun
  // and leaves position there.
  ASSERT_TRUE(r.ReadByte(b));
  EXPECT_EQ(r.position, r.size);  // a read ending exactly at size succeeded
  EXPECT_FALSE(r.overrun);
  EXPECT_FALSE(r.ReadByte(b));
  EXPECT_TRUE(r.overrun);
  EXPECT_EQ(r.position, r.size);
}

TEST(data_stream, SaveStreamOverrun) {
  SaveStream r;
  r.LoadBytes({1, 2, 3});
  int32_t value = 7;
  // Unlike DataStream, a failed read here leaves the output and position untouched and only sets
  // overrun.
  EXPECT_FALSE(r.ReadInt32(value));
  EXPECT_EQ(value, 7);
  EXPECT_EQ(r.position, 0);
  EXPECT_EQ(r.overrun, 1);
  // A string count past the end, and a negative one.
  for (const Bytes& bytes : {Bytes{9, 0, 'a'}, Bytes{0xFF, 0xFF, 'a'}}) {
    // {9, 0} asks for 9 bytes with 1 left, and {0xFF, 0xFF} is -1 as an int16. Both consume their
    // two count bytes (position 2) but leave text as it was.
    r.LoadBytes(bytes);
    std::string text = "kept";
    EXPECT_FALSE(r.ReadShortString(text));
    EXPECT_EQ(r.overrun, 1);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(r.position, 2);
  }
}

TEST(data_stream, SaveStreamConvertsUnlessUtf8) {
  ByteWriter w;
  // The command's length byte 0x03 covers 03 05 82, so the lone 0x82 stays raw, while the 82 A0
  // before it converts to あ.
  WriteSaveShortString(w, "\x82\xA0\x01\x03\x05\x82");  // あ, then a command kept as it is
  SaveStream r;
  r.LoadBytes(w.Take());
  r.utf8 = 0;
  gDataEncoding = 1;
  std::string text;
  ASSERT_TRUE(r.ReadShortString(text));
  EXPECT_EQ(text, "あ\x01\x03\x05\x82");
}

TEST(data_stream, LongShortStringIsCutAtACharacter) {
  // 40,000 bytes of three-byte characters: cut to whole characters within
  // 32,766 bytes, so the int16 count stays right.
  std::string text;
  while (text.size() < 40000) text += "あ";
  SaveStream s;
  s.BeginPass(true);
  s.WriteShortString(text);
  s.BeginPass(false);
  s.WriteShortString(text);
  SaveStream r;
  const std::string written(s.Written());
  r.LoadBytes(Bytes(written.begin(), written.end()));
  r.utf8 = 1;
  std::string back;
  ASSERT_TRUE(r.ReadShortString(back));
  // 32,766 / 3 × 3 = 32,766, so 10,922 whole three-byte characters come back and none is split.
  EXPECT_EQ(back.size(), 32766u / 3 * 3);
  EXPECT_EQ(back, text.substr(0, back.size()));
  EXPECT_EQ(r.position, r.size);
}

}  // namespace
