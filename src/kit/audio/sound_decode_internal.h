// Internal to the decoders: libvorbisfile over a memory image, and the
// FFmpeg decoder that plays every other format.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct KitMemoryReader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;

  // Moves to offset from the start, the position or the end (SEEK_SET,
  // SEEK_CUR, SEEK_END); the new position, or -1 (and no move) when it
  // would leave the bytes.
  int64_t Seek(int64_t offset, int whence) {
    int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<int64_t>(pos);
    else if (whence == SEEK_END) base = static_cast<int64_t>(size);
    else if (whence != SEEK_SET) return -1;
    if (offset > static_cast<int64_t>(size) || offset < -static_cast<int64_t>(size)) return -1;
    const int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(size)) return -1;
    pos = static_cast<size_t>(target);
    return target;
  }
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
