#include "kit/audio/sound_handle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/audio/kit_audio_format.h"

namespace {

uint64_t gNextSerial = 1;

}  // namespace

float KitSoundGain(int volume, bool gentle) {
  const float v = static_cast<float>(std::clamp(volume, 0, 255)) / 255.0f;
  return gentle ? v : v * v;
}

KitSound::KitSound(std::shared_ptr<const KitSoundData> sound, int voices) : data(std::move(sound)) {
  voices_.reserve(static_cast<size_t>(voices));
  for (int i = 0; i < voices; ++i) voices_.push_back(std::make_unique<KitSoundVoice>());
  if (data && data->hasFileLoop) {
    loopStart = data->fileLoopStart;
    loopEnd = data->fileLoopEnd;
  }
  std::lock_guard<std::mutex> hold(KitMixerLock());
  KitMixerAddSource(this);
}

KitSound::~KitSound() {
  // Out of the mix before the voices go; the cursors and resamplers are
  // freed after the lock is given back.
  std::lock_guard<std::mutex> hold(KitMixerLock());
  KitMixerRemoveSource(this);
}

int KitSound::EffectiveRate() const {
  const int own = frequency > 0 ? frequency : data->rate;
  if (data->storeRate == data->rate || data->rate <= 0) return std::clamp(own, kKitMinRate, kKitMaxRate);
  // Frames resampled at load: the rate scales by the same ratio.
  const double stored = static_cast<double>(own) * data->storeRate / data->rate;
  return static_cast<int>(std::clamp<double>(std::lround(stored), kKitMinRate, kKitMaxRate));
}

void KitSound::EffectiveLoop(int64_t* start, int64_t* end) const {
  const int64_t length = data->frames;
  const int64_t storedEnd = KitStoredFrames(*data, loopEnd);
  const int64_t storedStart = KitStoredFrames(*data, loopStart);
  *end = (storedEnd > 0 && storedEnd <= length) ? storedEnd : length;
  *start = (storedStart >= 0 && storedStart < *end) ? storedStart : 0;
}

bool KitSound::Play(bool loop, bool restart) {
  if (data->frames <= 0) return true;  // nothing to sound
  const int64_t position = restart ? 0 : startPos;
  KitSoundVoice* voice = nullptr;
  if (loop) {
    // A looping handle sounds on one voice: it never doubles itself.
    voice = voices_.front().get();
    for (size_t i = 1; i < voices_.size(); ++i) voices_[i]->playing = false;
  } else {
    for (auto& v : voices_) {
      if (!v->playing) {
        voice = v.get();
        break;
      }
    }
    if (!voice) {  // all busy: the oldest starts again
      voice = voices_.front().get();
      for (auto& v : voices_) {
        if (v->serial < voice->serial) voice = v.get();
      }
    }
  }
  if (!voice->cursor) voice->cursor = KitOpenSoundCursor(data);
  if (!voice->cursor) return false;
  StartVoice(*voice, position, loop);
  return true;
}

void KitSound::StartVoice(KitSoundVoice& voice, int64_t position, bool loop) {
  position = std::max<int64_t>(position, 0);
  voice.readPos = position;
  // Past the end there is nothing to seek to; the fill then ends or wraps.
  if (position < data->frames && !voice.cursor->Seek(position)) voice.readPos = data->frames;
  voice.looping = loop;
  int64_t loopS = 0, loopE = 0;
  EffectiveLoop(&loopS, &loopE);
  voice.pastLoopEnd = voice.readPos >= loopE;
  voice.inputEnded = false;
  voice.inCount = voice.inOffset = 0;
  voice.inFirstPos = voice.readPos;
  voice.wrapIndex = -1;
  voice.drainLeft = 0;
  voice.idleWraps = 0;
  voice.tailLength = voice.tailPlayed = 0;
  voice.skipOut = 0;
  const int rate = EffectiveRate();
  if (rate != kKitMixRate && voice.resampler.SetRate(rate)) voice.resampler.Reset();
  voice.gain = 0.0f;
  voice.targetGain = gain;
  voice.gainStep = gain / kKitGainRampFrames;
  voice.rampLeft = kKitGainRampFrames;
  voice.serial = gNextSerial++;
  voice.playing = true;
}

