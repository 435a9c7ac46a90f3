// The one resampler of the mixer: stereo float frames from a voice's rate
// to the mix rate, behind one small interface so that the library behind it
// is chosen in one file. libsoxr at its medium quality won the side-by-side
// measurement of bench/mixer against SpeexDSP and libswresample: the
// fastest of the three at a comparable passband and image rejection.
//
// SetRate and Reset may allocate and run on the main thread (under the
// mixer's lock); Process runs while rendering.
#pragma once

#include <cstdint>
#include <vector>

struct soxr;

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
  // Input frames taken in but not yet heard: what must follow the last
  // frame of a sound for its end to come out, and what a voice's heard
  // position lies behind its read position.
  int InputLatency() const;
  // The same, exact: the delay in input frames with its fraction.
  double InputDelay() const;
  // Ends the input: writes up to *outFrames frames of what is held back
  // and sets *outFrames to the count; the resampler then needs a Reset.
  void Drain(float* out, int* outFrames);

 private:
  soxr* state_ = nullptr;
  int rate_ = 0;
};

// A whole sound of interleaved stereo frames at inputRate, resampled once to
// the mix rate with the mixer's quality; false (out untouched) when the
// library refuses or the result would pass maxFrames.
bool KitResampleWhole(const std::vector<float>& in, int inputRate, int64_t maxFrames, std::vector<float>* out);
