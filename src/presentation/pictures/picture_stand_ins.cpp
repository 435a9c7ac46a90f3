#include "presentation/pictures/picture_stand_ins.h"

#include <string>

#include "interpreter/stand_in_call_log.h"

void UpdatePictures() { RecordStandInCall("UpdatePictures"); }
std::string GetPictureTextByNumber(int) { return "<<NotFound>>"; }
void ReloadPicturesOfFile(std::string_view) { RecordStandInCall("ReloadPicturesOfFile"); }
void ApplyPictureFilter(Picture&, const std::vector<int32_t>&) { RecordStandInCall("ApplyPictureFilter"); }
