// The picture list: every Picture of the game, held by value in ascending
// order of number with no two of the same number, and a small index of 31
// sampled numbers that turns a lookup into at most 31 comparisons and a
// short walk.
//
// The index is a hint that may lag behind the list: a lookup stays exact as
// long as the list is sorted and, since the last rebuild, pictures were only
// inserted or replaced by pictures of the same number, or at most one was
// removed. Every operation that removes pictures rebuilds it before it
// returns.
//
// Records are reached by position at every use: an insertion may move them,
// so no reference to one is kept across it. Removing a picture frees no kit
// handle (the image cache owns the images, picture_image_cache.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "presentation/pictures/picture.h"

inline constexpr int kPictureIndexKeys = 31;
inline constexpr int64_t kPictureIndexBuckets = 32;
// The list never grows past this many pictures: a save stores the count in
// 16 bits, and each picture is at least one sprite of the kit.
inline constexpr size_t kMaxPictures = 32000;

class PictureManager {
 public:
  // Empties the list: count and keys 0; lastFound keeps its value. With
  // withCache the picture image cache is emptied too (every cached image
  // and cell deleted); the release lists are not touched.
  void Clear(bool withCache);
  // count := the list size; with pictures, key j := the number of the
  // picture at count x (j + 1) / 32. An empty list keeps its keys.
  void RebuildIndex();
  // Replaces the list with the one stored at the position of gSaveStream:
  // an int16 count, then each picture (picture_save.h); recreate makes the
  // pictures' images and texts again. Pictures that were erased or had
  // failed when the save was made are dropped. False, with the stream's
  // overrun flag set and the list unchanged, for a damaged list: cut short,
  // a negative count, or numbers not strictly ascending.
  bool ReadAllPictures(bool recreate);

  std::vector<Picture> pictures;
  int32_t count = 0;  // the size the index was built for
  std::array<int32_t, kPictureIndexKeys> keys{};
  int32_t lastFound = 0;  // a slot for callers that keep a lookup's result
};

// The live list.
extern PictureManager gPictureManager;

// The position in the live list of the first picture whose number is not
// below number, or the list size when there is none.
int32_t FindPictureIndex(int32_t number);

// Inserts a default picture of the number at position (the pictures from
// there on move one place back; a position past the end appends). A list
// that already holds kMaxPictures refuses, with the sprite-limit report,
// and gives false: the walk that asked stops there.
bool InsertDefaultPicture(PictureManager& manager, size_t position, int32_t number);
// The sprite-limit report: the list, or the kit's images, can take no more.
void ReportSpriteLimit();
