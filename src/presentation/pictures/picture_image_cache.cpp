#include "presentation/pictures/picture_image_cache.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/files/game_paths.h"
#include "data/files/start_paths.h"
#include "data/runtime_services.h"
#include "data/text_width.h"
#include "interpreter/event_location.h"
#include "kit/file/kit_file.h"
#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "presentation/message_format.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_conventions.h"
#include "presentation/pictures/picture_movie_calls.h"
#include "presentation/pictures/picture_names.h"
#include "presentation/system_state.h"
#include "runtime/start_globals.h"

PictureImageCache gPictureImageCache;
std::map<std::string, int32_t> gPictureReleaseNames;
std::map<std::string, int32_t> gPictureReleaseOwners;

namespace {

// Reports name at most this many bytes of a path.
constexpr size_t kReportPathBytes = 250;
// What a failed string lookup yields elsewhere: a name that fails quietly.
constexpr std::string_view kErrorName = "<<ERROR>>";
// A name beginning with this is a file of the game folder, not the data
// folder, when the picture loads its own copy.
constexpr std::string_view kGameFolderMark = "<<";
constexpr std::string_view kMovieExtensions[] = {".MP4", ".OGV", ".MPG", ".AVI"};
constexpr std::string_view kLoopMarks[] = {"_loop.", "_LOOP."};
constexpr int kMoviePlayOnce = 1;
// No image the kit makes (at most 64 M pixels) needs a file larger than
// this, however it is stored; larger sizes are refused before a byte is
// read into memory.
constexpr int64_t kMaxPictureFileBytes = int64_t{512} << 20;

bool FailsQuietly(std::string_view name) { return name.empty() || name == kErrorName; }

std::string ReportPath(std::string_view path) { return std::string(CutAtCharacterBoundary(path, kReportPathBytes)); }

void ReportMissing(std::string_view path) {
  ReportRuntimeError(true, LocalizeMessage("【ピクチャ表示】ファイル読み込みエラー"),
                     FillMessage(LocalizeMessage("%s が見つかりません"), {path}), AppendErrorLocation());
}

void ReportCannotMake(std::string_view path) {
  ReportRuntimeError(
      true, LocalizeMessage("【ピクチャ表示】ファイル読み込みエラー"),
      FillMessage(
          LocalizeMessage("%s を読み込みましたが画像データにできませんでした。メモリ不足の疑いがあります。"),
          {ReportPath(path)}),
      AppendErrorLocation());
}

void ReportTooManyDivisions(int32_t countX, int32_t countY, int32_t width, int32_t height) {
  const std::string text = FillMessage(
      LocalizeMessage("分割数が画像サイズより大きすぎます！ 横%d分割 縦%d分割  サイズX=%d Y=%d"),
      {std::to_string(countX), std::to_string(countY), std::to_string(width), std::to_string(height)});
  ReportRuntimeError(true, text, AppendErrorLocation(), "");
}

bool EndsWithMovieExtension(std::string path) {
  for (char& c : path) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return std::any_of(std::begin(kMovieExtensions), std::end(kMovieExtensions),
                     [&](std::string_view extension) { return path.ends_with(extension); });
}

// Test play reads a still image whole through the opened file.
int MakeImageFromOpenFile(const std::string& path, int file) {
  const int64_t size = KitGetFileSize(path);
  if (size <= 0 || size > kMaxPictureFileBytes) return -1;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  const size_t read = KitReadFile(bytes.data(), bytes.size(), file);
  return KitCreateImageFromMemory(bytes.data(), read, 0, 0, 1, 0);
}

// Opens the file through the data-file layer and makes its image; -1,
// after the report, when it cannot be opened or made.
int OpenAndMakeImage(const std::string& path) {
  const int file = KitOpenFile(path);
  if (file <= 0) {
    ReportMissing(ReportPath(path));
    return -1;
  }
  const int image = (gTestPlay == 0 || EndsWithMovieExtension(path)) ? KitLoadImage(path.c_str(), 0)
                                                                      : MakeImageFromOpenFile(path, file);
  KitDeleteHandle(file);
  if (image == -1) ReportCannotMake(path);
  return image;
}

bool TooManyCells(int32_t countX, int32_t countY) {
  return static_cast<int64_t>(countX) * countY >= kMaxPictureCells;
}

struct CellCut {
  int32_t countX = 1;  // the counts the cells were cut by
  int32_t countY = 1;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  bool tooLarge = false;  // the report was made and 1 x 1 used
  std::vector<int32_t> cells;
};

// Cuts an image of width x height into countX x countY cells, row by row;
// counts larger than the image are reported and give one cell of it all.
CellCut CutCells(int image, int32_t width, int32_t height, int32_t countX, int32_t countY) {
  CellCut cut;
  cut.countX = countX;
  cut.countY = countY;
  if (countX > width || countY > height) {
    ReportTooManyDivisions(countX, countY, width, height);
    cut.countX = cut.countY = 1;
    cut.tooLarge = true;
  }
  cut.cellWidth = width / std::max(cut.countX, 1);
  cut.cellHeight = height / std::max(cut.countY, 1);
  cut.cells = CutCellImages(image, cut.cellWidth, cut.cellHeight, cut.countX, cut.countY);
  return cut;
}

// Starts the image as a movie; a still image answers -1 and stays as it is.
void StartAsMovie(Picture& picture, int image, std::string_view path) {
  PictureMovieCalls& movie = PictureMovieKit();
  picture.movieLoop = -1;
  if (movie.start(image, kMoviePlayOnce, 0) == -1) return;
  movie.seek(image, 0);
  movie.start(image, kMoviePlayOnce, 0);
  movie.setVolume(MovieVolumeForPercent(gSystemState.soundVolumes[0]), image);
  const bool loops = std::any_of(std::begin(kLoopMarks), std::end(kLoopMarks),
                                 [&](std::string_view mark) { return path.find(mark) != std::string_view::npos; });
  picture.movieLoop = loops ? 1 : 0;
  picture.moviePosition = 0;
  picture.movieState = 1;
  picture.movieVolume = kNeutralPercent;
  picture.movieSpeed = kNeutralPercent;
}

// Makes the row of a key the cache does not hold; -1, after the report
// (none for the quiet names), when no image can be made.
int MakeCacheRow(Picture& picture, int32_t countX, int32_t countY, std::string_view name, bool& tooLarge) {
  if (FailsQuietly(name)) return -1;
  const std::string path = gPathPrefix + std::string(name);
  int image = -1;
  if (name.front() == kSpecialNameMark) {
    const ScreenCapture& capture = gSystemState.screenCapture;
    if (name == kScreenshotName) {
      image = capture.shotImage;
    } else if (name == kMapScreenshotName) {
      image = capture.mapShotImage;
    } else {
      // No other special name stands for an image.
      ReportCannotMake(path);
      return -1;
    }
  } else {
    image = OpenAndMakeImage(path);
    if (image == -1) return -1;
  }

  picture.isMovie = IsMovieFile(path) ? 1 : 0;
  StartAsMovie(picture, image, path);

  PictureImageCache& cache = gPictureImageCache;
  int32_t width = 0;
  int32_t height = 0;
  KitGetImageSize(image, &width, &height);
  CellCut cut = CutCells(image, width, height, countX, countY);
  tooLarge = cut.tooLarge;
  cache.names.emplace_back(name);
  cache.handles.push_back(image);
  cache.kinds.push_back((picture.movieLoop == 1 ? kPictureCacheLoops : 0) +
                        (picture.isMovie == 1 ? kPictureCacheMovie : 0));
  cache.useMarks.push_back(0);
  cache.divisionsX.push_back(countX);
  cache.divisionsY.push_back(countY);
  cache.cells.push_back(std::move(cut.cells));
  cache.widths.push_back(width);
  cache.heights.push_back(height);
  cache.cellWidths.push_back(cut.cellWidth);
  cache.cellHeights.push_back(cut.cellHeight);
  return static_cast<int>(cache.Size()) - 1;
}

void PointPictureAtRow(Picture& picture, size_t row, int32_t countX, int32_t countY, bool tooLarge) {
  const PictureImageCache& cache = gPictureImageCache;
  picture.image = cache.handles[row];
  picture.previousCells = std::move(picture.cells);
  picture.cells = cache.cells[row];
  picture.widthStart = picture.width;
  picture.heightStart = picture.height;
  picture.imageWidth = cache.widths[row];
  picture.imageHeight = cache.heights[row];
  picture.width = cache.cellWidths[row];
  picture.height = cache.cellHeights[row];
  picture.isMovie = (cache.kinds[row] & kPictureCacheMovie) != 0 ? 1 : 0;
  picture.movieLoop = (cache.kinds[row] & kPictureCacheLoops) != 0 ? 1 : 0;
  picture.shapeKind = -1;
  picture.shapeFilled = 1;
  picture.divisionsX = tooLarge ? 1 : countX;
  picture.divisionsY = tooLarge ? 1 : countY;
}

}  // namespace

