#include "presentation/graphic_cache.h"

#include <algorithm>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/files/game_paths.h"
#include "data/files/start_paths.h"
#include "data/runtime_services.h"
#include "interpreter/event_location.h"
#include "kit/file/kit_file.h"
#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "presentation/message_format.h"
#include "runtime/start_globals.h"

GraphicCache gGraphicCache;

namespace {

constexpr std::string_view kMovieEndings[] = {".MP4", ".OGV", ".MPG", ".AVI"};

int GridSize(int columns, int rows) { return columns > 0 && rows > 0 ? columns * rows : 0; }

// Reads a whole file already opened (and closes it). False when its size
// cannot be read: such a file is treated as unreadable, never allocated.
bool ReadOpenedFile(int file, const std::string& path, std::vector<uint8_t>& bytes) {
  const int64_t size = KitGetFileSize(path);
  bool ok = size >= 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    bytes.resize(KitReadFile(bytes.data(), bytes.size(), file));
  }
  KitDeleteHandle(file);
  return ok;
}

// The grid that fits the image: at most one cell per pixel in each
// direction, none at all for a count of 0 or less.
DividedImageGrid FitGrid(int image, int columns, int rows) {
  int width = 0;
  int height = 0;
  KitGetImageSize(image, &width, &height);
  DividedImageGrid grid{std::clamp(columns, 0, std::max(width, 0)), std::clamp(rows, 0, std::max(height, 0))};
  if (grid.columns == 0 || grid.rows == 0) grid = {0, 0};
  return grid;
}

// Appends the cells of the grid, row by row, each left to right; remainders
// are dropped at the right and bottom edges.
void AppendCells(std::vector<int>& handles, int image, DividedImageGrid grid) {
  if (GridSize(grid.columns, grid.rows) == 0) return;
  int width = 0;
  int height = 0;
  KitGetImageSize(image, &width, &height);
  const int cellWidth = width / grid.columns;
  const int cellHeight = height / grid.rows;
  handles.reserve(handles.size() + static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows));
  for (int r = 0; r < grid.rows; ++r) {
    for (int c = 0; c < grid.columns; ++c) {
      handles.push_back(KitCreateSubImage(c * cellWidth, r * cellHeight, cellWidth, cellHeight, image));
    }
  }
}

void ReportNotFound(std::string_view name) {
  const std::string line = FillMessage(LocalizeMessage("■エラー:「%s」が見つかりません\n"), {name});
  ReportRuntimeError(true, LocalizeMessage("■LoadGraphic error:以下のファイルが見つかりません"), line,
                     LocalizeMessage("ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐れがあります"));
}

// A file that was found but gave no image: movies have their own report,
// chosen by the upper-cased name's ending.
void ReportUnreadable(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  const bool movie = std::any_of(std::begin(kMovieEndings), std::end(kMovieEndings),
                                 [&](std::string_view ending) { return upper.ends_with(ending); });
  if (movie) {
    ReportRuntimeError(true, LocalizeMessage("■LoadGraphic error:動画ファイルは読み込めません"), name, "");
  } else {
    ReportRuntimeError(true, LocalizeMessage("【アクセスエラー】ファイルにアクセスできませんでした。 "),
                       LocalizeMessage("WindowsVistaの場合「管理者として実行」でゲームを起動することで問題が解消されます。"),
                       name);
  }
}

// Reports a failed load, once per name and kind of failure until the cache
// is released: callers ask for the same name every frame.
bool Fail(std::string_view name, bool found) {
  const GraphicLoadFailure kind = found ? GraphicLoadFailure::kUnreadable : GraphicLoadFailure::kNotFound;
  if (!gGraphicCache.failedNames.emplace(std::string(name), kind).second) return false;
  if (found) {
    ReportUnreadable(name);
  } else {
    ReportNotFound(name);
  }
  return false;
}

// Reads the file of a cached name for a reload; false after the report of
// a missing file.
bool ReadForReload(const std::string& name, std::vector<uint8_t>& bytes) {
  const std::string path = gPathPrefix + name;
  const int file = KitOpenFile(path);
  if (file == 0) {
    ReportRuntimeError(true, FillMessage(LocalizeMessage("■ReLoadGraphic error:ファイル %s が見つかりません\n%s"),
                                         {path, name}),
                       LocalizeMessage("ファイル読み込みエラー"), "");
    return false;
  }
  ReadOpenedFile(file, path, bytes);
  return true;
}

}  // namespace

int GraphicCache::Find(std::string_view name) const {
  const auto it = names.find(name);
  return it == names.end() ? -1 : it->second;
}

bool GraphicCache::HasFailed(std::string_view name) const {
  const std::string key(name);
  return failedNames.contains({key, GraphicLoadFailure::kNotFound}) ||
         failedNames.contains({key, GraphicLoadFailure::kUnreadable});
}

