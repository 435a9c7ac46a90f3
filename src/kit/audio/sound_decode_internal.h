// Internal to the decoders: libvorbisfile over a memory image, and the
// FFmpeg decoder that plays every other format.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct KitMemoryReader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

struct KitSoundData;
class KitSourceCursor;

// Opens `file` over the reader (which must outlive it); false when the
// bytes are no Vorbis stream.
bool KitOpenVorbis(KitMemoryReader* reader, OggVorbis_File* file);

// Fills the channels, rate, length and (when takeLoop) the loop tags of
// data, whose image holds the file, through FFmpeg's libraries; false with
// FFmpeg's reason when they cannot decode it.
bool KitProbeFfmpeg(KitSoundData* data, bool takeLoop, std::string* reason);
// A cursor decoding data's image through FFmpeg; null when it cannot be opened.
std::unique_ptr<KitSourceCursor> KitOpenFfmpegCursor(const std::shared_ptr<const KitSoundData>& data);
