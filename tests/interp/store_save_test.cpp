// The store's part of a save: hand-made golden bytes, both passes, the old
// forms, the sizes a load leaves, and damaged parts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "builder/byte_writer.h"
#include "builder/variable_store_part_writer.h"
#include "data/data_encoding.h"
#include "data/database/database_services.h"
#include "data/records/common_event_def.h"
#include "data/save_stream.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "runtime/game_random.h"
#include "support/store_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The seed carried by the golden part. The fixture seeds the generator with it, so stores written
// in these tests carry it as well.
constexpr int32_t kGoldenSeed = 0x12345678;

// Writes the byte group times times, in order; a count of zero or less writes nothing.
void Repeat(ByteWriter& out, std::initializer_list<uint8_t> bytes, int times) {
  for (int i = 0; i < times; ++i) {
    for (uint8_t b : bytes) out.U8(b);
  }
}

void Put(ByteWriter& out, std::initializer_list<uint8_t> bytes) { Repeat(out, bytes, 1); }

// The small store of the golden: two maps (map 1 with events 0 and 1), set
// 0 = {5, 6}, strings "" and "Aé", one common event with slot 0 = 9 and the
// text "x" in slot 5.
Bytes GoldenBytes() {
  // The bytes are written out by hand, so any change in the writer's layout shows up as a
  // mismatch. CountsThatCannotFitAllocateNothing patches counts at fixed offsets in these 535
  // bytes, so a change here must move those offsets too.
  ByteWriter out;
  Put(out, {0x78, 0x56, 0x34, 0x12, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
            0x00, 0x03, 0x07, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x04, 0x03, 0x02, 0x01});
  Put(out, {0x0a, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00});
  Repeat(out, {0x00, 0x00, 0x00, 0x00}, 9);
  Put(out, {0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x41, 0xc3, 0xa9, 0x00});
  Put(out, {0x01, 0x00, 0x00, 0x00, 0x64, 0x09, 0x00, 0x00, 0x00});
  Repeat(out, {0x00, 0x00, 0x00, 0x00}, 99);
  Put(out, {0x01, 0x00, 0x00, 0x00, 0x05, 0x02, 0x00, 0x00, 0x00, 0x78, 0x00});
  Repeat(out, {0x01, 0x00, 0x00, 0x00, 0x00}, 4);
  return out.Take();
}

// Describes the same contents as GoldenBytes for WriteVariableStorePart. The common event holds a
// full 100 numbers and five texts, so a read leaves nothing to pad.
VariableStorePart GoldenPart() {
  VariableStorePart part;
  part.seed = kGoldenSeed;
  part.selfVariables = {{}, {{}, {7, -1, 0x01020304}}};
  part.sets[0] = {5, 6};
  part.strings = {"", "Aé"};
  part.commonSelfNumbers = {std::vector<int32_t>(100, 0)};
  part.commonSelfNumbers[0][0] = 9;
  part.commonSelfStrings = {{"x", "", "", "", ""}};
  return part;
}

VariableStore GoldenStore() {
  const VariableStorePart part = GoldenPart();
  // After construction every container is replaced by the part's, so the sizes come from the part.
  VariableStore store{VariableStore::BeforeStartup{}};
  store.selfVariables = part.selfVariables;
  store.numberSets = part.sets;
  store.stringVariables = part.strings;
  store.commonSelfNumbers = part.commonSelfNumbers;
  store.commonSelfStrings = part.commonSelfStrings;
  return store;
}

// Both passes of the writer; the measuring pass must reach the size the
// writing pass writes.
Bytes Write(const VariableStore& store) {
  // The measuring pass runs first and must succeed. Its end position is the size the writing pass
  // has to reach.
  gSaveStream.BeginPass(true);
  EXPECT_TRUE(store.WriteVariableStore());
  const int32_t measured = gSaveStream.position;
  gSaveStream.BeginPass(false);
  store.WriteVariableStore();
  EXPECT_EQ(gSaveStream.position, measured);
  const std::string_view written = gSaveStream.Written();
  Bytes bytes(written.begin(), written.end());
  // The bytes are copied out of the written view before the stream is released.
  gSaveStream.Release();
  return bytes;
}

// Version and utf8 are set after LoadBytes. The defaults describe a current-version UTF-8 save.
void Load(const Bytes& bytes, int16_t version = kSaveDataVersion, int utf8 = 1) {
  gSaveStream.LoadBytes(bytes);
  gSaveStream.version = version;
  gSaveStream.utf8 = utf8;
}

