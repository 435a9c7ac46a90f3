// Ogg Vorbis (libvorbisenc) and Ogg Opus (libopusenc) files from 16-bit
// samples, with any comments. The Ogg serial numbers are fixed, so the same
// samples give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// samples: interleaved, channels 1 or 2. comments: "NAME=value" texts.
// Empty when the encoder refuses the input.
std::vector<uint8_t> WriteOggVorbis(const std::vector<int16_t>& samples, int channels, int sampleRate,
                                    const std::vector<std::string>& comments, float quality = 0.3f);
// A page that starts a new Ogg stream (a chained link, another serial
// number than WriteOggVorbis's) holding one packet that begins like a
// Vorbis identification header and breaks off: appended to a Vorbis file,
// a second link whose headers cannot be read.
std::vector<uint8_t> WriteBrokenVorbisLinkPage();

// The input rate is any that libopusenc takes; the file decodes at 48 kHz.
std::vector<uint8_t> WriteOggOpus(const std::vector<int16_t>& samples, int channels, int sampleRate,
                                  const std::vector<std::string>& comments);

// An Ogg Vorbis file whose comments carry LOOPSTART and LOOPLENGTH, with a
// padding comment sized so that the "L" of "LOOPSTART=" stands at byte
// `offsetOfL` of the file (for tests of a reader that looks only at the
// first bytes of a file). Empty when that byte cannot be reached.
std::vector<uint8_t> WriteOggVorbisWithLoopTagAt(const std::vector<int16_t>& samples, int channels, int sampleRate,
                                                 int64_t loopStart, int64_t loopLength, size_t offsetOfL);
