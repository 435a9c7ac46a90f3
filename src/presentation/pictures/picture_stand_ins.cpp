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
