#include "presentation/pictures/picture_update.h"

#include <cstddef>
#include <vector>

#include "presentation/pictures/picture.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_step.h"
#include "presentation/pictures/picture_upkeep.h"

namespace {

bool Removable(const Picture& p) { return p.loadFailed != 0 && p.commandValues.empty(); }

}  // namespace

void UpdatePictures() {
  std::vector<Picture>& pictures = gPictureManager.pictures;
  constexpr size_t kNoRun = static_cast<size_t>(-1);
  // Neighbouring removable pictures are removed together, in one shift of
  // the list, as soon as a picture that stays ends their run.
  size_t runStart = kNoRun;
  // By position with the size read again: a due command may report, and a
  // report waits in a loop that must find no stale reference.
  for (size_t at = 0; at < pictures.size(); ++at) {
    StepPicture(pictures[at]);
    if (Removable(pictures[at])) {
      if (runStart == kNoRun) runStart = at;
    } else if (runStart != kNoRun) {
      pictures.erase(pictures.begin() + static_cast<std::ptrdiff_t>(runStart),
                     pictures.begin() + static_cast<std::ptrdiff_t>(at));
      // The picture that ended the run, stepped already, now stands here.
      at = runStart;
      runStart = kNoRun;
    }
  }
  if (runStart != kNoRun) pictures.erase(pictures.begin() + static_cast<std::ptrdiff_t>(runStart), pictures.end());
  gPictureManager.RebuildIndex();
  PurgePictureImageCache();
}
