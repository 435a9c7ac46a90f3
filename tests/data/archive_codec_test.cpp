// LZ and Huffman streams of the archive: hand-made golden bytes, encoder
// round trips, and damaged streams.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "builder/huffman_encoder.h"
#include "builder/lz_encoder.h"
#include "data/archive/archive_huffman_decoder.h"
#include "data/archive/archive_lz_decoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Calling the decoder with a null output and zero capacity returns the decoded size, or a negative
// value on failure; the second call must return that same size. A failing step returns a short
// marker vector instead of throwing, so the caller's EXPECT_EQ shows a mismatch rather than a
// crash.
Bytes LzDecodeAll(const Bytes& in) {
  int64_t size = ArchiveLzDecode(in.data(), in.size(), nullptr, 0);
  if (size < 0) return {0xEE};
  Bytes out(static_cast<size_t>(size));
  if (ArchiveLzDecode(in.data(), in.size(), out.data(), out.size()) != size) return {0xEE, 0xEE};
  return out;
}

// Decodes the stream twice, with the table decoder and with the bit-by-bit walk, each into a
// buffer of the probed size. The two outputs must match byte for byte, so every Huffman test here
// checks both decoders at once.
Bytes HuffmanDecodeAll(const Bytes& in) {
  int64_t size = ArchiveHuffmanDecode(in.data(), in.size(), nullptr, 0);
  if (size < 0) return {0xEE};
  Bytes out(static_cast<size_t>(size));
  Bytes slow(static_cast<size_t>(size));
  if (ArchiveHuffmanDecode(in.data(), in.size(), out.data(), out.size()) != size) return {0xEE, 0xEE};
  if (ArchiveHuffmanDecodeBitByBit(in.data(), in.size(), slow.data(), slow.size()) != size) return {0xEE, 0xEE};
  EXPECT_EQ(out, slow) << "table decoder differs from the bit-by-bit walk";
  return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A hand-built encoded stream of 198 bytes: 3 + 72 + 4 + 9 + 2 + 105 + 3.
Bytes AbracadabraStream() {
  Bytes s = {0x0e, 0xc1, 0xc0};
  s.insert(s.end(), 72, 0);
  s.insert(s.end(), {0x25, 0x1c, 0x50, 0x05});
  s.insert(s.end(), 9, 0);
  s.insert(s.end(), {0x08, 0x60});
  s.insert(s.end(), 105, 0);
  s.insert(s.end(), {0x76, 0x2d, 0x76});
  return s;
}

// The fixed seed 7 gives the same inputs on every run. The set covers empty input, one byte,
// uniform runs, every byte value three times, random bytes, a skewed mix, repeating text lines, a
// long run, and a repeat that lies far back.
std::vector<Bytes> SampleInputs() {
  std::mt19937 rng(7);
  Bytes random(70000);
  for (auto& b : random) b = static_cast<uint8_t>(rng());
  Bytes allValues;
  for (int r = 0; r < 3; ++r)
    for (int v = 0; v < 256; ++v) allValues.push_back(static_cast<uint8_t>(v));
  Bytes skewed(200000);  // counts above 65,535 force weight scaling
  for (size_t i = 0; i < skewed.size(); ++i) skewed[i] = (rng() % 100) < 97 ? 'a' : static_cast<uint8_t>(rng());
  Bytes text;
  for (int i = 0; i < 2000; ++i) text.insert(text.end(), {'l', 'i', 'n', 'e', ' ', static_cast<uint8_t>('0' + i % 10), '\n'});
  Bytes longRun(30000, 0x42);
  Bytes farRepeat = random;  // a match 70,000 bytes back: a 3-byte distance
  farRepeat.insert(farRepeat.end(), random.begin(), random.begin() + 5000);
  return {{}, {0x00}, Bytes(1000, 0), Bytes(1000, 0xFF), allValues, random, skewed, text, longRun, farRepeat};
}

}  // namespace

// Bytes 0–3 hold the decoded size, 12, and bytes 4–7 the packed size, 14, which is the whole
// stream. A copy longer than its distance has to reread bytes that it wrote itself.
TEST(data_archive_codec, LzGoldenOverlappingMatch) {
  Bytes in = {0x0c, 0, 0, 0, 0x0e, 0, 0, 0, 0xff, 0x61, 0x62, 0xff, 0x30, 0x01};
  EXPECT_EQ(LzDecodeAll(in), Text("abababababab"));
  EXPECT_EQ(ArchiveLzDecode(in.data(), in.size(), nullptr, 0), 12);
}

