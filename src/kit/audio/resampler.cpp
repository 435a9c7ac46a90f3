#include "kit/audio/resampler.h"

#include <speex/speex_resampler.h>

#include "kit/audio/kit_audio_format.h"

namespace {

// SpeexDSP's quality 4: the passband and alias figures measured for it are
// in bench/mixer's output.
constexpr int kQuality = 4;

}  // namespace

KitResampler::~KitResampler() {
  if (state_) speex_resampler_destroy(state_);
}

bool KitResampler::SetRate(int inputRate) {
  if (inputRate <= 0) return false;
  if (state_ && rate_ == inputRate) return true;
  if (!state_) {
    int error = 0;
    state_ = speex_resampler_init(kKitMixChannels, static_cast<spx_uint32_t>(inputRate), kKitMixRate, kQuality, &error);
    if (!state_) return false;
    speex_resampler_skip_zeros(state_);
  } else if (speex_resampler_set_rate(state_, static_cast<spx_uint32_t>(inputRate), kKitMixRate) != 0) {
    return false;
  }
  rate_ = inputRate;
  return true;
}

void KitResampler::Reset() {
  if (!state_) return;
  speex_resampler_reset_mem(state_);
  speex_resampler_skip_zeros(state_);
}

void KitResampler::Process(const float* in, int* inFrames, float* out, int* outFrames) {
  spx_uint32_t inLen = static_cast<spx_uint32_t>(*inFrames);
  spx_uint32_t outLen = static_cast<spx_uint32_t>(*outFrames);
  speex_resampler_process_interleaved_float(state_, in, &inLen, out, &outLen);
  *inFrames = static_cast<int>(inLen);
  *outFrames = static_cast<int>(outLen);
}

int KitResampler::InputLatency() const { return state_ ? speex_resampler_get_input_latency(state_) : 0; }
