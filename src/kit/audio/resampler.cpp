/*
 * Wraps libsoxr for two uses: a KitResampler streams interleaved stereo float from one input rate
 * to the mix rate and keeps its filter state between calls, while KitResampleWhole converts a
 * whole sound in one call. Both use the same medium quality on a single thread.
 */
#include "kit/audio/resampler.h"

#include <soxr.h>

#include <cmath>

#include "kit/audio/kit_audio_format.h"

KitResampler::~KitResampler() {
  if (state_) soxr_delete(state_);
}

namespace {

// The mixer's quality, live and at load alike.
soxr_quality_spec_t MixQuality() { return soxr_quality_spec(SOXR_MQ, 0); }

}  // namespace

bool KitResampler::SetRate(int inputRate) {
  if (inputRate <= 0) return false;
  // An unchanged rate keeps the current state and its filter history.
  if (state_ && rate_ == inputRate) return true;
  // A fixed ratio is the fast form: a new rate makes a new resampler.
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = MixQuality();
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);  // one thread
  soxr_error_t error = nullptr;
  soxr* fresh = soxr_create(inputRate, kKitMixRate, kKitMixChannels, &error, &io, &quality, &runtime);
  // The old state is deleted only once the new one exists without error, so a refused rate leaves
  // the resampler as it was.
  if (!fresh || error) {
    if (fresh) soxr_delete(fresh);
    return false;
  }
  if (state_) soxr_delete(state_);
  state_ = fresh;
  rate_ = inputRate;
  return true;
}

void KitResampler::Reset() {
  if (state_) soxr_clear(state_);
}

void KitResampler::Process(const float* in, int* inFrames, float* out, int* outFrames) {
  size_t used = 0;
  size_t made = 0;
  // Expects state_ from a successful SetRate; the counts report how much was actually consumed and
  // made, which may be less than offered.
  soxr_process(state_, in, static_cast<size_t>(*inFrames), &used, out, static_cast<size_t>(*outFrames), &made);
  *inFrames = static_cast<int>(used);
  *outFrames = static_cast<int>(made);
}

int KitResampler::InputLatency() const {
  // soxr gives its delay in output frames; scaling by rate_ over the mix rate turns it into input
  // frames. For example, 96 output frames of delay at a 24000 Hz input and the 48 kHz mix is 48
  // input frames.
  if (!state_) return 0;
  // soxr reports its delay in output frames.
  return static_cast<int>(std::lround(soxr_delay(state_) * rate_ / kKitMixRate));
}

double KitResampler::InputDelay() const {
  if (!state_) return 0.0;
  return soxr_delay(state_) * rate_ / kKitMixRate;
}

void KitResampler::Drain(float* out, int* outFrames) {
  if (!state_) {
    *outFrames = 0;
    return;
  }
  size_t made = 0;
  // A null input of zero frames tells soxr that the input has ended, so it flushes what it still
  // holds.
  soxr_process(state_, nullptr, 0, nullptr, out, static_cast<size_t>(*outFrames), &made);
  *outFrames = static_cast<int>(made);
}

bool KitResampleWhole(const std::vector<float>& in, int inputRate, int64_t maxFrames, std::vector<float>* out) {
  if (inputRate <= 0) return false;
  const int64_t inFrames = static_cast<int64_t>(in.size() / kKitMixChannels);
  // One frame of room past the exact length.
  const int64_t outFrames = inFrames * kKitMixRate / inputRate + 2;
  if (outFrames > maxFrames) return false;
  std::vector<float> result(static_cast<size_t>(outFrames) * kKitMixChannels);
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = MixQuality();
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  size_t made = 0;
  const soxr_error_t error = soxr_oneshot(inputRate, kKitMixRate, kKitMixChannels, in.data(), static_cast<size_t>(inFrames),
                                          nullptr, result.data(), static_cast<size_t>(outFrames), &made, &io, &quality,
                                          &runtime);
  if (error) return false;
  // The buffer is cut down to the frames soxr actually made.
  result.resize(made * kKitMixChannels);
  *out = std::move(result);
  return true;
}
