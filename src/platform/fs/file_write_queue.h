// Whole-file writes done in the background, on one writer thread, so that a
// file rewritten every frame costs the frame only the time to hand its bytes
// over.
//
// Order: one thread runs the jobs in the order they were queued, so a later
// write of a file never lands before an earlier one. A job queued for a path
// whose earlier job has not started yet takes that job's place in the
// queue: the newest bytes win and the file is written once.
//
// Readers: every path the resolver looks up (path_resolver.h: opening,
// listing, testing, replacing) first waits, on any other thread than the
// writer, while a queued or running job writes a file of that name or into
// a folder of that name, so no reader in this process sees a file before
// the bytes queued for it. PlatformWaitForFileWrites waits for all of them.
//
// A process that forks keeps its queue in the parent; the child starts with
// an empty queue and a writer thread of its own when it queues a job.
// Program exit (std::exit) waits for the queue.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Queues `work`, which writes the file at `path` (and may create folders on
// the way to it), for the writer thread. `work` must own every value it
// reads: it runs while the caller goes on.
void PlatformQueueFileWrite(const std::string& path, std::function<void()> work);

// Returns once every job queued so far has finished. At once when nothing is
// queued, and on the writer thread itself.
void PlatformWaitForFileWrites();

// Returns once no queued or running job writes a file whose name, or whose
// folder's name, is the last component of `path` (ASCII letters in any
// case, "\" as "/"). At once when nothing is queued, and on the writer
// thread itself.
void PlatformWaitForFileWritesTouching(std::string_view path);

// True while a job is queued or running.
bool PlatformFileWritesPending();
