/*
 * Opens a sound file only once its name passes the game-folder check, and reads it whole, closing
 * the handle on every path.
 */
#include "sound/sound_file_reading.h"

#include <limits>

#include "data/files/game_paths.h"
#include "kit/file/kit_file.h"
#include "kit/kit_handles.h"

int OpenSoundFile(std::string_view name, std::string_view path) {
  if (!IsPathInsideGameFolder(name)) return 0;
  return KitOpenFile(path, 0);
}

bool ReadWholeSoundFile(int file, std::string_view path, std::vector<uint8_t>& image) {
  image.clear();
  const int64_t size = KitGetFileSize(path);
  bool read = false;
  if (size > 0 && size <= std::numeric_limits<int>::max()) {
    image.resize(static_cast<size_t>(size));
    read = KitReadFile(image.data(), image.size(), file) == image.size();
  }
  KitDeleteHandle(file);
  // A short read leaves no partial bytes behind, so callers see an empty image on failure.
  if (!read) image.clear();
  return read;
}
