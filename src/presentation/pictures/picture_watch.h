// The watch log of delayed picture commands. While the debug text window is
// open, a show, move or erase of a watched picture number that is queued
// with a delay keeps the line of its later execution, built at once with
// the place of the queuing event line; the frame step writes it into the
// debug text when the command runs (picture_step.h).
#pragma once

#include <string>

struct Picture;

// The line kept for a delayed show (type 0), move (1) or erase (2) of the
// picture: "# PictureWatch=> n <New/D>" (Move, Delete) and, on a second
// line, the running event's place. Empty unless the debug window is open
// and the picture's number is watched.
std::string LogPictureWatch(const Picture& picture, int type);
