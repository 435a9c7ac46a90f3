// One background writer for files that are replaced often and must not
// stall the frame: the replacement is the same temporary file and rename
// as PlatformReplaceFileChecked without syncs (a killed process leaves the
// old file or the new one, never half of one), done on a thread of its
// own, because renaming over an existing file makes some file systems
// (ext4) start writing the new file back and can take milliseconds.
//
// Ordering: a path queued again before its write started is written once,
// with its newest bytes. Every path lookup of the resolver waits for the
// queued writes first (PlatformResolvePath and its kin, except on the
// writer's own thread), so any reader, lister or writer of a game file
// sees the files as if the writes had been made at once. The process's
// normal end waits for them too.
#pragma once

#include <string>
#include <string_view>

// Queues the replacement of `path` (a game path, resolved on the writer's
// thread) with `bytes`.
void PlatformReplaceFileInBackground(std::string_view path, std::string bytes);
// Blocks until every queued replacement is done. Cheap when none is.
void PlatformWaitForBackgroundWrites();
// The game path of the first queued replacement that failed since the last
// call, and whether it failed for want of space; empty when none failed.
struct PlatformBackgroundWriteFailure {
  std::string path;
  bool diskFull = false;
};
PlatformBackgroundWriteFailure PlatformTakeBackgroundWriteFailure();
