/*
 * Walks every number from first to last and runs one show on each. Each record is found in the
 * sorted live list or inserted at its place, then notes the map, events and line that showed it.
 * The index is rebuilt once, after the walk. If last is below first, the loop runs zero times and
 * nothing is shown.
 */
#include "presentation/pictures/picture_show_range.h"

#include <cstdlib>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "map/map_state.h"
#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_args.h"
#include "presentation/pictures/picture_four_point.h"
#include "presentation/pictures/picture_image_cache.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_show.h"
#include "presentation/pictures/picture_text.h"

namespace {

// Showing this many numbers at once is warned about.
constexpr int64_t kManyPictures = 10000;

// The walk the three operations share; create shows one picture.
template <typename Create>
void ShowRange(int32_t first, int32_t last, Create create) {
  // The difference is taken in 64 bits, so extreme numbers cannot overflow; first 0 and last 10000
  // give 10000 and are warned about.
  if (std::llabs(int64_t{last} - first) >= kManyPictures) {
    ReportRuntimeError(true,
                       LocalizeMessage("[ピクチャ表示] 10000枚以上のピクチャを同時表示しようとしています！"
                                       "　クラッシュの危険性があります！"),
                       std::to_string(first) + " - " + std::to_string(last), AppendErrorLocation());
  }
  PictureManager& manager = gPictureManager;
  const PictureFileCheckWalk walk;
  // Found once: the list is sorted, and each missing number is inserted at its place, so number
  // first + i always sits at index + i.
  const auto index = static_cast<size_t>(FindPictureIndex(first));
  for (int64_t i = 0; i <= int64_t{last} - first; ++i) {
    // Refreshed on each pass, because an insert grows the list.
    manager.count = static_cast<int32_t>(manager.pictures.size());
    const size_t at = index + static_cast<size_t>(i);
    const auto number = static_cast<int32_t>(first + i);
    if (at >= manager.pictures.size() || manager.pictures[at].number != number) {
      // A failed insert ends the walk; pictures shown before it stay.
      if (!InsertDefaultPicture(manager, at, number)) break;
    }
    // Reached by position at every use: a show may report, and nothing
    // may hold on to a record meanwhile.
    create(manager.pictures[at]);
    Picture& shown = manager.pictures[at];
    shown.shownOnMap = gMapState.mapNumber;
    shown.shownByMapEvent = gRunningMapEventId;
    shown.shownByCommonEvent = gRunningCommonEventId;
    shown.shownAtLine = gRunningLine;
  }
  // Rebuilt once, after all the inserts and shows.
  manager.RebuildIndex();
}

}  // namespace

void ShowPictures(int32_t first, int32_t last, std::string_view name, const PictureArgs& args, bool window) {
  const PictureCommand kind = window ? PictureCommand::kShowWindow : PictureCommand::kShow;
  ShowRange(first, last, [&](Picture& picture) { CreatePicture(picture, args, kind, name); });
}

void ShowPictures4Point(int32_t first, int32_t last, std::string_view name, const PictureArgs& args) {
  ShowRange(first, last,
            [&](Picture& picture) { CreatePicture4Point(picture, args, PictureCommand::kShow4Point, name); });
}

void ShowTextPictures(int32_t first, int32_t last, std::string_view text, const PictureArgs& args) {
  ShowRange(first, last, [&](Picture& picture) { CreateTextPicture(picture, args, text); });
}
