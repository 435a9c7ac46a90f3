#include "presentation/pictures/picture_stand_ins.h"

#include <string>

#include "interpreter/stand_in_call_log.h"
#include "presentation/pictures/picture_manager.h"
#include "presentation/pictures/picture_step.h"

void UpdatePictures() {
  RecordStandInCall("UpdatePictures");
  // By position, the size read again: a due command may report, and a
  // report waits in a loop that must not find a stale reference.
  for (size_t i = 0; i < gPictureManager.pictures.size(); ++i) StepPicture(gPictureManager.pictures[i]);
}
std::string GetPictureTextByNumber(int) { return "<<NotFound>>"; }
void ReloadPicturesOfFile(std::string_view) { RecordStandInCall("ReloadPicturesOfFile"); }
void ApplyPictureFilter(Picture&, const std::vector<int32_t>&) { RecordStandInCall("ApplyPictureFilter"); }
std::string LogPictureWatch(const Picture&, int) { return {}; }

void ApplyPictureRange(int32_t first, int32_t last, int32_t code, int32_t, int32_t, int32_t, int32_t) {
  RecordStandInCall("ApplyPictureRange");
  constexpr int32_t kMaskRangeOn = 1001;
  constexpr int32_t kMaskRangeOff = 1002;
  if (code != kMaskRangeOn && code != kMaskRangeOff) return;
  std::vector<Picture>& pictures = gPictureManager.pictures;
  for (size_t at = static_cast<size_t>(FindPictureIndex(first)); at < pictures.size() && pictures[at].number <= last;
       ++at) {
    pictures[at].rangeFlag = code == kMaskRangeOn ? 1 : 0;
  }
}
