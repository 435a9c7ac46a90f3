// Any bytes as the system-state part of a save: the first byte chooses the
// save version (-1 to 150), the second the UTF-8 flag, the rest is the part,
// read into a fresh record. A part read whole at the current version must
// write back to bytes that read and write the same again.
#include <string>
#include <vector>

#include "builder/seed_corpus_writer.h"
#include "builder/system_state_part_writer.h"
#include "data/save_stream.h"
#include "fuzz_entry.h"
#include "presentation/system_state.h"
#include "presentation/system_state_save.h"

namespace {

constexpr int kVersionChoices = 152;  // -1 .. 150
constexpr size_t kHeaderBytes = 2;

std::vector<uint8_t> WriteWhole(const SystemState& state) {
  gSaveStream.BeginPass(true);
  WriteSystemState(state);
  gSaveStream.BeginPass(false);
  WriteSystemState(state);
  const std::string_view written = gSaveStream.Written();
  return std::vector<uint8_t>(written.begin(), written.end());
}

bool ReadWhole(SystemState& state, std::vector<uint8_t> bytes, int version, int utf8) {
  gSaveStream.LoadBytes(std::move(bytes));
  gSaveStream.version = static_cast<int16_t>(version);
  gSaveStream.utf8 = utf8;
  return ReadSystemState(state);
}

std::vector<uint8_t> Seed(int version, const std::vector<uint8_t>& part) {
  std::vector<uint8_t> seed = {static_cast<uint8_t>(version + 1), 1};
  seed.insert(seed.end(), part.begin(), part.end());
  return seed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes) return 0;
  const int version = data[0] % kVersionChoices - 1;
  const int utf8 = data[1] & 1;
  SystemState state;
  const bool read = ReadWhole(state, std::vector<uint8_t>(data + kHeaderBytes, data + size), version, utf8);
  if (!read || version != kSaveDataVersion) return 0;
  const std::vector<uint8_t> first = WriteWhole(state);
  SystemState again;
  if (!ReadWhole(again, first, kSaveDataVersion, 1)) __builtin_trap();
  if (WriteWhole(again) != first) __builtin_trap();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  const SystemStatePartFields populated = PopulatedSystemStatePartFields();
  for (int version : {96, 99, 100, 109, 119, 124, 137, 141, 142}) {
    WriteSeed(dir, "default_v" + std::to_string(version), Seed(version, WriteSystemStatePart({}, version)));
    WriteSeed(dir, "populated_v" + std::to_string(version), Seed(version, WriteSystemStatePart(populated, version)));
  }
  // Cut inside the second party string.
  std::vector<uint8_t> cut = WriteSystemStatePart(populated, kSaveDataVersion);
  cut.resize(198);
  WriteSeed(dir, "cut_in_string", Seed(kSaveDataVersion, cut));
}
