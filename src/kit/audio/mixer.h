// The mixer: every source of sound (sound handles, the MIDI synthesizer,
// movie sound) adds itself here and is summed into 48 kHz stereo float,
// clamped to [-1, 1].
//
// Sources are added, removed and changed on the main thread while it holds
// the lock; the output (the device's thread, or the main thread for the
// null and headless outputs) renders through KitMixerRender, which takes
// the lock once per block of at most kKitMixBlockFrames frames. A source's
// MixInto never reads a file, never allocates and never logs.
#pragma once

#include <cstddef>
#include <mutex>

class KitMixSource {
 public:
  virtual ~KitMixSource() = default;
  // Adds `frames` (at most kKitMixBlockFrames) stereo frames into out.
  virtual void MixInto(float* out, int frames) = 0;
};

// The mixer's lock. Never destroyed, so sources that die during the
// process's static destruction can still take it.
std::mutex& KitMixerLock();
// With the lock held.
void KitMixerAddSource(KitMixSource* source);
void KitMixerRemoveSource(KitMixSource* source);
// With the lock held: how many sources are summed.
size_t KitMixerSourceCount();
// Renders interleaved stereo frames into out; takes the lock per block.
void KitMixerRender(float* out, int frames);
