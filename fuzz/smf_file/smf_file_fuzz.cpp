// Bytes through the MIDI list's reader (no synthesizer needed), then the
// information record.
#include "builder/seed_corpus_writer.h"
#include "builder/smf_writer.h"
#include "fuzz_entry.h"
#include "kit/audio/kit_midi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Item 1 is read and deleted only when the add returns 0, so a non-zero return skips both calls.
  if (KitMidiAddListFromMemory(data, size, 1, 1) == 0) {
    int32_t info[9];
    // The size passed is in bytes, 9 × 4 = 36.
    KitMidiGetSmfInformation(info, sizeof info, 1);
    KitMidiDeleteListItem(1);
  }
  return 0;
}

void VeskWriteSeedCorpus(const std::string& dir) {
  SmfWriter zero(0, 480);
  zero.Tempo(0, 0, 400000);
  zero.Program(0, 0, 0, 5);
  zero.Note(0, 0, 480, 0, 60, 100);
  zero.Note(0, 480, 480, 0, 64, 100);
  WriteSeed(dir, "format0", zero.Write());
  SmfWriter one(1, 96);
  // With running status on, a repeated status byte is left out of consecutive events.
  one.SetRunningStatus(true);
  one.Tempo(0, 0, 500000);
  // At tick 192 (two quarters of 96 ticks) the tempo drops to 250000 µs a quarter, twice as fast.
  one.Tempo(0, 192, 250000);
  for (int t = 1; t <= 2; ++t) {
    one.Program(t, 0, t, 10 * t);
    // The notes start 48 ticks apart and last 40, so they never overlap; keys run 50 to 57.
    for (int i = 0; i < 8; ++i) one.Note(t, static_cast<uint32_t>(i) * 48, 40, t, 50 + i, 90);
  }
  one.Control(1, 96, 1, 111, 0);
  WriteSeed(dir, "format1_loop", one.Write());
  // The high byte reads as -25 in two's complement, the SMPTE form of the division.
  SmfWriter smpte(0, 0xE728);  // 25 frames of 40 ticks
  smpte.Note(0, 0, 1000, 9, 36, 120);
  WriteSeed(dir, "smpte", smpte.Write());
}
