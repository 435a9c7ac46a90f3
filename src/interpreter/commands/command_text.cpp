/*
 * Expands event text in the running interpreter's context, cleans file names read from string
 * variables, and reports paths outside the game folder with the error location appended.
 */
#include "interpreter/commands/command_text.h"

#include "catalogue/message_catalogue.h"
#include "data/runtime_services.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "presentation/text/text_code_expansion.h"

namespace {

constexpr std::string_view kEscapedBackslash = "\x01\x02\x01";

}  // namespace

std::string ExpandForEvent(const EventInterpreter& interpreter, std::string text, bool substitutionOnly) {
  return ExpandTextCodes(std::move(text), interpreter.mapEventId, interpreter.commonEventId, interpreter.startMap,
                         substitutionOnly);
}

std::string NormaliseVariableFileName(std::string name) {
  std::string out;
  out.reserve(name.size());
  for (size_t at = 0; at < name.size();) {
    char c = name[at];
    size_t step = 1;
    // At each position the three-byte escape is tried first. It counts as one backslash and
    // advances three bytes.
    if (name.compare(at, kEscapedBackslash.size(), kEscapedBackslash) == 0) {
      c = '\\';
      step = kEscapedBackslash.size();
    }
    // A run of backslashes, however written, keeps one.
    if (!(c == '\\' && !out.empty() && out.back() == '\\')) out.push_back(c);
    at += step;
  }
  return out;
}

void ReportPathOutsideGameFolder(std::string_view path) {
  ReportRuntimeError(true, LocalizeMessage(kPathOutsideGameFolderMessage), path, AppendErrorLocation());
}
