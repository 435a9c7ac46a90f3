/*
 * Classifies a path as an archive file, a folder standing in for one, or neither, by reading the
 * file's fixed-size header. The header is tested in order: the two signature bytes, then the
 * 16-bit version, then the generation taken from the high bits of the 32-bit flags word, so a file
 * failing an earlier test never reaches a later one.
 */
#include "data/files/archive_probe.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "data/archive/archive_format.h"
#include "kit/file/kit_file_path.h"
#include "platform/fs/path_resolver.h"

namespace {

constexpr uint32_t kGeneration0 = 0;
constexpr uint32_t kGeneration300 = 300;
constexpr uint32_t kGeneration314 = 314;

}  // namespace

int ProbeArchiveFile(std::string_view path) {
  std::string absolute;
  if (KitMakeAbsolutePath(path, absolute) != 0) return kProbeNoArchiveNoFolder;
  uint8_t header[kArchiveHeaderSize] = {};
  std::FILE* file = nullptr;
  std::string real;
  if (PlatformResolveExisting(absolute, real)) {
    struct stat info {};
    // Only a regular file is opened; a folder, or a path that stat cannot read, falls through to
    // the folder test below.
    if (::stat(real.c_str(), &info) == 0 && S_ISREG(info.st_mode)) file = std::fopen(real.c_str(), "rb");
  }
  if (!file) {
    // The path cut at its last ".": the folder the archive would stand for.
    size_t dot = absolute.rfind('.');
    // For example /game/data.vesk gives /game/data.
    std::string folder = dot == std::string::npos ? absolute : absolute.substr(0, dot);
    return PlatformPathExists(folder) ? kProbeFolderOnly : kProbeNoArchiveNoFolder;
  }
  // Bytes the file lacks stay 0.
  (void)std::fread(header, 1, sizeof header, file);
  std::fclose(file);
  if (header[0] != 'D' || header[1] != 'X') return kProbeNotArchive;
  if (ArchiveLoadU16(header + kArchiveHeaderVersionAt) != kArchiveVersion) return kProbeOtherVersion;
  uint32_t generation = ArchiveLoadU32(header + kArchiveHeaderFlagsAt) >> kArchiveGenerationShift;
  switch (generation) {
    case kGeneration0: return kProbeGeneration0;
    case kGeneration300: return kProbeGeneration300;
    case kGeneration314: return kProbeGeneration314;
    default: return kProbeUnknownGeneration;
  }
}
