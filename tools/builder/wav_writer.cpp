/*
 * Builds RIFF WAVE bytes from interleaved 16-bit samples, and generates the test signals fed to
 * it. Write first sizes every chunk in 64-bit arithmetic and returns an empty result if the total
 * exceeds RIFF's 32-bit length. It then emits the RIFF header, the chunks added before fmt, the
 * fmt chunk (plain or extensible), the samples converted to the chosen format, and an optional
 * smpl loop chunk. The generators clamp their frame, channel and rate arguments and repeat each
 * frame's value on every channel, except noise, which draws every sample separately from a seeded
 * xorshift source.
 */
#include "builder/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>

#include "builder/byte_writer.h"

namespace {

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatFloat = 3;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
constexpr uint32_t kFmtChunkSize = 16;
constexpr uint32_t kFmtExtensibleSize = 40;
constexpr uint16_t kExtensibleExtraSize = 22;
// The rest of the sub-format GUID after its first two bytes (the format tag).
constexpr uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr uint32_t kSmplChunkHeaderSize = 36;
constexpr uint32_t kSmplLoopRecordSize = 24;
constexpr uint32_t kMidiUnityNoteMiddleC = 60;
constexpr uint32_t kLoopTypeForward = 0;
constexpr uint32_t kLoopPlayForever = 0;
constexpr uint32_t kNanosecondsPerSecond = 1000000000u;
constexpr int kUnsigned8Silence = 128;

}  // namespace

// The rate is kept at least 1 because Write divides by it for the smpl sample period.
WavWriter::WavWriter(int channels, int sampleRate, WavSampleFormat format)
    : channels_(std::clamp(channels, 1, 2)), sampleRate_(std::max(sampleRate, 1)), format_(format) {}

std::vector<uint8_t> WavWriter::Write(const std::vector<int16_t>& samples) const {
  uint32_t bytesPerSample = 2;
  switch (format_) {
    case WavSampleFormat::kUnsigned8: bytesPerSample = 1; break;
    case WavSampleFormat::kSigned16: bytesPerSample = 2; break;
    case WavSampleFormat::kSigned24: bytesPerSample = 3; break;
    case WavSampleFormat::kSigned32:
    case WavSampleFormat::kFloat32: bytesPerSample = 4; break;
  }
  // In extensible mode this tag goes into the sub-format GUID instead, and the format field holds
  // 0xFFFE.
  const uint16_t tag = format_ == WavSampleFormat::kFloat32 ? kWaveFormatFloat : kWaveFormatPcm;
  const uint32_t fmtSize = extensible_ ? kFmtExtensibleSize : kFmtChunkSize;
  // Computed in 64 bits so a huge sample count cannot wrap before the size check. Odd sizes arise
  // only for 8-bit or 24-bit data: 3 samples at 24 bits give 9 bytes and one pad byte.
  const uint64_t dataSize = static_cast<uint64_t>(samples.size()) * bytesPerSample;
  const uint64_t padding = dataSize % 2;  // RIFF chunks start on even offsets
  // 8-byte chunk header plus the 36-byte sampler header plus one 24-byte loop record: 68 bytes.
  const uint64_t smplSize = loop_ ? 8 + kSmplChunkHeaderSize + kSmplLoopRecordSize : 0;
  uint64_t earlySize = 0;
  for (const Chunk& c : early_) earlySize += 8 + c.body.size() + c.body.size() % 2;
  // The RIFF size counts everything after its own field: "WAVE" plus each chunk's 8-byte header
  // and padded body. Mono 16-bit with 100 samples and no extras gives 4 + (8 + 16) + (8 + 200) =
  // 236.
  const uint64_t riffSize = 4 + earlySize + (8 + fmtSize) + (8 + dataSize + padding) + smplSize;
  if (riffSize > std::numeric_limits<uint32_t>::max()) return {};

  ByteWriter out;
  out.Text("RIFF");
  out.U32(static_cast<uint32_t>(riffSize));
  out.Text("WAVE");

  // The size field holds the unpadded body length; the pad byte follows the body and is counted
  // only in the RIFF size.
  for (const Chunk& c : early_) {
    out.Text(c.id);
    out.U32(static_cast<uint32_t>(c.body.size()));
    for (uint8_t b : c.body) out.U8(b);
    if (c.body.size() % 2) out.U8(0);
  }

  out.Text("fmt ");
  out.U32(fmtSize);
  out.U16(extensible_ ? kWaveFormatExtensible : tag);
  out.U16(static_cast<uint16_t>(channels_));
  out.U32(static_cast<uint32_t>(sampleRate_));
  // Two channels of 24-bit samples at 48000 Hz give a block of 6 bytes and a byte rate of 288000.
  const uint32_t blockAlign = static_cast<uint32_t>(channels_) * bytesPerSample;
  out.U32(static_cast<uint32_t>(sampleRate_) * blockAlign);
  out.U16(static_cast<uint16_t>(blockAlign));
  out.U16(static_cast<uint16_t>(bytesPerSample * 8));
  // The 22 extra bytes are the valid-bits field (2), the channel mask (4) and the 16-byte
  // sub-format GUID (2-byte tag + 14-byte tail), which makes fmt 40 bytes.
  if (extensible_) {
    out.U16(kExtensibleExtraSize);
    out.U16(static_cast<uint16_t>(bytesPerSample * 8));  // valid bits
    out.U32(channels_ == 1 ? 0x4u : 0x3u);               // channel mask
    out.U16(tag);
    for (uint8_t b : kSubFormatTail) out.U8(b);
  }

  out.Text("data");
  // The override changes only this field; the RIFF size above is still computed from the real
  // data.
  out.U32(claimedData_ ? *claimedData_ : static_cast<uint32_t>(dataSize));
  for (int16_t sample : samples) {
    switch (format_) {
      // The arithmetic shift gives -128..127 and adding 128 moves it into 0..255: -32768 becomes
      // 0, 0 becomes 128, 32767 becomes 255.
      case WavSampleFormat::kUnsigned8: out.U8(static_cast<uint8_t>((sample >> 8) + kUnsigned8Silence)); break;
      case WavSampleFormat::kSigned16: out.I16(sample); break;
      case WavSampleFormat::kSigned24: {
        // The low three bytes of value * 256 are written least significant first: -1 becomes
        // 0xFFFF00, written 00 FF FF.
        const uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(sample) * 256);
        out.U8(static_cast<uint8_t>(v));
        out.U8(static_cast<uint8_t>(v >> 8));
        out.U8(static_cast<uint8_t>(v >> 16));
        break;
      }
      case WavSampleFormat::kSigned32: out.U32(static_cast<uint32_t>(static_cast<int32_t>(sample) * 65536)); break;
      case WavSampleFormat::kFloat32: {
        // -32768 maps to -1.0 and 32767 to just under 1.0; memcpy takes the float's bit pattern to
        // write it as a 32-bit word.
        const float f = static_cast<float>(sample) / 32768.0f;
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        out.U32(bits);
        break;
      }
    }
  }
  if (padding) out.U8(0);

  if (loop_) {
    out.Text("smpl");
    out.U32(kSmplChunkHeaderSize + kSmplLoopRecordSize);
    out.U32(0);  // manufacturer
    out.U32(0);  // product
    // The period is an integer number of nanoseconds: 48000 Hz gives 20833.
    out.U32(kNanosecondsPerSecond / static_cast<uint32_t>(sampleRate_));  // sample period
    out.U32(kMidiUnityNoteMiddleC);
    out.U32(0);  // pitch fraction
    out.U32(0);  // SMPTE format
    out.U32(0);  // SMPTE offset
    out.U32(1);  // loop count
    out.U32(0);  // sampler data size
    out.U32(0);  // cue point id
    out.U32(kLoopTypeForward);
    // The frames are written as given, with no check against the number of samples.
    out.U32(loop_->startFrame);
    out.U32(loop_->endFrame);
    out.U32(0);  // fraction
    out.U32(kLoopPlayForever);
  }
  return out.Take();
}

