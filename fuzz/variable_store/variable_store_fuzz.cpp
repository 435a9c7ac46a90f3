// Any bytes as the variable store's part of a save: the first two bytes
// choose the save version (int16, little-endian), the third whether texts
// are UTF-8, the rest is the part. After the read, every slot of every
// common-self entry and of the first sets is read and stored once, so a
// store left in a broken shape shows under the sanitizers.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "builder/reader_capture.h"
#include "builder/seed_corpus_writer.h"
#include "builder/variable_store_part_writer.h"
#include "data/records/common_event_def.h"
#include "data/save_stream.h"
#include "fuzz_entry.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"

namespace {

constexpr size_t kHeaderBytes = 3;
// Sets reached after the read: the normal variables and the first spare.
constexpr int kSetsTouched = 2;
// A set is touched up to this many values, so a huge one stays quick.
constexpr int32_t kSetValuesTouched = 1000;

std::vector<uint8_t> Seed(int16_t version, bool utf8, const std::vector<uint8_t>& part) {
  std::vector<uint8_t> seed = {static_cast<uint8_t>(version), static_cast<uint8_t>(static_cast<uint16_t>(version) >> 8),
                               static_cast<uint8_t>(utf8 ? 1 : 0)};
  seed.insert(seed.end(), part.begin(), part.end());
  return seed;
}

void TouchEverySlot(VariableStore& store) {
  const auto commonEvents = static_cast<int32_t>(std::max(store.commonSelfNumbers.size(), store.commonSelfStrings.size()));
  for (int32_t c = 0; c < commonEvents && c < 10'000; ++c) {
    for (int32_t slot = 0; slot < 100; ++slot) {
      const int32_t id = CommonSelfIds.first + c * 100 + slot;
      if (IsCommonSelfStringSlot(slot)) {
        store.SetStringVariable(id, nullptr, store.GetStringVariable(id) + "!");
      } else {
        store.SetVariable(id, store.GetVariable(id) + 1);
      }
    }
  }
  for (int32_t set = 0; set < kSetsTouched; ++set) {
    const auto size = static_cast<int32_t>(store.numberSets[static_cast<size_t>(set)].size());
    for (int32_t index = 0; index < size && index < kSetValuesTouched; ++index) {
      const int32_t id = NormalVariableIds.first + set * 100'000 + index;
      store.SetVariable(id, store.GetVariable(id) + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ReaderCapture capture;
  if (size < kHeaderBytes) return 0;
  gSaveStream.LoadBytes(std::vector<uint8_t>(data + kHeaderBytes, data + size));
  gSaveStream.version = static_cast<int16_t>(data[0] | (data[1] << 8));
  gSaveStream.utf8 = data[2] & 1;
  VariableStore store;
  store.ReadVariableStore(false);
  gSaveStream.Release();
  TouchEverySlot(store);
  capture.Clear();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  VariableStorePart golden;
  golden.seed = 0x12345678;
  golden.selfVariables = {{}, {{}, {7, -1, 0x01020304}}};
  golden.sets[0] = {5, 6};
  golden.strings = {"", "Aé"};
  golden.commonSelfNumbers = {std::vector<int32_t>(100, 0)};
  golden.commonSelfStrings = {{"x", "", "", "", ""}};
  const std::vector<uint8_t> goldenBytes = WriteVariableStorePart(golden);
  WriteSeed(dir, "golden", Seed(kSaveDataVersion, true, goldenBytes));
  WriteSeed(dir, "fresh", Seed(kSaveDataVersion, true, WriteVariableStorePart(VariableStorePart())));

  VariableStorePart old;
  old.strings = {"\x83\x41", "abc"};
  old.commonSelfStrings = {{"\x83\x41"}};
  old.shortTextLengths = true;
  WriteSeed(dir, "old-short-lengths", Seed(110, false, WriteVariableStorePart(old)));
  old.shortTextLengths = false;
  WriteSeed(dir, "cp932", Seed(124, false, WriteVariableStorePart(old)));

  VariableStorePart three = golden;
  three.commonSelfNumbers.assign(3, std::vector<int32_t>(100, 1));
  three.commonSelfNumbers[1].resize(3);
  three.commonSelfStrings.assign(3, std::vector<std::string>(5, "s"));
  three.commonSelfStrings[2].resize(1);
  WriteSeed(dir, "three-common-events", Seed(kSaveDataVersion, true, WriteVariableStorePart(three)));

  for (size_t cut : {size_t{3}, size_t{17}, size_t{90}, size_t{300}, goldenBytes.size() - 1}) {
    const std::vector<uint8_t> part(goldenBytes.begin(), goldenBytes.begin() + static_cast<std::ptrdiff_t>(cut));
    WriteSeed(dir, "cut-" + std::to_string(cut), Seed(kSaveDataVersion, true, part));
  }
  VariableStorePart huge = golden;
  huge.stringCount = 0x7fffffff;
  WriteSeed(dir, "huge-string-count", Seed(kSaveDataVersion, true, WriteVariableStorePart(huge)));
}
