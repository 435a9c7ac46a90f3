/*
 * Writes the offline mix to a 16-bit PCM WAV file as it is rendered. Open writes a header with a
 * data size of zero. Append converts float frames to little-endian int16 in chunks and counts the
 * bytes in dataBytes_. Close seeks back, rewrites the header with the real sizes, and closes the
 * file. Open first closes any file still open, so its header is finished.
 */
#include "kit/audio/capture_file.h"

#include <cmath>
#include <cstring>

#include "kit/audio/kit_audio_format.h"

namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint16_t kPcmTag = 1;
constexpr uint16_t kBitsPerSample = 16;
// Bytes per frame: two bytes for each channel, which is 4 for stereo.
constexpr uint16_t kBlockAlign = kKitMixChannels * kBitsPerSample / 8;
// RIFF sizes are 32-bit: a capture stops growing before it would pass them.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

void MakeHeader(uint8_t* h, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  // The RIFF size counts everything after its first 8 bytes, so it is 36 plus the data bytes.
  Put32(h + 4, kHeaderBytes - 8 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, kPcmTag);
  Put16(h + 22, kKitMixChannels);
  Put32(h + 24, kKitMixRate);
  // Byte rate: for example, 48000 frames times a 4-byte block is 192000.
  Put32(h + 28, kKitMixRate * kBlockAlign);
  Put16(h + 32, kBlockAlign);
  Put16(h + 34, kBitsPerSample);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
}

}  // namespace

bool KitCaptureFile::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  uint8_t header[kHeaderBytes];
  MakeHeader(header, 0);
  std::fwrite(header, 1, sizeof header, file_);
  dataBytes_ = 0;
  return true;
}

void KitCaptureFile::Append(const float* frames, int count) {
  if (!file_) return;
  constexpr int kChunk = 1024;
  uint8_t bytes[kChunk * kBlockAlign];
  while (count > 0) {
    const int n = count < kChunk ? count : kChunk;
    // Once a chunk would pass the limit, the rest of this call is dropped, and so is every later
    // call.
    if (dataBytes_ + static_cast<uint64_t>(n) * kBlockAlign > kMaxDataBytes) return;
    for (int i = 0; i < n * kKitMixChannels; ++i) {
      // Scales to the int16 range and rounds with the current rounding mode. For example, 0.5
      // gives lrint(16383.5), which is 16384.
      const long v = std::lrint(static_cast<double>(frames[i]) * 32767.0);
      Put16(bytes + 2 * i, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
    }
    std::fwrite(bytes, 1, static_cast<size_t>(n) * kBlockAlign, file_);
    dataBytes_ += static_cast<uint64_t>(n) * kBlockAlign;
    frames += n * kKitMixChannels;
    count -= n;
  }
}

void KitCaptureFile::Close() {
  if (!file_) return;
  uint8_t header[kHeaderBytes];
  // dataBytes_ never goes above kMaxDataBytes, so it fits in 32 bits.
  MakeHeader(header, static_cast<uint32_t>(dataBytes_));
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(header, 1, sizeof header, file_);
  std::fclose(file_);
  file_ = nullptr;
}
