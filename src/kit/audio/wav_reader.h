// Our reader of RIFF WAVE files: PCM 8-bit unsigned, 16, 24 and 32-bit
// signed, IEEE float 32 and 64, the extensible form with the PCM or float
// sub-format; one or two channels; the first loop of a "smpl" chunk.
// Compressed forms (ADPCM, A-law, mu-law and the rest) are refused here and
// decoded through FFmpeg, which does not read "smpl" loops: ReadWavLoop
// gives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class WavSampleKind { kUnsigned8, kSigned16, kSigned24, kSigned32, kFloat32, kFloat64 };

struct WavInfo {
  int channels = 0;
  int rate = 0;
  WavSampleKind kind = WavSampleKind::kSigned16;
  int bytesPerFrame = 0;
  size_t dataOffset = 0;  // of the first sample in the image
  int64_t frames = 0;     // whole frames present (a data chunk longer than the
                          // bytes left is cut to the bytes present)
  bool hasLoop = false;   // the first loop of a smpl chunk
  int64_t loopStart = 0;  // first frame of the loop
  int64_t loopEnd = 0;    // one past its last frame (the chunk's end + 1)
};

// True when the bytes begin like a RIFF WAVE file.
bool LooksLikeWav(const uint8_t* bytes, size_t count);
// Parses the header chunks; false with a reason when the file is no WAV we
// play. Reads nothing outside [bytes, bytes + count).
bool ReadWavInfo(const uint8_t* bytes, size_t count, WavInfo* info, std::string* reason);
// The first loop of the file's "smpl" chunk, whatever the sample form; false
// when there is none. Reads nothing outside [bytes, bytes + count).
bool ReadWavLoop(const uint8_t* bytes, size_t count, int64_t* loopStart, int64_t* loopEnd);
// Converts `frames` frames from frame `first` into interleaved floats of the
// file's channel count. The caller keeps first + frames <= info.frames.
void ConvertWavFrames(const WavInfo& info, const uint8_t* image, int64_t first, int frames, float* out);
