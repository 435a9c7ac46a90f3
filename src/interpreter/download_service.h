// The game's download: the one record (gDownload) bound to the running
// game, and the calls the rest of the program makes.
//
// The download command (command 260) sets gDownload.eventContext to the
// requesting event's map event, common event and map, then calls
// StartDownload; the interpreter waits while DownloadWaitHolds(its ticket)
// is true; the system values 43-48 read gDownload.published and value 48
// stored as -1 calls StopDownload.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/downloads/download_state.h"

extern DownloadState gDownload;

// Starts a request (see DownloadState::Start). False only while another
// request runs: the command then reports that the connection is unfinished.
bool StartDownload(std::string_view url, std::string_view target, bool textOnly, int32_t resultVariable,
                   int32_t* waitField, bool post, std::string_view postText, bool convert);
// True while the request that gave this ticket runs.
bool DownloadWaitHolds(int32_t ticket);
// Once a frame: publishes the figures and finishes what the worker ended.
void PollDownload();
// Stops a running request (F12, the end of the program, the game's own
// stop) and waits for its worker.
void StopDownload();