// A zero seed is replaced because xorshift keeps a zero state at zero forever.
NoiseSource::NoiseSource(uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}

uint32_t NoiseSource::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

// Negative frames give an empty vector; the channel count is at least 1.
std::vector<int16_t> MakeSilence(int frames, int channels) {
  return std::vector<int16_t>(static_cast<size_t>(std::max(frames, 0)) * static_cast<size_t>(std::max(channels, 1)),
                              0);
}

std::vector<int16_t> MakeSineWave(int frames, int channels, int sampleRate, double frequencyHz, int16_t amplitude) {
  channels = std::max(channels, 1);
  sampleRate = std::max(sampleRate, 1);
  std::vector<int16_t> out;
  out.reserve(static_cast<size_t>(std::max(frames, 0)) * static_cast<size_t>(channels));
  for (int frame = 0; frame < frames; ++frame) {
    // The phase is derived from the frame index rather than accumulated, so rounding error does
    // not build up over long signals.
    double phase = 2.0 * std::numbers::pi * frequencyHz * frame / sampleRate;
    auto value = static_cast<int16_t>(std::lround(std::sin(phase) * amplitude));
    for (int c = 0; c < channels; ++c) out.push_back(value);
  }
  return out;
}

std::vector<int16_t> MakeSquareWave(int frames, int channels, int sampleRate, int frequencyHz, int16_t amplitude) {
  channels = std::max(channels, 1);
  sampleRate = std::max(sampleRate, 1);
  std::vector<int16_t> out;
  out.reserve(static_cast<size_t>(std::max(frames, 0)) * static_cast<size_t>(channels));
  for (int frame = 0; frame < frames; ++frame) {
    // Counts the whole half periods elapsed, rounded down. At 8000 Hz and 1000 Hz a half period is
    // 4 frames: frames 0-3 are high and 4-7 low. A negative frequency counts as 0, giving a
    // constant high signal.
    int64_t halfPeriods = static_cast<int64_t>(frame) * 2 * std::max(frequencyHz, 0) / sampleRate;
    int16_t value = (halfPeriods % 2 == 0) ? amplitude : static_cast<int16_t>(-amplitude);
    for (int c = 0; c < channels; ++c) out.push_back(value);
  }
  return out;
}

std::vector<int16_t> MakeNoise(int frames, int channels, int16_t amplitude, uint32_t seed) {
  channels = std::max(channels, 1);
  NoiseSource source(seed);
  // The number of possible values: amplitude 3 gives 7, so the modulo yields 0..6 and the
  // subtraction -3..3.
  const int64_t span = 2 * static_cast<int64_t>(std::abs(static_cast<int>(amplitude))) + 1;
  std::vector<int16_t> out;
  out.reserve(static_cast<size_t>(std::max(frames, 0)) * static_cast<size_t>(channels));
  for (int64_t i = 0; i < static_cast<int64_t>(std::max(frames, 0)) * channels; ++i) {
    int64_t value = static_cast<int64_t>(source.Next() % static_cast<uint64_t>(span)) - std::abs(static_cast<int>(amplitude));
    out.push_back(static_cast<int16_t>(value));
  }
  return out;
}
