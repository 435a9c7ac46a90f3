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
  // The temporary file was written but may not be renamed over the target
  // (a sticky folder and a file of another user, a file mounted in the
  // target's place); it is removed and the target left as it was.
  kRenameRefused,
};
PlatformReplaceResult PlatformReplaceFileChecked(std::string_view path, std::string_view bytes,
                                                 PlatformReplaceSync sync = PlatformReplaceSync::kToDisk);

// Writes `bytes` over the existing file at `path` in place and cuts it to
// their length: for a settings file whose folder refuses a replacement (no
// new file may be made there, or the new file may not be renamed over the
// old one: a game installed for every user, a read-only share, a sticky
// folder), while the file itself may be written. The old bytes are read
// first and the disk room for the new ones taken, and a write, cut or sync
// that fails puts the old bytes back, so a failure leaves the file as it
// was. Not atomic: only a process killed part-way leaves a mixture of the
// old and the new bytes, so it is only the fallback of a replacement. A
// missing file, one PlatformReplaceFile refuses, one the process may not
// read or one over 1 MiB is left alone. True when every byte was written,
// the length set and the file synced.
bool PlatformOverwriteFile(std::string_view path, std::string_view bytes);

// The write(2) the replacement uses; tests install one that fails part-way.
// Null restores write(2). Safe to change while another thread replaces a
// file.
using PlatformFileWriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
void PlatformSetFileWriteFunction(PlatformFileWriteFunction function);

// The fsync(2) the replacement uses on the file and its folder; tests
// install one that counts. Null restores fsync(2).
using PlatformFileSyncFunction = int (*)(int fd);
void PlatformSetFileSyncFunction(PlatformFileSyncFunction function);

// The mkstemp(3) the replacement makes its temporary file with; tests
// install one that refuses, as a folder the process may not create files in
// does (permission bits do not stop the superuser). Null restores
// mkstemp(3).
using PlatformTemporaryFileFunction = int (*)(char* pattern);
void PlatformSetTemporaryFileFunction(PlatformTemporaryFileFunction function);

// The rename(2) that puts the temporary file in the old one's place; tests
// install one that refuses, as a sticky folder does for a file of another
// user or a file mounted in its place does. Null restores rename(2).
using PlatformRenameFunction = int (*)(const char* from, const char* to);
void PlatformSetRenameFunction(PlatformRenameFunction function);
