/*
 * Capped strings, counts checked against the bytes left, and the byte-sum check, all over a
 * DataStream. A check failure goes to gCheckFailureHandler when SetDataCheckFailureHandler has set
 * one. Otherwise the whole check is left to CheckScrambledFile.
 */
#include "data/records/record_stream.h"

#include <utility>

#include "data/descrambler.h"
#include "data/scrambled_file_reader.h"

namespace {

DataCheckFailureHandler gCheckFailureHandler;

// The little-endian int32 at the position, without moving it; 0 when fewer than 4 bytes are left.
int32_t PeekInt32(const DataStream& stream) {
  if (stream.BytesLeft() < 4) return 0;
  const uint8_t* p = stream.buffer.data() + stream.position;
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace

std::string ReadCappedString(DataStream& stream, int32_t capacity) {
  if (stream.Damaged()) return {};
  // Peeking leaves the count for ReadString to consume. With fewer than 4 bytes left the test is
  // skipped, and ReadString meets the end itself.
  if (stream.BytesLeft() >= 4 && PeekInt32(stream) > capacity) {
    stream.MarkDamaged();
    return {};
  }
  return stream.ReadString();
}

int32_t ReadCount(DataStream& stream, int64_t elementSize) {
  const int32_t count = stream.ReadInt32();
  if (stream.Damaged() || !stream.CheckCount(count, elementSize)) {
    stream.MarkDamaged();
    return -1;
  }
  return count;
}

bool CheckDataFileSum(DataStream& stream, const ScrambleHeader& header, std::string_view path) {
  if (!header.hasCheck || header.AllSeedsZero()) return true;
  if (gCheckFailureHandler) {
    // The sum runs from the body start to the position, clamped to the buffer's size.
    int end = stream.position;
    if (end > static_cast<int>(stream.Size())) end = static_cast<int>(stream.Size());
    if (SumBytes(stream.buffer.data(), header.bodyStart, end) == header.checkByte) return true;
    gCheckFailureHandler(path);
    return false;
  }
  return CheckScrambledFile(stream, header, path);
}

void SetDataCheckFailureHandler(DataCheckFailureHandler handler) {
  gCheckFailureHandler = std::move(handler);
}
