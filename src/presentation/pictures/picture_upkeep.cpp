#include "presentation/pictures/picture_upkeep.h"

#include <algorithm>
#include <map>
#include <vector>

#include "data/files/start_paths.h"
#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "presentation/mask_screen.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_filter.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_names.h"
#include "presentation/pictures/picture_release.h"
#include "presentation/system_state.h"

namespace {

constexpr std::string_view kNotFound = "<<NotFound>>";

// Letters a to z upper-cased; every other byte stays.
std::string UpperCased(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return upper;
}

bool IsCaptureName(std::string_view name) { return name == kScreenshotName || name == kMapScreenshotName; }

int32_t CaptureImageOf(std::string_view name) {
  const ScreenCapture& capture = gSystemState.screenCapture;
  return name == kScreenshotName ? capture.shotImage : capture.mapShotImage;
}

// Points the picture at the cache row of its file name, made when there is
// none; a window picture takes the 3 x 3 pieces and keeps its own counts.
void RepointPicture(Picture& p) {
  const bool window = p.isWindow != 0;
  const int32_t divisionsX = p.divisionsX;
  const int32_t divisionsY = p.divisionsY;
  const std::string name = p.fileName;
  LoadPictureImage(p, window ? kWindowPiecesAcross : divisionsX, window ? kWindowPiecesAcross : divisionsY, name);
  if (window) {
    p.divisionsX = divisionsX;
    p.divisionsY = divisionsY;
  }
}

// A filtered picture of mode 0 keeps its copy; what it shows again once
// the copy goes is the renewed row.
void RepointSharedImage(Picture& p) {
  const bool window = p.isWindow != 0;
  const PictureImageCache& cache = gPictureImageCache;
  const int row =
      cache.Find(p.fileName, window ? kWindowPiecesAcross : p.divisionsX, window ? kWindowPiecesAcross : p.divisionsY);
  if (row < 0) return;
  p.sharedImage = cache.handles[static_cast<size_t>(row)];
  p.sharedCells = cache.cells[static_cast<size_t>(row)];
}

// Gives a row a new image and cuts its cells again from the image's size,
// the old cells deleted; counts larger than the image give one cell of it
// all, as when the row was made.
void RecutRow(size_t row, int image) {
  PictureImageCache& cache = gPictureImageCache;
  for (const int32_t cell : cache.cells[row]) KitDeleteHandle(cell);
  int32_t width = 0;
  int32_t height = 0;
  KitGetImageSize(image, &width, &height);
  int32_t countX = std::max(cache.divisionsX[row], 1);
  int32_t countY = std::max(cache.divisionsY[row], 1);
  if (countX > width || countY > height) countX = countY = 1;
  cache.handles[row] = image;
  cache.widths[row] = width;
  cache.heights[row] = height;
  cache.cellWidths[row] = width / countX;
  cache.cellHeights[row] = height / countY;
  cache.cells[row] = CutCellImages(image, cache.cellWidths[row], cache.cellHeights[row], countX, countY);
}

// The captures made again from their soft images; the images they held
// go first, so no renewal keeps an image alive. The rows of the capture
// names take the new images.
void RenewScreenCaptures() {
  ScreenCapture& capture = gSystemState.screenCapture;
  bool renewed[2] = {false, false};
  if (capture.mapShotSoft != -1) {
    KitDeleteHandle(capture.mapShotImage);
    capture.mapShotImage = KitCreateImageFromSoftImage(capture.mapShotSoft);
    renewed[0] = true;
  }
  if (capture.shotSoft != -1) {
    KitDeleteHandle(capture.shotImage);
    capture.shotImage = KitCreateImageFromSoftImage(capture.shotSoft);
    renewed[1] = true;
  }
  PictureImageCache& cache = gPictureImageCache;
  for (size_t row = 0; row < cache.Size(); ++row) {
    const std::string& name = cache.names[row];
    if ((name == kMapScreenshotName && renewed[0]) || (name == kScreenshotName && renewed[1])) {
      RecutRow(row, CaptureImageOf(name));
    }
  }
}

// Mode 1's renewal of one picture: its private copy freed (the shared
// image back, the filter list kept), its image taken from the renewed
// cache, and its filters applied again to a new copy.
void RemakePicture(Picture& p) {
  if (p.privateImage != -1) {
    std::vector<std::vector<int32_t>> filters = std::move(p.filters);
    DropPictureImageCopy(p);
    p.filters = std::move(filters);
  }
  const std::string& name = p.fileName;
  if (!name.empty() && (name.front() != kSpecialNameMark || IsCaptureName(name))) {
    RepointPicture(p);
  } else if (p.sourceKind == 1 || p.sourceKind == 2) {
    const ScreenCapture& capture = gSystemState.screenCapture;
    p.image = p.sourceKind == 1 ? capture.mapShotImage : capture.shotImage;
    p.cells = CutCellImages(p.image, p.width, p.height, std::max(p.divisionsX, 1), std::max(p.divisionsY, 1));
  }
  if (!p.filters.empty()) RenewPictureFilters(p);
}

}  // namespace

