// Keeping the picture image cache, the screen captures and the pictures in
// step: the frame's purge of the images no picture shows any more, the
// renewal of the pictures of a file (a new screen capture), the reload of
// every picture graphic after the graphics were restored or the screen
// mode changed, and the text of a picture for the "\pic[n]" text code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How ReloadPictureGraphics finds the kit's images.
enum PictureGraphicsReload : int32_t {
  // Every handle was kept: the files are read again into the same images.
  kReloadIntoKeptImages = 0,
  // Images are made anew: the cache's rows and every picture from a file
  // take new handles, and filtered pictures new filtered copies.
  kReloadAsNewImages = 1,
};

// Every cached image read again (mode 0) or made anew with its cells
// (mode 1); movie pictures resume where they were at their next step; the
// screen captures are made again from their soft images (the old ones
// deleted), and the cache rows and pictures of the capture names follow
// them; in mode 1 the pictures take the new images and their filters are
// applied again. Last, the mask screen is rebuilt.
void ReloadPictureGraphics(int32_t mode);

// For each name queued for release, in ascending order: unless a picture
// still shows it (byte for byte; the erased picture that queued it does
// not count), every cache row of that name loses its images and cells and
// is removed. The queue is emptied whatever was found.
void PurgePictureImageCache();

// A new capture (or file) replaced what the name stands for: the cache
// rows of the name (letters a to z in either case) are removed with their
// images, and every picture that shows it takes a new row, its private
// copy made again and filtered when it had one.
void ReloadPicturesOfFile(std::string_view name);

// The source text of the picture numbered number when it is a text
// picture, else its file name, each up to its first zero byte;
// "<<NotFound>>" when no picture has that number.
std::string GetPictureTextByNumber(int32_t number);