void ExpectSameContents(const VariableStore& a, const VariableStore& b) {
  EXPECT_EQ(a.selfVariables, b.selfVariables);
  EXPECT_EQ(a.numberSets, b.numberSets);
  EXPECT_EQ(a.stringVariables, b.stringVariables);
  EXPECT_EQ(a.commonSelfNumbers, b.commonSelfNumbers);
  EXPECT_EQ(a.commonSelfStrings, b.commonSelfStrings);
}

std::vector<int32_t> PaddedWithZeros(std::vector<int32_t> values, size_t size) {
  values.resize(size, 0);
  return values;
}

// Every common-self entry readable without a size check, ten sets.
void ExpectInvariants(const VariableStore& store) {
  EXPECT_GE(store.numberSets.size(), 10u);
  for (const auto& entry : store.commonSelfNumbers) EXPECT_GE(entry.size(), 100u);
  for (const auto& entry : store.commonSelfStrings) EXPECT_GE(entry.size(), 5u);
}

// One common event and a System DB without variable sets, unless a test
// says otherwise.
class interp_store_save : public StoreTest {
 protected:
  // A System DB of 15 types gives the sets no sizes. Seeding with kGoldenSeed makes a freshly
  // built store write the same seed bytes as the golden.
  void SetUp() override {
    StoreTest::SetUp();
    ResizeCommonEvents(gCommonEvents, 1);
    SetSystemDbTypes(15, {});
    GameRandom(kGameRandomSet, kGoldenSeed);
  }
  // Restores every global these tests change: the stream, its version and UTF-8 flag, the text
  // upgrader and the data encoding.
  void TearDown() override {
    gSaveStream.Release();
    gSaveStream.version = kSaveDataVersion;
    gSaveStream.utf8 = 0;
    SetSavedTextUpgrader(nullptr);
    gDataEncoding = kDefaultDataEncoding;
    StoreTest::TearDown();
  }
};

TEST_F(interp_store_save, GoldenBytesBothWays) {
  const Bytes golden = GoldenBytes();
  // Both the store's writer and the part writer must produce exactly the golden bytes.
  ASSERT_EQ(golden.size(), 535u);
  EXPECT_EQ(Write(GoldenStore()), golden);
  EXPECT_EQ(WriteVariableStorePart(GoldenPart()), golden);

  // Re-seeding to 99 first makes the restore of the saved seed observable.
  GameRandom(kGameRandomSet, 99);
  VariableStore read;
  Load(golden);
  ASSERT_TRUE(read.ReadVariableStore(true));
  // The read takes all 535 bytes without running over, and it restores the saved seed because
  // restoreSeed is true.
  EXPECT_EQ(gSaveStream.overrun, 0);
  EXPECT_EQ(gSaveStream.position, 535);
  ExpectSameContents(read, GoldenStore());
  EXPECT_EQ(GameRandom(kGameRandomRead, 0), kGoldenSeed);
  // Without restoreSeed the seed stays.
  GameRandom(kGameRandomSet, 99);
  Load(golden);
  VariableStore again;
  ASSERT_TRUE(again.ReadVariableStore(false));
  EXPECT_EQ(GameRandom(kGameRandomRead, 0), 99);
}

TEST_F(interp_store_save, AFreshStoreIs64Bytes) {
  // With no common events the part holds only 12 leading bytes, ten empty set counts and three
  // more zero counts: 12 + 13 × 4 = 64 bytes.
  ResizeCommonEvents(gCommonEvents, 0);
  const VariableStore fresh;
  ByteWriter golden;
  Put(golden, {0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00});
  Repeat(golden, {0x00, 0x00, 0x00, 0x00}, 10 + 3);
  const Bytes bytes = Write(fresh);
  EXPECT_EQ(bytes.size(), 64u);
  EXPECT_EQ(bytes, golden.Data());
  Load(bytes);
  VariableStore read;
  ASSERT_TRUE(read.ReadVariableStore(true));
  ExpectSameContents(read, fresh);
}

