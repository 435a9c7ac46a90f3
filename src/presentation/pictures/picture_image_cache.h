// Pictures that show the same file with the same division counts share one
// set of kit images: the whole image, its cells and its size are made once
// and kept in the picture image cache, keyed by the name the show passed
// and the two counts. LoadPictureImage finds or makes the row and points a
// picture at it; LoadPictureImageCopy makes a set the picture alone owns.
//
// Rows are appended in creation order and erased only by the purge at the
// end of a frame (for the names queued in the release lists), by the
// renewal of the pictures of a new screen capture and by
// PictureManager::Clear with the cache flag (picture_upkeep.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct Picture;

// Bits of PictureImageCache::kinds.
inline constexpr int32_t kPictureCacheMovie = 1;
inline constexpr int32_t kPictureCacheLoops = 2;

// A request of this many cells or more is refused outright, so that no
// division counts (a save's, say) can make millions of sub-images.
inline constexpr int64_t kMaxPictureCells = 10000;

// The two special names that show the screen captures.
inline constexpr std::string_view kScreenshotName = "<SCREENSHOT>";
inline constexpr std::string_view kMapScreenshotName = "<MAP_SCREENSHOT>";

// Parallel columns, all indexed alike: row i is entry i of every column.
struct PictureImageCache {
  std::vector<std::string> names;  // the name the show passed, not the full path
  std::vector<int32_t> handles;    // the whole image (or movie)
  std::vector<int32_t> kinds;      // kPictureCacheMovie | kPictureCacheLoops
  std::vector<int32_t> useMarks;   // 0 when the row is made
  std::vector<int32_t> divisionsX;
  std::vector<int32_t> divisionsY;
  std::vector<std::vector<int32_t>> cells;  // row by row
  std::vector<int32_t> widths;
  std::vector<int32_t> heights;
  std::vector<int32_t> cellWidths;
  std::vector<int32_t> cellHeights;

  size_t Size() const { return names.size(); }
  // The first row whose key equals (name byte for byte, the two counts), or
  // -1.
  int Find(std::string_view name, int32_t countX, int32_t countY) const;
  // Deletes the kit handles of a row: its image, then its cells. The two
  // screen captures belong to the system state and outlive the row, so an
  // image that is the current screenshot or map screenshot stays.
  void DeleteRowHandles(size_t row) const;
  // Removes a row from every column (its handles are not deleted).
  void EraseRow(size_t row);
  // Deletes a row's handles and removes it.
  void DeleteRow(size_t row);
  // Deletes every row's handles and empties every column.
  void Clear();
};

extern PictureImageCache gPictureImageCache;

// The names queued for release (name -> 1) and the number of the picture
// that queued each.
extern std::map<std::string, int32_t> gPictureReleaseNames;
extern std::map<std::string, int32_t> gPictureReleaseOwners;

// True for a special name (one beginning with "<") and for a file the
// data-file layer can open under gPathPrefix; otherwise reports the file as
// missing (an empty name fails without a report) and gives false.
bool CheckPictureFile(std::string_view name);

// While one is alive, a file CheckPictureFile found is not searched for
// again: a show over a range of numbers checks its one file once, not once
// a picture. Nothing made or removed between (the walk runs no events).
class PictureFileCheckWalk {
 public:
  PictureFileCheckWalk();
  ~PictureFileCheckWalk();
  PictureFileCheckWalk(const PictureFileCheckWalk&) = delete;
  PictureFileCheckWalk& operator=(const PictureFileCheckWalk&) = delete;
};

// Cuts countX x countY cells of cellWidth x cellHeight pixels from image,
// row by row, as sub-images sharing its pixels; counts below 1, or of
// kMaxPictureCells cells or more, give none.
std::vector<int32_t> CutCellImages(int image, int32_t cellWidth, int32_t cellHeight, int32_t countX, int32_t countY);

// Points the picture at the cache row for (name, countX, countY), making
// the row first when there is none: a screenshot name takes the system
// state's capture, any other name loads the file (a movie is started). The
// picture takes the row's image, cells, sizes and movie kind. False, after
// a report, when the image cannot be made; false without a report for an
// empty name, "<<ERROR>>" and a request of kMaxPictureCells cells or more.
bool LoadPictureImage(Picture& picture, int32_t countX, int32_t countY, std::string_view name);

// Loads the file again into images the picture alone holds: no cache row,
// no special names, no movie start. A name beginning with "<<" is a file
// of the game folder. False, after a report, when the image cannot be made.
bool LoadPictureImageCopy(Picture& picture, int32_t countX, int32_t countY, std::string_view name);
