// Sound files in the compressed forms games carry, written with the
// encoders FFmpeg's libraries link (LAME for MP3, FFmpeg's own for ADPCM,
// mu-law, A-law and FLAC), with bit-exact flags so the bytes repeat.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class EncodedSoundKind {
  kMp3,           // MPEG-1/2 layer III with an ID3v2 tag and the LAME header
  kWavAdpcmMs,    // WAV, Microsoft ADPCM
  kWavAdpcmIma,   // WAV, IMA ADPCM
  kWavMuLaw,      // WAV, G.711 mu-law
  kWavALaw,       // WAV, G.711 A-law
  kFlac,          // native FLAC with Vorbis comments
};

struct EncodedSoundOptions {
  EncodedSoundKind kind = EncodedSoundKind::kMp3;
  // Tags of the file (MP3: ID3v2 TXXX frames; FLAC: Vorbis comments), as
  // name and value, e.g. {"LOOPSTART", "44100"}.
  std::vector<std::pair<std::string, std::string>> tags;
  // WAV forms: a "smpl" chunk with one forward loop over these frames
  // (start, last frame played + 1).
  std::optional<std::pair<uint32_t, uint32_t>> wavLoop;
};

// The file extension of a kind, without the dot.
const char* EncodedSoundExtension(EncodedSoundKind kind);

// samples: interleaved 16-bit, channels 1 or 2. Empty with the reason in
// *error when the encoder is missing or refuses the input.
std::vector<uint8_t> WriteEncodedSound(const std::vector<int16_t>& samples, int channels, int sampleRate,
                                       const EncodedSoundOptions& options, std::string* error = nullptr);
