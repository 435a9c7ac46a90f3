// Messages, choices and debug text (commands 101, 102, 104, 105, 106).
#include "interpreter/commands/message_commands.h"

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/database/database_messages.h"
#include "data/files/text_output.h"
#include "data/text_conversion.h"
#include "data/text_search.h"
#include "data/windows_atoi.h"
#include "interpreter/commands/command_families.h"
#include "interpreter/commands/command_table.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/event_location.h"
#include "interpreter/line_args.h"
#include "platform/message_box.h"
#include "presentation/presentation_services.h"
#include "presentation/system_state.h"
#include "presentation/text/text_code_expansion.h"
#include "runtime/debug_text_state.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_state.h"

std::set<int32_t> gWatchedPictures;

namespace {

constexpr int32_t kShowMessageCode = 101;
constexpr int32_t kShowChoiceCode = 102;
constexpr int32_t kCloseChoiceCode = 104;
constexpr int32_t kCloseMessageCode = 105;
constexpr int32_t kDebugTextCode = 106;
constexpr int32_t kMoveRouteCode = 201;

// The choice word: item count in bits 0-3, cancel setting in bits 4-7
// (the index cancel chooses is the setting - 2), options in bits 8-11.
constexpr int32_t kNibble = 0x0F;
constexpr int kCancelSettingShift = 4;
constexpr int kOptionsShift = 8;
constexpr int32_t kCancelSettingOffset = 2;

// An expanded message that is empty still opens the window.
constexpr const char* kBlankMessage = " ";

constexpr std::string_view kMessageBoxPrefix = "MessageBox:";
constexpr std::string_view kPictureWatchPrefix = "PictureWatch:";
constexpr std::string_view kValueWatchPrefix = "ValWatch:";
constexpr std::string_view kWatchOn = "ON=";
constexpr std::string_view kWatchOff = "OFF=";
constexpr const char* kMessageBoxTitle = "Message";

std::string Expand(const EventInterpreter& interpreter, const std::string& text) {
  return ExpandTextCodes(text, interpreter.mapEventId, interpreter.commonEventId, interpreter.startMap, false);
}

bool BothTextsEmpty() {
  return gRuntimeState.messageRequest.text.empty() && gRuntimeState.choiceRequest.text.empty();
}

// A line of the watch log, while the debug window is open.
void AppendDebugLogLine(const std::string& line) {
  if (gDebugWindowOpen == 1) {
    gDebugText += ConvertUtf8ToCodePage(line, DataLocaleName());
    gDebugText += "\r\n";
  }
  gDebugTextChanged = true;
}

// "ON=" switches on, "OFF=" off; anything else is off with the text used
// whole.
bool TakeWatchMode(std::string& rest) {
  if (rest.starts_with(kWatchOn)) {
    rest.erase(0, kWatchOn.size());
    return true;
  }
  if (rest.starts_with(kWatchOff)) rest.erase(0, kWatchOff.size());
  return false;
}

std::string FormatNumber(const char* format, int32_t value) {
  return FormatDatabaseMessage(LocalizeMessage(format), {std::to_string(value)});
}

void WatchPicture(EventInterpreter& interpreter, std::string rest) {
  const bool on = TakeWatchMode(rest);
  const int32_t number = WindowsAtoi(Expand(interpreter, rest));
  if (on) {
    gWatchedPictures.insert(number);
    AppendDebugLogLine(FormatNumber("# 開始 ﾋﾟｸﾁｬ番号監視 %d", number));
  } else {
    gWatchedPictures.erase(number);
    AppendDebugLogLine(FormatNumber("# 終了 ﾋﾟｸﾁｬ番号監視 %d", number));
  }
}

void WatchVariable(EventInterpreter& interpreter, std::string rest) {
  const bool on = TakeWatchMode(rest);
  int32_t id = WindowsAtoi(Expand(interpreter, rest));
  // The relative ranges mean what a store into them would reach.
  if (!interpreter.MakeStoreIdAbsolute(id)) return;
  if (on) {
    gWatchedVariables.insert(id);
    AppendDebugLogLine(FormatNumber("# 開始 変数監視=> %d", id));
  } else {
    gWatchedVariables.erase(id);
    AppendDebugLogLine(FormatNumber("# 停止 変数監視=> %d", id));
  }
}

// The text as a debug line with the place that wrote it.
void AppendDebugLine(EventInterpreter& interpreter, const std::string& text) {
  if (gDebugWindowOpen != 1) return;
  const std::string expanded = ReplaceAll(Expand(interpreter, text), "\n", "\r\n");
  gDebugText += ConvertUtf8ToCodePage(UnescapeText(expanded), DataLocaleName());
  gDebugText += ConvertUtf8ToCodePage(RunningLocationSuffix(), DataLocaleName());
  gDebugText += "\r\n";
  gDebugTextChanged = true;
}

bool ShowMessageHandler(EventInterpreter& interpreter, EventLine& line) { return ShowMessage(interpreter, line); }

bool ShowChoiceHandler(EventInterpreter& interpreter, EventLine& line) {
  if (!BothTextsEmpty()) return false;
  gRuntimeState.messageRequest.choiceAttached = 0;
  StartChoice(interpreter, line, line.indent);
  return true;
}

bool CloseChoiceHandler(EventInterpreter&, EventLine&) {
  gRuntimeState.choiceRequest.closeNow = 1;
  return true;
}

bool CloseMessageHandler(EventInterpreter&, EventLine&) {
  gRuntimeState.messageRequest.closeNow = 1;
  return true;
}

bool DebugTextHandler(EventInterpreter& interpreter, EventLine& line) {
  HandleDebugText(interpreter, line);
  return true;
}

bool MoveRouteHandler(EventInterpreter& interpreter, EventLine& line) { return SetMoveRoute(interpreter, line); }

}  // namespace