TEST_F(interp_store_save, OldFormsOfTexts) {
  // Version 110, code page CP932: int16 lengths; "ア" is 83 41.
  gDataEncoding = kDefaultDataEncoding;
  ByteWriter old;
  Put(old, {0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00});
  Repeat(old, {0x00, 0x00, 0x00, 0x00}, 10);
  Put(old, {0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x83, 0x41, 0x00});
  Repeat(old, {0x00, 0x00, 0x00, 0x00}, 2);
  VariableStorePart part;
  part.seed = kGoldenSeed;
  // The CP932 bytes of ア written with int16 lengths must match the hand-made old bytes.
  part.strings = {"\x83\x41"};
  part.shortTextLengths = true;
  EXPECT_EQ(WriteVariableStorePart(part), old.Data());
  // The upgrader wraps texts in brackets so that the cases show which versions pass through it:
  // 110 and 124 do, 125 and 142 do not. With utf8 0 the CP932 bytes come out as ア, and with utf8 1
  // they stay as written.
  SetSavedTextUpgrader([](std::string text) { return "[" + text + "]"; });
  const struct {
    int16_t version;
    int utf8;
    bool shortLengths;
    std::string bytes;
    std::string text;
  } cases[] = {
      {110, 0, true, "\x83\x41", "[ア]"},      {110, 1, true, "Aé", "[Aé]"},
      {124, 0, false, "\x83\x41", "[ア]"},     {124, 1, false, "Aé", "[Aé]"},
      {125, 0, false, "\x83\x41", "ア"},        {142, 1, false, "Aé", "Aé"},
      // A text ends at its first 0 byte, whatever its length says.
      {142, 1, false, std::string("ab\0cd", 5), "ab"},
  };
  for (const auto& c : cases) {
    part.strings = {c.bytes};
    part.commonSelfStrings = {{c.bytes}};
    part.shortTextLengths = c.shortLengths;
    // Each case puts the text into both the first string variable and common event 0's first text
    // slot, then reads the part as its version and encoding say.
    Load(WriteVariableStorePart(part), c.version, c.utf8);
    VariableStore read;
    ASSERT_TRUE(read.ReadVariableStore(false)) << c.version;
    // 15'000'005 is common event 0's first text slot, which goes through the same conversion as
    // the string variables.
    EXPECT_EQ(read.GetStringVariable(3'000'000), c.text) << c.version;
    EXPECT_EQ(read.GetStringVariable(15'000'005), c.text) << c.version;
  }
}

TEST_F(interp_store_save, RandomStoresRoundTrip) {
  // A fixed seed makes the twenty rounds the same on every run.
  std::mt19937 random(1234);
  auto number = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
  auto text = [&] {
    std::string t(static_cast<size_t>(number(0, 40)), ' ');
    // Text bytes are drawn from 1-255 because a 0 byte would end the text when it is read back.
    for (char& c : t) c = static_cast<char>(number(1, 255));
    return t;
  };
  for (int round = 0; round < 20; ++round) {
    VariableStore store{VariableStore::BeforeStartup{}};
    store.selfVariables.resize(static_cast<size_t>(number(0, 4)));
    for (auto& events : store.selfVariables) {
      events.resize(static_cast<size_t>(number(0, 5)));
      for (auto& slots : events) {
        slots.resize(static_cast<size_t>(number(0, 10)));
        for (int32_t& v : slots) v = number(INT32_MIN, INT32_MAX);
      }
    }
    for (auto& set : store.numberSets) {
      set.resize(static_cast<size_t>(number(0, 300)));
      for (int32_t& v : set) v = number(INT32_MIN, INT32_MAX);
    }
    store.stringVariables.resize(static_cast<size_t>(number(0, 30)));
    for (std::string& s : store.stringVariables) s = text();
    const auto commonEvents = static_cast<size_t>(number(1, 12));
    store.commonSelfNumbers.resize(commonEvents);
    for (auto& entry : store.commonSelfNumbers) {
      // Entries have at least 100 numbers and five texts because a load pads shorter ones, which
      // would make the round trip unequal.
      entry.resize(static_cast<size_t>(number(100, 255)));
      for (int32_t& v : entry) v = number(INT32_MIN, INT32_MAX);
    }
    store.commonSelfStrings.resize(commonEvents);
    for (auto& entry : store.commonSelfStrings) {
      entry.resize(static_cast<size_t>(number(5, 9)));
      for (std::string& s : entry) s = text();
    }
    Load(Write(store));
    VariableStore read{VariableStore::BeforeStartup{}};
    ASSERT_TRUE(read.ReadVariableStore(false)) << round;
    // The read must consume exactly the bytes that were written.
    EXPECT_EQ(gSaveStream.position, gSaveStream.size) << round;
    ExpectSameContents(read, store);
  }
}