int PictureImageCache::Find(std::string_view name, int32_t countX, int32_t countY) const {
  for (size_t i = 0; i < names.size(); ++i) {
    if (divisionsX[i] == countX && divisionsY[i] == countY && names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

void PictureImageCache::DeleteRowHandles(size_t row) const {
  if (row >= Size()) return;
  const ScreenCapture& capture = gSystemState.screenCapture;
  const int32_t image = handles[row];
  if (image != capture.shotImage && image != capture.mapShotImage) KitDeleteHandle(image);
  for (const int32_t cell : cells[row]) KitDeleteHandle(cell);
}

void PictureImageCache::EraseRow(size_t row) {
  if (row >= Size()) return;
  const auto at = static_cast<std::ptrdiff_t>(row);
  names.erase(names.begin() + at);
  handles.erase(handles.begin() + at);
  kinds.erase(kinds.begin() + at);
  useMarks.erase(useMarks.begin() + at);
  divisionsX.erase(divisionsX.begin() + at);
  divisionsY.erase(divisionsY.begin() + at);
  cells.erase(cells.begin() + at);
  widths.erase(widths.begin() + at);
  heights.erase(heights.begin() + at);
  cellWidths.erase(cellWidths.begin() + at);
  cellHeights.erase(cellHeights.begin() + at);
}

void PictureImageCache::DeleteRow(size_t row) {
  DeleteRowHandles(row);
  EraseRow(row);
}

void PictureImageCache::Clear() {
  for (size_t row = 0; row < Size(); ++row) DeleteRowHandles(row);
  *this = PictureImageCache{};
}

namespace {

// The walks alive, and the path the current walk found.
int gFileCheckWalks = 0;
std::string gFoundInWalk;

}  // namespace

PictureFileCheckWalk::PictureFileCheckWalk() {
  if (gFileCheckWalks++ == 0) gFoundInWalk.clear();
}

PictureFileCheckWalk::~PictureFileCheckWalk() {
  if (--gFileCheckWalks == 0) gFoundInWalk.clear();
}

bool CheckPictureFile(std::string_view name) {
  if (!name.empty() && name.front() == kSpecialNameMark) return true;
  if (FailsQuietly(name)) return false;
  const std::string path = gPathPrefix + std::string(name);
  if (gFileCheckWalks > 0 && !gFoundInWalk.empty() && path == gFoundInWalk) return true;
  const int file = KitOpenFile(path);
  if (file > 0) {
    KitDeleteHandle(file);
    if (gFileCheckWalks > 0) gFoundInWalk = path;
    return true;
  }
  ReportMissing(path);
  return false;
}

std::vector<int32_t> CutCellImages(int image, int32_t cellWidth, int32_t cellHeight, int32_t countX, int32_t countY) {
  std::vector<int32_t> cells;
  if (countX < 1 || countY < 1 || TooManyCells(countX, countY)) return cells;
  // Cell positions of sizes from a save may pass the int range: held to it,
  // such a cell lies outside the image and is no image.
  const auto at = [](int32_t index, int32_t size) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{index} * size, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
  };
  cells.reserve(static_cast<size_t>(countX) * static_cast<size_t>(countY));
  for (int32_t r = 0; r < countY; ++r) {
    for (int32_t c = 0; c < countX; ++c) {
      cells.push_back(KitCreateSubImage(at(c, cellWidth), at(r, cellHeight), cellWidth, cellHeight, image));
    }
  }
  return cells;
}

bool LoadPictureImage(Picture& picture, int32_t countX, int32_t countY, std::string_view name) {
  if (TooManyCells(countX, countY)) return false;
  bool tooLarge = false;
  int row = gPictureImageCache.Find(name, countX, countY);
  if (row < 0) row = MakeCacheRow(picture, countX, countY, name, tooLarge);
  if (row < 0) return false;
  PointPictureAtRow(picture, static_cast<size_t>(row), countX, countY, tooLarge);
  return true;
}

bool LoadPictureImageCopy(Picture& picture, int32_t countX, int32_t countY, std::string_view name) {
  if (TooManyCells(countX, countY) || FailsQuietly(name)) return false;
  const std::string path =
      (name.starts_with(kGameFolderMark) ? gExeFolder : gPathPrefix) + std::string(name);
  const int image = OpenAndMakeImage(path);
  if (image == -1) return false;
  int32_t width = 0;
  int32_t height = 0;
  KitGetImageSize(image, &width, &height);
  CellCut cut = CutCells(image, width, height, countX, countY);
  picture.image = image;
  picture.previousCells = std::move(picture.cells);
  picture.cells = std::move(cut.cells);
  picture.widthStart = picture.width;
  picture.heightStart = picture.height;
  picture.imageWidth = width;
  picture.imageHeight = height;
  picture.width = cut.cellWidth;
  picture.height = cut.cellHeight;
  picture.isMovie = IsMovieFile(path) ? 1 : 0;
  picture.shapeKind = -1;
  picture.shapeFilled = 1;
  picture.divisionsX = cut.countX;
  picture.divisionsY = cut.countY;
  return true;
}
