// A save stream over the input, driven by a script of reads taken from the
// first bytes: byte 0 is the script length, the script follows, the rest is
// the save data.
#include <string>
#include <vector>

#include "builder/byte_writer.h"
#include "builder/data_string_writer.h"
#include "builder/seed_corpus_writer.h"
#include "data/data_encoding.h"
#include "data/save_stream.h"
#include "fuzz_entry.h"

namespace {

constexpr int kMaxSteps = 1024;

enum Op : uint8_t { kByte, kInt16, kInt32, kBytes, kShortString, kString, kToggleUtf8, kOpCount };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t scriptLength = std::min<size_t>(data[0] % 33, size - 1);
  const uint8_t* script = data + 1;
  SaveStream stream;
  stream.LoadBytes(std::vector<uint8_t>(data + 1 + scriptLength, data + size));
  stream.utf8 = 0;
  gDataEncoding = 1;
  if (scriptLength == 0) return 0;
  for (int step = 0; step < kMaxSteps && !stream.overrun; ++step) {
    const uint8_t op = script[static_cast<size_t>(step) % scriptLength];
    uint8_t b = 0;
    int16_t h = 0;
    int32_t i = 0;
    std::string text;
    switch (op % kOpCount) {
      case kByte: stream.ReadByte(b); break;
      case kInt16: stream.ReadInt16(h); break;
      case kInt32: stream.ReadInt32(i); break;
      case kBytes: {
        uint8_t bytes[31];
        stream.ReadBytes(bytes, op >> 3);
        break;
      }
      case kShortString: stream.ReadShortString(text); break;
      case kString: stream.ReadString(text); break;
      default: stream.utf8 = !stream.utf8; break;
    }
  }
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  ByteWriter w;
  const uint8_t script[] = {kByte, kInt16, kInt32, kShortString, kString, kToggleUtf8,
                            kShortString, kBytes | (4 << 3)};
  w.U8(sizeof(script));
  w.Bytes(script, sizeof(script));
  w.U8(0x19);
  w.I16(142);
  w.I32(-1);
  WriteSaveShortString(w, "\x82\xA0\x01\x03\x05\x82");
  WriteSaveString(w, "long");
  WriteSaveShortString(w, "あ");
  w.Bytes("\x19\x19\x19\x19", 4);
  const std::vector<uint8_t> full = w.Take();
  WriteSeed(dir, "save", full);
  // The same cut short: every read past the end must only set overrun.
  WriteSeed(dir, "save_cut", std::vector<uint8_t>(full.begin(), full.end() - 9));
}
