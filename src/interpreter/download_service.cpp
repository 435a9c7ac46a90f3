/*
 * Connects the download machinery to the game. GameDownloadHost answers DownloadHost's calls from
 * runtime globals, one static instance is handed to gDownload, and the free functions forward to
 * gDownload. Received text may be converted from the data's code page to UTF-8, then has its text
 * codes expanded with the event context saved at the start, and is stored into a string variable.
 * Polling and stopping are recorded as steps before they run.
 */
#include "interpreter/download_service.h"

#include <string>

#include "catalogue/message_catalogue.h"
#include "data/data_encoding.h"
#include "data/files/game_paths.h"
#include "data/text_conversion.h"
#include "interpreter/event_location.h"
#include "interpreter/variable_store.h"
#include "kit/kit_log.h"
#include "kit/kit_time.h"
#include "presentation/system_state.h"
#include "presentation/text/text_code_expansion.h"
#include "runtime/game_ini.h"
#include "runtime/runtime_error_report.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"
#include "runtime/step_log.h"

namespace {

class GameDownloadHost final : public DownloadHost {
 public:
  int32_t PlaySeconds() override { return gSystemState.playSeconds; }
  void WaitMs(int ms) override { KitWaitMs(ms); }
  bool TestPlay() override { return gTestPlay != 0; }
  std::string Localize(std::string_view japanese) override { return LocalizeMessage(japanese); }
  std::string ErrorLocation() override { return AppendErrorLocation(); }
  void Report(std::string_view message, std::string_view detail, std::string_view location) override {
    ShowRuntimeError(true, message, detail, location);
  }
  bool TargetInsideGameFolder(std::string_view target) override { return IsPathInsideGameFolder(target); }
  std::string GameFolder() override { return GetExeFolder(); }
  std::string Proxy() override { return gProxy; }
  std::string ProxyPort() override { return gProxyPort; }
  // The HTTP status is left in the runtime state for events to read.
  void PublishHttpStatus(int32_t status) override { gRuntimeState.downloadStatus = status; }
  void DeliverText(int32_t variableId, std::string_view bytes, bool convertFromCodePage,
                   const DownloadEventContext& context) override {
    // Only text flagged for conversion goes through the data locale's code page; other bytes are
    // stored as they are.
    std::string text = convertFromCodePage ? ConvertCodePageToUtf8(bytes, DataLocaleName()) : std::string(bytes);
    // The event context comes from the request, not from whatever is running when the text
    // arrives.
    text = ExpandTextCodes(std::move(text), context.mapEventId, context.commonEventId, context.mapNumber, false);
    gVariableStore.SetStringVariable(variableId, nullptr, text);
  }
  void LogFailure(std::string_view line) override { KitLogLine(line); }
};

DownloadHost& TheGameHost() {
  // A function-local static is built on first call, so the host exists before gDownload's
  // constructor uses it, whatever the order of static initialization.
  static GameDownloadHost host;
  return host;
}

}  // namespace

// Built during static initialization with the single game host.
DownloadState gDownload(TheGameHost());

bool StartDownload(std::string_view url, std::string_view target, bool textOnly, int32_t resultVariable,
                   int32_t* waitField, bool post, std::string_view postText, bool convert) {
  // Forwards every argument unchanged; the result is gDownload's.
  return gDownload.Start(url, target, textOnly, resultVariable, waitField, post, postText, convert);
}

bool DownloadWaitHolds(int32_t ticket) { return gDownload.WaitHolds(ticket); }

void PollDownload() {
  // Recorded for the frame's order tests.
  RecordStep("PollDownload");
  // Runs after the step is recorded, so the step log shows the poll even when it does nothing.
  gDownload.Poll();
}

void StopDownload() {
  RecordStep("StopDownload");
  // Recorded first, like PollDownload, then stopped.
  gDownload.Stop();
}