// The decoded size, 0x148, is 328, the length asserted below. The packed size, 0x1a, is 26, the
// stream length. The escape byte, 0x10, also shows up once as a literal in the output.
TEST(data_archive_codec, LzGoldenEscapesExtraLengthAndLongDistance) {
  Bytes in = {0x48, 0x01, 0, 0, 0x1a, 0, 0, 0, 0x10, 0x61, 0x62, 0x63, 0x10, 0x85, 0x00, 0x02,
              0x10, 0x10, 0x10, 0x01, 0x17, 0x00, 0x10, 0x45, 0x09, 0x00};
  Bytes expected = Text("abcabcabcabcabcabcabcab");
  expected.push_back(0x10);
  for (char c : std::string("abca")) expected.push_back(static_cast<uint8_t>(c));
  expected.insert(expected.end(), 300, 'a');
  ASSERT_EQ(expected.size(), 328u);
  EXPECT_EQ(LzDecodeAll(in), expected);
}

TEST(data_archive_codec, LzDistanceOneLengthTenAndEscapePair) {
  // "x", then E E (one literal E), then distance 1 length 10: c' = 6 << 3,
  // written as c' + 1 because it is above E.
  Bytes in = {0, 0, 0, 0, 0, 0, 0, 0, 0x07, 'x', 0x07, 0x07, 0x07, 0x31, 0x00};
  // 'x' plus eleven bytes of 0x07 makes twelve decoded bytes.
  in[0] = 12;
  // The packed size must equal the stream length, which is 15 here.
  in[4] = static_cast<uint8_t>(in.size());
  Bytes expected = {'x', 0x07};
  expected.insert(expected.end(), 10, 0x07);
  EXPECT_EQ(LzDecodeAll(in), expected);
}

// The decoder gives the text, and the encoder rebuilds the same 198 bytes. This pins the encoder's
// header and tree order to the decoder's.
TEST(data_archive_codec, HuffmanGoldenAbracadabra) {
  EXPECT_EQ(AbracadabraStream().size(), 198u);
  EXPECT_EQ(HuffmanDecodeAll(AbracadabraStream()), Text("abracadabra"));
  EXPECT_EQ(HuffmanEncode(Text("abracadabra")), AbracadabraStream());
}

// Nodes from 256 upward are joined nodes, and indexes below 256 are byte leaves.
TEST(data_archive_codec, HuffmanTreeKeepsZeroWeightLeavesAndPairsTiesByLowestIndex) {
  std::array<uint16_t, kArchiveHuffmanSymbols> weights{};
  ArchiveHuffmanTree tree;
  ArchiveBuildHuffmanTree(weights, tree);
  // All weights 0: the first node joins leaves 0 and 1, the next 2 and 3.
  EXPECT_EQ(tree.child0[256], 0);
  EXPECT_EQ(tree.child1[256], 1);
  EXPECT_EQ(tree.child0[257], 2);
  EXPECT_EQ(tree.child1[257], 3);
  // Every leaf hangs somewhere in the tree.
  std::vector<int> seen(kArchiveHuffmanNodes, 0);
  for (int n = 256; n < kArchiveHuffmanNodes; ++n) {
    ++seen[tree.child0[n]];
    ++seen[tree.child1[n]];
  }
  // Each node below the root is a child of exactly one joined node.
  for (int n = 0; n < kArchiveHuffmanRoot; ++n) EXPECT_EQ(seen[n], 1) << n;
  // Equal weights: lowest indexes first, a joined node after plain leaves of
  // the same weight.
  weights.fill(100);
  // Leaves 10 and 20 are the two lightest, so they join first into a node of weight 10. That node
  // ties with leaf 30, and leaf 30 must take the first child slot.
  weights[10] = 5;
  weights[20] = 5;
  weights[30] = 10;
  ArchiveBuildHuffmanTree(weights, tree);
  int joined = -1;
  for (int n = 256; n < kArchiveHuffmanNodes; ++n)
    if (tree.child0[n] == 10) joined = n;
  ASSERT_GE(joined, 0);
  EXPECT_EQ(tree.child1[joined], 20);
  bool found = false;
  for (int n = 256; n < kArchiveHuffmanNodes; ++n)
    if (tree.child0[n] == 30 && tree.child1[n] == joined) found = true;
  EXPECT_TRUE(found) << "leaf 30 (weight 10) must come before the joined node of weight 10";
}

// Each input goes through LZ alone, Huffman alone, and LZ followed by Huffman. The decoder must
// give back exactly what went in.
TEST(data_archive_codec, EncodersRoundTrip) {
  for (const Bytes& input : SampleInputs()) {
    SCOPED_TRACE(input.size());
    Bytes lz = LzEncode(input);
    EXPECT_EQ(LzDecodeAll(lz), input);
    Bytes huffman = HuffmanEncode(input);
    EXPECT_EQ(HuffmanDecodeAll(huffman), input);
    EXPECT_EQ(HuffmanDecodeAll(HuffmanEncode(lz)), lz);
  }
}