bool ShowMessage(EventInterpreter& interpreter, const EventLine& line) {
  if (!BothTextsEmpty()) return false;
  MessageRequest& message = gRuntimeState.messageRequest;
  const std::string text =
      ExpandTextCodes(StringAt(line, 0), interpreter.mapEventId, interpreter.commonEventId, interpreter.startMap, false,
                      true, &gSystemState.systemStrings[0], &gSystemState.systemStrings[1], true);
  interpreter.waitingForWindow = 1;
  message.waitKind = kMessageWaiterWaits;
  message.waiter = interpreter.Handle();
  message.text = text.empty() ? kBlankMessage : text;
  message.lastText = text;
  message.openDelay = gSystemState.systemValue10;
  if (gMainTextToClipboard >= 1 && gClipboardEnabled >= 1) CopyToClipboard(UnescapeText(text));
  message.closeNow = 0;

  // A choice line right after the message is shown with it; execution goes
  // on after the choice line.
  const std::vector<EventLine>* list = interpreter.Lines();
  const size_t next = static_cast<size_t>(interpreter.lineIndex) + 1;
  if (list != nullptr && interpreter.lineIndex >= 0 && next < list->size() &&
      CommandCodeOf((*list)[next]) == kShowChoiceCode) {
    interpreter.lineIndex = WrapAdd(interpreter.lineIndex, 1);
    message.choiceAttached = 1;
    message.choiceDone = 0;
    if (!StartChoice(interpreter, (*list)[next], line.indent)) message.choiceAttached = 0;
  }
  // The event and line that sent the text, for the reports its drawing may
  // raise (a missing inline image, say).
  if (gMessageWindow != nullptr) {
    TextLayout& layout = gMessageWindow->layout;
    layout.originMapEvent = gRunningMapEventId;
    layout.originCommonEvent = gRunningCommonEventId;
    layout.originLine = gRunningLine;
  }
  return true;
}

bool StartChoice(EventInterpreter& interpreter, const EventLine& line, uint8_t indent) {
  ChoiceRequest& choice = gRuntimeState.choiceRequest;
  const int32_t word = ArgAt(line, 1);
  choice.closeNow = 0;
  choice.itemCount = word & kNibble;
  for (std::string& item : choice.itemTexts) item.clear();
  bool allEmpty = true;
  for (size_t i = 0; i < line.strings.size(); ++i) {
    std::string item = Expand(interpreter, line.strings[i]);
    if (!item.empty()) allEmpty = false;
    choice.text += item;
    choice.text += '\n';
    // Every item is shown; only the first ten are kept as texts.
    if (i < choice.itemTexts.size()) choice.itemTexts[i] = std::move(item);
  }
  interpreter.waitingForWindow = 1;
  choice.cancelIndex = ((word >> kCancelSettingShift) & kNibble) - kCancelSettingOffset;
  choice.options = (word >> kOptionsShift) & kNibble;
  choice.branchIndent = indent;
  choice.waiter = interpreter.Handle();
  if (!allEmpty) return true;

  // Nothing to show: cancelled at once with the cancel setting itself.
  choice.closeNow = 1;
  gRuntimeState.messageRequest.closeNow = 0;
  choice.text.clear();
  interpreter.branchState[indent] = choice.cancelIndex + kCancelSettingOffset;
  interpreter.waitingForWindow = 0;
  return false;
}

void HandleDebugText(EventInterpreter& interpreter, const EventLine& line) {
  const std::string& text = StringAt(line, 0);
  const std::string_view view = text;
  if (view.starts_with(kMessageBoxPrefix)) {
    // Modal: the frame stops until the box is dismissed. Then the whole
    // text is logged as a plain line.
    const std::string shown = Expand(interpreter, text.substr(kMessageBoxPrefix.size()));
    PlatformShowMessageBox(shown, kMessageBoxTitle);
  } else if (view.starts_with(kPictureWatchPrefix)) {
    WatchPicture(interpreter, text.substr(kPictureWatchPrefix.size()));
    return;
  } else if (view.starts_with(kValueWatchPrefix)) {
    WatchVariable(interpreter, text.substr(kValueWatchPrefix.size()));
    return;
  }
  AppendDebugLine(interpreter, text);
}

void RegisterMessageCommands(CommandTable& table) {
  table.Register(kShowMessageCode, ShowMessageHandler, LineFlow::kResult);
  table.Register(kShowChoiceCode, ShowChoiceHandler, LineFlow::kResult);
  table.Register(kCloseChoiceCode, CloseChoiceHandler, LineFlow::kResult);
  table.Register(kCloseMessageCode, CloseMessageHandler, LineFlow::kResult);
  table.Register(kDebugTextCode, DebugTextHandler, LineFlow::kNext);
  table.Register(kMoveRouteCode, MoveRouteHandler, LineFlow::kResult);
}
