// The store's part of a save, written and read through gSaveStream:
//
//   int32 seed of the game's random generator
//   int32 M, per map: int32 E, per event: uint8 n, n int32 slots
//   int32 S, per set: int32 n, n int32 values
//   int32 T, per string variable: a counted text
//   int32 C, per common event: uint8 n, n int32 self numbers
//   int32 C2, per common event: uint8 n, n counted texts
//
// A counted text is its byte length + 1 (int32; int16 in saves older than
// version 111), the bytes, and a 0. Texts are written as the store holds
// them (UTF-8); older saves in the data's code page are converted on reading.
//
// Every count from a save is checked against the bytes left before anything
// is sized by it, so a damaged save can neither read past its end nor make
// the store allocate more than its own size warrants.
#include <algorithm>
#include <bit>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database_services.h"
#include "data/records/common_event_def.h"
#include "data/save_stream.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "runtime/game_random.h"

namespace {

// Saves hold at most this many sets and common-event entries.
constexpr int32_t kMaxSavedSets = 9'999;
constexpr int32_t kMaxSavedCommonEvents = 10'000;
// Save versions: int32 text lengths from 111 on (int16 before), and the
// current form of text commands from 125 on.
constexpr int kFirstLongTextVersion = 111;
constexpr int kFirstCurrentTextCodeVersion = 125;
constexpr int64_t kInt32Bytes = 4;
constexpr int64_t kByteCountBytes = 1;

void WriteInts(SaveStream& stream, const std::vector<int32_t>& values) {
  if constexpr (std::endian::native == std::endian::little) {
    stream.WriteBytes(values.data(), values.size() * sizeof(int32_t));
  } else {
    for (int32_t value : values) stream.WriteInt32(value);
  }
}

void WriteCount(SaveStream& stream, size_t count) { stream.WriteInt32(static_cast<int32_t>(count)); }

// The per-event and per-common-event counts are one byte: the low 8 bits.
void WriteByteCount(SaveStream& stream, size_t count) { stream.WriteByte(static_cast<uint8_t>(count)); }

// True when count items of at least itemBytes each can still be in the
// stream; otherwise the overrun flag is set.
bool Fits(SaveStream& stream, int64_t count, int64_t itemBytes) {
  if (count * itemBytes <= stream.BytesLeft()) return true;
  stream.overrun = 1;
  return false;
}

// count values into the start of values, which holds at least count; the
// caller has checked that the stream holds them.
bool ReadInts(SaveStream& stream, std::vector<int32_t>& values, size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    return stream.ReadBytes(values.data(), count * sizeof(int32_t));
  } else {
    for (size_t i = 0; i < count; ++i) {
      if (!stream.ReadInt32(values[i])) return false;
    }
    return true;
  }
}

int64_t SmallestTextBytes(const SaveStream& stream) {
  return stream.version >= kFirstLongTextVersion ? kInt32Bytes : static_cast<int64_t>(sizeof(int16_t));
}

// Into text, which a failed read leaves as it was.
bool ReadText(SaveStream& stream, std::string& text) {
  const bool ok = stream.version >= kFirstLongTextVersion ? stream.ReadString(text) : stream.ReadShortString(text);
  if (ok && stream.version < kFirstCurrentTextCodeVersion) text = UpgradeSavedTextCodes(std::move(text));
  return ok;
}

// A non-negative int32 count that can fit in the bytes left.
bool ReadCount(SaveStream& stream, int32_t& count, int64_t itemBytes) {
  return stream.ReadInt32(count) && count >= 0 && Fits(stream, count, itemBytes);
}

bool ReadSelfVariables(SaveStream& stream, std::vector<std::vector<std::vector<int32_t>>>& maps) {
  int32_t mapCount = 0;
  if (!ReadCount(stream, mapCount, kInt32Bytes)) return false;
  maps.resize(static_cast<size_t>(mapCount));
  for (auto& events : maps) {
    int32_t eventCount = 0;
    if (!ReadCount(stream, eventCount, kByteCountBytes)) return false;
    events.resize(static_cast<size_t>(eventCount));
    for (auto& slots : events) {
      uint8_t slotCount = 0;
      if (!stream.ReadByte(slotCount) || !Fits(stream, slotCount, kInt32Bytes)) return false;
      slots.assign(slotCount, 0);
      if (!ReadInts(stream, slots, slotCount)) return false;
    }
  }
  return true;
}

