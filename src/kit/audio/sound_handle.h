// A sound handle: the shared data, the handle's settings (volume,
// frequency, loop points, start position) and its voices, each with its own
// source position, cursor and resampler.
//
// Everything here is called with the mixer's lock held: the operations from
// the main thread, MixInto from the output.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/audio/mixer.h"
#include "kit/audio/resampler.h"
#include "kit/audio/sound_data.h"
#include "kit/kit_handles.h"

struct KitSoundVoice {
  bool playing = false;
  bool looping = false;
  bool inputEnded = false;
  bool pastLoopEnd = false;  // started at or past the loop's end: plays to the sound's end first
  uint64_t serial = 0;   // larger: started later
  int64_t readPos = 0;   // source frame of the next read
  std::unique_ptr<KitSourceCursor> cursor;
  KitResampler resampler;
  // Source frames read but not yet played, and where they came from.
  std::array<float, KitSourceCursor::kMaxReadFrames * 2> in{};
  int inCount = 0;
  int inOffset = 0;
  int64_t inFirstPos = 0;  // source frame of in[0]
  int wrapIndex = -1;      // first frame of `in` after a loop wrap, -1 none
  int64_t wrapPos = 0;     // source frame it holds
  int drainLeft = 0;       // silent frames that push a resampler's tail out
  int idleWraps = 0;       // wraps in a row that read nothing
  float gain = 0.0f;
  float targetGain = 0.0f;
  float gainStep = 0.0f;
  int rampLeft = 0;
};

class KitSound final : public KitObject, public KitMixSource {
 public:
  KitSound(std::shared_ptr<const KitSoundData> data, int voices);
  ~KitSound() override;
  KitSound(const KitSound&) = delete;
  KitSound& operator=(const KitSound&) = delete;

  void MixInto(float* out, int frames) override;

  // type 3 loops, anything else plays once; false when the data cannot be read.
  bool Play(bool loop, bool restart);
  void Stop();
  bool IsPlaying() const;
  void SetVolume(int volume, bool gentle);
  // 0: the sound's own rate.
  void SetFrequency(int hz);
  int EffectiveRate() const;
  // The newest voice's position, or the start position when none plays.
  int64_t Position() const;
  void CopySettingsFrom(const KitSound& other);

  std::shared_ptr<const KitSoundData> data;
  int volume = 255;
  float gain = 1.0f;
  int frequency = 0;
  int64_t loopStart = 0;
  int64_t loopEnd = 0;
  int64_t startPos = 0;

 private:
  void StartVoice(KitSoundVoice& voice, int64_t position, bool loop);
  void MixVoice(KitSoundVoice& voice, float* out, int frames);
  void FillInput(KitSoundVoice& voice);
  int64_t HeardPosition(const KitSoundVoice& voice) const;
  // The loop in force: [start, end) with start < end, or false without one.
  void EffectiveLoop(int64_t* start, int64_t* end) const;

  std::vector<std::unique_ptr<KitSoundVoice>> voices_;
};

// Gain of a 0-255 volume: (v / 255)^2, or v / 255 with the gentle curve.
float KitSoundGain(int volume, bool gentle);
