// Showing a picture from a file or a special name: the image form (a file,
// a cut-out of one, a screenshot, cut into division cells) and the window
// form (a frame image or a shape drawn to a given size). The show-range
// operations (picture_show_range.h) call it for each number of a range,
// the frame step for a due delayed show.
#pragma once

#include <string_view>

#include "presentation/pictures/picture_command_queue.h"

struct Picture;
struct PictureArgs;

// kind is PictureCommand::kShow (image form) or kShowWindow (window form,
// whose divisions are the drawn width and height). With a delay of 1 or
// more the show is only queued (after the file was found); otherwise the
// picture takes its image and starts its transition to the new settings.
// Failures are reported and leave loadFailed set; a stop leaves what the
// steps before it changed.
void CreatePicture(Picture& picture, const PictureArgs& args, PictureCommand kind, std::string_view name);
