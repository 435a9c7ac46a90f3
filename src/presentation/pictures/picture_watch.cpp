/*
 * Builds the watch-log line for a delayed picture command. The line is empty unless the debug
 * window is open and the number is watched. Otherwise the localised operation and delayed mark are
 * joined into one label.
 */
#include "presentation/pictures/picture_watch.h"

#include "catalogue/message_catalogue.h"
#include "interpreter/commands/picture_watch_log.h"
#include "interpreter/event_interpreter.h"
#include "presentation/pictures/picture.h"
#include "runtime/debug_text_state.h"

namespace {

// The operations by type.
constexpr const char* kOperations[] = {"New", "Move", "Delete"};
constexpr int kOperationCount = sizeof kOperations / sizeof kOperations[0];
// Marks the line as that of a delayed command's execution.
constexpr const char* kDelayedMark = "D";

}  // namespace

std::string LogPictureWatch(const Picture& picture, int type) {
  if (gDebugWindowOpen < 1 || !gWatchedPictures.contains(picture.number)) return {};
  // A type outside 0 to 2 leaves the operation blank, so the label is only the slash and the mark.
  std::string label = type >= 0 && type < kOperationCount ? LocalizeMessage(kOperations[type]) : std::string();
  label += "/";
  label += LocalizeMessage(kDelayedMark);
  return PictureWatchEntry(picture.number, label);
}