TEST_F(interp_store_save, ALoadKeepsTheSizesTheDataDefines) {
  // The live data: set 0 of 50, three common events; the save: set 0 of 3,
  // 2 strings, 2 common events.
  SetSystemDbTypes(24, {50});
  ResizeCommonEvents(gCommonEvents, 3);
  // The live store is built from the live data, with set 0 of 50 and three common events, and then
  // filled so the load's effect on each part can be seen.
  VariableStore store;
  store.numberSets[0].assign(50, 7);
  store.stringVariables = {"a", "b", "c", "d", "e"};
  store.commonSelfNumbers[2][4] = 44;
  store.commonSelfStrings[2][1] = "kept";
  VariableStorePart part;
  part.sets[0] = {1, 2, 3};
  part.strings = {"x", "y"};
  part.commonSelfNumbers = {std::vector<int32_t>(100, 1), std::vector<int32_t>(100, 2)};
  part.commonSelfStrings = {std::vector<std::string>(5, "p"), std::vector<std::string>(5, "q")};
  Load(WriteVariableStorePart(part));
  ASSERT_TRUE(store.ReadVariableStore(false));
  // The load keeps the live sizes instead of shrinking to the save's. Set 0 is padded to 50 with
  // zeros, and the strings are padded to five with empty texts.
  EXPECT_EQ(store.numberSets[0], PaddedWithZeros({1, 2, 3}, 50));
  EXPECT_EQ(store.stringVariables, (std::vector<std::string>{"x", "y", "", "", ""}));
  ASSERT_EQ(store.commonSelfNumbers.size(), 3u);
  ASSERT_EQ(store.commonSelfStrings.size(), 3u);
  EXPECT_EQ(store.commonSelfNumbers[1], std::vector<int32_t>(100, 2));
  // The common event added since the save keeps what it held.
  EXPECT_EQ(store.commonSelfNumbers[2].size(), 100u);
  EXPECT_EQ(store.commonSelfNumbers[2][4], 44);
  EXPECT_EQ(store.commonSelfStrings[2], (std::vector<std::string>{"", "kept", "", "", ""}));

  // A save with more strings than the live store grows the list.
  part.strings = {"1", "2", "3", "4", "5", "6", "7"};
  Load(WriteVariableStorePart(part));
  ASSERT_TRUE(store.ReadVariableStore(false));
  EXPECT_EQ(store.stringVariables.size(), 7u);
}

TEST_F(interp_store_save, ShortCommonSelfEntriesArePadded) {
  VariableStorePart part;
  // Common event 0 is saved with three numbers and one text, and common event 1 with 120 numbers
  // and no texts.
  part.commonSelfNumbers = {{1, 2, 3}, std::vector<int32_t>(120, 4)};
  part.commonSelfStrings = {{"a"}, {}};
  Load(WriteVariableStorePart(part));
  VariableStore store;
  ASSERT_TRUE(store.ReadVariableStore(false));
  // Short entries are padded to 100 numbers and five texts, while the 120-number entry keeps its
  // length.
  EXPECT_EQ(store.commonSelfNumbers[0], PaddedWithZeros({1, 2, 3}, 100));
  EXPECT_EQ(store.commonSelfNumbers[1], std::vector<int32_t>(120, 4));
  EXPECT_EQ(store.commonSelfStrings[0], (std::vector<std::string>{"a", "", "", "", ""}));
  EXPECT_EQ(store.commonSelfStrings[1], std::vector<std::string>(5));
  // Every slot is readable and storable.
  store.SetVariable(15'000'199, 5);
  EXPECT_EQ(store.GetVariable(15'000'199), 5);
  EXPECT_EQ(store.GetVariable(15'000'099), 0);
}

