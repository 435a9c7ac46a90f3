/*
 * Runs the download command: it reads the URL, the target path, the flag ints and an optional form
 * body from the line, expands and converts them, and hands them to gCommandServices.startDownload.
 * Lines of fewer than four ints leave every option off, so the URL is converted to the code page
 * and nothing is encoded or posted. A raw result argument of kDoNothing, or a target outside the
 * game folder, stops the command before gDownload is touched. When the download cannot start, the
 * busy message is reported.
 */
#include "interpreter/commands/download_command.h"

#include <string>

#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/files/game_paths.h"
#include "data/records/game_info.h"
#include "data/runtime_services.h"
#include "data/text_conversion.h"
#include "data/text_format.h"
#include "interpreter/commands/command_services.h"
#include "interpreter/commands/command_table.h"
#include "interpreter/commands/command_text.h"
#include "interpreter/download_service.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/line_args.h"
#include "interpreter/variable_ids.h"
#include "presentation/text/text_code_conversions.h"

namespace {

// The command code under which RegisterDownloadCommand registers DownloadFile.
constexpr int32_t kDownloadCode = 260;

// Int 1.
constexpr int32_t kTextOnlyBit = 1 << 0;
constexpr int32_t kWaitBit = 1 << 1;
// Int 2: no result variable; the whole command does nothing.
constexpr int32_t kDoNothing = -4;
// Int 3, read on lines of four ints or more.
constexpr size_t kOptionsFrom = 4;
constexpr int32_t kUrlAsUtf8 = 1 << 1;
constexpr int32_t kEncodeQuery = 1 << 2;
constexpr int32_t kPostBody = 1 << 4;
constexpr int32_t kBodyAsUtf8 = 1 << 5;
constexpr int32_t kEncodeBody = 1 << 6;
constexpr int32_t kReceivedAsUtf8 = 1 << 8;
// The body is string 2: lines of three strings or more.
constexpr size_t kBodyString = 2;

constexpr int32_t kSelfSlotsPerCommonEvent = 100;

// Passed through LocalizeMessage and reported when startDownload returns false.
constexpr const char* kBusyMessage = "前のインターネット接続が未終了です、以下のURLに接続できませんでした";

// A self variable of the running common event names the same slot of
// that common event's absolute self variables.
int32_t ResultVariable(const EventInterpreter& interpreter, int32_t id) {
  // IDs outside the running common event's own self range pass through unchanged.
  if (!ThisCommonSelfIds.Contains(id)) return id;
  // For example, in common event 3, an id whose remainder by 100 is 5 gives CommonSelfIds.first +
  // 305; the additions wrap instead of overflowing.
  return WrapAdd(WrapAdd(CommonSelfIds.first, WrapMul(interpreter.commonEventId, kSelfSlotsPerCommonEvent)),
                 id % kSelfSlotsPerCommonEvent);
}

}  // namespace

bool DownloadFile(EventInterpreter& interpreter, EventLine& line) {
  // Only the exact value 1 counts as a UTF-8 game; in any other game every UTF-8 option bit is
  // ignored.
  const bool utf8Game = gGameInfo.stringsAreUtf8 == 1;
  std::string url = ExpandForEvent(interpreter, StringAt(line, 0), true);
  const std::string target = StripTextCodes(ExpandForEvent(interpreter, StringAt(line, 1), true));
  const int32_t flags = ArgAt(line, 1);
  const int32_t result = ResultVariable(interpreter, ArgAt(line, 2));
  const int32_t options = ArgCount(line) >= kOptionsFrom ? ArgAt(line, 3) : 0;

  // The UTF-8 choices hold only in games whose texts are UTF-8.
  if (!(utf8Game && (options & kUrlAsUtf8) != 0)) url = ConvertUtf8ToCodePage(url, DataLocaleName());
  // Only the text after the first '?' is encoded, and the '?' is kept: "a?b c" becomes "a?"
  // followed by UrlEncode("b c"); a URL without '?' is left as it is.
  if ((options & kEncodeQuery) != 0) {
    const size_t query = url.find('?');
    if (query != std::string::npos) url = url.substr(0, query + 1) + UrlEncode(std::string_view(url).substr(query + 1));
  }
  bool post = false;
  std::string body;
  // With the post bit set but no third string, post stays false and the body stays empty.
  if ((options & kPostBody) != 0 && line.strings.size() > kBodyString) {
    body = StripTextCodes(ExpandForEvent(interpreter, StringAt(line, kBodyString), true));
    // The body is converted before it is encoded, so the encoding works on the code-page bytes.
    if (!(utf8Game && (options & kBodyAsUtf8) != 0)) body = ConvertUtf8ToCodePage(body, DataLocaleName());
    if ((options & kEncodeBody) != 0) body = UrlEncode(body);
    post = true;
  }
  const bool convert = !(utf8Game && (options & kReceivedAsUtf8) != 0);

  // This checks the raw argument, not the remapped result, so a self-variable remapping cannot
  // change the outcome; the conversions above are simply discarded.
  if (ArgAt(line, 2) == kDoNothing) return true;
  if (!IsPathInsideGameFolder(target)) {
    ReportPathOutsideGameFolder(target);
    return true;
  }
  // Stored before the start is attempted, so it is overwritten even when startDownload refuses.
  gDownload.eventContext = {interpreter.mapEventId, interpreter.commonEventId, interpreter.startMap};
  // Without the wait bit, a null pointer is passed and nothing is made to wait.
  int32_t* wait = (flags & kWaitBit) != 0 ? &interpreter.downloadWait : nullptr;
  if (!gCommandServices.startDownload(url, target, (flags & kTextOnlyBit) != 0, result, wait, post, body, convert)) {
    ReportRuntimeError(true, LocalizeMessage(kBusyMessage), StringAt(line, 0), "");
  }
  // True on every path, including refusals and errors.
  return true;
}

void RegisterDownloadCommand(CommandTable& table) {
  table.Register(kDownloadCode, DownloadFile, LineFlow::kResult);
}
