// Four-point pictures: placed by their four corners (1 top left, 2 top
// right, 3 bottom left, 4 bottom right) instead of a position, anchor and
// zoom, so that they can be drawn as any quadrilateral.
#pragma once

#include <string_view>

#include "presentation/pictures/picture_command_queue.h"

struct Picture;
struct PictureArgs;

// Shows an image by its corners (args.cornerX, args.cornerY); kind is the
// kind a delayed show is queued as (PictureCommand::kShow4Point). The
// arguments otherwise as for CreatePicture, without shapes and the window
// form. From data version 312 the zoom and angle arguments are ignored.
void CreatePicture4Point(Picture& picture, const PictureArgs& args, PictureCommand kind, std::string_view name);

// Moves the corners over args.duration frames; a picture placed the
// ordinary way becomes a four-point one where it stands on the screen. A
// text or window picture is moved by (corner 1 x, corner 1 y) like an
// ordinary move instead.
void MovePicture4Point(Picture& picture, const PictureArgs& args);