bool LoadImageFile(int columns, int rows, int sizeMode, std::string_view name) {
  GraphicCache& cache = gGraphicCache;
  if (cache.names.contains(name)) return true;
  if (name.empty()) return false;
  // A name that failed before is tried again, since its file may have
  // appeared meanwhile (a download, a copy); only the report is not
  // repeated. Drive letters, absolute paths and ".." name nothing inside the game
  // folder: they are reported as not found.
  if (!IsPathInsideGameFolder(name)) return Fail(name, false);
  const std::string path = gPathPrefix + std::string(name);
  const int file = KitOpenFile(path);
  if (file == 0) return Fail(name, false);
  std::vector<uint8_t> bytes;
  if (!ReadOpenedFile(file, path, bytes)) return Fail(name, true);
  const int image = KitCreateImageFromMemory(bytes.data(), bytes.size(), 0, 0, 1, 0);
  if (image == -1) return Fail(name, true);

  if (sizeMode == kImageGridByCellSize) {
    int width = 0;
    int height = 0;
    KitGetImageSize(image, &width, &height);
    // A cell size of 0 or less gives no cells.
    columns = columns > 0 ? width / columns : 0;
    rows = rows > 0 ? height / rows : 0;
  }
  const DividedImageGrid grid = FitGrid(image, columns, rows);
  cache.names.emplace(std::string(name), static_cast<int>(cache.entries.size()));
  cache.columns.push_back(grid.columns);
  cache.rows.push_back(grid.rows);
  std::vector<int>& handles = cache.entries.emplace_back();
  handles.push_back(image);
  AppendCells(handles, image, grid);
  return true;
}

bool ReloadCachedGraphics(int mode) {
  GraphicCache& cache = gGraphicCache;
  for (const auto& [name, index] : cache.names) {
    if (name.empty()) continue;
    std::vector<uint8_t> bytes;
    if (!ReadForReload(name, bytes)) return false;
    std::vector<int>& handles = cache.entries[static_cast<size_t>(index)];
    if (mode == kReloadIntoSameHandles) {
      // The cells share the whole image's pixels and follow it.
      if (!handles.empty()) KitReloadImageFromMemory(bytes.data(), bytes.size(), handles[0], 0, 0, 1, 0);
    } else if (mode == kReloadAsNewHandles) {
      for (int handle : handles) KitDeleteHandle(handle);
      handles.clear();
      const int image = KitCreateImageFromMemory(bytes.data(), bytes.size(), 0, 0, 1, 0);
      handles.push_back(image);
      // The file may have changed size: the grid is fitted again.
      const DividedImageGrid grid = FitGrid(image, cache.columns[static_cast<size_t>(index)],
                                            cache.rows[static_cast<size_t>(index)]);
      cache.columns[static_cast<size_t>(index)] = grid.columns;
      cache.rows[static_cast<size_t>(index)] = grid.rows;
      AppendCells(handles, image, grid);
    }
  }
  return true;
}

bool ReleaseCachedGraphics() {
  GraphicCache& cache = gGraphicCache;
  for (const std::vector<int>& handles : cache.entries) {
    for (int handle : handles) KitDeleteHandle(handle);
  }
  cache.entries.clear();
  cache.names.clear();
  cache.columns.clear();
  cache.rows.clear();
  cache.failedNames.clear();
  return true;
}

int LoadDividedImage(int columns, int rows, std::vector<int>* handles, bool quiet, std::string_view name,
                     DividedImageGrid* made) {
  if (name.empty()) return -1;
  const std::string path = gPathPrefix + std::string(name);
  const int file = IsPathInsideGameFolder(name) ? KitOpenFile(path) : 0;
  if (file == 0) {
    if (!quiet) {
      const std::string line = FillMessage(LocalizeMessage("■ファイル %s (分割 %d,%d)が見つかりません\n"),
                                           {path, std::to_string(columns), std::to_string(rows)});
      ReportRuntimeError(true, line, LocalizeMessage("ファイル読み込みエラー"), "");
    }
    return -1;
  }
  int image = -1;
  if (gTestPlay == 1) {
    std::vector<uint8_t> bytes;
    if (ReadOpenedFile(file, path, bytes)) image = KitCreateImageFromMemory(bytes.data(), bytes.size(), 0, 0, 1, 0);
  } else {
    image = KitLoadImage(path.c_str(), 0);
    KitDeleteHandle(file);
  }
  if (image == -1) {
    ReportRuntimeError(true, FillMessage(LocalizeMessage("【ERROR】 ファイル[ %s ]が正常に読み込めませんでした。"), {name}),
                       "", AppendErrorLocation());
    return -1;
  }
  if (handles != nullptr && (columns > 1 || rows > 1)) {
    const DividedImageGrid grid = FitGrid(image, columns, rows);
    handles->clear();
    handles->push_back(image);
    AppendCells(*handles, image, grid);
    if (made != nullptr) *made = grid;
  }
  return image;
}
