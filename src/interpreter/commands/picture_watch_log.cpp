/*
 * Appends debug-text lines for picture operations on watched numbers: LogWatchedPictures checks
 * PictureWatchLogOn, builds one localized label, then adds a PictureWatchEntry for each watched
 * number in range, converted to the data's code page.
 */
#include "interpreter/commands/picture_watch_log.h"

#include <string>

#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/database/database_messages.h"
#include "data/text_conversion.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "runtime/debug_text_state.h"

namespace {

const char* OperationName(PictureWatchOperation operation) {
  switch (operation) {
    case PictureWatchOperation::kNew: return "New";
    case PictureWatchOperation::kMove: return "Move";
    case PictureWatchOperation::kDelete: return "Delete";
    case PictureWatchOperation::kDelayReset: return "Delay Reset";
    case PictureWatchOperation::kEffect: return "Effect";
  }
  // Reached only for a value outside the five enumerators, giving an empty label.
  return "";
}

bool ShowsDelay(PictureWatchOperation operation) {
  return operation == PictureWatchOperation::kNew || operation == PictureWatchOperation::kMove ||
         operation == PictureWatchOperation::kDelete;
}

}  // namespace

std::string PictureWatchEntry(int32_t number, std::string_view label) {
  return FormatDatabaseMessage(LocalizeMessage("# PictureWatch=> %d <%s>"), {std::to_string(number), label}) +
         "\r\n    " + RunningLocationSuffix();
}

bool PictureWatchLogOn() { return gDebugWindowOpen != 0 && !gWatchedPictures.empty(); }

void LogWatchedPictures(int32_t first, int32_t last, PictureWatchOperation operation, int32_t delay) {
  if (!PictureWatchLogOn()) return;
  std::string name = LocalizeMessage(OperationName(operation));
  // With kMove and delay 30, the label becomes Move(D30) if the catalogue leaves both words
  // unchanged.
  if (ShowsDelay(operation) && delay >= 1) {
    name += std::string("(") + LocalizeMessage("D") + std::to_string(delay) + ")";
  }
  // Starts at the first watched number not below first; if first exceeds last, nothing is written.
  for (auto it = gWatchedPictures.lower_bound(first); it != gWatchedPictures.end() && *it <= last; ++it) {
    // The CR LF ends the entry, which PictureWatchEntry leaves without a final break.
    gDebugText += ConvertUtf8ToCodePage(PictureWatchEntry(*it, name), DataLocaleName()) + "\r\n";
    gDebugTextChanged = true;
  }
}
