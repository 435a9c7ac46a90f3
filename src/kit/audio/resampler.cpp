#include "kit/audio/resampler.h"

#include <soxr.h>

#include <cmath>

#include "kit/audio/kit_audio_format.h"

KitResampler::~KitResampler() {
  if (state_) soxr_delete(state_);
}

bool KitResampler::SetRate(int inputRate) {
  if (inputRate <= 0) return false;
  if (state_ && rate_ == inputRate) return true;
  // A fixed ratio is the fast form: a new rate makes a new resampler.
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);  // one thread
  soxr_error_t error = nullptr;
  soxr* fresh = soxr_create(inputRate, kKitMixRate, kKitMixChannels, &error, &io, &quality, &runtime);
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
  soxr_process(state_, in, static_cast<size_t>(*inFrames), &used, out, static_cast<size_t>(*outFrames), &made);
  *inFrames = static_cast<int>(used);
  *outFrames = static_cast<int>(made);
}

int KitResampler::InputLatency() const {
  if (!state_) return 0;
  // soxr reports its delay in output frames.
  return static_cast<int>(std::lround(soxr_delay(state_) * rate_ / kKitMixRate));
}
