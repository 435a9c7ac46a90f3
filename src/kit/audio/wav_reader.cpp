/*
 * Parses RIFF WAVE images held in memory. ReadWavInfo walks the chunks after the 12-byte header,
 * hands the fmt chunk to ReadFmt and any fitting smpl chunk to ReadSmpl, and records where the
 * first data chunk's samples start and how many whole frames it holds. ReadWavLoop walks the same
 * chunks for the smpl loop alone, so files in forms ReadFmt refuses still get their loop.
 * ConvertWavFrames then turns frames into interleaved floats, using the kind, channel count, frame
 * size and data offset that ReadWavInfo filled in. Multi-byte fields are read little-endian, byte
 * by byte, so no alignment is needed.
 */
#include "kit/audio/wav_reader.h"

#include <cmath>
#include <cstring>

namespace {

// Format tags of the fmt chunk.
constexpr uint16_t kWaveFormatPcm = 0x0001;
constexpr uint16_t kWaveFormatFloat = 0x0003;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
// The fmt chunk's fixed part, and with the extensible fields.
constexpr uint32_t kFmtBaseBytes = 16;
constexpr uint32_t kFmtExtensibleBytes = 40;
constexpr size_t kSubFormatOffset = 24;  // in the fmt chunk
// The smpl chunk: nine fixed fields, then 24-byte loop records.
constexpr uint32_t kSmplHeaderBytes = 36;
constexpr uint32_t kSmplLoopBytes = 24;
constexpr size_t kSmplLoopCountOffset = 28;
constexpr int kMaxRate = 384000;

// Little-endian reads from bytes; p[1] is promoted to int before the shift, so nothing is lost.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Stores the reason only when the caller asked for one, and returns false so callers can write
// return Fail(...).
bool Fail(std::string* reason, const char* text) {
  if (reason) *reason = text;
  return false;
}

// Leaves *kind untouched when the pairing of tag and bit depth is not played; only 8-bit PCM is
// unsigned.
bool KindFor(uint16_t tag, int bits, WavSampleKind* kind) {
  if (tag == kWaveFormatPcm) {
    switch (bits) {
      case 8: *kind = WavSampleKind::kUnsigned8; return true;
      case 16: *kind = WavSampleKind::kSigned16; return true;
      case 24: *kind = WavSampleKind::kSigned24; return true;
      case 32: *kind = WavSampleKind::kSigned32; return true;
      default: return false;
    }
  }
  if (tag == kWaveFormatFloat) {
    if (bits == 32) *kind = WavSampleKind::kFloat32;
    else if (bits == 64) *kind = WavSampleKind::kFloat64;
    else return false;
    return true;
  }
  return false;
}

// Float files may hold anything: values that are not finite become silence
// and the rest is bounded, so one bad sample cannot poison a resampler.
float SaneFloat(double v) {
  // For example 7.5 becomes 4.0, -9.0 becomes -4.0, and NaN or infinity becomes 0.
  constexpr double kLimit = 4.0;
  if (!std::isfinite(v)) return 0.0f;
  return static_cast<float>(v > kLimit ? kLimit : (v < -kLimit ? -kLimit : v));
}

int BytesOf(WavSampleKind kind) {
  switch (kind) {
    case WavSampleKind::kUnsigned8: return 1;
    case WavSampleKind::kSigned16: return 2;
    case WavSampleKind::kSigned24: return 3;
    case WavSampleKind::kSigned32: return 4;
    case WavSampleKind::kFloat32: return 4;
    case WavSampleKind::kFloat64: return 8;
  }
  // Reached only for a value outside the enum, since every listed kind returns above.
  return 2;
}

// The caller has checked that size bytes are present; fields sit at offsets 0 (tag), 2 (channels),
// 4 (rate) and 14 (bits). For 16-bit stereo, bytesPerFrame is 2 * 2 = 4.
bool ReadFmt(const uint8_t* chunk, uint32_t size, WavInfo* info, std::string* reason) {
  if (size < kFmtBaseBytes) return Fail(reason, "fmt chunk too short");
  uint16_t tag = U16(chunk);
  const int channels = U16(chunk + 2);
  const uint32_t rate = U32(chunk + 4);
  const int bits = U16(chunk + 14);
  // The extensible form's real tag is the first two bytes of its sub-format, which is why 40 bytes
  // must be present.
  if (tag == kWaveFormatExtensible) {
    if (size < kFmtExtensibleBytes) return Fail(reason, "extensible fmt chunk too short");
    tag = U16(chunk + kSubFormatOffset);
  }
  if (tag != kWaveFormatPcm && tag != kWaveFormatFloat) return Fail(reason, "compressed WAV forms are not played");
  if (!KindFor(tag, bits, &info->kind)) return Fail(reason, "unsupported sample size");
  if (channels < 1 || channels > 2) return Fail(reason, "only mono and stereo WAV files are played");
  if (rate < 1 || rate > kMaxRate) return Fail(reason, "sample rate out of range");
  info->channels = channels;
  info->rate = static_cast<int>(rate);
  info->bytesPerFrame = channels * BytesOf(info->kind);
  return true;
}

void ReadSmpl(const uint8_t* chunk, uint32_t size, WavInfo* info) {
  if (size < kSmplHeaderBytes) return;
  const uint32_t loops = U32(chunk + kSmplLoopCountOffset);
  // The loop count is checked against the chunk before any record is read.
  if (loops == 0 || (size - kSmplHeaderBytes) / kSmplLoopBytes < 1) return;
  const uint8_t* loop = chunk + kSmplHeaderBytes;
  const uint32_t start = U32(loop + 8);
  const uint32_t end = U32(loop + 12);
  info->hasLoop = true;
  info->loopStart = start;
  // A loop whose last frame is 999 gives loopEnd 1000.
  info->loopEnd = int64_t{end} + 1;  // the chunk names the last frame played
}

}  // namespace

