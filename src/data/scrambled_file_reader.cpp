/*
 * Implements the open and check steps around each scrambled-file reader. Opening loads the file,
 * validates the header, descrambles the body in place and skips the header. Checking later
 * verifies the byte sum over what was parsed.
 */
#include "data/scrambled_file_reader.h"

#include "data/descrambler.h"

namespace {

constexpr int kDescrambleOnly = 0;
constexpr int kCheckAfter = 3;

}  // namespace

ScrambledOpenResult OpenScrambledFile(DataStream& stream, std::string_view path,
                                      ScrambledFileKind kind, ScrambleHeader& header) {
  if (!stream.LoadFile(path)) return ScrambledOpenResult::kMissing;
  return OpenScrambledBytes(stream, kind, header, path);
}

ScrambledOpenResult OpenScrambledBytes(DataStream& stream, ScrambledFileKind kind,
                                       ScrambleHeader& header, std::string_view path) {
  stream.position = 0;
  if (stream.Damaged() || !ReadScrambleHeader(stream.buffer.data(), stream.Size(), kind, header)) {
    stream.MarkDamaged();
    return ScrambledOpenResult::kDamaged;
  }
  if (!header.plainForm) {
    // Descrambles the body in place, from bodyStart to the end of the buffer, using the header's
    // three seeds.
    DescrambleDataFile(stream.buffer.data(), header.bodyStart, static_cast<int>(stream.Size()), 3,
                       header.seeds, kDescrambleOnly, nullptr, path);
  }
  stream.utf8 = header.utf8 ? 1 : 0;
  stream.Skip(header.bodyStart);
  return ScrambledOpenResult::kOpened;
}

bool CheckScrambledFile(DataStream& stream, const ScrambleHeader& header, std::string_view path) {
  if (!header.hasCheck || header.AllSeedsZero()) return true;
  uint8_t checkByte = header.checkByte;
  // The check covers bodyStart up to where parsing stopped, clamped to the buffer size. A copy of
  // the check byte is passed, so the const header is never written.
  int end = stream.position;
  if (end > static_cast<int>(stream.Size())) end = static_cast<int>(stream.Size());
  return DescrambleDataFile(stream.buffer.data(), header.bodyStart, end, 0, nullptr, kCheckAfter,
                            &checkByte, path);
}