// A set keeps its size when the save holds fewer values (the data may
// define more since); the values past the saved ones become 0.
bool ReadNumberSets(SaveStream& stream, std::vector<std::vector<int32_t>>& sets) {
  int32_t setCount = 0;
  if (!stream.ReadInt32(setCount) || setCount < 0 || setCount > kMaxSavedSets) return false;
  if (!Fits(stream, setCount, kInt32Bytes)) return false;
  // The ten sets the IDs address always exist; those the save lacks are
  // empty.
  sets.resize(static_cast<size_t>(std::max(setCount, kNumberSetCount)));
  for (size_t i = static_cast<size_t>(setCount); i < static_cast<size_t>(kNumberSetCount); ++i) sets[i].clear();
  for (int32_t i = 0; i < setCount; ++i) {
    std::vector<int32_t>& set = sets[static_cast<size_t>(i)];
    int32_t valueCount = 0;
    if (!ReadCount(stream, valueCount, kInt32Bytes)) return false;
    const auto count = static_cast<size_t>(valueCount);
    if (count > set.size()) set.resize(count);
    if (!ReadInts(stream, set, count)) return false;
    std::fill(set.begin() + static_cast<std::ptrdiff_t>(count), set.end(), 0);
  }
  return true;
}

bool ReadStringVariables(SaveStream& stream, std::vector<std::string>& strings) {
  int32_t stringCount = 0;
  if (!ReadCount(stream, stringCount, SmallestTextBytes(stream))) return false;
  const auto count = static_cast<size_t>(stringCount);
  if (count > strings.size()) strings.resize(count);
  for (size_t i = 0; i < count; ++i) {
    if (!ReadText(stream, strings[i])) return false;
  }
  for (size_t i = count; i < strings.size(); ++i) strings[i].clear();
  return true;
}

// Reads the per-common-event lists of a save: one entry per common event
// at least; the entries the save does not hold keep their values at the
// standard size, and a shorter saved entry is padded to it (the slots are
// read and stored without a size check). A read that fails half-way leaves
// no entry short either.
template <typename T, typename ReadItems>
bool ReadCommonSelfLists(SaveStream& stream, std::vector<std::vector<T>>& lists, size_t standardSize,
                         int64_t smallestItemBytes, ReadItems readItems) {
  int32_t savedCount = 0;
  if (!stream.ReadInt32(savedCount) || savedCount < 0 || savedCount > kMaxSavedCommonEvents) return false;
  if (!Fits(stream, savedCount, kByteCountBytes)) return false;
  const auto saved = static_cast<size_t>(savedCount);
  lists.resize(std::max(saved, gCommonEvents.size()));
  for (size_t i = saved; i < lists.size(); ++i) lists[i].resize(standardSize);
  bool read = true;
  for (size_t i = 0; i < saved && read; ++i) {
    uint8_t itemCount = 0;
    read = stream.ReadByte(itemCount) && Fits(stream, itemCount, smallestItemBytes);
    if (!read) break;
    std::vector<T>& entry = lists[i];
    entry.clear();
    entry.resize(std::max<size_t>(itemCount, standardSize));
    read = readItems(entry, itemCount);
  }
  if (!read) {
    for (auto& entry : lists) {
      if (entry.size() < standardSize) entry.resize(standardSize);
    }
  }
  return read;
}

bool ReadCommonSelfNumbers(SaveStream& stream, std::vector<std::vector<int32_t>>& lists) {
  return ReadCommonSelfLists(stream, lists, kCommonSelfNumberCount, kInt32Bytes,
                             [&stream](std::vector<int32_t>& values, size_t count) {
                               return ReadInts(stream, values, count);
                             });
}

