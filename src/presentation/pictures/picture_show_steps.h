// The steps the three show operations (an image or window, a four-point
// image, a text) and the moves share: the division limits, the map-scroll
// link, loading the image of a name with its cut-out, the release of the
// replaced image, the anchor change of a picture already showing, the
// pattern check against the cells, and queueing a delayed command.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "presentation/pictures/picture_command_queue.h"

struct Picture;
struct PictureArgs;

// The kit's sprites that the shows allow in all.
inline constexpr int64_t kMaxPictureSprites = 32000;
// The source kind of a picture showing the screenshot.
inline constexpr int32_t kPictureSourceScreenshot = 2;
// Show option bits beside the blend mode.
inline constexpr int32_t kPictureScrollLinkOption = 0x100;
inline constexpr int32_t kPictureOptionBit9 = 0x200;
// The watch line that a queued command keeps.
enum class PictureWatchType : int {
  kShow = 0,
  kMove = 1,
  kErase = 2,
};

// The start of every show: not erasing, not failed, graphics held, a fresh
// source kind, no cut-out, the sampling of the next show taken from the
// system state.
void BeginPictureShow(Picture& picture);

// The limits of an image show: counts below 1 are raised to 1 (reported in
// test play); 10,000 cells or more, or more sprites than the kit allows in
// all, are reported and fail the show (loadFailed set, false).
bool CheckShowDivisions(Picture& picture, int32_t& divisionsX, int32_t& divisionsY);

// Option 0x100 links the position to the map scroll: the scroll is added
// to every x and y (not again for a relative show of a linked picture);
// without it a linked picture is unlinked, a relative show then taking the
// scroll off again.
void LinkToMapScroll(Picture& picture, int32_t options, bool relative, std::span<double> xs,
                     std::span<double> ys);

// Loads the image of an image-form show: a cut-out prefix is read off the
// name (which becomes the file name after it), "<SCREENSHOT>" takes a new
// capture, and the cut-out is clipped to the cell. False, with loadFailed
// set, when the image cannot be had (a screenshot never fails here).
bool LoadShowImage(Picture& picture, int32_t divisionsX, int32_t divisionsY, std::string& name);

// Every show restarts a movie from its beginning.
void RestartPictureMovie(const Picture& picture);

// The image a picture held is queued for release when it shows another
// name (owned by the picture's number); the new name is taken into use and
// leaves the release list.
void ReleaseReplacedImage(const Picture& picture);
void TakeImageName(Picture& picture, std::string name);

// A picture already showing that changes its anchor keeps its start on the
// spot: the start moves by the difference of the old anchor's offset and
// the new one's, scaled by the start zoom.
void KeepStartOnTheSpot(Picture& picture, int32_t newAnchor);

// False, after the report, when the picture has cells and fewer of them
// than its pattern.
bool PatternFitsCells(const Picture& picture);

// Queues a delayed command of the kind with the arguments and text; in test
// play with the debug window open it keeps the watch line of this moment.
void QueuePictureCommand(Picture& picture, PictureCommand kind, const PictureArgs& args, std::string text,
                         PictureWatchType watch);
