// A file image through the short- and long-header read recipes: header,
// descrambling, a run of reads driven by the bytes themselves, then the
// check pass.
#include <string>
#include <vector>

#include "builder/byte_writer.h"
#include "builder/data_string_writer.h"
#include "builder/scrambled_file_writer.h"
#include "builder/seed_corpus_writer.h"
#include "data/data_encoding.h"
#include "data/runtime_services.h"
#include "data/scrambled_file_reader.h"
#include "fuzz_entry.h"

namespace {

constexpr int kMaxReads = 512;

// A failed check must neither end the fuzzer nor write an error log.
void SilenceRuntimeServices() {
  static bool done = false;
  if (done) return;
  done = true;
  SetExitProgramHandler([](int) {});
  SetRuntimeErrorHandler([](bool, std::string_view, std::string_view, std::string_view) {});
}

// Each step reads a byte, and that byte mod 6 picks the next read. Reading stops after 512 steps,
// on damage, or when no bytes are left.
void ReadDrivenByBytes(DataStream& stream) {
  for (int i = 0; i < kMaxReads && !stream.Damaged() && stream.BytesLeft() > 0; ++i) {
    switch (stream.ReadByte() % 6) {
      case 0: stream.ReadByte(); break;
      case 1: stream.ReadInt16(); break;
      case 2: stream.ReadInt32(); break;
      case 3: stream.ReadString(); break;
      case 4: {
        const int32_t count = stream.ReadInt32();
        // The reserve and the reads happen only for a count that CheckCount accepts. The loop also
        // stops as soon as the stream is damaged.
        if (stream.CheckCount(count, 4)) {
          std::vector<int32_t> values;
          values.reserve(static_cast<size_t>(count));
          for (int32_t k = 0; k < count && !stream.Damaged(); ++k) values.push_back(stream.ReadInt32());
        }
        break;
      }
      default: {
        uint8_t bytes[7];
        // A length byte mod 8 gives 0 to 7, which never exceeds the seven bytes of the buffer.
        stream.ReadBytes(bytes, static_cast<int32_t>(stream.ReadByte() % 8));
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SilenceRuntimeServices();
  // The last byte picks the encoding, so 31 gives 7. An empty input uses 1.
  gDataEncoding = size > 0 ? data[size - 1] % 12 : 1;  // 10, 11: out of range
  const std::vector<uint8_t> image(data, data + size);
  // The same bytes are tried as each of five kinds, with a fresh stream for each kind. A kind
  // whose header does not open is skipped.
  for (ScrambledFileKind kind : {ScrambledFileKind::kDatabase, ScrambledFileKind::kCommonEvents,
                                 ScrambledFileKind::kGameDat, ScrambledFileKind::kMap,
                                 ScrambledFileKind::kSave}) {
    DataStream stream;
    stream.LoadBytes(image);
    ScrambleHeader header;
    if (OpenScrambledBytes(stream, kind, header, "fuzz-input") != ScrambledOpenResult::kOpened) {
      continue;
    }
    ReadDrivenByBytes(stream);
    CheckScrambledFile(stream, header, "fuzz-input");
  }
  // The default encoding is put back so that no later code sees the value chosen here.
  gDataEncoding = kDefaultDataEncoding;
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  // The body follows the driven-read scheme: 3 reads a string, 2 an int32 (45), 4 a count of 2 and
  // then two ints, and 3 a string again.
  ByteWriter body;
  body.U8(3);  // a string read
  WriteDataString(body, "\x82\xA0");
  body.U8(2);
  body.I32(45);
  body.U8(4);  // a counted run
  body.I32(2);
  body.I32(1000);
  body.I32(2000);
  body.U8(3);
  WriteDataString(body, "text");
  const std::vector<uint8_t> plain = body.Take();

  struct Seed {
    const char* name;
    ScrambledFileKind kind;
    uint8_t seeds[3];
    bool scrambled;
    bool utf8;
  };
  // The five seeds mix the kind, three seed bytes, scrambling and UTF-8. A save made by
  // WriteScrambledSave follows them.
  const Seed seeds[] = {
      {"database", ScrambledFileKind::kDatabase, {5, 0, 0}, true, false},
      {"database_plain", ScrambledFileKind::kDatabase, {1, 2, 3}, false, true},
      {"common_events", ScrambledFileKind::kCommonEvents, {0, 0, 0}, false, false},
      {"game_dat", ScrambledFileKind::kGameDat, {1, 2, 3}, true, true},
      {"map", ScrambledFileKind::kMap, {9, 8, 7}, true, true},
  };
  for (const Seed& s : seeds) {
    ScrambledFileOptions options;
    options.kind = s.kind;
    for (int k = 0; k < 3; ++k) options.seeds[k] = s.seeds[k];
    options.scrambled = s.scrambled;
    options.utf8 = s.utf8;
    WriteSeed(dir, s.name, WriteScrambledFile(plain, options));
  }
  WriteSeed(dir, "save", WriteScrambledSave(plain, 1700000000));
}