TEST_F(interp_store_save, SetCounts) {
  struct Case {
    int32_t sets;
    bool read;
  };
  // A set count of 10'000 or a negative count is refused, and 9'999 is the largest accepted.
  // Counts of 0 and 2 still leave ten sets.
  for (const Case& c : {Case{10'000, false}, Case{9'999, true}, Case{-1, false}, Case{2, true}, Case{0, true}}) {
    VariableStorePart part;
    part.sets.assign(static_cast<size_t>(std::max(c.sets, 0)), {});
    if (c.sets > 0) part.sets[0] = {8};
    part.setCount = c.sets;
    Load(WriteVariableStorePart(part));
    VariableStore store;
    EXPECT_EQ(store.ReadVariableStore(false), c.read) << c.sets;
    // Refused counts stop the read before it runs over, so no case sets the overrun flag.
    EXPECT_EQ(gSaveStream.overrun, 0) << c.sets;
    ExpectInvariants(store);
    if (!c.read) continue;
    EXPECT_EQ(store.numberSets.size(), static_cast<size_t>(std::max(c.sets, 10))) << c.sets;
    // Sets the save lacks are empty: their stores are refused.
    store.SetVariable(2'200'000, 1);
    EXPECT_EQ(TakeReports().size(), 1u) << c.sets;
    if (c.sets > 0) {
      // Set 0 holds the 8 written at its start.
      EXPECT_EQ(store.GetVariable(2'000'000), 8);
    }
  }
}

TEST_F(interp_store_save, CountsThatCannotFitAllocateNothing) {
  const Bytes golden = GoldenBytes();
  struct Case {
    const char* what;
    size_t at;  // where the count lies in the golden
    int32_t value;
    bool overrun;
  };
  // Huge counts fail by running past the end of the bytes and set the overrun flag. Negative
  // counts fail without it, except a negative text length. A common-event count of 10'001 is
  // refused outright, while 10'000 is accepted and then runs out of bytes.
  const Case cases[] = {
      {"M huge", 4, 0x7fffffff, true},    {"M negative", 4, -1, false},   {"E huge", 12, 0x7fffffff, true},
      {"E negative", 8, -1, false},        {"S huge", 30, 0x7fffffff, false}, {"n huge", 34, 0x7fffffff, true},
      {"n negative", 34, -1, false},       {"T huge", 82, 0x7fffffff, true}, {"T negative", 82, -1, false},
      {"L huge", 86, 0x7fffffff, true},    {"L negative", 86, -1, true},  {"C over", 99, 10'001, false},
      {"C fits not", 99, 10'000, true},    {"C negative", 99, -1, false}, {"C2 over", 504, 10'001, false},
      {"C2 fits not", 504, 10'000, true},
  };
  for (const Case& c : cases) {
    Bytes bytes = golden;
    // The count is copied in host byte order over the four bytes at its offset.
    std::memcpy(bytes.data() + c.at, &c.value, sizeof c.value);
    Load(bytes);
    VariableStore store;
    EXPECT_FALSE(store.ReadVariableStore(false)) << c.what;
    EXPECT_EQ(gSaveStream.overrun != 0, c.overrun) << c.what;
    ExpectInvariants(store);
    // No more than the golden's two maps and two strings remain, so no huge count was allocated
    // before the read failed.
    EXPECT_LE(store.selfVariables.size(), 2u) << c.what;
    EXPECT_LE(store.stringVariables.size(), 2u) << c.what;
  }
  // Old int16 lengths: a negative one fails, a long one is read whole.
  VariableStorePart part;
  part.shortTextLengths = true;
  // A 3'000-byte text must be read whole under version 110's int16 lengths.
  part.strings = {std::string(3'000, 'z')};
  Load(WriteVariableStorePart(part), 110);
  VariableStore store;
  ASSERT_TRUE(store.ReadVariableStore(false));
  EXPECT_EQ(store.GetStringVariable(3'000'000), std::string(3'000, 'z'));
  Bytes negative = WriteVariableStorePart(part);
  // The sum steps over the fields that precede the first text's int16 length, 56 bytes in all.
  const size_t lengthAt = 4 + 4 + 4 + 40 + 4;
  // Read as a little-endian int16, 0xfe, 0xff is -2, a negative length.
  negative[lengthAt] = 0xfe;
  negative[lengthAt + 1] = 0xff;
  Load(negative, 110);
  EXPECT_FALSE(store.ReadVariableStore(false));
  EXPECT_NE(gSaveStream.overrun, 0);
}

TEST_F(interp_store_save, APartCutAnywhereFailsWithTheOverrunFlag) {
  const Bytes golden = GoldenBytes();
  // Every length short of the full 535 bytes, including 0, must fail with the overrun flag and
  // still leave the invariants in place.
  for (size_t size = 0; size < golden.size(); ++size) {
    Load(Bytes(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(size)));
    VariableStore store;
    EXPECT_FALSE(store.ReadVariableStore(false)) << size;
    EXPECT_NE(gSaveStream.overrun, 0) << size;
    ExpectInvariants(store);
  }
}

}  // namespace
