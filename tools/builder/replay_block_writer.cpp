/*
 * Serialises a log of run byte and value pairs as a replay block through ByteWriter.
 */
#include "builder/replay_block_writer.h"

#include "builder/byte_writer.h"

namespace {

constexpr uint8_t kBlockMarker = 1;
constexpr uint8_t kFirstWideRunByte = 250;

}  // namespace

std::vector<uint8_t> ReplayBlockBytes(const std::vector<std::pair<uint8_t, int32_t>>& log) {
  ByteWriter out;
  out.U8(kBlockMarker);
  out.U32(static_cast<uint32_t>(log.size()));
  for (const auto& [runByte, value] : log) {
    out.U8(runByte);
    if (runByte < kFirstWideRunByte) {
      // The value is narrowed to its low byte, so 300 is written as 44.
      out.U8(static_cast<uint8_t>(value));
    } else {
      out.I32(value);
    }
  }
  return out.Take();
}