void KitSound::Stop() {
  const KitSoundVoice* newest = nullptr;
  for (auto& v : voices_) {
    if (v->playing && (!newest || v->serial > newest->serial)) newest = v.get();
  }
  if (newest) startPos = HeardPosition(*newest);
  for (auto& v : voices_) v->playing = false;
}

bool KitSound::IsPlaying() const {
  for (const auto& v : voices_) {
    if (v->playing) return true;
  }
  return false;
}

void KitSound::SetVolume(int v, bool gentle) {
  volume = std::clamp(v, 0, 255);
  gain = KitSoundGain(volume, gentle);
  for (auto& voice : voices_) {
    if (!voice->playing) continue;
    voice->targetGain = gain;
    voice->gainStep = (gain - voice->gain) / kKitGainRampFrames;
    voice->rampLeft = kKitGainRampFrames;
  }
}

void KitSound::SetFrequency(int hz) {
  const int before = EffectiveRate();
  frequency = hz > 0 ? std::clamp(hz, kKitMinRate, kKitMaxRate) : 0;
  const int rate = EffectiveRate();
  // The rate the sound has: nothing changes (no seek, no reset).
  if (rate == before) return;
  for (auto& voice : voices_) {
    if (voice->playing && !voice->inputEnded) ChangeVoiceRate(*voice, before, rate);
  }
}

double KitSound::ExactHeardPosition(const KitSoundVoice& voice, bool resampling) const {
  if (voice.skipOut > 0) return voice.primedAt;
  const int offset = voice.inOffset;
  const int64_t next = voice.wrapIndex >= 0 && offset >= voice.wrapIndex ? voice.wrapPos + (offset - voice.wrapIndex)
                                                                         : voice.inFirstPos + offset;
  const double delay = resampling ? voice.resampler.InputDelay() : 0.0;
  return std::max(0.0, static_cast<double>(next) - delay);
}

void KitSound::ChangeVoiceRate(KitSoundVoice& voice, int oldRate, int newRate) {
  // Rates are set here, on the main thread, so rendering never allocates.
  const bool wasResampling =
      oldRate != kKitMixRate && voice.resampler.Ready() && voice.resampler.Rate() == oldRate && voice.skipOut == 0;
  // The exact position, taken while the old rate's state still holds it.
  const double heard = ExactHeardPosition(voice, wasResampling);

  // What the old rate would play next: the frames waiting in the voice and
  // those after them, through the old resampler to its end.
  const int tailInput = kKitRateFadeFrames * std::max(1, oldRate / kKitMixRate + 1) + 256;
  std::vector<float> input(static_cast<size_t>(tailInput) * 2);
  int have = std::min(voice.inCount - voice.inOffset, tailInput);
  std::copy_n(voice.in.begin() + 2 * voice.inOffset, 2 * have, input.begin());
  while (have < tailInput) {
    const int got = voice.cursor->ReadStereo(input.data() + 2 * have,
                                             std::min(tailInput - have, KitSourceCursor::kMaxReadFrames));
    if (got <= 0) break;
    have += got;
  }
  int made = 0;
  if (voice.skipOut > 0) {
    made = 0;  // a change still settling: nothing reliable to fade from
  } else if (wasResampling) {
    int used = have;
    made = kKitRateFadeFrames;
    voice.resampler.Process(input.data(), &used, voice.tail.data(), &made);
    if (made < kKitRateFadeFrames) {
      int more = kKitRateFadeFrames - made;
      voice.resampler.Drain(voice.tail.data() + 2 * made, &more);
      made += more;
    }
  } else {
    made = std::min(have, kKitRateFadeFrames);
    std::copy_n(input.begin(), 2 * made, voice.tail.begin());
  }
  voice.tailLength = made;
  voice.tailPlayed = 0;

  // The new rate goes on from the position reached; a resampler starts a
  // little before it, and what it makes of those frames is dropped.
  int64_t start = std::llround(heard);
  voice.skipOut = 0;
  if (newRate != kKitMixRate && voice.resampler.SetRate(newRate)) {
    voice.resampler.Reset();
    const int64_t history = int64_t{256} * std::max(1, newRate / kKitMixRate + 1);
    start = std::max<int64_t>(0, static_cast<int64_t>(std::floor(heard)) - history);
    voice.skipOut = static_cast<int>(std::llround((heard - static_cast<double>(start)) * kKitMixRate / newRate));
    voice.primedAt = heard;
  }
  voice.readPos = start;
  if (start >= data->frames || !voice.cursor->Seek(start)) voice.readPos = data->frames;
  voice.inCount = voice.inOffset = 0;
  voice.inFirstPos = voice.readPos;
  voice.wrapIndex = -1;
}

