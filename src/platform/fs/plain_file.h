// Reading the start of a plain file and replacing a whole file safely: for
// the files in the game folder that a player cares about and may edit by
// hand (the settings file), which are not game data and so never come from
// an archive. Both go through the path resolver.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

// At most `limit` bytes from the start of the file at `path`. Empty when the
// file is missing, is not a regular file or cannot be read.
std::string PlatformReadFileStart(std::string_view path, size_t limit);

// How far a replacement waits for the disk. Both rename a complete
// temporary file over the old one, so a process killed at any point leaves
// the old file or the new one whole.
enum class PlatformReplaceSync {
  // The temporary file and then its folder are synced: the new file also
  // survives a power cut that comes right after.
  kToDisk,
  // No sync: the kernel writes the file out in its own time. For files
  // rewritten every frame, where a sync would cost most of the frame.
  kRenameOnly,
};

// Replaces the file at `path` (created when missing) with `bytes`: a
// temporary file in the same folder is written in full, synced and renamed
// over the old one, so the old file is never left half-written. A file the
// process may not write, or one without any write permission bit (the
// player's read-only mark, honoured even for the superuser), is refused and
// left alone. The new file keeps the old one's permissions. False on any
// failure; the old file then stays as it was and no temporary file is left.
bool PlatformReplaceFile(std::string_view path, std::string_view bytes);

// PlatformReplaceFile with the reason of a failure, for callers that report
// the two apart.
enum class PlatformReplaceResult {
  kReplaced,
  // The file in the way may not be replaced: read-only, not a regular file,
  // or a link that leads nowhere.
  kTargetRefused,
  // No temporary file could be made in the target's folder (missing,
  // not a folder, or not writable).
  kNoTemporaryFile,
  // Writing, syncing or renaming the temporary file failed.
  kWriteFailed,
};
PlatformReplaceResult PlatformReplaceFileChecked(std::string_view path, std::string_view bytes,
                                                 PlatformReplaceSync sync = PlatformReplaceSync::kToDisk);

// The write(2) the replacement uses; tests install one that fails part-way.
// Null restores write(2). Safe to change while another thread replaces a
// file.
using PlatformFileWriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
void PlatformSetFileWriteFunction(PlatformFileWriteFunction function);

// The fsync(2) the replacement uses on the file and its folder; tests
// install one that counts. Null restores fsync(2).
using PlatformFileSyncFunction = int (*)(int fd);
void PlatformSetFileSyncFunction(PlatformFileSyncFunction function);
