#include "data/whole_file_loader.h"

#include <sys/stat.h>

#include <string>

#include "kit/kit_file_source.h"

bool LoadWholeFile(std::string_view path, std::vector<uint8_t>& out) {
  out.clear();
  if (!KitGetFileSource().ReadWholeFile(path, out)) {
    out.clear();
    return false;
  }
  return true;
}

bool IsPlainDiskFile(std::string_view path) {
  std::string native(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  struct stat info {};
  if (::lstat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // A plain file of the same path may stand behind an archive that is read
  // first; the bytes then came from the archive, and the plain file is not
  // the one they were read from.
  KitFileSource& source = KitGetFileSource();
  const KitStreamHandle stream = source.Open(path);
  if (stream == kKitNoStream) return true;
  const bool fromArchive = source.IsArchive(stream) == 1;
  source.Close(stream);
  return !fromArchive;
}