void KitSound::CopySettingsFrom(const KitSound& other) {
  volume = other.volume;
  gain = other.gain;
  frequency = other.frequency;
  loopStart = other.loopStart;
  loopEnd = other.loopEnd;
  startPos = other.startPos;
}

int64_t KitSound::HeardPosition(const KitSoundVoice& voice) const {
  if (voice.inputEnded) return std::min(voice.readPos, data->frames);
  if (voice.skipOut > 0) return std::llround(voice.primedAt);
  // Frames the resampler took in are heard a little later.
  const bool resampling = EffectiveRate() != kKitMixRate && voice.resampler.Ready();
  const int offset = voice.inOffset - (resampling ? std::min(voice.resampler.InputLatency(), voice.inOffset) : 0);
  if (voice.wrapIndex >= 0 && offset >= voice.wrapIndex) return voice.wrapPos + (offset - voice.wrapIndex);
  return voice.inFirstPos + offset;
}

int64_t KitSound::Position() const {
  const KitSoundVoice* newest = nullptr;
  for (const auto& v : voices_) {
    if (v->playing && (!newest || v->serial > newest->serial)) newest = v.get();
  }
  return newest ? HeardPosition(*newest) : startPos;
}

void KitSound::FillInput(KitSoundVoice& voice) {
  voice.inCount = voice.inOffset = 0;
  voice.wrapIndex = -1;
  voice.inFirstPos = voice.readPos;
  if (voice.inputEnded) {
    // The resampler's tail: silence pushes its last frames out.
    const int n = std::min(voice.drainLeft, KitSourceCursor::kMaxReadFrames);
    std::fill_n(voice.in.begin(), 2 * n, 0.0f);
    voice.drainLeft -= n;
    voice.inCount = n;
    return;
  }
  const int64_t length = data->frames;
  int64_t loopS = 0, loopE = length;
  EffectiveLoop(&loopS, &loopE);
  int total = 0;
  while (total < KitSourceCursor::kMaxReadFrames) {
    // A voice started past the loop's end plays to the sound's end and then
    // loops; once inside the loop it wraps at the loop's end.
    const int64_t end = (voice.looping && !voice.pastLoopEnd) ? loopE : length;
    if (voice.readPos >= end) {
      // The effective loop always advances (start < end), but a damaged
      // stream may read nothing: two wraps in a row without a frame stop.
      if (voice.looping && loopE > loopS && voice.idleWraps < 2) {
        ++voice.idleWraps;
        voice.pastLoopEnd = false;
        voice.readPos = loopS;
        if (!voice.cursor->Seek(loopS)) voice.readPos = length;
        if (voice.wrapIndex < 0) {
          voice.wrapIndex = total;
          voice.wrapPos = loopS;
        }
        continue;
      }
      voice.inputEnded = true;
      const bool resampling = EffectiveRate() != kKitMixRate && voice.resampler.Ready();
      voice.drainLeft = resampling ? voice.resampler.InputLatency() + 1 : 0;
      break;
    }
    const int want = static_cast<int>(std::min<int64_t>(KitSourceCursor::kMaxReadFrames - total, end - voice.readPos));
    const int got = voice.cursor->ReadStereo(voice.in.data() + 2 * total, want);
    if (got <= 0) {
      KitLogSoundDamage(*data, voice.cursor->Damage());
      voice.readPos = end;  // a decode error ends the pass
      continue;
    }
    voice.readPos += got;
    total += got;
    voice.idleWraps = 0;
  }
  voice.inCount = total;
}

