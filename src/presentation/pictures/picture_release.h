// Letting a picture's graphics go: its private filtered copy, and the whole
// picture, whose shared images the purge at the end of the frame deletes
// once no other picture shows their name.
#pragma once

#include <cstdint>
#include <string>

struct Picture;

// Queues a non-empty name for release by the purge at the end of the frame,
// recording owner as the number of the picture that let it go.
void QueueNameForRelease(const std::string& name, int32_t owner);

// Deletes the private filtered copy and the cells cut from it, and points
// the picture back at the shared image and cells; the filter list goes
// with the copy. Nothing when the picture has no copy (its filter list then
// stays).
void DropPictureImageCopy(Picture& picture);

// Queues the picture's file name for release (recording the picture's
// number), drops its private copy and marks it without graphics: failed,
// released, no image.
void ReleasePicture(Picture& picture);
