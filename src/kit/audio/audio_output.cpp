/*
 * Decides where the mixer's output goes and renders it in step with the kit clock when no device
 * does. The start, stop and present functions are installed as kit audio hooks during static
 * initialization. Start picks device mode when a windowed backend opens audio, null mode when it
 * cannot, and offline mode otherwise, with an optional capture file named by VESK_AUDIO_CAPTURE.
 * In offline and null modes KitAudioCatchUp renders the frames owed since the clock epoch; only
 * offline mode keeps them, for tests and the file. KitAudioCall catches up before taking the mixer
 * lock, and all of this state sits in one OutputState that is never freed.
 */
#include "kit/audio/audio_output.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "kit/audio/audio_present.h"
#include "kit/audio/capture_file.h"
#include "kit/audio/kit_audio_format.h"
#include "kit/audio/mixer.h"
#include "kit/headless/kit_headless.h"
#include "kit/kit_core.h"
#include "kit/kit_log.h"
#include "platform/platform_log.h"

namespace {

enum class OutputMode {
  kOffline,  // headless: rendered by the virtual clock, capturable
  kNull,     // a window without a sound device: rendered by the clock, discarded
  kDevice,   // the device's thread renders
};

struct OutputState {
  OutputMode mode = OutputMode::kOffline;
  // False from StopOutput until the next StartOutput. While false, catch-up renders nothing and
  // KitAudioCall reports not ok.
  bool usable = true;
  bool clockStarted = false;
  // The clock reading at which renderedFrames was zero; the catch-up target is measured from here.
  int64_t epochUs = 0;
  int64_t renderedFrames = 0;
  bool testCapture = false;
  std::vector<float> testFrames;
  KitCaptureFile file;
  std::vector<void (*)()> presentListeners;
};

// Never destroyed (see KitMixerLock).
OutputState& Output() {
  static OutputState* state = new OutputState;
  return *state;
}

// The most an offline catch-up renders at once: 10 seconds.
constexpr int64_t kMaxCatchUpFrames = int64_t{10} * kKitMixRate;

// Called from the device's own thread with the number of frames it wants.
void DeviceRender(float* out, int frames) { KitMixerRender(out, frames); }

void RestartClock() {
  OutputState& o = Output();
  o.clockStarted = true;
  o.epochUs = KitTimePeek();
  o.renderedFrames = 0;
}

void StartOutput() {
  OutputState& o = Output();
  o.usable = true;
  RestartClock();
  o.mode = OutputMode::kOffline;
  KitBackend* backend = KitCurrentBackend();
  // With no backend, or a headless one, output stays offline and the capture check below runs.
  if (backend && !backend->IsHeadless()) {
    std::string error;
    if (backend->StartAudio(&DeviceRender, &error)) {
      o.mode = OutputMode::kDevice;
    } else {
      o.mode = OutputMode::kNull;
      KitLogLine("kit: no audio device (" + error + "); sound is mixed by the clock and not heard");
      // The game plays on silently; the person at the terminal learns why.
      PlatformLogNote("sound is off: " + (error.empty() ? std::string("no audio device could be opened") : error));
    }
    // Device and null modes return here, so only offline output ever opens a capture file.
    return;
  }
  const char* path = std::getenv("VESK_AUDIO_CAPTURE");
  // An unset or empty variable means no capture. A file that cannot be opened is logged, and
  // offline rendering carries on without it.
  if (path && *path && !o.file.Open(path)) {
    KitLogLine(std::string("kit: VESK_AUDIO_CAPTURE: cannot write ") + path);
  }
}

void StopOutput() {
  OutputState& o = Output();
  // A second stop without a start in between does nothing.
  if (!o.usable) return;
  if (o.mode == OutputMode::kDevice) {
    if (KitBackend* backend = KitCurrentBackend()) backend->StopAudio();
  } else {
    KitAudioCatchUp();  // the capture ends at the clock
  }
  o.file.Close();
  KitSoundsTerminate();
  o.usable = false;
  o.mode = OutputMode::kOffline;
}

void OnPresent() {
  // Listeners run before the catch-up, so sound they queue (movie audio) is in this frame's
  // render.
  for (void (*listener)() : Output().presentListeners) listener();
  KitAudioCatchUp();
}

constexpr KitAudioHooks kHooks{StartOutput, StopOutput, OnPresent};
// Runs at static initialization of this file, which installs the hooks before any kit call.
[[maybe_unused]] const bool gHooksInstalled = (KitSetAudioHooks(&kHooks), true);

}  // namespace

bool KitAudioUsable() { return Output().usable; }

void KitAudioCatchUp() {
  OutputState& o = Output();
  if (o.mode == OutputMode::kDevice || !o.usable) return;
  if (!o.clockStarted) RestartClock();
  const int64_t elapsed = KitTimePeek() - o.epochUs;
  // Microseconds become frames in two parts, whole milliseconds and the remainder, so that elapsed
  // is never multiplied by the rate. At a rate of 48000, 1,234,567 µs gives 1234 * 48000 / 1000 =
  // 59232 plus 567 * 48000 / 1000000 = 27, so the target is 59259. A clock at or before the epoch
  // gives 0.
  const int64_t target = elapsed > 0 ? elapsed / 1000 * kKitMixRate / 1000 + elapsed % 1000 * kKitMixRate / 1000000 : 0;
  // A clock that jumped far ahead (a long stall, a test's leap of years)
  // renders only its last stretch: every short sound still ends, and the
  // work stays bounded.
  if (target - o.renderedFrames > kMaxCatchUpFrames) o.renderedFrames = target - kMaxCatchUpFrames;
  constexpr int kChunk = 1024;
  float buffer[kChunk * kKitMixChannels];
  while (o.renderedFrames < target) {
    // Renders in pieces of at most 1024 frames into the fixed stack buffer.
    const int n = static_cast<int>(target - o.renderedFrames < kChunk ? target - o.renderedFrames : kChunk);
    KitMixerRender(buffer, n);
    o.renderedFrames += n;
    // Null mode renders and then throws the samples away, which still moves sounds forward so they
    // end.
    if (o.mode != OutputMode::kOffline) continue;
    if (o.testCapture) o.testFrames.insert(o.testFrames.end(), buffer, buffer + n * kKitMixChannels);
    o.file.Append(buffer, n);
  }
}

KitAudioCall::KitAudioCall() : ok_(KitAudioUsable()) {
  if (!ok_) return;
  KitAudioCatchUp();
  hold_ = std::unique_lock<std::mutex>(KitMixerLock());
}

void KitAudioAddPresentListener(void (*listener)()) {
  auto& listeners = Output().presentListeners;
  // A listener already added is not added twice, so it runs once per present.
  for (auto* l : listeners) {
    if (l == listener) return;
  }
  listeners.push_back(listener);
}

void KitHeadlessStartAudioCapture() {
  // Catches up first, so frames owed from before the start are not captured.
  KitAudioCatchUp();
  Output().testCapture = true;
  Output().testFrames.clear();
}

std::vector<float> KitHeadlessTakeAudioCapture() {
  KitAudioCatchUp();
  // The vector is moved out and then cleared, which leaves a definite empty buffer for the next
  // capture.
  std::vector<float> frames = std::move(Output().testFrames);
  Output().testFrames.clear();
  return frames;
}

void KitHeadlessStopAudioCapture() {
  Output().testCapture = false;
  Output().testFrames.clear();
}

int64_t KitHeadlessAudioFramesRendered() { return Output().renderedFrames; }