namespace {

// Adds n stereo frames of src into dst at the voice's gain, stepping its
// ramp first.
void AddGained(KitSoundVoice& voice, const float* src, float* dst, int n) {
  int i = 0;
  for (; i < n && voice.rampLeft > 0; ++i) {
    voice.gain += voice.gainStep;
    if (--voice.rampLeft == 0) voice.gain = voice.targetGain;
    dst[2 * i] += src[2 * i] * voice.gain;
    dst[2 * i + 1] += src[2 * i + 1] * voice.gain;
  }
  const float g = voice.gain;
  for (int k = 2 * i; k < 2 * n; ++k) dst[k] += src[k] * g;
}

}  // namespace

namespace {

// Fades the old rate's tail out under the n frames of block.
void FadeFromTail(KitSoundVoice& voice, float* block, int n) {
  const int length = voice.tailLength;
  for (int i = 0; i < n && voice.tailPlayed < length; ++i, ++voice.tailPlayed) {
    const float w = static_cast<float>(voice.tailPlayed + 1) / static_cast<float>(length + 1);
    const float* t = voice.tail.data() + 2 * voice.tailPlayed;
    block[2 * i] = t[0] + (block[2 * i] - t[0]) * w;
    block[2 * i + 1] = t[1] + (block[2 * i + 1] - t[1]) * w;
  }
}

}  // namespace

void KitSound::MixVoice(KitSoundVoice& voice, float* out, int frames) {
  const int rate = EffectiveRate();
  const bool resample = rate != kKitMixRate && voice.resampler.Ready() && voice.resampler.Rate() == rate;
  float block[kKitMixBlockFrames * 2];
  int produced = 0;
  while (produced < frames) {
    if (voice.inOffset >= voice.inCount) {
      FillInput(voice);
      if (voice.inCount == 0) {
        voice.playing = false;
        break;
      }
    }
    const float* src = voice.in.data() + 2 * voice.inOffset;
    const int available = voice.inCount - voice.inOffset;
    if (!resample) {
      // At the mix rate the source frames go straight into the mix.
      const int n = std::min(available, frames - produced);
      if (voice.tailPlayed < voice.tailLength) {
        std::copy_n(src, 2 * n, block);
        FadeFromTail(voice, block, n);
        AddGained(voice, block, out + 2 * produced, n);
      } else {
        AddGained(voice, src, out + 2 * produced, n);
      }
      voice.inOffset += n;
      produced += n;
    } else {
      int inFrames = available;
      int outFrames = frames - produced;
      voice.resampler.Process(src, &inFrames, block, &outFrames);
      voice.inOffset += inFrames;
      int first = 0;
      if (voice.skipOut > 0) {
        // The new rate's lead-in: its frames come before the position.
        first = std::min(voice.skipOut, outFrames);
        voice.skipOut -= first;
      }
      const int kept = outFrames - first;
      if (voice.tailPlayed < voice.tailLength) FadeFromTail(voice, block + 2 * first, kept);
      AddGained(voice, block + 2 * first, out + 2 * produced, kept);
      produced += kept;
      if (inFrames == 0 && outFrames == 0) break;
    }
  }
}

void KitSound::MixInto(float* out, int frames) {
  for (auto& voice : voices_) {
    if (voice->playing) MixVoice(*voice, out, frames);
  }
}
