// Internal to the decoders: libvorbisfile over a memory image.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>

struct KitMemoryReader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

// Opens `file` over the reader (which must outlive it); false when the
// bytes are no Vorbis stream.
bool KitOpenVorbis(KitMemoryReader* reader, OggVorbis_File* file);
