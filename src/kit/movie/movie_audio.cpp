/*
 * Holds one movie's stereo sound in a fixed ring of interleaved float frames. Push adds decoded
 * frames after the newest queued one, and MixInto drains from the oldest, adding them into the mix
 * at the gain. Frames are copied straight through, or passed through the resampler when SetSpeed
 * chose a rate other than the mix rate. The constructor and destructor add and remove this source
 * under the mixer's lock.
 */
#include "kit/movie/movie_audio.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "kit/audio/kit_audio_format.h"

KitMovieAudio::KitMovieAudio() : ring_(static_cast<size_t>(kCapacityFrames) * 2, 0.0f) {
  std::lock_guard<std::mutex> hold(KitMixerLock());
  KitMixerAddSource(this);
}

KitMovieAudio::~KitMovieAudio() {
  std::lock_guard<std::mutex> hold(KitMixerLock());
  KitMixerRemoveSource(this);
}

void KitMovieAudio::Push(const float* frames, int count) {
  // Frames beyond the free space are dropped, not overwritten: with 47,000 of 48,000 queued, a
  // push of 2,000 keeps the first 1,000.
  count = std::min(count, Space());
  for (int i = 0; i < count; ++i) {
    const int at = (head_ + count_ + i) % capacity_;
    ring_[2 * static_cast<size_t>(at)] = frames[2 * i];
    ring_[2 * static_cast<size_t>(at) + 1] = frames[2 * i + 1];
  }
  count_ += count;
}

void KitMovieAudio::Clear() {
  head_ = 0;
  count_ = 0;
  resampler_.Reset();
}

void KitMovieAudio::SetSpeed(double speed) {
  const int rate = static_cast<int>(std::lround(kKitMixRate * speed));
  resample_ = rate != kKitMixRate && resampler_.SetRate(rate);
}

void KitMovieAudio::MixInto(float* out, int frames) {
  if (!playing || count_ == 0 || gain_ <= 0.0f) return;
  float in[kKitMixBlockFrames * 2 * 4];
  int produced = 0;
  while (produced < frames && count_ > 0) {
    // A contiguous stretch of the ring.
    const int run = std::min(count_, capacity_ - head_);
    const float* src = ring_.data() + 2 * static_cast<size_t>(head_);
    int used = 0;
    int made = 0;
    float block[kKitMixBlockFrames * 2];
    if (resample_) {
      used = std::min(run, static_cast<int>(sizeof in / sizeof in[0] / 2));
      std::copy(src, src + 2 * used, in);
      made = frames - produced;
      resampler_.Process(in, &used, block, &made);
    } else {
      used = made = std::min(run, frames - produced);
      std::copy(src, src + 2 * used, block);
    }
    for (int i = 0; i < made; ++i) {
      out[2 * (produced + i)] += block[2 * i] * gain_;
      out[2 * (produced + i) + 1] += block[2 * i + 1] * gain_;
    }
    head_ = (head_ + used) % capacity_;
    count_ -= used;
    produced += made;
    // A pass that neither consumed nor produced frames ends the loop, so a resampler that makes no
    // progress cannot spin for ever.
    if (used == 0 && made == 0) break;
  }
}
