// Game images loaded once by name and cut into a grid of equal cells: the
// graphic cache that the map, the characters and inline text images draw
// from, and the uncached loader of the window skins and the icons.
//
// Every image is a kit image handle; a cell is a kit sub-image sharing the
// pixels of its whole image, so reloading the whole image into the same
// handle refreshes its cells too.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The size modes of LoadImageFile: the two numbers are cell counts, or a
// cell size in pixels that the image's size turns into counts.
inline constexpr int kImageGridByCount = 0;
inline constexpr int kImageGridByCellSize = 1;

// The modes of ReloadCachedGraphics: after a lost device the pixels go back
// into the same handles; after a screen-mode change every handle is made
// again.
inline constexpr int kReloadIntoSameHandles = 0;
inline constexpr int kReloadAsNewHandles = 1;

// Why a load gave no image: no file under the name, or a file that could
// not be read or decoded.
enum class GraphicLoadFailure { kNotFound, kUnreadable };

struct GraphicCache {
  // The name exactly as the caller gave it (compared byte by byte, so
  // "a.png" and "A.png" are two entries) to its entry index.
  std::map<std::string, int, std::less<>> names;
  // Per entry: element 0 the whole image, then the cells row by row, the
  // cell of column c and row r at 1 + r * columns + c.
  std::vector<std::vector<int>> entries;
  // Per entry, the grid actually cut: never more columns than the image
  // has pixel columns, nor more rows than pixel rows; 0 for no cells.
  std::vector<int> columns;
  std::vector<int> rows;
  // Names whose load failed since the last release, with the kind of
  // failure: each kind is reported once per name, since callers ask for the
  // same name every frame, but every request tries the file again. A name
  // first missing whose file then turns out undecodable is reported twice.
  std::set<std::pair<std::string, GraphicLoadFailure>> failedNames;

  // The entry index of a name, or -1 when it has no entry.
  int Find(std::string_view name) const;
  // True when a load of the name failed since the last release, of any kind.
  bool HasFailed(std::string_view name) const;
};

// The process's one cache.
extern GraphicCache gGraphicCache;

// Loads a named image (a path below the data folder) into the cache unless
// it is there, cutting it into columns x rows cells (sizeMode 0) or into
// cells of columns x rows pixels (sizeMode 1). True when the image is in the
// cache afterwards; a name already cached keeps the grid of its first load.
// Failures are reported (once per name) and give false.
bool LoadImageFile(int columns, int rows, int sizeMode, std::string_view name);

// Brings every cached image back from its file, in name order, after the
// graphics were lost (kReloadIntoSameHandles) or the screen mode changed
// (kReloadAsNewHandles; handles kept by callers are stale afterwards). Any
// other mode only reads the files. Stops with a report and false at the
// first file that is missing.
bool ReloadCachedGraphics(int mode);

// Frees every cached image and empties the cache. Always true.
bool ReleaseCachedGraphics();

// The grid LoadDividedImage cut.
struct DividedImageGrid {
  int columns = 0;
  int rows = 0;
};

// Loads an image without the cache; the caller owns the result. With a
// handle list and a grid larger than 1 x 1 the list becomes the whole image
// followed by its cells, as in the cache (and *made, when given, the grid
// actually cut); otherwise the list is left alone. quiet: a missing file is
// not reported. The whole image's handle, or -1.
int LoadDividedImage(int columns, int rows, std::vector<int>* handles, bool quiet, std::string_view name,
                     DividedImageGrid* made = nullptr);
