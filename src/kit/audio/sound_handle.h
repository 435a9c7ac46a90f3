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

#include "kit/audio/kit_audio_format.h"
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
  // After a rate change: what the old rate would have played next, faded
  // out under the new rate's first frames, so the change never clicks.
  std::array<float, kKitRateFadeFrames * 2> tail{};
  int tailLength = 0;
  int tailPlayed = 0;
  // Resampled frames still to drop: the new rate's resampler is started a
  // little before the position reached, so that its filter has history.
  int skipOut = 0;
  double primedAt = 0.0;  // the source position the dropping leads to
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
  // 0: the sound's own rate. Setting the rate the sound has changes
  // nothing; a real change goes on from the frame each voice has reached.
  void SetFrequency(int hz);
  // The rate at which the data's frames (as held) are played.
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
  // Moves a playing voice from one rate to another at the frame it has
  // reached, to the fraction of a frame.
  void ChangeVoiceRate(KitSoundVoice& voice, int oldRate, int newRate);
  // The source position of the voice's next heard frame, with its fraction.
  double ExactHeardPosition(const KitSoundVoice& voice, bool resampling) const;
  void MixVoice(KitSoundVoice& voice, float* out, int frames);
  void FillInput(KitSoundVoice& voice);
  int64_t HeardPosition(const KitSoundVoice& voice) const;
  // The loop in force: [start, end) with start < end, or false without one.
  void EffectiveLoop(int64_t* start, int64_t* end) const;

  std::vector<std::unique_ptr<KitSoundVoice>> voices_;
};

// Gain of a 0-255 volume: (v / 255)^2, or v / 255 with the gentle curve.
float KitSoundGain(int volume, bool gentle);
