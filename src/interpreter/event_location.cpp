#include "interpreter/event_location.h"

#include <charconv>
#include <iterator>
#include <string_view>

#include "catalogue/message_catalogue.h"
#include "interpreter/event_interpreter.h"
#include "runtime/runtime_state.h"

namespace {

// The format's first "%d" filled in.
std::string FormatNumber(std::string_view format, int value) {
  std::string text(format);
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
  return text;
}

// Appends the entry of one interpreter, "Ev3 Common12 line5", to text.
// Entries are written in place: a report from deep in a call chain writes
// one entry per level, and a chain may be thousands of levels deep.
void AppendTraceEntry(std::string& text, const EventInterpreter& interpreter) {
  const auto appendNumber = [&text](int value) {
    char digits[16];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    text.append(digits, end);
  };
  if (interpreter.mapEventId != -1) {
    text += "Ev";
    appendNumber(interpreter.mapEventId);
    text += ' ';
  }
  if (interpreter.commonEventId != -1) {
    text += "Common";
    appendNumber(interpreter.commonEventId);
  }
  // An interpreter with a child has already stepped past its call line.
  const int line = interpreter.children.empty() ? interpreter.lineIndex : interpreter.lineIndex - 1;
  text += " line";
  appendNumber(line);
}

// The upward chain from interpreter to its root, entries joined by
// separator.
void AppendUpwardChain(std::string& text, const EventInterpreter* interpreter, std::string_view separator) {
  for (const EventInterpreter* at = interpreter; at != nullptr; at = at->parent) {
    if (at != interpreter) text += separator;
    AppendTraceEntry(text, *at);
  }
}

}  // namespace

std::string TraceEventCall(const EventInterpreter* interpreter, bool upward) {
  if (interpreter == nullptr) return {};
  std::string text;
  if (upward) {
    AppendUpwardChain(text, interpreter, " <- \r\n");
    return text;
  }
  const EventInterpreter* root = interpreter;
  while (root->parent != nullptr) root = root->parent;
  for (const EventInterpreter* at = root;; at = &at->children.front()) {
    AppendTraceEntry(text, *at);
    if (at->children.empty()) break;
    text += " -> \r\n";
  }
  return text;
}

std::string AppendErrorLocation() {
  std::string text = LocalizeMessage("処理地点:【");
  const EventInterpreter* running = gRuntimeState.gRunningInterpreter;
  const int mapEventId = running != nullptr ? running->mapEventId : gRunningMapEventId;
  const int commonEventId = running != nullptr ? running->commonEventId : gRunningCommonEventId;
  const int line = running != nullptr ? running->lineIndex : gRunningLine;
  if (mapEventId != -1) text += FormatNumber(LocalizeMessage("マップEv %d "), mapEventId);
  if (commonEventId != -1) text += FormatNumber(LocalizeMessage("コモンEv %d "), commonEventId);
  text += FormatNumber(LocalizeMessage("行 %d 】"), line);
  if (running != nullptr && running->parent != nullptr) {
    // The chain on one line: the upward chain's entries without its line
    // breaks.
    text += "       <=[ ";
    AppendUpwardChain(text, running->parent, " <- ");
    text += " ]";
  }
  return text;
}

std::string RunningLocationSuffix() {
  std::string text = " -->[";
  if (gRunningMapEventId != -1) text += "MapEv" + std::to_string(gRunningMapEventId) + "/";
  if (gRunningCommonEventId != -1) text += FormatNumber(LocalizeMessage("ｺﾓﾝ%d/"), gRunningCommonEventId);
  text += FormatNumber(LocalizeMessage("%d行]"), gRunningLine);
  return text;
}
