#include "presentation/pictures/picture_manager.h"

#include <algorithm>

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"
#include "interpreter/event_location.h"
#include "presentation/pictures/picture_image_cache.h"

PictureManager gPictureManager;

namespace {

// The sample position of key j in a list of count pictures.
size_t KeyPosition(int32_t count, int key) {
  return static_cast<size_t>(static_cast<int64_t>(count) * (key + 1) / kPictureIndexBuckets);
}

}  // namespace

void PictureManager::Clear(bool withCache) {
  pictures.clear();
  count = 0;
  keys.fill(0);
  if (withCache) gPictureImageCache.Clear();
}

void PictureManager::RebuildIndex() {
  count = static_cast<int32_t>(pictures.size());
  if (count <= 0) return;
  for (int j = 0; j < kPictureIndexKeys; ++j) keys[static_cast<size_t>(j)] = pictures[KeyPosition(count, j)].number;
}

int32_t FindPictureIndex(int32_t number) {
  const PictureManager& manager = gPictureManager;
  const size_t size = manager.pictures.size();
  size_t position = 0;
  for (int j = 0; j < kPictureIndexKeys; ++j) {
    if (manager.keys[static_cast<size_t>(j)] >= number) break;
    position = KeyPosition(manager.count, j);
  }
  // A stale count never samples past the end while the index rules hold;
  // the bound keeps a broken rule from giving a position past the list.
  position = std::min(position, size);
  while (position < size && manager.pictures[position].number < number) ++position;
  return static_cast<int32_t>(position);
}

void ReportSpriteLimit() {
  ReportRuntimeError(true,
                     LocalizeMessage("総スプライト数が32000を超えました！　これ以上は正常に表示されません。"
                                     "表示中のピクチャや、ピクチャの分割数を減らしてください"),
                     AppendErrorLocation(), "");
}

bool InsertDefaultPicture(PictureManager& manager, size_t position, int32_t number) {
  std::vector<Picture>& pictures = manager.pictures;
  if (pictures.size() >= kMaxPictures) {
    ReportSpriteLimit();
    return false;
  }
  position = std::min(position, pictures.size());
  const auto at = pictures.insert(pictures.begin() + static_cast<std::ptrdiff_t>(position), Picture());
  at->number = number;
  return true;
}
