// sound-device-probe: opens the kit (the sdl backend when a display is
// there), plays a generated 300 ms sound and waits in real time until the
// kit says it has ended; prints "ended after N ms" with the backend on standard error, or
// "never ended" after five seconds. The kit's log goes to vesk-log.txt in
// the current folder.
#include <chrono>
#include <cstdio>
#include <vector>

#include "builder/wav_writer.h"
#include "kit/audio/kit_sound.h"
#include "kit/kit.h"

int main() {
  using Clock = std::chrono::steady_clock;
  constexpr int kSoundMs = 300;
  constexpr int kGiveUpMs = 5000;
  KitSetLogEnabled(1);
  if (KitInitialize() != 0) {
    std::fprintf(stderr, "no kit\n");
    return 1;
  }
  const std::vector<uint8_t> wav =
      WavWriter(1, 44100, WavSampleFormat::kSigned16).Write(MakeSineWave(44100 * kSoundMs / 1000, 1, 44100, 440.0, 8000));
  const int h = KitLoadSoundFromMemory(wav.data(), wav.size(), 1, -1);
  const auto start = Clock::now();
  KitPlaySoundHandle(h, 1, 1);
  int elapsed = 0;
  while (KitIsSoundPlaying(h) == 1 && elapsed < kGiveUpMs) {
    KitWaitMs(5);
    elapsed = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  }
  if (elapsed >= kGiveUpMs) {
    std::fprintf(stderr, "never ended (backend %s)\n", KitGetBackendName());
  } else {
    std::fprintf(stderr, "ended after %d ms (backend %s)\n", elapsed, KitGetBackendName());
  }
  KitTerminate();
  return 0;
}