void ReloadPictureGraphics(int32_t mode) {
  PictureImageCache& cache = gPictureImageCache;
  for (size_t row = 0; row < cache.Size(); ++row) {
    // The capture rows follow the captures, renewed below.
    if (IsCaptureName(cache.names[row])) continue;
    const std::string path = gPathPrefix + cache.names[row];
    if (mode == kReloadIntoKeptImages) {
      // The cells share the image's pixels and follow it.
      KitReloadImage(path.c_str(), cache.handles[row], 0);
    } else if (mode == kReloadAsNewImages) {
      KitDeleteHandle(cache.handles[row]);
      RecutRow(row, KitLoadImage(path.c_str(), 0));
    }
  }
  std::vector<Picture>& pictures = gPictureManager.pictures;
  for (Picture& p : pictures) {
    if (p.moviePosition >= 0) p.movieRestorePending = 1;
  }
  RenewScreenCaptures();
  // By position with the size read again: a reload may report, and a
  // report waits in a loop that must find no stale reference. A picture
  // that shows nothing (erased, or its show failed) is left so.
  for (size_t at = 0; at < pictures.size(); ++at) {
    Picture& p = pictures[at];
    if (p.loadFailed != 0) continue;
    if (mode == kReloadAsNewImages) {
      RemakePicture(p);
    } else if (IsCaptureName(p.fileName)) {
      if (p.privateImage == -1) {
        RepointPicture(p);
      } else {
        RepointSharedImage(p);
      }
    }
  }
  RebuildMaskScreen();
}

void PurgePictureImageCache() {
  std::map<std::string, int32_t>& queued = gPictureReleaseNames;
  std::map<std::string, int32_t>& owners = gPictureReleaseOwners;
  PictureImageCache& cache = gPictureImageCache;
  const std::vector<Picture>& pictures = gPictureManager.pictures;
  for (const auto& entry : queued) {
    // A plain reference, not a structured binding: clang before 16 refuses
    // a lambda that captures a binding.
    const std::string& name = entry.first;
    const auto owner = owners.find(name);
    const bool shown = std::any_of(pictures.begin(), pictures.end(), [&](const Picture& p) {
      // The picture that let the name go does not hold it.
      if (owner != owners.end() && p.number == owner->second && p.loadFailed != 0) return false;
      return p.fileName == name;
    });
    if (shown) continue;
    for (size_t row = 0; row < cache.Size();) {
      if (cache.names[row] == name) {
        cache.DeleteRow(row);
      } else {
        ++row;
      }
    }
  }
  queued.clear();
  owners.clear();
}

void ReloadPicturesOfFile(std::string_view name) {
  if (name.empty()) return;
  const std::string upper = UpperCased(name);
  PictureImageCache& cache = gPictureImageCache;
  for (size_t row = 0; row < cache.Size();) {
    if (UpperCased(cache.names[row]) == upper) {
      cache.DeleteRow(row);
    } else {
      ++row;
    }
  }
  std::vector<Picture>& pictures = gPictureManager.pictures;
  for (size_t at = 0; at < pictures.size(); ++at) {
    Picture& p = pictures[at];
    if (p.loadFailed != 0 || UpperCased(p.fileName) != upper) continue;
    const bool filtered = p.privateImage != -1;
    if (filtered) {
      for (const int32_t cell : p.cells) KitDeleteHandle(cell);
      KitDeleteHandle(p.privateImage);
    }
    RepointPicture(pictures[at]);
    if (filtered) RenewPictureFilters(pictures[at]);
  }
}

std::string GetPictureTextByNumber(int32_t number) {
  const std::vector<Picture>& pictures = gPictureManager.pictures;
  const auto at = static_cast<size_t>(FindPictureIndex(number));
  if (at >= pictures.size() || pictures[at].number != number) return std::string(kNotFound);
  const Picture& p = pictures[at];
  const std::string& text = p.isText != 0 ? p.layout.sourceText : p.fileName;
  return text.substr(0, text.find('\0'));
}