// Only four byte values appear, so matches turn up at many distances, and the run of 20,000 nines
// forces long lengths.
TEST(data_archive_codec, LzEncoderKeepsItsCodesInRange) {
  // Long runs and repeats at every distance size; the decoder refuses code
  // 3 in the low bits, so a round trip proves none was written.
  Bytes input;
  std::mt19937 rng(3);
  for (int i = 0; i < 300000; ++i) input.push_back(static_cast<uint8_t>(rng() % 4));
  input.insert(input.end(), 20000, 9);
  Bytes lz = LzEncode(input);
  // The encoded output must be smaller than the input, so matches were actually used.
  EXPECT_LT(lz.size(), input.size());
  EXPECT_EQ(LzDecodeAll(lz), input);
}

TEST(data_archive_codec, MalformedLzStreamsFail) {
  struct Case {
    const char* name;
    Bytes stream;
  };
  // Builds a header with the decoded size in byte 0 and the escape 0xff in byte 8. Byte 4 holds
  // the stream length plus packedDelta, so a nonzero delta yields a packed size that disagrees
  // with the input.
  auto make = [](uint32_t decoded, Bytes body, int packedDelta = 0) {
    Bytes s = {static_cast<uint8_t>(decoded), 0, 0, 0, 0, 0, 0, 0, 0xff};
    s.insert(s.end(), body.begin(), body.end());
    s[4] = static_cast<uint8_t>(static_cast<int>(s.size()) + packedDelta);
    return s;
  };
  std::vector<Case> cases = {
      {"header cut short", {0x0c, 0, 0, 0, 0x0e}},
      {"distance before the output", make(12, {'a', 0xff, 0x30, 0x05})},
      {"distance field size 3", make(12, {'a', 'b', 0xff, 0x33, 0x01, 0, 0, 0})},
      {"output beyond the decoded size", make(5, {'a', 'b', 0xff, 0x30, 0x01})},
      {"output short of the decoded size", make(20, {'a', 'b', 0xff, 0x30, 0x01})},
      {"packed size beyond the input", make(12, {'a', 'b', 0xff, 0x30, 0x01}, 4)},
      {"packed size below the header", make(0, {}, -3)},
      {"escape at the end", make(3, {'a', 'b', 0xff})},
      {"distance field cut short", make(12, {'a', 'b', 0xff, 0x31, 0x01})},
      {"extra length byte missing", make(12, {'a', 'b', 0xff, 0x34})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int64_t size = ArchiveLzDecode(c.stream.data(), c.stream.size(), nullptr, 0);
    // The buffer holds at least one byte even when the probe fails, and the capacity passed is
    // then 0.
    Bytes out(size > 0 ? static_cast<size_t>(size) : 1);
    // A stream may fail at the size probe or at the full decode, but the full decode must always
    // return -1.
    EXPECT_EQ(ArchiveLzDecode(c.stream.data(), c.stream.size(), out.data(), size >= 0 ? static_cast<size_t>(size) : 0), -1);
  }
  // A capacity below the declared size is refused before anything is written.
  Bytes good = make(12, {'a', 'b', 0xff, 0x30, 0x01});
  Bytes small(4);
  EXPECT_EQ(ArchiveLzDecode(good.data(), good.size(), small.data(), small.size()), -1);
}

TEST(data_archive_codec, MalformedHuffmanStreamsFail) {
  Bytes good = AbracadabraStream();
  Bytes out(64);
  // Every cut through the header or the coded bits fails.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    Bytes shortStream(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut));
    EXPECT_EQ(ArchiveHuffmanDecode(shortStream.data(), shortStream.size(), out.data(), out.size()), -1) << cut;
    EXPECT_EQ(ArchiveHuffmanDecodeBitByBit(shortStream.data(), shortStream.size(), out.data(), out.size()), -1) << cut;
  }
  // A decoded size above the capacity.
  EXPECT_EQ(ArchiveHuffmanDecode(good.data(), good.size(), out.data(), 10), -1);
  // A long declared size whose bits run out.
  Bytes big = HuffmanEncode(Bytes(100, 'z'));
  Bytes tail = HuffmanEncode(Bytes(1000, 'z'));
  Bytes bigOut(1000);
  // Cutting 50 bytes off a stream that declares 1000 bytes leaves too few coded bits.
  Bytes mixed = tail;
  mixed.resize(mixed.size() - 50);
  EXPECT_EQ(ArchiveHuffmanDecode(mixed.data(), mixed.size(), bigOut.data(), bigOut.size()), -1);
}
