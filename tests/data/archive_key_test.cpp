// Archive keys: golden keys of the two CRC-32s, short sources, and the XOR
// at a stream phase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/archive/archive_key.h"
#include "data/archive/archive_key_strings.h"

namespace {

// Copies the key into a vector so that EXPECT_EQ can compare and print it. Every golden key here
// has seven bytes.
std::vector<uint8_t> KeyBytes(std::string_view source) {
  ArchiveKey key = ArchiveMakeKey(source);
  return std::vector<uint8_t>(key.bytes.begin(), key.bytes.end());
}

}  // namespace

// Fixed expected keys for four sources, so any change to how a key is derived shows up here.
TEST(data_archive_key, GoldenKeys) {
  struct Case {
    const char* source;
    std::vector<uint8_t> key;
  };
  const Case cases[] = {
      {"abcdefgh", {0x1a, 0x51, 0x13, 0x23, 0x23, 0xa6, 0x7b}},
      {"KEY1", {0x61, 0x6d, 0xe3, 0x40, 0x85, 0xa9, 0x09}},
      {"KEY1A.TXT", {0x27, 0x34, 0x8d, 0x9c, 0x5e, 0x28, 0x90}},
      {"KEY1A.TXTSUB", {0xa9, 0x72, 0x95, 0x6c, 0x64, 0x22, 0x10}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyBytes(c.source), c.key) << c.source;
}

TEST(data_archive_key, ShortSourcesGetTheDefaultKeyStringAppended) {
  // Sources of zero to three bytes give the same key as the source with the default key string
  // appended.
  for (std::string source : {"", "a", "ab", "abc"}) {
    EXPECT_EQ(KeyBytes(source), KeyBytes(source + kArchiveDefaultKeyString)) << source;
  }
  // Four bytes are long enough to stand alone.
  EXPECT_NE(KeyBytes("abcd"), KeyBytes(std::string("abcd") + kArchiveDefaultKeyString));
}

TEST(data_archive_key, Crc32IsZlibs) {
  const std::string text = "123456789";
  // The value is the standard CRC-32 check value for "123456789", and empty input gives 0.
  EXPECT_EQ(ArchiveCrc32(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0xCBF43926u);
  EXPECT_EQ(ArchiveCrc32(nullptr, 0), 0u);
}

TEST(data_archive_key, ApplyKeyUsesThePhaseAndUndoesItself) {
  ArchiveKey key = ArchiveMakeKey("KEY1");
  std::vector<uint8_t> bytes(200);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> keyed = bytes;
  const uint64_t phase = 0x100000003ull;  // a 64-bit phase: 3 mod 7 plus 2^32 mod 7
  ArchiveApplyKey(keyed.data(), keyed.size(), phase, key);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Each byte is XORed with key byte (phase + i) mod 7.
    ASSERT_EQ(keyed[i], bytes[i] ^ key.bytes[(phase + i) % 7]) << i;
  }
  // A slice keyed alone at its own phase matches the whole.
  std::vector<uint8_t> slice(bytes.begin() + 61, bytes.begin() + 150);
  ArchiveApplyKey(slice.data(), slice.size(), phase + 61, key);
  EXPECT_TRUE(std::equal(slice.begin(), slice.end(), keyed.begin() + 61));
  // XOR undoes itself, so a second pass at the same phase restores the original bytes.
  ArchiveApplyKey(keyed.data(), keyed.size(), phase, key);
  EXPECT_EQ(keyed, bytes);
}

TEST(data_archive_key, KeyStringsAreCutTo63Bytes) {
  std::string longKey(100, 'k');
  // A 100-byte key string is cut to 63 bytes, and a null pointer gives the default key string.
  EXPECT_EQ(ArchiveEffectiveKeyString(longKey.c_str()).size(), 63u);
  EXPECT_EQ(ArchiveEffectiveKeyString(nullptr), kArchiveDefaultKeyString);
}
