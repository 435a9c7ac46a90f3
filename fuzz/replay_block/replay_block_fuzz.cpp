// The input as save-stream bytes holding a replay block, read into a
// recorder that is then played to its end.
#include <string>
#include <vector>

#include "builder/replay_block_writer.h"
#include "builder/seed_corpus_writer.h"
#include "data/runtime_services.h"
#include "data/save_stream.h"
#include "fuzz_entry.h"
#include "runtime/replay_recorder.h"

// The whole input is one save stream. The recorder reads its block, and then frames are played
// until gReplayEnded is set. Only ReplayFrame can end the loop.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Reports (seed checks, the end of the replay) are dropped.
  static const bool quiet = (SetRuntimeErrorHandler([](bool, std::string_view, std::string_view,
                                                       std::string_view) {}),
                             true);
  (void)quiet;
  gSaveStream.LoadBytes(std::vector<uint8_t>(data, data + size));
  ReplayRecorder recorder;
  recorder.ReadFromSave();
  // The flag is cleared before the loop and again after it, so an ended replay from one input
  // cannot skip the next input's frames.
  gReplayEnded = 0;
  // Each frame's eight output bytes are taken and dropped.
  uint8_t out[8];
  while (!gReplayEnded) {
    recorder.ReplayFrame(out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7]);
  }
  gReplayEnded = 0;
  gSaveStream.Release();
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) { WriteSeed(dir, name, bytes); };
  write("golden", ReplayBlockBytes({{250, 0x12345678}, {240, 8}, {20, 8}}));
  std::vector<std::pair<uint8_t, int32_t>> checks = {{250, 1}};
  // The leading {250, 1} is followed by twelve pairs: even i gives 251 and odd i gives 3. The
  // values are i * 7, from 0 up to 77.
  for (int i = 0; i < 12; ++i) checks.emplace_back(static_cast<uint8_t>(i % 2 == 0 ? 251 : 3), i * 7);
  write("seed_checks", ReplayBlockBytes(checks));
  write("mixed_runs", ReplayBlockBytes({{3, 8}, {0, 0}, {252, 0}, {1, 0x30}, {249, 255}}));
  // These are hand-written bytes rather than builder output.
  write("truncated", {0x01, 0x03, 0x00, 0x00, 0x00, 0xfa, 0x01, 0x00, 0x00, 0x00, 0x01, 0x05});
  write("huge_count", {0x01, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00});
  write("no_block", {0x00});
}
