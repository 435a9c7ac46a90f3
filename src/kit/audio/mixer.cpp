/*
 * Keeps the list of sound sources and sums them block by block into the output. Each block is
 * zeroed, then every source adds into it in the order it was added, under the lock, and the sum is
 * clamped after the lock is released. The state is never destroyed, so the lock stays usable
 * during static destruction.
 */
#include "kit/audio/mixer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kit/audio/kit_audio_format.h"

namespace {

struct MixerState {
  std::mutex lock;
  std::vector<KitMixSource*> sources;
};

MixerState& Mixer() {
  static MixerState* state = new MixerState;
  return *state;
}

}  // namespace

std::mutex& KitMixerLock() { return Mixer().lock; }

void KitMixerAddSource(KitMixSource* source) {
  auto& sources = Mixer().sources;
  // Adding a source that is already listed leaves a single entry, so no source is summed twice.
  if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
}

void KitMixerRemoveSource(KitMixSource* source) {
  auto& sources = Mixer().sources;
  sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}

size_t KitMixerSourceCount() { return Mixer().sources.size(); }

void KitMixerRender(float* out, int frames) {
  MixerState& m = Mixer();
  while (frames > 0) {
    const int n = std::min(frames, kKitMixBlockFrames);
    // Sources add into the block rather than write it, so it must start at zero.
    std::memset(out, 0, sizeof(float) * kKitMixChannels * static_cast<size_t>(n));
    {
      std::lock_guard<std::mutex> hold(m.lock);
      for (KitMixSource* source : m.sources) source->MixInto(out, n);
    }
    // The sum is clamped; NaN (never made by our sources) would become -1.
    for (int i = 0; i < n * kKitMixChannels; ++i) {
      const float v = out[i];
      out[i] = v > 1.0f ? 1.0f : (v >= -1.0f ? v : -1.0f);
    }
    out += n * kKitMixChannels;
    frames -= n;
  }
}
