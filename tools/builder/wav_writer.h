// RIFF WAVE files of PCM samples, with an optional "smpl" chunk carrying one
// loop, and the test signals the fixtures are made of.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class WavSampleFormat {
  kUnsigned8,  // 8-bit unsigned, 128 is silence
  kSigned16,   // 16-bit signed little-endian
  kSigned24,   // 24-bit signed: the 16-bit value shifted up by 8
  kSigned32,   // 32-bit signed: shifted up by 16
  kFloat32,    // IEEE float: the value / 32768
};

// Loop points in sample frames, written as given into the smpl chunk's one
// loop record (a forward loop played forever).
struct WavLoop {
  uint32_t startFrame = 0;
  uint32_t endFrame = 0;
};

class WavWriter {
 public:
  // channels 1 or 2 (others are clamped into that range); any positive rate.
  WavWriter(int channels, int sampleRate, WavSampleFormat format);

  void SetLoop(const WavLoop& loop) { loop_ = loop; }
  // WAVE_FORMAT_EXTENSIBLE with the PCM or float sub-format.
  void SetExtensible(bool on) { extensible_ = on; }
  // A chunk written before "fmt " (any size; odd sizes are padded).
  void AddChunkBeforeFmt(const std::string& id, const std::vector<uint8_t>& body) {
    early_.push_back({id, body});
  }
  // The data chunk's size field claims this many bytes, whatever is written.
  void SetClaimedDataBytes(uint32_t bytes) { claimedData_ = bytes; }

  // Samples are interleaved 16-bit values, whatever the file's format: the
  // 8-bit form keeps the top byte of each, moved into the unsigned range.
  // Files whose size would not fit RIFF's 32-bit length give an empty result.
  std::vector<uint8_t> Write(const std::vector<int16_t>& samples) const;

  int Channels() const { return channels_; }
  int SampleRate() const { return sampleRate_; }

 private:
  int channels_;
  int sampleRate_;
  WavSampleFormat format_;
  std::optional<WavLoop> loop_;
  bool extensible_ = false;
  struct Chunk {
    std::string id;
    std::vector<uint8_t> body;
  };
  std::vector<Chunk> early_;
  std::optional<uint32_t> claimedData_;
};

// A small seeded generator (xorshift32) for noise, so fixtures never depend
// on the C library's rand.
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed);
  uint32_t Next();

 private:
  uint32_t state_;
};

// Interleaved signals of `frames` sample frames, every channel the same.
std::vector<int16_t> MakeSilence(int frames, int channels);
std::vector<int16_t> MakeSineWave(int frames, int channels, int sampleRate, double frequencyHz, int16_t amplitude);
// Starts high; flips every half period, measured in whole frames.
std::vector<int16_t> MakeSquareWave(int frames, int channels, int sampleRate, int frequencyHz, int16_t amplitude);
// Uniform noise in [-amplitude, amplitude], each channel drawn separately.
std::vector<int16_t> MakeNoise(int frames, int channels, int16_t amplitude, uint32_t seed);
