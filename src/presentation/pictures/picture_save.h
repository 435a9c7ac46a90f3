// One picture's part of a save: its settings, effect state, origins,
// shape, movie, filters and cut-out, in a layout that grew with the save
// versions. A save of version v holds exactly the rows added at or before
// v, in layout order; older saves lack the later rows, which then keep
// their constructed values. The images, cells, private copies, the delayed
// commands, the flash, shake and swell effects, the text's progress and the
// drawing's results are not saved.
//
// The list of pictures is read by PictureManager::ReadAllPictures; the
// save writer writes its int16 count before the pictures.
#pragma once

#include <cstdint>

struct Picture;

// The save versions that added rows to the picture part.
inline constexpr int16_t kPictureSaveEffectsVersion = 105;     // effect kinds 1, 2, 4
inline constexpr int16_t kPictureSaveScrollVersion = 107;      // the scroll link
inline constexpr int16_t kPictureSaveFourPointVersion = 114;   // option bit 9, four-point corners
inline constexpr int16_t kPictureSaveOriginsVersion = 115;     // kinds 5/6, where shown and moved
inline constexpr int16_t kPictureSaveBeatVersion = 116;        // kind 7
inline constexpr int16_t kPictureSaveAnimationVersion = 117;   // pattern animation
inline constexpr int16_t kPictureSaveShapeVersion = 118;       // the shape
inline constexpr int16_t kPictureSaveExtraEffectsVersion = 129;  // kinds 11-14, sampling
inline constexpr int16_t kPictureSaveMovieVersion = 135;       // the movie
inline constexpr int16_t kPictureSaveFiltersVersion = 137;     // filters, mask flag, source, cut-out
// Text pictures of older saves hold their text commands in the two-byte
// form.
inline constexpr int16_t kPictureSaveCurrentTextCodesVersion = 125;

// Writes the picture at the position of gSaveStream in the current layout
// (the measuring pass only advances the position). Positions, zooms and
// corners are stored as whole numbers. Always true.
bool WritePicture(const Picture& picture);

// Reads one picture of a save of gSaveStream's version into a freshly
// constructed record. With recreate, its image is loaded (or its text
// measured) again and the stored filters are applied to it. A picture with
// no file name that is no text picture, and one that showed a screen
// capture, are released. False when the stream ends inside the picture
// (its overrun flag is then set; the fields read so far stay) or when a
// filter count is negative or larger than the bytes left.
bool ReadPicture(Picture& picture, bool recreate);
