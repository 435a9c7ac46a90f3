#include "interpreter/event_location.h"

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

std::string TraceEntry(const EventInterpreter& interpreter) {
  std::string entry;
  if (interpreter.mapEventId != -1) entry += "Ev" + std::to_string(interpreter.mapEventId) + " ";
  if (interpreter.commonEventId != -1) entry += "Common" + std::to_string(interpreter.commonEventId);
  // An interpreter with a child has already stepped past its call line.
  const int line = interpreter.children.empty() ? interpreter.lineIndex : interpreter.lineIndex - 1;
  return entry + " line" + std::to_string(line);
}

}  // namespace

std::string TraceEventCall(const EventInterpreter* interpreter, bool upward) {
  if (interpreter == nullptr) return {};
  std::string text;
  if (upward) {
    for (const EventInterpreter* at = interpreter; at != nullptr; at = at->parent) {
      if (!text.empty()) text += " <- \r\n";
      text += TraceEntry(*at);
    }
    return text;
  }
  const EventInterpreter* root = interpreter;
  while (root->parent != nullptr) root = root->parent;
  for (const EventInterpreter* at = root;; at = &at->children.front()) {
    text += TraceEntry(*at);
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
    // The chain on one line: its line breaks dropped in one pass.
    const std::string chain = TraceEventCall(running->parent, true);
    text += "       <=[ ";
    for (size_t from = 0; from < chain.size();) {
      const size_t at = chain.find("\r\n", from);
      text.append(chain, from, at == std::string::npos ? std::string::npos : at - from);
      if (at == std::string::npos) break;
      from = at + 2;
    }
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
