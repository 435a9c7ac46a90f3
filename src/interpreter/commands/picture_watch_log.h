// The watch log of the picture and effect commands: while the debug text
// window is open, every operation on a watched picture number is written
// into the debug text with the place it came from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class PictureWatchOperation { kNew, kMove, kDelete, kDelayReset, kEffect };

// The two lines of one watched picture's operation: "# PictureWatch=> n
// <label>", then, after CR LF and four spaces, the running event's place
// (UTF-8, without the final line break).
std::string PictureWatchEntry(int32_t number, std::string_view label);

// True while the debug window is open and some picture is watched: only
// then is anything logged.
bool PictureWatchLogOn();
// One line per watched number in first..last, ascending: the operation
// (with its delay when it is 1 or more and the operation queues) and the
// running event's place.
void LogWatchedPictures(int32_t first, int32_t last, PictureWatchOperation operation, int32_t delay);
