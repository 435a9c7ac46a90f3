#include "builder/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "builder/byte_writer.h"

namespace {

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint32_t kFmtChunkSize = 16;
constexpr uint32_t kSmplChunkHeaderSize = 36;
constexpr uint32_t kSmplLoopRecordSize = 24;
constexpr uint32_t kMidiUnityNoteMiddleC = 60;
constexpr uint32_t kLoopTypeForward = 0;
constexpr uint32_t kLoopPlayForever = 0;
constexpr uint32_t kNanosecondsPerSecond = 1000000000u;
constexpr int kUnsigned8Silence = 128;

}  // namespace

WavWriter::WavWriter(int channels, int sampleRate, WavSampleFormat format)
    : channels_(std::clamp(channels, 1, 2)), sampleRate_(std::max(sampleRate, 1)), format_(format) {}

std::vector<uint8_t> WavWriter::Write(const std::vector<int16_t>& samples) const {
  const uint32_t bytesPerSample = format_ == WavSampleFormat::kUnsigned8 ? 1 : 2;
  const uint64_t dataSize = static_cast<uint64_t>(samples.size()) * bytesPerSample;
  const uint64_t padding = dataSize % 2;  // RIFF chunks start on even offsets
  const uint64_t smplSize = loop_ ? 8 + kSmplChunkHeaderSize + kSmplLoopRecordSize : 0;
  const uint64_t riffSize = 4 + (8 + kFmtChunkSize) + (8 + dataSize + padding) + smplSize;
  if (riffSize > std::numeric_limits<uint32_t>::max()) return {};

  ByteWriter out;
  out.Text("RIFF");
  out.U32(static_cast<uint32_t>(riffSize));
  out.Text("WAVE");

  out.Text("fmt ");
  out.U32(kFmtChunkSize);
  out.U16(kWaveFormatPcm);
  out.U16(static_cast<uint16_t>(channels_));
  out.U32(static_cast<uint32_t>(sampleRate_));
  const uint32_t blockAlign = static_cast<uint32_t>(channels_) * bytesPerSample;
  out.U32(static_cast<uint32_t>(sampleRate_) * blockAlign);
  out.U16(static_cast<uint16_t>(blockAlign));
  out.U16(static_cast<uint16_t>(bytesPerSample * 8));

  out.Text("data");
  out.U32(static_cast<uint32_t>(dataSize));
  for (int16_t sample : samples) {
    if (format_ == WavSampleFormat::kUnsigned8) {
      out.U8(static_cast<uint8_t>((sample >> 8) + kUnsigned8Silence));
    } else {
      out.I16(sample);
    }
  }
  if (padding) out.U8(0);

  if (loop_) {
    out.Text("smpl");
    out.U32(kSmplChunkHeaderSize + kSmplLoopRecordSize);
    out.U32(0);  // manufacturer
    out.U32(0);  // product
    out.U32(kNanosecondsPerSecond / static_cast<uint32_t>(sampleRate_));  // sample period
    out.U32(kMidiUnityNoteMiddleC);
    out.U32(0);  // pitch fraction
    out.U32(0);  // SMPTE format
    out.U32(0);  // SMPTE offset
    out.U32(1);  // loop count
    out.U32(0);  // sampler data size
    out.U32(0);  // cue point id
    out.U32(kLoopTypeForward);
    out.U32(loop_->startFrame);
    out.U32(loop_->endFrame);
    out.U32(0);  // fraction
    out.U32(kLoopPlayForever);
  }
  return out.Take();
}

NoiseSource::NoiseSource(uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}

uint32_t NoiseSource::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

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
    int64_t halfPeriods = static_cast<int64_t>(frame) * 2 * std::max(frequencyHz, 0) / sampleRate;
    int16_t value = (halfPeriods % 2 == 0) ? amplitude : static_cast<int16_t>(-amplitude);
    for (int c = 0; c < channels; ++c) out.push_back(value);
  }
  return out;
}

std::vector<int16_t> MakeNoise(int frames, int channels, int16_t amplitude, uint32_t seed) {
  channels = std::max(channels, 1);
  NoiseSource source(seed);
  const int64_t span = 2 * static_cast<int64_t>(std::abs(static_cast<int>(amplitude))) + 1;
  std::vector<int16_t> out;
  out.reserve(static_cast<size_t>(std::max(frames, 0)) * static_cast<size_t>(channels));
  for (int64_t i = 0; i < static_cast<int64_t>(std::max(frames, 0)) * channels; ++i) {
    int64_t value = static_cast<int64_t>(source.Next() % static_cast<uint64_t>(span)) - std::abs(static_cast<int>(amplitude));
    out.push_back(static_cast<int16_t>(value));
  }
  return out;
}
