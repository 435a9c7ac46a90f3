// The sound of one movie in the mixer: decoded stereo 48 kHz frames queued
// by the main thread a little ahead of the picture, played at the movie's
// speed through the mixer's resampler. All members are used with the
// mixer's lock held.
#pragma once

#include <vector>

#include "kit/audio/mixer.h"
#include "kit/audio/resampler.h"

class KitMovieAudio final : public KitMixSource {
 public:
  KitMovieAudio();
  ~KitMovieAudio() override;
  KitMovieAudio(const KitMovieAudio&) = delete;
  KitMovieAudio& operator=(const KitMovieAudio&) = delete;

  void MixInto(float* out, int frames) override;
  // Frames that fit; Push takes at most that many.
  int Space() const { return capacity_ - count_; }
  int Queued() const { return count_; }
  void Push(const float* frames, int count);
  void Clear();
  void SetSpeed(double speed);
  void SetGain(float gain) { gain_ = gain; }
  bool playing = false;

 private:
  static constexpr int kCapacityFrames = 48000;  // one second
  std::vector<float> ring_;
  int capacity_ = kCapacityFrames;
  int head_ = 0;  // the oldest frame
  int count_ = 0;
  float gain_ = 1.0f;
  bool resample_ = false;
  KitResampler resampler_;
};
