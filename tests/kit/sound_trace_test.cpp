// The call trace: one line per sound call with its arguments and result,
// handles renumbered in order of first appearance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound_test_support.h"

namespace {

// The trace is turned on after the first load, so that load leaves no line; every line from here
// on is compared below.
class kit_sound_trace : public SoundKitTest {};

TEST_F(kit_sound_trace, EveryCallIsOneLineWithRenumberedHandles) {
  // Loaded before tracing starts, this handle gets no number until its first traced use, the
  // frequency call, which makes it #2 because h has already taken #1.
  const int early = LoadLevel(100, 480);  // before the trace: renumbered on first use
  KitHeadlessSetAudioTrace(true);
  // 441 mono 16-bit samples at 44100 a second make 10 ms, hence a length of 10. Their 882 bytes
  // plus the 44-byte WAV header give the 926 bytes the load line shows.
  std::vector<uint8_t> file = WavWriter(1, 44100, WavSampleFormat::kSigned16).Write(std::vector<int16_t>(441, 7));
  KitSetSoundLoadFlag(1);
  KitSetSoundLoadType(0);
  const int h = KitLoadSoundFromMemory(file.data(), file.size(), 3, -1);
  KitSetSoundVolume(250, h);
  KitSetSoundFrequency(-1, early);
  KitPlaySoundHandle(h, 1, 1);
  KitIsSoundPlaying(h);
  KitGetSoundLengthMs(h);
  KitSetLoopStartMs(0, h);
  const int copy = KitDuplicateSound(h, 1);
  KitDeleteHandle(copy);
  // -1 is no handle, so the trace writes it as it stands and not as a #number.
  KitIsSoundPlaying(-1);
  KitDeleteAllSounds();
  const std::vector<std::string> expected = {
      "KitSetSoundLoadFlag(1)",
      "KitSetSoundLoadType(0)",
      "KitLoadSoundFromMemory(<926 bytes>, 3, -1) = #1",
      "KitSetSoundVolume(250, #1)",
      "KitSetSoundFrequency(-1, #2)",
      "KitPlaySoundHandle(#1, 1, 1) = 0",
      "KitIsSoundPlaying(#1) = 1",
      "KitGetSoundLengthMs(#1) = 10",
      "KitSetLoopStartMs(0, #1)",
      "KitDuplicateSound(#1, 1) = #3",
      "KitDeleteHandle(#3)",
      "KitIsSoundPlaying(-1) = -1",
      "KitDeleteAllSounds()",
  };
  EXPECT_EQ(KitHeadlessTakeAudioTrace(), expected);
  // With tracing off, calls add no lines, so the next take comes back empty.
  KitHeadlessSetAudioTrace(false);
  KitIsSoundPlaying(h);
  EXPECT_TRUE(KitHeadlessTakeAudioTrace().empty());
}

}  // namespace
