// Graph filters on a picture's private image copy. A picture normally shows
// the image it shares with every picture of the same file through the
// picture image cache; before its first filter it gets a copy of its own
// (a render target with alpha, cut into cells like the shared image), and
// the filters (hue shift, hue set, blur, invert, levels) change that copy
// only. The filter list (Picture::filters) is the lasting record: whatever
// makes the picture's image anew applies the list again, in order, to a
// fresh copy. DropPictureImageCopy (picture_release.h) ends the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Picture;

// The kinds of a PictureFilter entry: kind, three values, duration in
// frames (read only by the levels filter, as its output high).
enum PictureFilterKind : int32_t {
  kFilterHueShift = 0,
  kFilterHueSet = 1,
  kFilterBlur = 2,
  kFilterInvert = 3,
  kFilterLevels = 5,
};
inline constexpr size_t kPictureFilterValues = 5;

// The cells of the picture's image cut from image, row by row: its
// division counts (3 x 3 for a window picture), each cell the image size
// divided by the count; none when the counts would make too many cells.
std::vector<int32_t> CutPictureCells(const Picture& picture, int image);

// Gives the picture a private copy of its image and cells cut from it;
// nothing when it has one. False, with the picture as it was, when no copy
// can be made: the kit cannot make the image, or its images would pass the
// sprite limit of the shows.
bool MakePictureImageCopy(Picture& picture);

// Applies one filter entry to the picture's private copy, making the copy
// first. Nothing for shape and text pictures, nor when no copy can be made
// (the entry, kept in the list, is applied when the image is next made).
void ApplyPictureFilter(Picture& picture, const std::vector<int32_t>& filter);

// The picture's image was made anew: any private copy it pointed at is
// forgotten and its filter list is applied again, in order, to a fresh
// copy of its current image.
void RenewPictureFilters(Picture& picture);

// The kit's arguments of the blur and hue filters, for their tests.
struct BlurArguments {
  int32_t width = 0;
  int32_t strength = 0;
};
BlurArguments BlurFilterArguments(int32_t amount);
int32_t HueShiftDegrees(int32_t amount);