bool ReadCommonSelfStrings(SaveStream& stream, std::vector<std::vector<std::string>>& lists) {
  return ReadCommonSelfLists(stream, lists, kCommonSelfStringCount, SmallestTextBytes(stream),
                             [&stream](std::vector<std::string>& texts, size_t count) {
                               for (size_t j = 0; j < count; ++j) {
                                 if (!ReadText(stream, texts[j])) return false;
                               }
                               return true;
                             });
}

// Texts and the count bytes between them go to the stream in blocks: a save
// holds thousands of short texts, and one write per block costs far less
// than three per text. The measuring pass only counts the bytes.
class TextBlockWriter {
 public:
  explicit TextBlockWriter(SaveStream& stream) : stream_(stream) {}
  TextBlockWriter(const TextBlockWriter&) = delete;
  TextBlockWriter& operator=(const TextBlockWriter&) = delete;
  ~TextBlockWriter() { Flush(); }

  void Byte(uint8_t value) {
    if (stream_.measuring) {
      ++measured_;
      return;
    }
    bytes_.push_back(static_cast<char>(value));
  }

  // The int32 length + 1, the bytes and a 0.
  void Text(std::string_view text) {
    if (text.size() > kLongestBlockText) {
      // The stream's own writer bounds what a save can hold.
      Flush();
      stream_.WriteString(text);
      return;
    }
    if (stream_.measuring) {
      measured_ += kInt32Bytes + static_cast<int64_t>(text.size()) + 1;
      return;
    }
    const auto length = static_cast<uint32_t>(text.size() + 1);
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>(length >> (8 * i)));
    bytes_.append(text);
    bytes_.push_back('\0');
    if (bytes_.size() >= kBlockBytes) Flush();
  }

  void Flush() {
    if (measured_ > 0) {
      // Nothing is stored in the measuring pass, so no source is needed.
      stream_.WriteBytes(nullptr, static_cast<size_t>(measured_));
      measured_ = 0;
    }
    if (!bytes_.empty()) {
      stream_.WriteBytes(bytes_.data(), bytes_.size());
      bytes_.clear();
    }
  }

 private:
  static constexpr size_t kLongestBlockText = 1u << 20;
  static constexpr size_t kBlockBytes = 64u << 10;
  SaveStream& stream_;
  std::string bytes_;
  int64_t measured_ = 0;
};

}  // namespace

bool VariableStore::WriteVariableStore() const {
  SaveStream& stream = gSaveStream;
  // Reading the seed gives the tick count in place of an unset seed.
  stream.WriteInt32(GameRandom(kGameRandomRead, 0));
  WriteCount(stream, selfVariables.size());
  for (const auto& events : selfVariables) {
    WriteCount(stream, events.size());
    for (const auto& slots : events) {
      WriteByteCount(stream, slots.size());
      WriteInts(stream, slots);
    }
  }
  WriteCount(stream, numberSets.size());
  for (const auto& set : numberSets) {
    WriteCount(stream, set.size());
    WriteInts(stream, set);
  }
  WriteCount(stream, stringVariables.size());
  {
    TextBlockWriter texts(stream);
    for (const std::string& text : stringVariables) texts.Text(text);
  }
  WriteCount(stream, commonSelfNumbers.size());
  for (const auto& values : commonSelfNumbers) {
    WriteByteCount(stream, values.size());
    WriteInts(stream, values);
  }
  WriteCount(stream, commonSelfStrings.size());
  TextBlockWriter texts(stream);
  for (const auto& strings : commonSelfStrings) {
    // The low 8 bits of the count, as for the numbers.
    texts.Byte(static_cast<uint8_t>(strings.size()));
    for (const std::string& text : strings) texts.Text(text);
  }
  texts.Flush();
  return true;
}

bool VariableStore::ReadVariableStore(bool restoreSeed) {
  SaveStream& stream = gSaveStream;
  int32_t seed = 0;
  if (!stream.ReadInt32(seed)) return false;
  if (restoreSeed) GameRandom(kGameRandomSet, seed);
  return ReadSelfVariables(stream, selfVariables) && ReadNumberSets(stream, numberSets) &&
         ReadStringVariables(stream, stringVariables) && ReadCommonSelfNumbers(stream, commonSelfNumbers) &&
         ReadCommonSelfStrings(stream, commonSelfStrings);
}
