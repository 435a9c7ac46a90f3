// The one resampler of the mixer: stereo float frames from a voice's rate
// to the mix rate. One small interface, so that the library behind it is
// chosen in one file (SpeexDSP, measured against libswresample and libsoxr
// in bench/mixer).
//
// Create and SetRate may allocate and run on the main thread (under the
// mixer's lock); Process and Reset never allocate and run while rendering.
#pragma once

#include <cstdint>

struct SpeexResamplerState_;

class KitResampler {
 public:
  KitResampler() = default;
  ~KitResampler();
  KitResampler(const KitResampler&) = delete;
  KitResampler& operator=(const KitResampler&) = delete;

  // False when the library refuses the rate.
  bool SetRate(int inputRate);
  int Rate() const { return rate_; }
  bool Ready() const { return state_ != nullptr; }
  // Forgets the filter's history (a voice restarting).
  void Reset();
  // Consumes up to *inFrames stereo frames and writes up to *outFrames;
  // both are set to the counts done.
  void Process(const float* in, int* inFrames, float* out, int* outFrames);
  // Input frames the filter holds back: what must follow the last frame of
  // a sound for its end to come out.
  int InputLatency() const;

 private:
  SpeexResamplerState_* state_ = nullptr;
  int rate_ = 0;
};
