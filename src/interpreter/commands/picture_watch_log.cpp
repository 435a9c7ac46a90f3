#include "interpreter/commands/picture_watch_log.h"
bool PictureWatchLogOn() { return false; }
void LogWatchedPictures(int32_t, int32_t, PictureWatchOperation, int32_t) {}