bool LooksLikeWav(const uint8_t* bytes, size_t count) {
  return count >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

bool ReadWavInfo(const uint8_t* bytes, size_t count, WavInfo* info, std::string* reason) {
  *info = WavInfo{};
  if (!LooksLikeWav(bytes, count)) return Fail(reason, "not a RIFF WAVE file");
  bool haveFmt = false;
  bool haveData = false;
  size_t dataBytes = 0;
  size_t at = 12;
  // at never passes count, because the loop only advances when the chunk ends before the last
  // byte, so count - at cannot wrap.
  while (count - at >= 8) {
    const uint8_t* header = bytes + at;
    const uint32_t size = U32(header + 4);
    const size_t left = count - at - 8;
    const uint8_t* body = header + 8;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (size > left) return Fail(reason, "fmt chunk runs past the end");
      if (!ReadFmt(body, size, info, reason)) return false;
      haveFmt = true;
    } else if (std::memcmp(header, "data", 4) == 0 && !haveData) {
      haveData = true;
      info->dataOffset = at + 8;
      dataBytes = size > left ? left : size;  // cut to the bytes present
    } else if (std::memcmp(header, "smpl", 4) == 0 && size <= left) {
      ReadSmpl(body, size, info);
    }
    // A chunk reaching the end leaves nothing after it; stopping here keeps at from moving past
    // count.
    if (size >= left) break;
    // A 5-byte chunk moves on by 8 + 5 + 1 = 14 bytes.
    at += 8 + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFmt) return Fail(reason, "no fmt chunk");
  if (!haveData) return Fail(reason, "no data chunk");
  // With 1003 data bytes and 4 bytes per frame this gives 250 frames; the 3 trailing bytes are
  // ignored.
  info->frames = static_cast<int64_t>(dataBytes / static_cast<size_t>(info->bytesPerFrame));
  if (info->frames == 0) return Fail(reason, "no sample frames in the data chunk");
  return true;
}

bool ReadWavLoop(const uint8_t* bytes, size_t count, int64_t* loopStart, int64_t* loopEnd) {
  if (!LooksLikeWav(bytes, count)) return false;
  // A default WavInfo has hasLoop false and zero loop points, which are returned when no smpl loop
  // is found.
  WavInfo info;
  size_t at = 12;
  while (count - at >= 8) {
    const uint8_t* header = bytes + at;
    const uint32_t size = U32(header + 4);
    const size_t left = count - at - 8;
    if (std::memcmp(header, "smpl", 4) == 0 && size <= left) {
      ReadSmpl(header + 8, size, &info);
      // The first smpl chunk that yields a loop wins; smpl chunks with no whole record are passed
      // over.
      if (info.hasLoop) break;
    }
    if (size >= left) break;
    at += 8 + size + (size & 1);
  }
  *loopStart = info.loopStart;
  *loopEnd = info.loopEnd;
  return info.hasLoop;
}

void ConvertWavFrames(const WavInfo& info, const uint8_t* image, int64_t first, int frames, float* out) {
  const uint8_t* p = image + info.dataOffset + static_cast<size_t>(first) * static_cast<size_t>(info.bytesPerFrame);
  const int samples = frames * info.channels;
  switch (info.kind) {
    case WavSampleKind::kUnsigned8:
      // 128 maps to 0, 0 to -1 and 255 to 0.9921875.
      for (int i = 0; i < samples; ++i) out[i] = (static_cast<float>(p[i]) - 128.0f) * (1.0f / 128.0f);
      break;
    case WavSampleKind::kSigned16:
      for (int i = 0; i < samples; ++i) {
        out[i] = static_cast<float>(static_cast<int16_t>(U16(p + 2 * i))) * (1.0f / 32768.0f);
      }
      break;
    case WavSampleKind::kSigned24:
      for (int i = 0; i < samples; ++i) {
        const uint8_t* s = p + 3 * i;
        // The three bytes go into the top of a 32-bit word so the shift by 8 carries the sign;
        // bytes FF FF FF give -1.
        int32_t v = static_cast<int32_t>((static_cast<uint32_t>(s[0]) << 8) | (static_cast<uint32_t>(s[1]) << 16) |
                                         (static_cast<uint32_t>(s[2]) << 24));
        out[i] = static_cast<float>(v >> 8) * (1.0f / 8388608.0f);
      }
      break;
    case WavSampleKind::kSigned32:
      for (int i = 0; i < samples; ++i) {
        out[i] = static_cast<float>(static_cast<double>(static_cast<int32_t>(U32(p + 4 * i))) * (1.0 / 2147483648.0));
      }
      break;
    case WavSampleKind::kFloat32:
      for (int i = 0; i < samples; ++i) {
        uint32_t bits = U32(p + 4 * i);
        float v;
        // memcpy reinterprets the bits as a float.
        std::memcpy(&v, &bits, sizeof v);
        out[i] = SaneFloat(static_cast<double>(v));
      }
      break;
    case WavSampleKind::kFloat64:
      for (int i = 0; i < samples; ++i) {
        // The 64-bit value is built from two little-endian halves, low word first.
        uint64_t bits = static_cast<uint64_t>(U32(p + 8 * i)) | (static_cast<uint64_t>(U32(p + 8 * i + 4)) << 32);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        out[i] = SaneFloat(static_cast<double>(v));
      }
      break;
  }
}
