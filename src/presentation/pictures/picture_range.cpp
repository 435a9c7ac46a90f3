#include "presentation/pictures/picture_range.h"

#include <algorithm>
#include <vector>

#include "interpreter/event_interpreter.h"
#include "map/map_state.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_effect.h"
#include "presentation/pictures/picture_filter.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_release.h"

namespace {

// A copy placed at a number: its number, a filtered image of its own when
// the source was filtered, and the event that placed it.
void PlaceCopy(Picture& placed, const Picture& source, int32_t number) {
  placed = source;
  placed.number = number;
  if (placed.privateImage != -1) {
    placed.image = placed.sharedImage;
    placed.cells = placed.sharedCells;
    RenewPictureFilters(placed);
  }
  placed.shownOnMap = gMapState.mapNumber;
  placed.shownByMapEvent = gRunningMapEventId;
  placed.shownByCommonEvent = gRunningCommonEventId;
  placed.shownAtLine = gRunningLine;
}

}  // namespace

void CopyPictureRange(int32_t from, int32_t to, int32_t source, bool move) {
  PictureManager& manager = gPictureManager;
  std::vector<Picture>& pictures = manager.pictures;
  if (pictures.empty()) return;
  manager.lastFound = FindPictureIndex(source);
  const size_t sourceAt = std::min(static_cast<size_t>(manager.lastFound), pictures.size() - 1);
  manager.RebuildIndex();
  if (pictures[sourceAt].number != source) return;
  if (source == from && source == to) return;
  const Picture copy = pictures[sourceAt];
  if (move) {
    DropPictureImageCopy(pictures[sourceAt]);
    pictures.erase(pictures.begin() + static_cast<std::ptrdiff_t>(sourceAt));
  }
  manager.lastFound = FindPictureIndex(from);
  manager.RebuildIndex();

  // Number from + k replaces the picture of that number or is inserted
  // before the first picture above it, so the range ends up as one run of
  // copies between the pictures below from and those above to. The run's
  // length is found first and the list shifted once: a range far before
  // the end of a long list costs one move of its tail, not one per number.
  const auto begin = static_cast<size_t>(manager.lastFound);
  const int64_t numbers = int64_t{to} - from + 1;
  size_t replacedEnd = begin;
  size_t inserts = 0;
  int64_t placed = 0;
  bool full = false;
  while (placed < numbers) {
    if (replacedEnd < pictures.size() && pictures[replacedEnd].number == from + placed) {
      ++replacedEnd;
    } else if (pictures.size() + inserts >= kMaxPictures) {
      full = true;
      break;
    } else {
      ++inserts;
    }
    ++placed;
  }
  for (size_t at = begin; at < replacedEnd; ++at) DropPictureImageCopy(pictures[at]);
  pictures.insert(pictures.begin() + static_cast<std::ptrdiff_t>(replacedEnd), inserts, Picture());
  for (int64_t k = 0; k < placed; ++k) {
    PlaceCopy(pictures[begin + static_cast<size_t>(k)], copy, static_cast<int32_t>(from + k));
  }
  if (full) ReportSpriteLimit();
  // The index is rebuilt by the next frame's update: lookups stay exact
  // after insertions alone.
}

void ApplyPictureRange(int32_t from, int32_t to, int32_t code, int32_t a, int32_t b, int32_t c, int32_t d) {
  if (code == kRangeCopy || code == kRangeMove) {
    CopyPictureRange(from, to, a, code == kRangeMove);
    return;
  }
  PictureManager& manager = gPictureManager;
  manager.lastFound = FindPictureIndex(from);
  // By position with the size read again: an effect may report, and a
  // report waits in a loop that must find no stale reference.
  for (auto at = static_cast<size_t>(manager.lastFound);
       at < manager.pictures.size() && manager.pictures[at].number <= to; ++at) {
    Picture& picture = manager.pictures[at];
    if (code == kRangeMaskOn) {
      picture.rangeFlag = 1;
    } else if (code == kRangeMaskOff) {
      picture.rangeFlag = 0;
    } else {
      ApplyPictureEffect(picture, code, a, b, c, d);
    }
  }
}
