// ByteWriter: little-endian values of every width and the patching of sizes
// written before their value is known.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "builder/byte_writer.h"

using Bytes = std::vector<uint8_t>;

TEST(builder_byte_writer, ValuesAreLittleEndian) {
  ByteWriter w;
  w.U8(0xAB);
  w.U16(0x1234);
  w.U32(0x89ABCDEF);
  w.U64(0x0102030405060708ull);
  w.I8(-2);
  w.I16(-2);
  w.I32(-2);
  w.I64(-2);
  w.F32(1.0f);
  w.F64(-2.0);
  w.Text("ab");
  w.Zeros(2);
  const uint8_t raw[] = {7, 8};
  w.Bytes(raw, 2);
  // Each -2 is written in two's complement at its own width, as FE followed by FF bytes.
  // Text("ab") adds just its two characters with no terminator, so the two Zeros bytes follow
  // straight after them.
  Bytes expected = {0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 8, 7, 6, 5, 4, 3, 2, 1,
                    0xFE, 0xFE, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                    0x00, 0x00, 0x80, 0x3F,                          // 1.0f
                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,  // -2.0
                    'a', 'b', 0, 0, 7, 8};
  EXPECT_EQ(w.Data(), expected);
  EXPECT_EQ(w.Size(), expected.size());
}

TEST(builder_byte_writer, PatchingOverwritesInPlaceAndRefusesOutOfRange) {
  ByteWriter w;
  w.U8(1);
  // sizeAt is the offset of the four-byte placeholder written next: 1, after the leading U8.
  size_t sizeAt = w.Size();
  w.U32(0);
  w.Text("body");
  // The patched size counts only the bytes after the field: 9 bytes in all, minus 1 before the
  // field and 4 of the field itself, gives 4.
  w.PatchU32(sizeAt, static_cast<uint32_t>(w.Size() - sizeAt - 4));
  w.PatchU8(0, 9);
  EXPECT_EQ(w.Data(), (Bytes{9, 4, 0, 0, 0, 'b', 'o', 'd', 'y'}));
  // At Size() - 3, offset 6, four bytes would end at 10, past the 9 written, so the patch throws.
  EXPECT_THROW(w.PatchU32(w.Size() - 3, 1), std::out_of_range);
  EXPECT_THROW(w.PatchU8(w.Size(), 1), std::out_of_range);
  Bytes taken = w.Take();
  EXPECT_EQ(taken.size(), 9u);
}
