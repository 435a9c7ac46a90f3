// The data behind sound handles and the cursors that read it.
//
// A sound is either decoded (interleaved stereo float frames at the source
// rate) or kept as its compressed file image, which each voice reads
// through a cursor of its own. Duplicated handles share the data.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/audio/wav_reader.h"

// kFfmpeg: every format our own readers do not take (MP3, compressed WAV
// forms, FLAC, ...), decoded through FFmpeg's libraries.
enum class KitSoundCodec { kDecoded, kWav, kVorbis, kOpus, kFfmpeg };

struct KitSoundData {
  KitSoundCodec codec = KitSoundCodec::kDecoded;
  int channels = 0;  // of the file: 1 or 2
  int rate = 0;      // the sound's own rate
  // The rate of the frames as held: the own rate, or the mix rate for a
  // sound decoded at load and resampled there once. Frame counts and
  // positions of the data count at this rate; loop points given in
  // samples count at the own rate.
  int storeRate = 0;
  int64_t frames = 0;
  // Loop points the file carried, taken only when the load flag said so.
  bool hasFileLoop = false;
  int64_t fileLoopStart = 0;
  int64_t fileLoopEnd = 0;  // 0: none given
  std::vector<float> pcm;       // kDecoded: frames x 2 floats
  std::vector<uint8_t> image;   // the other codecs: the copied file image
  WavInfo wav;                  // kWav
  // kFfmpeg: where each packet of the sound stream lies in the image and
  // the frame it starts at, in order, so a seek knows the frame it reached
  // exactly (containers' timestamps after a seek may be estimates). Empty
  // when the packets do not tell their lengths.
  std::vector<int64_t> packetBytes;
  std::vector<int64_t> packetFrames;
  // The name the sound was loaded by, for the kit's log.
  std::string name;
  // What is wrong with the bytes when the sound plays only part of them
  // (a truncated file, pages or packets that do not decode); empty when
  // nothing was found at load.
  std::string damage;
  // Set by the first log line about this sound's damage: a damaged sound
  // is named once, not at every voice that plays it.
  mutable std::atomic<bool> damageLogged{false};
};

// Reads a sound from some frame on, as interleaved stereo floats (mono
// feeds both channels at full gain).
class KitSourceCursor {
 public:
  // The most frames one read may ask for.
  static constexpr int kMaxReadFrames = 512;
  virtual ~KitSourceCursor() = default;
  // Up to `frames` (at most kMaxReadFrames) frames; 0 at the end of the
  // sound or on a decode error.
  virtual int ReadStereo(float* out, int frames) = 0;
  // False when the position cannot be reached.
  virtual bool Seek(int64_t frame) = 0;
  // Why the last read ended the sound early (a decode error); empty when
  // it ended at the stream's end or has not ended.
  virtual std::string Damage() const { return {}; }
};

// Logs one line naming the sound and its damage, the first time only.
void KitLogSoundDamage(const KitSoundData& data, const std::string& damage);

// A cursor at frame 0; null when the data cannot be opened (a damaged
// image that passed the probe).
std::unique_ptr<KitSourceCursor> KitOpenSoundCursor(const std::shared_ptr<const KitSoundData>& data);

// Makes sound data from a file image: WAV PCM, Ogg Vorbis and Ogg Opus by
// our own readers, any other format FFmpeg decodes. decodeWhole: decode at
// once (streamed instead when the decoded sound would pass the size limit);
// takeFileLoop: keep the loop points the file carries. Null with a reason
// when the bytes are no sound we play.
std::shared_ptr<KitSoundData> KitMakeSoundData(const uint8_t* bytes, size_t count, bool decodeWhole,
                                               bool takeFileLoop, std::string* reason);

// Resamples decoded data once to the mix rate (at the mixer's quality), so
// that playing it at its own rate costs what a sound at the mix rate costs;
// nothing for streamed data, data at the mix rate, or a result past the
// size limit.
void KitResampleForMix(KitSoundData* data);

// Source frames (at the own rate) as frames of the data as held.
inline int64_t KitStoredFrames(const KitSoundData& data, int64_t sourceFrames) {
  if (data.storeRate == data.rate || data.rate <= 0) return sourceFrames;
  // Far past any sound's end, and small enough not to overflow.
  constexpr int64_t kFar = int64_t{1} << 44;
  return std::min(sourceFrames, kFar) * data.storeRate / data.rate;
}
