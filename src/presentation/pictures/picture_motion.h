// Moving and erasing a shown picture. The picture command calls them for
// each picture of the range it addresses, the frame step for due delayed
// commands; they set nothing of where the command came from (the picture
// command notes that).
#pragma once

#include <cstdint>

struct Picture;
struct PictureArgs;

// Moves the picture (position, cell, opacity, blend mode, zoom, angle,
// tint) from where it is now to args over args.duration frames; with a
// delay of 1 or more only queues the move. A four-point picture moves its
// corners keeping its shape; a text picture is measured again.
void MovePicture(Picture& picture, const PictureArgs& args);

// Starts the picture's disappearance over duration frames, the tint
// changing to the colour's unless it has bit 0x1000000; 0 or less erases
// at once. A picture already erasing is left alone. With a delay of 1 or
// more only queues the erase.
void ErasePicture(Picture& picture, int32_t duration, int32_t delay, int32_t colour);
