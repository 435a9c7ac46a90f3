/*
 * Scrambles a save in place, then writes its header from the same seeded generator. The order is
 * fixed: the seeds are drawn, the body is checksummed and scrambled, filler is drawn over the
 * whole header, and only then are the seeds, check, zero byte and UTF-8 mark stored over that
 * filler.
 */
#include "data/save_scramble_header.h"

#include "data/crt_random.h"
#include "data/descrambler.h"
#include "data/runtime_services.h"
#include "data/scramble_header.h"

namespace {

constexpr int kSeedShift = 4;
constexpr int kFillerShift = 8;
constexpr int kChecksumAndScramble = -3;
constexpr int kSaveZeroByteOffset = 8;

}  // namespace

void WriteSaveScrambleHeader(uint8_t* buffer, int dataEnd, uint32_t timeSeconds,
                             std::string_view fileName) {
  if (dataEnd < kLongScrambleHeaderSize) return;
  const ScrambleHeaderLayout& layout = LayoutOfScrambledFile(ScrambledFileKind::kSave);
  CrtSeedRandom(timeSeconds);
  uint8_t seeds[3];
  // At most two draws; a second all-zero set is kept as drawn.
  for (int round = 0; round < 2; ++round) {
    for (uint8_t& seed : seeds) seed = static_cast<uint8_t>((CrtRandom() >> kSeedShift) & 0xFF);
    if (seeds[0] != 0 || seeds[1] != 0 || seeds[2] != 0) break;
  }
  uint8_t check = 0;
  DescrambleDataFile(buffer, kLongScrambleHeaderSize, dataEnd, 3, seeds, kChecksumAndScramble,
                     &check, fileName);
  for (int i = 0; i < kLongScrambleHeaderSize; ++i) {
    buffer[i] = static_cast<uint8_t>((CrtRandom() >> kFillerShift) & 0xFF);
  }
  for (int k = 0; k < 3; ++k) buffer[layout.seedOffsets[k]] = seeds[k];
  buffer[layout.checkOffset] = check;
  buffer[kSaveZeroByteOffset] = 0;
  buffer[layout.utf8Offset] = kUtf8Mark;
}

void WriteSaveScrambleHeader(std::vector<uint8_t>& buffer, int dataEnd, std::string_view fileName) {
  // The pointer overload itself returns without writing when dataEnd is below the header size.
  // Here the vector must also hold dataEnd bytes.
  if (dataEnd < 0 || static_cast<size_t>(dataEnd) > buffer.size()) return;
  WriteSaveScrambleHeader(buffer.data(), dataEnd, CurrentTimeSeconds(), fileName);
}
